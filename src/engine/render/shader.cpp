/*
 * Keeps two tables for the whole process: shaders by name, and a number for each property name.
 * The first access to the shader table, by `Find` or `Register`, fills in the built-in shaders, so
 * a registration under a built-in name replaces that one and is not overwritten later.
 */
#include "engine/render/shader.h"

#include "engine/base/errors.h"
#include "engine/base/type.h"
#include "engine/render/builtin_shaders.h"
#include "engine/scene/application.h"

#include <map>
#include <memory>
#include <unordered_map>

namespace Engine {
namespace {

using ShaderMap = std::map<std::string, Ref<Shader>, std::less<>>;

ShaderMap& Registry() {
    static ShaderMap shaders;
    static bool ready = false;
    // The table is filled only once: after shutdown has cleared it, a look-up finds it empty and
    // does not build the shaders again.
    if (!std::exchange(ready, true)) {
        for (BuiltinShader& builtin : BuiltinShaders()) {
            shaders[builtin.name] =
                Make<Shader>(builtin.name, std::move(builtin.passes), builtin.renderQueue, std::move(builtin.defaults));
        }
        Application::AtShutdown([] { Registry().clear(); });
    }
    return shaders;
}

std::unordered_map<std::string, int>& PropertyNumbers() {
    static std::unordered_map<std::string, int> numbers;
    return numbers;
}

} // namespace

Shader::Shader(std::string name, std::vector<ShaderPass> passes, int renderQueue, PropertySheet defaults)
    : passes_(std::move(passes)), renderQueue_(renderQueue), defaults_(std::move(defaults)) {
    // Tests the member, as the parameter has been moved from; `name` is still whole here for the
    // message.
    if (passes_.empty()) throw ArgumentError("Shader \"{}\" has no pass", name);
    SetName(std::move(name));
}

Ref<Shader> Shader::Register(std::string name, std::vector<ShaderPass> passes, int renderQueue,
                             PropertySheet defaults) {
    // The name is copied here because the next line moves it into the table.
    const Ref<Shader> shader = Make<Shader>(name, std::move(passes), renderQueue, std::move(defaults));
    Registry()[std::move(name)] = shader;
    return shader;
}

Ref<Shader> Shader::Find(std::string_view name) {
    const auto& shaders = Registry();
    // The map's transparent `std::less<>` lets a string view be looked up without building a
    // string.
    const auto found = shaders.find(name);
    return found == shaders.end() ? nullptr : found->second;
}

int Shader::PropertyNumber(std::string_view name) {
    std::unordered_map<std::string, int>& numbers = PropertyNumbers();
    // Numbers follow the order of first use: with three names known, a new one gets 3, while a
    // known name keeps its old number because `try_emplace` leaves it alone. Names are not
    // removed, so no number is given twice.
    const int next = static_cast<int>(numbers.size());
    return numbers.try_emplace(std::string(name), next).first->second;
}

const ShaderPass& Shader::Pass(int index) const {
    return At(passes_, index);
}

} // namespace Engine
