#pragma once

#include "engine/ecs/component.h"
#include "engine/ecs/entity.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class World;

namespace Detail {

class SharedTableBase;
using SharedTableMaker = std::unique_ptr<SharedTableBase> (*)();
template <class T>
std::unique_ptr<SharedTableBase> MakeSharedTable();

} // namespace Detail

/// Structural changes recorded now and made later, when the buffer is played back into a world: from the main thread
/// or, through a `ParallelWriter`, from the bodies of parallel loops. Playback takes the commands by sort key (the
/// recording entity's query index), then by the loop that recorded them, then in recording order, so the result does
/// not depend on which worker recorded what. A command aimed at an entity that is gone by then is skipped; adding a
/// component that is present sets it; a command that fails is logged and the rest go on. The order holds for any
/// number of workers when, within one loop, each sort key comes from one body call: the entity's own query index.
/// Only the main thread and the job workers record.
///
/// An entity that the buffer creates can be the target of its later commands (same sort key, same loop), but not the
/// value of a component field: such a field would hold the placeholder. Component values are copied as bytes at
/// recording; shared values recorded here must be trivially copyable.
class CommandBuffer {
public:
    /// The most threads that may record into one buffer at a time; `Jobs::SetWorkerCount` stays within it.
    static constexpr int kMaxStreams = 64;

    CommandBuffer() = default;
    CommandBuffer(const CommandBuffer&) = delete;
    CommandBuffer& operator=(const CommandBuffer&) = delete;

    /// Records with sort key 0; see the class comment.
    Entity CreateEntity() { return CreateEntity(0); }
    Entity Instantiate(Entity original) { return Instantiate(0, original); }
    void DestroyEntity(Entity entity) { DestroyEntity(0, entity); }
    template <Component T>
    void AddComponent(Entity entity, const T& value = {}) {
        AddComponent(0, entity, value);
    }
    template <Component T>
    void SetComponent(Entity entity, const T& value) {
        SetComponent(0, entity, value);
    }
    template <Component T>
    void RemoveComponent(Entity entity) {
        RemoveComponent<T>(0, entity);
    }
    template <Component T>
    void AppendToBuffer(Entity entity, const T& element) {
        AppendToBuffer(0, entity, element);
    }

    /// The same commands with a sort key, from any job worker.
    class ParallelWriter {
    public:
        explicit ParallelWriter(CommandBuffer& buffer) : buffer_(&buffer) {}

        Entity CreateEntity(int sortKey) const { return buffer_->CreateEntity(sortKey); }
        Entity Instantiate(int sortKey, Entity original) const { return buffer_->Instantiate(sortKey, original); }
        void DestroyEntity(int sortKey, Entity entity) const { buffer_->DestroyEntity(sortKey, entity); }
        template <Component T>
        void AddComponent(int sortKey, Entity entity, const T& value = {}) const {
            buffer_->AddComponent(sortKey, entity, value);
        }
        template <Component T>
        void SetComponent(int sortKey, Entity entity, const T& value) const {
            buffer_->SetComponent(sortKey, entity, value);
        }
        template <Component T>
        void RemoveComponent(int sortKey, Entity entity) const {
            buffer_->RemoveComponent<T>(sortKey, entity);
        }
        template <Component T>
        void AppendToBuffer(int sortKey, Entity entity, const T& element) const {
            buffer_->AppendToBuffer(sortKey, entity, element);
        }

    private:
        CommandBuffer* buffer_;
    };

    ParallelWriter AsParallelWriter() { return ParallelWriter(*this); }

    /// Makes the recorded changes in `world` and empties the buffer. Main thread, outside loops.
    void Playback(World& world);

    /// Forgets what was recorded.
    void Clear();

    bool Empty() const;

private:
    enum class Op : std::uint8_t { Create, Instantiate, Destroy, Add, Set, Remove, Append, SetShared };

    struct Header {
        Op op;
        int type;
        int sortKey;
        std::uint32_t epoch;
        Entity entity;
        Entity other; ///< The placeholder that `Create` and `Instantiate` fill.
        std::uint32_t size;
        Detail::SharedTableMaker makeTable;
    };

    struct Stream {
        std::vector<std::byte> bytes;
    };

    struct Command {
        int sortKey;
        std::uint32_t epoch;
        int stream;
        std::size_t offset;
        bool operator<(const Command& other) const;
    };

    Entity CreateEntity(int sortKey);
    Entity Instantiate(int sortKey, Entity original);
    void DestroyEntity(int sortKey, Entity entity);

    template <Component T>
    void AddComponent(int sortKey, Entity entity, const T& value) {
        if constexpr (kComponentKind<T> == ComponentKind::Shared) {
            static_assert(std::is_trivially_copyable_v<T>, "A command buffer records shared values as bytes");
            Record({Op::SetShared, ComponentId<T>(), sortKey, 0, entity, {}, sizeof(T), &Detail::MakeSharedTable<T>},
                   &value);
        } else if constexpr (kComponentKind<T> == ComponentKind::Tag || kComponentKind<T> == ComponentKind::Buffer) {
            Record({Op::Add, ComponentId<T>(), sortKey, 0, entity, {}, 0, nullptr}, nullptr);
        } else {
            Record({Op::Add, ComponentId<T>(), sortKey, 0, entity, {}, sizeof(T), nullptr}, &value);
        }
    }

    template <StoredComponent T>
    void SetComponent(int sortKey, Entity entity, const T& value) {
        Record({Op::Set, ComponentId<T>(), sortKey, 0, entity, {}, sizeof(T), nullptr}, &value);
    }

    template <Component T>
    void RemoveComponent(int sortKey, Entity entity) {
        Record({Op::Remove, ComponentId<T>(), sortKey, 0, entity, {}, 0, nullptr}, nullptr);
    }

    template <BufferComponent T>
    void AppendToBuffer(int sortKey, Entity entity, const T& element) {
        Record({Op::Append, ComponentId<T>(), sortKey, 0, entity, {}, sizeof(T), nullptr}, &element);
    }

    Entity NewPlaceholder();
    void Record(Header header, const void* payload);
    void Apply(World& world, const Header& header, const std::byte* payload);
    Entity Resolve(Entity entity) const;

    std::array<Stream, kMaxStreams> streams_;
    std::atomic<int> placeholders_{0};
    std::vector<Command> commands_;
    std::vector<Entity> created_;
    std::vector<std::max_align_t> scratch_;
};

} // namespace Engine
