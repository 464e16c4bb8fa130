#pragma once

#include "engine/base/errors.h"
#include "engine/base/file.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

/// Bytes that content is read from: a file of the device, or an entry of the installation package. Immutable once
/// opened, so any thread may read it, and the last holder closes it.
class ContentSource {
public:
    virtual ~ContentSource() = default;

    /// What errors call it.
    virtual const std::string& Name() const = 0;
    virtual std::int64_t Length() const = 0;

    /// Fills `buffer` from `offset`, or throws `IoError` when the source holds fewer bytes.
    virtual void ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) const = 0;

    Bytes Read(std::int64_t offset, std::int64_t length) const;
};

/// Opens an entry of a package: a package file and the name of an entry in it. It throws `IoError` when there is none.
using PackageEntryOpener =
    std::function<std::shared_ptr<const ContentSource>(const std::string& package, const std::string& entry)>;

/// The separator of a read path "PACKAGE!assets/ENTRY", which names an entry inside the installation package.
inline constexpr char kPackageEntrySeparator = '!';

/// Replaces the zip reader that opens "PACKAGE!ENTRY" read paths, for packages that are read another way; an empty
/// opener restores the zip reader. Main thread, before the first load: the opener may then be called from the
/// loading thread.
void SetPackageEntryOpener(PackageEntryOpener opener);

/// A plain path is a file; one with "!" is an entry of the zip archive PACKAGE, read in place when it is stored and
/// inflated into memory when it is not. An archive stays open, and is opened again when its file changes. Throws
/// `IoError` when it cannot be opened, `FormatError` when the archive is damaged.
std::shared_ptr<const ContentSource> OpenContent(const std::string& readPath);

/// A source over bytes held in memory, such as an entry inflated out of a package.
std::shared_ptr<const ContentSource> MemoryContent(std::string name, Bytes bytes);

/// A source over a file of the device.
std::shared_ptr<const ContentSource> FileContent(const std::string& path);

} // namespace Engine
