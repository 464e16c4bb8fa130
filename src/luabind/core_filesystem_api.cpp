/*
 * Binds two script libraries over the native file functions, and converts the arguments that have
 * no direct script form. Most entries pass a native function's address straight to the binding
 * layer. DeleteRedundantFile first turns a script table into an optional set of paths, and the
 * opening and text-reading functions first turn plain numbers into enum values. These conversions
 * throw on bad input before the native function runs, so a rejected call touches no file.
 */
#include "core/filesystem/outer_package.h"
#include "core/filesystem/vfile_system.h"
#include "engine/script/binding.h"
#include "luabind/conversions.h"
#include "luabind/modules.h"

#include <cstdint>

// `Tarn.Core.FileSystem`: the outer package and the virtual file system.

namespace Tarn::LuaBind {

using Engine::Script::Module;
using Engine::Script::ScriptTable;
using Engine::Script::Stack;
namespace OuterPackage = Core::FileSystem::OuterPackage;
namespace VFileSystem = Core::FileSystem::VFileSystem;

namespace {

/// The retain set of a purge: nil for none, else a table of real paths.
std::optional<std::set<std::string>> RetainSet(const ScriptTable& table) {
    // No table and an empty table mean different things to the purge: the first gives no set at
    // all, the second gives a set with nothing in it.
    if (!table) return std::nullopt;
    lua_State* state = table.Reference()->State();
    // The table object can outlive its script state, in which case there is no stack to read from.
    if (!state) throw Engine::NullReferenceError("The script table has been released with its state.");
    // The table pushed next is not popped by hand; the guard covers it, also when reading an entry
    // throws.
    const Engine::Script::StackGuard guard(state);
    table.Push(state);
    std::set<std::string> retain;
    // Only the array part from 1 up to the table's length is read, so paths stored under string
    // keys are ignored.
    const int count = static_cast<int>(lua_objlen(state, -1));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(state, -1, i);
        // The set folds duplicate paths into one. The entry is read as a string while it is still
        // on the stack.
        retain.insert(Stack<std::string>::Read(state, -1));
        // Brings the table back to index -1, where the next lua_rawgeti expects it.
        lua_pop(state, 1);
    }
    return retain;
}

/// Modes and encodings have no script class: scripts give the number of the value, as the language library counts
/// them (file modes from 1, accesses from 1, encodings from 0).
template <class E>
E EnumFromNumber(const Engine::Value& value, std::string_view name, int first, int count) {
    // Nil gets its own message; any other value that is not a number falls through to the range
    // error below.
    if (std::holds_alternative<std::monostate>(value)) throw Engine::ArgumentError("The {} cannot be nil.", name);
    const double* number = std::get_if<double>(&value);
    // In 64 bits, so that the lowest integer less `first` is no overflow.
    const std::int64_t index = number ? std::int64_t{Engine::ToInt(*number)} - first : -1;
    // For file modes, with first 1 and count 6, script number 1 gives index 0 and 6 gives index 5,
    // while 0 gives -1 and 7 gives 6, and both are refused.
    if (index < 0 || index >= count) throw Engine::ArgumentError("That is no {}.", name);
    // The cast relies on the native enum counting from 0 without gaps, in the same order as the
    // script numbers.
    return static_cast<E>(index);
}

// Accepts 0, 1 and 2; with a first of 0 the script number is the native value itself.
VFileSystem::TextEncoding Encoding(const Engine::Value& value) {
    return EnumFromNumber<VFileSystem::TextEncoding>(value, "text encoding", 0, 3);
}

std::shared_ptr<Engine::Stream> OpenFile(std::string_view path, const Engine::Value& mode,
                                         const Engine::Value& access) {
    // C++ leaves the order of these two conversions open, so when both arguments are bad, either
    // error may be the one reported.
    return VFileSystem::OpenFile(path, EnumFromNumber<Core::FileSystem::FileMode>(mode, "file mode", 1, 6),
                                 EnumFromNumber<Core::FileSystem::FileAccess>(access, "file access", 1, 3));
}

} // namespace

void BindCoreFileSystem(const Module& fileSystem) {
    fileSystem.Library("OuterPackage")
        .Function("GetRealPath", &OuterPackage::GetRealPath)
        .Function("RegistDeleteRedundantFileFunc", &OuterPackage::RegistDeleteRedundantFileFunc)
        .Function("UnregistDeleteRedundantFileFunc", &OuterPackage::UnregistDeleteRedundantFileFunc)
        .Function("ClearDeleteRedundantFileFunc", &OuterPackage::ClearDeleteRedundantFileFunc)
        .Function("ProcessOutPackageContent", &OuterPackage::ProcessOutPackageContent)
        .Function("DeleteRedundantFile",
                  [](const ScriptTable& retain) { OuterPackage::DeleteRedundantFile(RetainSet(retain)); })
        .Function("ForceDeleteOutPackageFilesOnNextLaunch", &OuterPackage::ForceDeleteOutPackageFilesOnNextLaunch)
        .Function("RegistCopyFileInner2OuterFunc", &OuterPackage::RegistCopyFileInner2OuterFunc)
        .Function("UnregistCopyFileInner2OuterFunc", &OuterPackage::UnregistCopyFileInner2OuterFunc)
        .Function("ClearCopyFileInner2OuterFunc", &OuterPackage::ClearCopyFileInner2OuterFunc)
        .Function("CopyFileInner2Outer", &OuterPackage::CopyFileInner2Outer);

    // ReadAllLines and ReadAllText need lambdas because their encoding arrives as a script number,
    // while ReadAllBytes takes no encoding and is bound directly.
    fileSystem.Library("VFileSystem")
        .Function("OpenFile", &OpenFile)
        .Function("ReadAllBytes", &VFileSystem::ReadAllBytes)
        .Function("ReadAllLines",
                  [](std::string_view path, const Engine::Value& encoding) {
                      return VFileSystem::ReadAllLines(path, Encoding(encoding));
                  })
        .Function("ReadAllText",
                  [](std::string_view path, const Engine::Value& encoding) {
                      return VFileSystem::ReadAllText(path, Encoding(encoding));
                  })
        .Function("GetRealPath", &VFileSystem::GetRealPath)
        .Function("Exists", &VFileSystem::Exists)
        .Function("ExistsFile", &VFileSystem::ExistsFile)
        .Function("ExistsDirectory", &VFileSystem::ExistsDirectory)
        .Function("CreateDirectory", &VFileSystem::CreateDirectory)
        .Function("CreateParentDirectory", &VFileSystem::CreateParentDirectory)
        .Function("GetAssetsFolderRealPath", &VFileSystem::GetAssetsFolderRealPath)
        .Function("GetInnerVirtualPath", &VFileSystem::GetInnerVirtualPath)
        .Function("GetBuildinSettingPath", &VFileSystem::GetBuildinSettingPath)
        .Function("GetTarnSettingPath", &VFileSystem::GetTarnSettingPath)
        .Function("GetRealTarnSettingPath", &VFileSystem::GetRealTarnSettingPath)
        .Function("MoveFileOnNextLanch", &VFileSystem::MoveFileOnNextLanch);
}

} // namespace Tarn::LuaBind
