#include "engine/base/object.h"

#include "engine/base/log.h"

#include <deque>
#include <memory>

namespace Engine {
namespace {

// Never destroyed: objects in other statics may still come and go while the process ends.
auto& Requested() {
    static auto& objects = *new std::deque<Ref<Object>>;
    return objects;
}

auto& Graveyard() {
    static auto& objects = *new std::deque<std::unique_ptr<Object>>;
    return objects;
}

template <class T>
T TakeFront(std::deque<T>& queue) {
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
}

int lastInstanceId = 0;
int liveCount = 0;

} // namespace

void Detail::ReleaseLast(Anchor* anchor) noexcept {
    if (anchor->holders == 0) {
        delete anchor;
    } else if (anchor->alive) {
        anchor->alive = false;
        delete anchor->object;
    }
}

// The second holder stands for `Make`, so that a constructor may hand out references to its object.
Object::Object() : anchor_(new Detail::Anchor{.object = this, .id = ++lastInstanceId, .holders = 2}) {
    ++liveCount;
}

Object::~Object() {
    --liveCount;
    anchor_->alive = false;
    if (!type_) --anchor_->holders;
    Detail::Release(anchor_);
}

int Object::LiveCount() {
    return liveCount;
}

void Object::TearDown() {
    RunLogged([this] { OnDestroy(); });
}

void Object::MarkDestroyed() {
    if (std::exchange(anchor_->alive, false)) Graveyard().emplace_back(this);
}

void Object::FreeDestroyed() {
    while (!Graveyard().empty()) TakeFront(Graveyard());
}

void Destroy(const Ref<Object>& object) {
    if (object) Requested().push_back(object);
}

void DestroyImmediate(const Ref<Object>& object) {
    // The step may drop the caller's reference.
    const Ref<Object> held = object;
    Object* target = held.Get();
    if (!target || std::exchange(target->tearingDown_, true)) return;
    try {
        target->TearDown();
    } catch (...) {
        target->tearingDown_ = false;
        throw;
    }
    target->MarkDestroyed();
}

void DestroyRequested() {
    while (!Requested().empty()) RunLogged([] { DestroyImmediate(TakeFront(Requested())); });
}

} // namespace Engine
