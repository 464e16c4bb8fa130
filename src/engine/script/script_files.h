#pragma once

#include "engine/base/text.h"
#include "engine/script/lua.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Script {

/// Where scripts are read from: an ordered list of search templates, each a path in which "?" stands for the module's
/// path ("Scripts/?.lua"), and the reader that follows them. A host derives from it to read through its own file
/// system. The last one made is the one that the binding layer reads through, for `require` and `DoFile`, until it
/// goes. Main thread.
class ScriptFiles {
public:
    ScriptFiles();
    ScriptFiles(const ScriptFiles&) = delete;
    ScriptFiles& operator=(const ScriptFiles&) = delete;
    virtual ~ScriptFiles();

    /// The reader in use, or null.
    static ScriptFiles* Current();

    /// Adds a template that is not in the list yet: at its end, or first.
    void AddSearchPath(std::string pattern, bool first = false);
    const std::vector<std::string>& SearchPaths() const { return searchPaths_; }

    /// The templates with the module's path put in: the files that a search tries, in order.
    std::vector<std::string> Candidates(std::string_view modulePath) const;

    /// The bytes of a script by its module path ("ui/window") or file name, or none. This one reads the first
    /// candidate that exists on the disk.
    virtual std::optional<Bytes> ReadFile(std::string_view fileName);

    /// What `require` adds to its error when no file is found: a line with "no file '...'" per candidate.
    virtual std::string NotFoundMessage(std::string_view modulePath) const;

private:
    std::vector<std::string> searchPaths_;
    ScriptFiles* previous_;
};

namespace Detail {

/// Takes the interpreter's own module path into the reader's templates, and puts the binding layer's module loader
/// second in `package.loaders`, behind the preload loader. The state's constructor calls it.
void InstallLoader(lua_State* state);

} // namespace Detail
} // namespace Engine::Script
