#pragma once

#include "core/setting.h"

namespace Tarn {

/// The form in which scripts are shipped.
enum class LuaEncrypt : std::int32_t {
    None = 1,     ///< Plain source.
    Bytecode = 2, ///< Precompiled.
};

/// The framework settings that the script host reads: its search-path templates and the form of the scripts. Stored as
/// "TarnSetting/TarnSetting"; loaded once by `SettingManager` and never reloaded. Main thread only.
class TarnSetting : public ISetting {
public:
    static constexpr std::string_view kClassName = "Tarn.TarnSetting";

    /// The record of a file that is missing: no search paths, plain source.
    TarnSetting() = default;

    /// The stored record, a `kClassName` record. Throws `Engine::FormatError`.
    explicit TarnSetting(const Engine::Nrbf::Node& record);

    void Initialize() override;

    /// The search-path templates, in order: the record's own list, whose changes mark the record changed. Valid once
    /// the record is initialised.
    PathList& GetSearchPaths() const;

    /// A further template for configuration scripts, or none.
    const std::optional<std::string>& luaConfigPath() const { return _luaConfigPath; }

    /// A further template for protocol scripts, or none.
    const std::optional<std::string>& luaThriftPath() const { return _luaThriftPath; }

    LuaEncrypt luaEncrypt = LuaEncrypt::None;

private:
    std::shared_ptr<PathList> _luaSearchPaths;
    std::optional<std::string> _luaConfigPath;
    std::optional<std::string> _luaThriftPath;
};

} // namespace Tarn
