#pragma once

// OpenGL ES 3.1 for the files of this folder only.
#include <GLES3/gl31.h>

#include <memory>

namespace Engine::Gl {

/// Whether the context that made a GL name is still there, so that the name can be deleted. The device owns the one
/// shared flag; everything it made holds a weak copy.
using ContextToken = std::weak_ptr<const bool>;

inline bool IsAlive(const ContextToken& token) {
    return !token.expired();
}

} // namespace Engine::Gl
