#include "core/vfile_setting.h"

#include "core/setting_manager.h"

namespace Tarn {
namespace {

/// Whether `child` lies inside `parent`: it starts with it and a "/" follows. A path is not its own child.
bool IsChildPath(std::string_view child, std::string_view parent) {
    return !parent.empty() && child.size() > parent.size() && child.starts_with(parent) && child[parent.size()] == '/';
}

/// Turns away the path just written at `index` when another entry holds it or a folder around it.
void RejectNested(PathList& list, int index, const std::optional<std::string>& written) {
    if (!written || written->empty()) return;
    for (int i = 0; i < list.Count(); ++i) {
        if (i == index || !list[i]) continue;
        if (*list[i] == *written || IsChildPath(*written, *list[i])) {
            list.Set(index, std::nullopt);
            return;
        }
    }
}

} // namespace

VFileSetting::VFileSetting(const Engine::Nrbf::Node& record)
    : m_listCustomIncludeBuildPath(ReadPathList(record["m_listCustomIncludeBuildPath"])),
      m_listCustomExcludeBuildPath(ReadPathList(record["m_listCustomExcludeBuildPath"])) {}

void VFileSetting::Initialize() {
    Watch(m_listCustomIncludeBuildPath);
    Watch(m_listCustomExcludeBuildPath);
}

void VFileSetting::Watch(std::shared_ptr<PathList>& list) {
    if (!list) list = std::make_shared<PathList>();
    list->onChanged += [this] { SettingManager::SetDirty(*this); };
    list->onReplaced += [watched = list.get()](int index, const std::optional<std::string>& written) {
        RejectNested(*watched, index, written);
    };
}

} // namespace Tarn
