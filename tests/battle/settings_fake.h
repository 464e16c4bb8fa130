/*
 * Serves settings assets from a map in memory: the constructor installs a lookup by path as the
 * source of Setting, and the destructor removes it. What Add and the helpers built on it put into
 * the map is found from then on.
 */
#pragma once

#include "battle/settings.h"

#include <map>
#include <string>

namespace Testing {

/// The settings assets of a test, made in code and found by path while it lives.
class FakeSettings {
public:
    FakeSettings() {
        // The source keeps a pointer to this object, which is why copying is deleted and the
        // destructor clears the source.
        pell::ruk::Setting::SetSource(
            [this](std::string_view path, const Engine::Type& type) -> Engine::Ref<Engine::Object> {
                const auto found = assets_.find(path);
                // An asset of another type gives null, just as an unknown path does.
                return found != assets_.end() && type.IsInstance(*found->second) ? found->second : nullptr;
            });
        global = Add<pell::ruk::GlobalSetting>("Setting/GlobalSetting");
    }
    FakeSettings(const FakeSettings&) = delete;
    FakeSettings& operator=(const FakeSettings&) = delete;
    ~FakeSettings() { pell::ruk::Setting::SetSource(nullptr); }

    template <class T>
    Engine::Ref<T> Add(std::string path) {
        const Engine::Ref<T> asset = Engine::Make<T>();
        // Adding a path again replaces the asset that later lookups find.
        assets_[std::move(path)] = asset;
        return asset;
    }

    Engine::Ref<pell::ruk::CombSetting> Comb(pell::ruk::CombType type) {
        return Add<pell::ruk::CombSetting>(pell::ruk::Setting::AssetPath("Setting/CombSetting/", type));
    }
    Engine::Ref<pell::ruk::SoldierSetting> Soldier(pell::ruk::SoldierType type) {
        return Add<pell::ruk::SoldierSetting>(pell::ruk::Setting::AssetPath("Setting/SoldierSetting/", type));
    }
    Engine::Ref<pell::ruk::WeaponSetting> Weapon(pell::ruk::WeaponType type) {
        return Add<pell::ruk::WeaponSetting>(pell::ruk::Setting::AssetPath("Setting/WeaponSetting/", type));
    }

    Engine::Ref<pell::ruk::GlobalSetting> global;

private:
    std::map<std::string, Engine::Ref<Engine::Object>, std::less<>> assets_;
};

} // namespace Testing
