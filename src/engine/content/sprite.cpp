/*
 * Cuts named sprites out of atlas textures, and keeps a registry through which code can ask for an
 * atlas by name before it is loaded. An atlas enters the registry at the end of its constructor
 * and leaves it when destroyed. A request is answered at once from the registry, or else goes to
 * the MissingAtlas handlers, who may answer later.
 */
#include "engine/content/sprite.h"

#include "engine/base/log.h"
#include "engine/base/type.h"

#include <algorithm>
#include <memory>

namespace Engine {
namespace {

/// The loaded atlases, oldest first.
std::vector<SpriteAtlas*>& Atlases() {
    // Plain pointers that own nothing, so each atlas must remove itself before its memory goes.
    static std::vector<SpriteAtlas*> atlases;
    return atlases;
}

} // namespace

Sprite::Sprite(std::string name, Ref<Picture> texture, Rect rect, Vector2 pivot)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot) {
    Object::SetName(std::move(name));
}

SpriteAtlas::SpriteAtlas(std::string name, Ref<Picture> texture, std::vector<Frame> frames)
    : texture_(std::move(texture)), frames_(std::move(frames)) {
    Object::SetName(std::move(name));
    if (!texture_) throw ArgumentError("The atlas {} has no texture.", Name());
    for (const Frame& frame : frames_) {
        const Rect& r = frame.rect;
        // Edges may touch: in a texture 256 wide, x 200 with width 56 passes and width 57 throws.
        const bool inside = r.x >= 0 && r.y >= 0 && r.width >= 0 && r.height >= 0 &&
                            r.x + r.width <= static_cast<float>(texture_->Width()) &&
                            r.y + r.height <= static_cast<float>(texture_->Height());
        if (!inside) throw ArgumentError("The sprite {} lies outside the texture of the atlas {}.", frame.name, Name());
    }
    // Comes last because no destructor runs after a constructor throws, and a pointer registered
    // earlier would dangle.
    AtlasRegistry::Add(*this);
}

SpriteAtlas::~SpriteAtlas() {
    AtlasRegistry::Remove(*this);
}

void SpriteAtlas::OnDestroy() {
    // The destructor removes it again, which is harmless, as erasing an absent pointer does
    // nothing.
    AtlasRegistry::Remove(*this);
}

Ref<Sprite> SpriteAtlas::MakeSprite(std::string_view name) const {
    const auto frame = std::find_if(frames_.begin(), frames_.end(), [&](const Frame& f) { return f.name == name; });
    if (frame == frames_.end()) return nullptr;
    // Each call makes a new sprite; the texture is shared.
    return Make<Sprite>(frame->name, texture_, frame->rect, frame->pivot);
}

std::vector<Ref<Sprite>> SpriteAtlas::MakeSprites() const {
    std::vector<Ref<Sprite>> sprites;
    for (const Frame& frame : frames_) sprites.push_back(Make<Sprite>(frame.name, texture_, frame.rect, frame.pivot));
    return sprites;
}

bool SpriteAtlas::Holds(const Ref<Sprite>& sprite) const {
    // Sprites made are not tracked, so membership is judged by texture and frame name; a renamed
    // sprite no longer counts.
    return sprite && sprite->GetTexture() == texture_ &&
           std::any_of(frames_.begin(), frames_.end(), [&](const Frame& f) { return f.name == sprite->Name(); });
}

Event<std::string, AtlasRegistry::Answer>& AtlasRegistry::MissingAtlas() {
    static Event<std::string, Answer> requested;
    return requested;
}

Event<Ref<SpriteAtlas>>& AtlasRegistry::AtlasHandedOver() {
    static Event<Ref<SpriteAtlas>> registered;
    return registered;
}

Ref<SpriteAtlas> AtlasRegistry::Find(std::string_view name) {
    for (SpriteAtlas* atlas : Atlases()) {
        if (!atlas->IsDestroyed() && atlas->Name() == name) return atlas;
    }
    return nullptr;
}

void AtlasRegistry::Request(const std::string& name, Answer answer) {
    if (!answer) throw ArgumentError("An atlas request needs a callback.");
    if (const Ref<SpriteAtlas> loaded = Find(name)) return answer(loaded);
    if (!MissingAtlas()) {
        Log::Warning("The atlas {} is not loaded, and nothing answers atlas requests.", name);
        return;
    }
    // Shared by each copy of the callback, so one request is answered once however many handlers
    // reply.
    auto answered = std::make_shared<bool>(false);
    MissingAtlas()(name, Answer([name, answer = std::move(answer), answered](const Ref<SpriteAtlas>& atlas) {
                       // A null atlas does not use up the request, so another handler can still
                       // answer it.
                       if (!atlas || *answered) return;
                       if (atlas->Name() != name)
                           throw ArgumentError("The atlas {} was handed over for a request of {}.", atlas->Name(),
                                               name);
                       *answered = true;
                       // The flag is already set here, so an answer that calls back into this one
                       // is ignored. The requester hears before the AtlasHandedOver handlers, who
                       // are not told of atlases found already loaded.
                       answer(atlas);
                       AtlasHandedOver()(atlas);
                   }));
}

void AtlasRegistry::Add(SpriteAtlas& atlas) {
    Atlases().push_back(&atlas);
}

void AtlasRegistry::Remove(SpriteAtlas& atlas) {
    std::erase(Atlases(), &atlas);
}

} // namespace Engine
