#pragma once

#include "engine/script/script_files.h"

#include <optional>
#include <string>
#include <string_view>

namespace Tarn::Framework::Lua {

/// Finds and reads script files through the virtual file system, outer package first, by the host's ordered search
/// templates. The script host owns the one instance, which is the reader that the binding layer uses for `require`
/// and `DoFile` while it lives. Main thread.
class LuaLoader final : public Engine::Script::ScriptFiles {
public:
    /// The bytes of the script that `FindFile` names, or none when there is no such file.
    std::optional<Engine::Bytes> ReadFile(std::string_view fileName) override;

    /// The virtual path of a script: a rooted name as it is, with ".lua" added unless it ends so; any other name,
    /// without a trailing ".lua", put into the templates in order, the first that exists ("./" at the start of a
    /// template is the root). None for an empty name or when no template gives an existing file.
    std::optional<std::string> FindFile(std::string_view fileName) const;
};

} // namespace Tarn::Framework::Lua
