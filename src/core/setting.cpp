#include "core/setting.h"

namespace Tarn {

std::shared_ptr<PathList> ReadPathList(const Engine::Nrbf::Node& node) {
    if (node.IsNull()) return nullptr;
    auto list = std::make_shared<PathList>();
    // The notification members carry no subscribers worth keeping: the records subscribe their own.
    for (const Engine::Nrbf::Node& item : node.Expect("Tarn.Core.Collections.ObservableList`1")["_list"].ListItems()) {
        list->Add(item.AsString());
    }
    return list;
}

} // namespace Tarn
