#pragma once

#include "engine/base/stream.h"

#include <memory>

namespace Tarn::Core::FileSystem {

/// A read-only window of fixed length onto another stream, which it owns: the bytes of one packed file inside a
/// content file. It reads onwards only. A base stream that ends before the window does is a damaged package, and
/// reading there throws `Engine::IoError` instead of handing out fewer bytes. One thread at a time.
class SubStream final : public Engine::Stream {
public:
    /// Moves the base stream `offset` bytes on. Throws `Engine::ArgumentError` for a missing or unreadable base stream
    /// or a negative offset.
    SubStream(std::unique_ptr<Engine::Stream> baseStream, std::int64_t offset, std::int64_t length);

    bool CanRead() const override;
    bool CanSeek() const override;
    bool CanWrite() const override;
    bool HasLength() const override { return true; }
    std::int64_t Length() const override;
    std::int64_t Position() const override;
    std::size_t Read(std::span<std::uint8_t> buffer) override;
    void Flush() override;
    void Close() override { baseStream_.reset(); }

private:
    Engine::Stream& Base() const;

    std::unique_ptr<Engine::Stream> baseStream_;
    std::int64_t length_;
    std::int64_t position_ = 0;
};

} // namespace Tarn::Core::FileSystem
