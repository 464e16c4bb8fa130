#pragma once

#include "engine/base/list.h"

#include <array>
#include <string>
#include <string_view>

namespace Tarn::Framework::ConfigDB {

/// The configuration databases that scripts open, by virtual path, in their copy order.
struct DataBasePath {
    static constexpr std::array<std::string_view, 3> paths = {"Data/Data.db", "Data/metadata.db", "Data/Sheet.db"};
};

/// Puts the configuration databases into the outer package, where scripts open them as real files, and gives
/// scripts the folder of the configuration scripts. Main thread, during start-up.
struct DataBaseUtils {
    /// Registers `CopyDataBase` as a copy function of the outer package, so that the next copy step, once per build,
    /// copies the databases out of the installation package. Before the framework starts.
    static void InitConfigDB();

    /// A new list of `DataBasePath::paths`.
    static Engine::List<std::string> CopyDataBase();

    /// Adds "Tarn/ConfigDB/Lua/?.lua" to the script host's search templates. After the host is initialised.
    static void AddFrameworkLuaSearch();
};

} // namespace Tarn::Framework::ConfigDB
