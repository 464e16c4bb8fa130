#pragma once

#include "core/setting.h"

namespace Tarn {

/// What the pack build adds to or leaves out of the package beyond its rules: folders, by virtual path. A build-time
/// record, stored as "TarnSetting/VFileSetting" but never packed, so nothing reads it at run time. Main thread only.
class VFileSetting : public ISetting {
public:
    static constexpr std::string_view kClassName = "Tarn.VFileSetting";

    VFileSetting() = default;

    /// The stored record, a `kClassName` record. Throws `Engine::FormatError`.
    explicit VFileSetting(const Engine::Nrbf::Node& record);

    /// Makes the missing lists, marks the record changed with every change of them, and turns away a path written by
    /// index that is, or lies inside, another entry of the same list: that entry becomes null.
    void Initialize() override;

    std::shared_ptr<PathList> m_listCustomIncludeBuildPath;
    std::shared_ptr<PathList> m_listCustomExcludeBuildPath;

private:
    void Watch(std::shared_ptr<PathList>& list);
};

} // namespace Tarn
