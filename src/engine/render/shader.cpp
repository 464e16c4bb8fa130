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
    if (!std::exchange(ready, true)) {
        for (BuiltinShader& builtin : BuiltinShaders()) {
            shaders[builtin.name] =
                Make<Shader>(builtin.name, std::move(builtin.passes), builtin.renderQueue, std::move(builtin.defaults));
        }
        Application::AtShutdown([] { Registry().clear(); });
    }
    return shaders;
}

struct PropertyNames {
    std::unordered_map<std::string, int> ids;
    std::vector<std::unique_ptr<std::string>> names;
};

PropertyNames& Properties() {
    static PropertyNames properties;
    return properties;
}

} // namespace

Shader::Shader(std::string name, std::vector<ShaderPass> passes, int renderQueue, PropertySheet defaults)
    : passes_(std::move(passes)), renderQueue_(renderQueue), defaults_(std::move(defaults)) {
    if (passes_.empty()) throw ArgumentError("Shader \"{}\" has no pass", name);
    SetName(std::move(name));
}

Ref<Shader> Shader::Register(std::string name, std::vector<ShaderPass> passes, int renderQueue,
                             PropertySheet defaults) {
    const Ref<Shader> shader = Make<Shader>(name, std::move(passes), renderQueue, std::move(defaults));
    Registry()[std::move(name)] = shader;
    return shader;
}

Ref<Shader> Shader::Find(std::string_view name) {
    const auto& shaders = Registry();
    const auto found = shaders.find(name);
    return found == shaders.end() ? nullptr : found->second;
}

int Shader::PropertyNumber(std::string_view name) {
    PropertyNames& properties = Properties();
    const auto [at, added] = properties.ids.try_emplace(std::string(name), static_cast<int>(properties.names.size()));
    if (added) properties.names.push_back(std::make_unique<std::string>(name));
    return at->second;
}

const std::string& Shader::PropertyName(int id) {
    return *At(Properties().names, id);
}

const ShaderPass& Shader::Pass(int index) const {
    return At(passes_, index);
}

} // namespace Engine
