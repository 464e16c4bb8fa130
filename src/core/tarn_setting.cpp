/*
 * Builds the settings from a stored record and, in a second step, ties the path list to the
 * manager's dirty marking.
 */
#include "core/tarn_setting.h"

#include "core/setting_manager.h"

namespace Tarn {

TarnSetting::TarnSetting(const Engine::Nrbf::Node& record)
    : _luaSearchPaths(ReadPathList(record["_luaSearchPaths"])),
      _luaConfigPath(record["_luaConfigPath"].AsString()),
      _luaThriftPath(record["_luaThriftPath"].AsString()) {
    const Engine::Nrbf::Node encrypt = record["luaEncrypt"];
    const std::int64_t value = encrypt.EnumValue("Tarn.LuaEncrypt");
    // Checked before the cast: only 1 and 2 pass, and a stored 0 or 3 fails on this field.
    if (value != static_cast<int>(LuaEncrypt::None) && value != static_cast<int>(LuaEncrypt::Bytecode)) {
        encrypt.Fail(fmt::format("{} is no LuaEncrypt", value));
    }
    luaEncrypt = static_cast<LuaEncrypt>(value);
}

void TarnSetting::Initialize() {
    if (!_luaSearchPaths) _luaSearchPaths = std::make_shared<PathList>();
    // The handler holds `this`, so the record must stay at its address while the list can still
    // raise changes.
    _luaSearchPaths->onChanged += [this] { SettingManager::SetDirty(*this); };
}

PathList& TarnSetting::GetSearchPaths() const {
    if (!_luaSearchPaths) Engine::ThrowNullReference();
    return *_luaSearchPaths;
}

} // namespace Tarn
