#pragma once

#include "engine/base/object.h"
#include "engine/base/text.h"

namespace Engine {

/// A file of a bundle or of the resources folder as it was packed: text, or bytes such as a table. Main thread only.
class TextAsset final : public Object {
public:
    TextAsset() = default;
    explicit TextAsset(Bytes bytes) : bytes_(std::move(bytes)) {}

    /// The bytes as UTF-8 text, unchecked.
    std::string_view Text() const { return AsText(bytes_); }
    const Bytes& GetBytes() const { return bytes_; }

private:
    Bytes bytes_;
};

} // namespace Engine
