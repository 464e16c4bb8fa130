#pragma once

#include "engine/base/errors.h"

#include <memory>

namespace pell::ruk::Detail {

/// The record that an entry of an authored list holds; a null entry is an author's mistake and throws
/// `NullReferenceError`, as any use of nothing does.
template <class T>
T& Deref(const std::shared_ptr<T>& entry) {
    if (!entry) Engine::ThrowNullReference();
    return *entry;
}

} // namespace pell::ruk::Detail
