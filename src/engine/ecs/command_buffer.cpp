/*
 * Records commands as bytes and later applies them to a world in a fixed order. `Record` appends a
 * header and its payload to the calling worker's own stream. `Playback` indexes the streams, sorts
 * the index, and runs each command through `Apply`. New entities are known by negative placeholder
 * indices until playback, when `created_` maps them to real ones through `Resolve`.
 */
#include "engine/ecs/command_buffer.h"

#include "engine/base/log.h"
#include "engine/ecs/jobs.h"
#include "engine/ecs/world.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace Engine {

// No two commands share both stream and offset, so there are no ties and the unstable `std::sort`
// still gives one fixed order.
bool CommandBuffer::Command::operator<(const Command& other) const {
    return std::tie(sortKey, epoch, stream, offset) < std::tie(other.sortKey, other.epoch, other.stream, other.offset);
}

Entity CommandBuffer::CreateEntity(int sortKey) {
    const Entity placeholder = NewPlaceholder();
    Record({Op::Create, 0, sortKey, 0, {}, placeholder, 0, nullptr}, nullptr);
    return placeholder;
}

Entity CommandBuffer::Instantiate(int sortKey, Entity original) {
    const Entity placeholder = NewPlaceholder();
    Record({Op::Instantiate, 0, sortKey, 0, original, placeholder, 0, nullptr}, nullptr);
    return placeholder;
}

void CommandBuffer::DestroyEntity(int sortKey, Entity entity) {
    Record({Op::Destroy, 0, sortKey, 0, entity, {}, 0, nullptr}, nullptr);
}

// The first call gives index -1, the second -2, and so on; real entities have indices from 0 up.
// Relaxed order is enough because only the uniqueness of the number matters.
Entity CommandBuffer::NewPlaceholder() {
    return {-(placeholders_.fetch_add(1, std::memory_order_relaxed) + 1), 0};
}

void CommandBuffer::Record(Header header, const void* payload) {
    // Callers pass 0 here; the epoch is filled in at this one place.
    header.epoch = Jobs::Epoch();
    // One stream per worker lets threads record at the same time without a lock.
    std::vector<std::byte>& bytes = streams_[static_cast<std::size_t>(Jobs::WorkerIndex())].bytes;
    const std::size_t offset = bytes.size();
    bytes.resize(offset + sizeof(Header) + header.size);
    // Records are packed without padding, so a header may lie unaligned; it is copied in and out
    // instead of being read through a pointer.
    std::memcpy(bytes.data() + offset, &header, sizeof(Header));
    if (header.size > 0) std::memcpy(bytes.data() + offset + sizeof(Header), payload, header.size);
}

bool CommandBuffer::Empty() const {
    return std::all_of(streams_.begin(), streams_.end(), [](const Stream& stream) { return stream.bytes.empty(); });
}

void CommandBuffer::Clear() {
    for (Stream& stream : streams_) stream.bytes.clear();
    // Numbering starts again at -1, so a placeholder from an earlier recording must not be used
    // after this: it could name a different new entity.
    placeholders_.store(0, std::memory_order_relaxed);
    commands_.clear();
    created_.clear();
}

void CommandBuffer::Playback(World& world) {
    commands_.clear();
    // Only the position and sort fields are gathered here; the payloads stay in the streams, which
    // must not change until the commands have run.
    for (std::size_t stream = 0; stream < streams_.size(); ++stream) {
        const std::vector<std::byte>& bytes = streams_[stream].bytes;
        for (std::size_t offset = 0; offset < bytes.size();) {
            Header header;
            std::memcpy(&header, bytes.data() + offset, sizeof(Header));
            commands_.push_back({header.sortKey, header.epoch, static_cast<int>(stream), offset});
            offset += sizeof(Header) + header.size;
        }
    }
    std::sort(commands_.begin(), commands_.end());
    // Slots start as null, so a command whose target was not created, for instance because the
    // original to instantiate was gone, resolves to null.
    created_.assign(static_cast<std::size_t>(placeholders_.load(std::memory_order_relaxed)), Entity::Null());
    for (const Command& command : commands_) {
        const std::byte* at = streams_[static_cast<std::size_t>(command.stream)].bytes.data() + command.offset;
        Header header;
        std::memcpy(&header, at, sizeof(Header));
        // Caught for each command, so one failure does not stop those after it.
        try {
            Apply(world, header, at + sizeof(Header));
        } catch (const std::exception& error) {
            Log::Error("A recorded command failed: {}", error.what());
        }
    }
    Clear();
}

Entity CommandBuffer::Resolve(Entity entity) const {
    if (entity.index >= 0) return entity;
    // Index -1 is slot 0 and -3 is slot 2. A number past the end gives null.
    const std::size_t placeholder = static_cast<std::size_t>(-entity.index - 1);
    return placeholder < created_.size() ? created_[placeholder] : Entity::Null();
}

void CommandBuffer::Apply(World& world, const Header& header, const std::byte* payload) {
    const Entity entity = Resolve(header.entity);
    // Handled before the existence check, because a create command has no target entity and would
    // be skipped there.
    if (header.op == Op::Create) {
        created_[static_cast<std::size_t>(-header.other.index - 1)] = world.CreateEntity();
        return;
    }
    if (!world.Exists(entity)) return;
    switch (header.op) {
    case Op::Create:
        break;
    case Op::Instantiate:
        created_[static_cast<std::size_t>(-header.other.index - 1)] = world.Instantiate(entity);
        break;
    case Op::Destroy:
        world.DestroyEntity(entity);
        break;
    case Op::Add: {
        void* data = world.AddComponentRaw(entity, header.type);
        if (GetComponentInfo(header.type).kind == ComponentKind::Buffer) {
            // The header carries no elements for a buffer. Adding one that is already present
            // empties it but keeps its memory, and later appends fill it from the start.
            static_cast<BufferHeader*>(data)->length = 0;
        } else if (header.size > 0) {
            std::memcpy(data, payload, header.size);
        }
        break;
    }
    case Op::Set: {
        // Setting never adds the component: if it is absent, the command fails with an error that
        // `Playback` logs.
        std::byte* data = world.ComponentAddress(entity, header.type);
        if (!data) {
            throw InvalidOperationError("Entity {}:{} has no {} to set", entity.index, entity.version,
                                        GetComponentInfo(header.type).name);
        }
        std::memcpy(data, payload, header.size);
        break;
    }
    case Op::Remove:
        world.RemoveComponentRaw(entity, header.type);
        break;
    case Op::Append: {
        auto* buffer = reinterpret_cast<BufferHeader*>(world.ComponentAddress(entity, header.type));
        if (!buffer) {
            throw InvalidOperationError("Entity {}:{} has no {} to append to", entity.index, entity.version,
                                        GetComponentInfo(header.type).name);
        }
        const ComponentInfo& info = GetComponentInfo(header.type);
        // Capacity grows 0, 4, 8, 16, as in `Buffer::Add`.
        if (buffer->length == buffer->capacity) {
            Detail::ReserveBuffer(*buffer, std::max(4, buffer->capacity * 2), info.elementSize, info.elementAlign);
        }
        std::memcpy(buffer->data + static_cast<std::size_t>(buffer->length) * info.elementSize, payload, header.size);
        ++buffer->length;
        break;
    }
    case Op::SetShared: {
        // The table reads the value as its type, so it needs aligned memory.
        scratch_.resize((header.size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
        // The size was rounded up to whole units: with units of 16 bytes, a value of 20 bytes
        // takes 2.
        std::memcpy(scratch_.data(), payload, header.size);
        // The maker recorded with the command goes along because here the type is known only by
        // its id.
        const int value = world.SharedTable(header.type, header.makeTable).Intern(scratch_.data());
        world.SetSharedIndex(entity, header.type, value);
        break;
    }
    }
}

} // namespace Engine
