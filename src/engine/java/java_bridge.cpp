#include "engine/java/java_bridge.h"

#include "engine/java/download_helper.h"

#include <mutex>

namespace Engine::Java {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const ClassDefinition>, std::less<>> classes;
};

Registry& TheRegistry() {
    // Never destroyed: handles may outlive the statics of this file.
    static Registry& registry = *[] {
        auto* made = new Registry;
        made->classes.emplace(std::string(DownloadHelper::kClassName),
                              std::make_shared<const ClassDefinition>(DownloadHelper::Definition()));
        return made;
    }();
    return registry;
}

} // namespace

void RegisterClass(std::string name, ClassDefinition definition) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    registry.classes.insert_or_assign(std::move(name), std::make_shared<const ClassDefinition>(std::move(definition)));
}

JavaClass::JavaClass(std::string_view name) : name_(name) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    const auto found = registry.classes.find(name);
    if (found == registry.classes.end()) throw JavaException("java.lang.ClassNotFoundException: {}", name);
    definition_ = found->second;
}

Value JavaClass::InvokeStatic(std::string_view method, Arguments arguments) const {
    if (!definition_) throw JavaException("The handle on class {} was given back.", name_);
    const auto found = definition_->staticMethods.find(method);
    if (found == definition_->staticMethods.end()) {
        throw JavaException("java.lang.NoSuchMethodError: {}.{}", name_, method);
    }
    return found->second(arguments);
}

void JavaClass::WriteStatic(std::string_view field, const Value& value) const {
    if (!definition_) throw JavaException("The handle on class {} was given back.", name_);
    const auto found = definition_->staticFields.find(field);
    if (found == definition_->staticFields.end())
        throw JavaException("java.lang.NoSuchFieldError: {}.{}", name_, field);
    found->second(value);
}

ObjectBody& JavaObject::Checked() const {
    if (!body_) throw JavaException("java.lang.NullPointerException");
    return *body_;
}

} // namespace Engine::Java
