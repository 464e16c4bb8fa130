/*
 * Finds classes by name and runs their static methods and field writes through tables of
 * functions. Opening a `JavaClass` looks the name up in a registry built on first use and shares
 * its definition until `Dispose`, after which calls and writes throw. Lookups that fail become a
 * `JavaException` worded like the Java error.
 */
#include "engine/java/java_bridge.h"

#include "engine/java/download_helper.h"

#include <map>

namespace Engine::Java {
namespace {

using Classes = std::map<std::string, std::shared_ptr<const ClassDefinition>, std::less<>>;

/// The classes of the other side, made once and never changed, so any thread may read them.
const Classes& TheClasses() {
    // Never destroyed: handles may outlive the statics of this file.
    static const Classes& classes = *[] {
        auto* made = new Classes;
        made->emplace(std::string(DownloadHelper::kClassName),
                      std::make_shared<const ClassDefinition>(DownloadHelper::Definition()));
        return made;
    }();
    return classes;
}

} // namespace

JavaClass::JavaClass(std::string_view name) : name_(name) {
    const Classes& classes = TheClasses();
    const auto found = classes.find(name);
    if (found == classes.end()) throw JavaException("java.lang.ClassNotFoundException: {}", name);
    definition_ = found->second;
}

// The method is looked up at each call, so a wrong name shows only here, not when the handle is
// opened.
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
    // A static field is held as a setter, so the write runs the class's own function.
    found->second(value);
}

// `Call` and `Get` both pass through here, so an empty or disposed handle throws instead of
// dereferencing null.
ObjectBody& JavaObject::Checked() const {
    if (!body_) throw JavaException("java.lang.NullPointerException");
    return *body_;
}

} // namespace Engine::Java
