#pragma once

#include <string>
#include <string_view>

namespace Testing {

/// A new folder that goes, with all that is in it, when this object does.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::string& Path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

    /// Makes the folders on the way, and returns the file's path.
    std::string Write(std::string_view name, std::string_view content) const;
    std::string Read(std::string_view name) const;
    bool Has(std::string_view name) const;

private:
    std::string path_;
};

} // namespace Testing
