#pragma once

#include "core/collections/observable_list.h"
#include "engine/base/nrbf.h"
#include "engine/base/type.h"

#include <memory>
#include <optional>
#include <string>

namespace Tarn {

/// A settings record of the framework, stored under "TarnSetting/" and held by `SettingManager` for the whole run.
/// Main thread only.
class ISetting {
public:
    virtual ~ISetting() = default;

    /// Called once, right after the record was loaded or made, before anyone else sees it.
    virtual void Initialize() = 0;
};

/// A base for settings assets of the engine's kind. Nothing derives from it yet.
class Setting : public Engine::DataAsset {
protected:
    Setting() = default;
};

/// A list of paths in a settings record; an entry may be null.
using PathList = Core::Collections::ObservableList<std::optional<std::string>>;

/// A stored path list: null, or a record of the observable list whose inner list holds the texts.
std::shared_ptr<PathList> ReadPathList(const Engine::Nrbf::Node& node);

} // namespace Tarn
