#include "lua/data_base_utils.h"

#include "core/filesystem/outer_package.h"
#include "lua/lua_script_mgr.h"

namespace Tarn::Framework::ConfigDB {

void DataBaseUtils::InitConfigDB() {
    Core::FileSystem::OuterPackage::RegistCopyFileInner2OuterFunc(&DataBaseUtils::CopyDataBase);
}

Engine::List<std::string> DataBaseUtils::CopyDataBase() {
    Engine::List<std::string> list = Engine::List<std::string>::New();
    for (const std::string_view path : DataBasePath::paths) list.Add(std::string(path));
    return list;
}

void DataBaseUtils::AddFrameworkLuaSearch() {
    Lua::LuaScriptMgr::Instance().AddToLuaSearchPath("Tarn/ConfigDB/Lua/?.lua");
}

} // namespace Tarn::Framework::ConfigDB
