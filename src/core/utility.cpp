/*
 * Offers independent helpers for scene nodes, materials, text, files and colours, with no state
 * shared between them. Searches give null when nothing matches, while bad paths, patterns and
 * colours throw. The helpers that change a renderer's materials edit a copy of its list and set it
 * back whole.
 */
#include "core/utility.h"

#include "engine/base/errors.h"
#include "engine/base/file.h"
#include "engine/base/text.h"
#include "engine/scene/application.h"
#include "engine/scene/time.h"

#include <fmt/format.h>
#include <re2/re2.h>

#include <algorithm>
#include <charconv>
#include <filesystem>

using namespace Engine;

namespace {

// Goes depth first and tests the node before its children, so the starting node can be the result.
// The first match need not be the nearest: with children A and B, a match deep under A wins over B
// itself.
Ref<Transform> Search(const Ref<Transform>& node, const std::string& name) {
    if (node->Name() == name) return node;
    for (int i = 0; i < node->ChildCount(); ++i) {
        if (Ref<Transform> found = Search(node->GetChild(i), name)) return found;
    }
    return nullptr;
}

std::string PersistentPath(const std::string& fileName) {
    // Checked before the join, because `/` with an absolute right-hand path would drop the
    // persistent directory.
    if (!IsContainedPath(fileName)) {
        throw ArgumentError("'{}' is no file name within the persistent data directory", fileName);
    }
    return (std::filesystem::path(Application::Current().persistentDataPath) / fileName).string();
}

int HexPair(std::string_view text, std::size_t at) {
    unsigned value = 0; // unsigned, so that a sign is no digit

    const char* begin = text.data() + at;
    const auto [end, error] = std::from_chars(begin, begin + 2, value, 16);
    // `from_chars` stops at a bad second digit without an error, as in "1g", so the end is checked
    // as well.
    if (error != std::errc() || end != begin + 2) throw FormatError("'{}' is no hexadecimal colour", text);
    return static_cast<int>(value);
}

} // namespace

Ref<Transform> Utility::GetTransformInChildren(const Ref<Transform>& parent, const std::string& childName) {
    if (!parent || childName.empty()) return nullptr;
    return Search(parent, childName);
}

List<Vector3> Utility::GetWorldCorners(const Ref<RectTransform>& rect) {
    if (!rect) return nullptr;
    const std::array<Vector3, 4> corners = rect->GetWorldCorners();
    return List<Vector3>(std::vector<Vector3>(corners.begin(), corners.end()));
}

std::string Utility::Object2String(const Value& value) {
    struct Visit {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool flag) const { return flag ? "True" : "False"; }
        std::string operator()(double number) const { return fmt::format("{}", number); }
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(const Ref<Object>& object) const {
            return object ? fmt::format("{} ({})", object->Name(), object->GetType().Name()) : std::string();
        }
        std::string operator()(const std::shared_ptr<OpaqueValue>& opaque) const {
            return opaque ? "(script value)" : std::string();
        }
    };
    return std::visit(Visit{}, value);
}

Ref<SkinnedMeshRenderer> Utility::AddMaterialsToEnd(const Ref<SkinnedMeshRenderer>& renderer,
                                                    const std::vector<Ref<Material>>& materials) {
    std::vector<Ref<Material>> own = renderer->Materials();
    own.insert(own.end(), materials.begin(), materials.end());
    renderer->SetMaterials(std::move(own));
    return renderer;
}

Ref<SkinnedMeshRenderer> Utility::RemoveMaterialsInEnd(const Ref<SkinnedMeshRenderer>& renderer, int removeLength) {
    // A negative length would turn huge in the cast below and pass silently as nothing to do.
    if (removeLength < 0) throw ArgumentError("Cannot remove {} materials", removeLength);
    std::vector<Ref<Material>> own = renderer->Materials();
    // Taking away all the materials or more changes nothing: with 2 of them, a length of 1 leaves
    // the first, while 2 or 3 leaves both.
    if (static_cast<std::size_t>(removeLength) >= own.size()) return renderer;
    own.resize(own.size() - static_cast<std::size_t>(removeLength));
    renderer->SetMaterials(std::move(own));
    return renderer;
}

void Utility::RemoveMaterial(const Ref<SceneRenderer>& renderer, const Ref<Material>& material) {
    std::vector<Ref<Material>> shared = renderer->SharedMaterials();
    const auto last = std::find(shared.rbegin(), shared.rend(), material);
    if (last == shared.rend()) return;
    // The search ran from the back, so the last occurrence goes. `base()` points one past its
    // element: for a match at index 1 it gives index 2, hence the extra step.
    shared.erase(std::next(last).base());
    renderer->SetSharedMaterials(std::move(shared));
}

void Utility::RemoveMaterials(const Ref<SceneRenderer>& renderer, const std::vector<Ref<Material>>& materials) {
    // Each pass removes one occurrence, so a material listed twice here is removed twice.
    for (const Ref<Material>& material : materials) RemoveMaterial(renderer, material);
}

Ref<Material> Utility::GetMaterialByName(const Ref<SceneRenderer>& renderer, const std::string& name) {
    for (const Ref<Material>& material : renderer->Materials()) {
        // Part of the name is enough, and an empty `name` matches the first material that is not
        // null.
        if (material && material->Name().find(name) != std::string::npos) return material;
    }
    return nullptr;
}

std::string Utility::SetMaterialUniqueName(const Ref<Material>& material) {
    const std::string appended = fmt::format("{}", Time::RealtimeSinceStartup());
    material->SetName(material->Name() + appended);
    return appended;
}

bool Utility::Regex_IsMatch(const std::string& input, const std::string& pattern) {
    const RE2 regex(pattern, RE2::Quiet);
    if (!regex.ok()) throw ArgumentError("The pattern '{}' does not compile: {}", pattern, regex.error());
    // Matches anywhere in the input: "b" matches "abc", while "^b$" does not.
    return RE2::PartialMatch(input, regex);
}

std::string Utility::FileReadAllText(const std::string& fileName) {
    const std::string path = PersistentPath(fileName);
    // A missing file reads as empty text, just like an empty one.
    if (!std::filesystem::is_regular_file(path)) return {};
    return std::string(AsText(ReadFile(path)));
}

void Utility::FileWriteAllText(const std::string& fileName, const std::string& content) {
    const std::string path = PersistentPath(fileName);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFileAtomically(path, AsBytes(content));
}

void Utility::ColorHx16ToRGBA(const std::string& colorHx16toRGB, int& r, int& g, int& b, int& a) {
    const std::string_view text = colorHx16toRGB;
    // Seven characters would leave half an alpha pair, and those after the eighth are ignored. The
    // check also guarantees `HexPair` two characters at each offset used below.
    if (text.size() < 6 || text.size() == 7) throw FormatError("'{}' is no RRGGBB or RRGGBBAA colour", text);
    // Each output is written as soon as its pair is read, so a bad blue pair throws with `r` and
    // `g` already changed.
    r = HexPair(text, 0);
    g = HexPair(text, 2);
    b = HexPair(text, 4);
    a = text.size() > 6 ? HexPair(text, 6) : 255;
}

std::string Utility::RGBAToColorHx16(int r, int g, int b, int a) {
    // Two digits are a minimum width, so callers keep each value within 0 to 255: 10 gives "0a",
    // but 256 gives "100" and shifts the rest.
    return fmt::format("{:02x}{:02x}{:02x}{:02x}", r, g, b, a);
}
