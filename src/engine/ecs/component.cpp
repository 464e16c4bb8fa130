/*
 * Keeps one process-wide description for each registered component type, numbered by its place in
 * a deque. Registration appends an entry and lookup by id reads it back, both under the same
 * mutex. Entries are neither removed nor changed once added, so callers may hold the returned
 * references after the lock is released.
 */
#include "engine/ecs/component.h"

#include "engine/ecs/buffer.h"

#include "engine/base/errors.h"
#include "engine/base/names.h"

#include <deque>
#include <mutex>

namespace Engine {
namespace {

struct Registry {
    std::mutex mutex;
    std::deque<ComponentInfo> infos; ///< A deque, so that references stay good while it grows.
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

const ComponentInfo& Detail::RegisterComponent(ComponentKind kind, std::size_t size, std::size_t align,
                                               const std::type_info& type) {
    Registry& registry = TheRegistry();
    const std::scoped_lock lock(registry.mutex);
    ComponentInfo info;
    info.id = static_cast<int>(registry.infos.size());
    info.kind = kind;
    info.name = FullTypeName(type);
    switch (kind) {
    case ComponentKind::Value:
    case ComponentKind::State:
        info.size = size;
        info.align = align;
        break;
    // An entity's column holds just the header, so the type's own size describes the element: a
    // 12-byte element gives `elementSize` 12 and `size` `sizeof(BufferHeader)`.
    case ComponentKind::Buffer:
        info.size = sizeof(BufferHeader);
        info.align = alignof(BufferHeader);
        info.elementSize = size;
        info.elementAlign = align;
        break;
    case ComponentKind::Tag:
    case ComponentKind::Shared:
        break;
    }
    return registry.infos.emplace_back(std::move(info));
}

const ComponentInfo& GetComponentInfo(int id) {
    Registry& registry = TheRegistry();
    const std::scoped_lock lock(registry.mutex);
    return At(registry.infos, id);
}

} // namespace Engine
