/*
 * Builds worlds, places their systems in groups and drives the default world from the frame loop.
 * A world makes the engine's own systems first, and CreateRegisteredSystems adds the registered
 * ones. Both go through CreateSystems, which creates a batch, places it, starts it and sorts the
 * groups it touched. The default world sits in a file-wide pointer that two frame-loop handlers
 * read: one calls Update, the other UpdatePresentation. CreateDefault sets the pointer and adds
 * the handlers, and DestroyDefault undoes both.
 */
#include "engine/base/log.h"
#include "engine/ecs/conversion.h"
#include "engine/ecs/default_systems.h"
#include "engine/ecs/transforms.h"
#include "engine/ecs/world.h"
#include "engine/scene/application.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/time.h"

#include <algorithm>

namespace Engine {
namespace {

World* defaultWorld = nullptr;
// Kept so that DestroyDefault can take off the same delegates that CreateDefault added.
Action simulationStep;
Action presentationStep;

/// What every world has, groups before their members.
std::vector<const SystemType*> EngineSystems() {
    return {&SystemTypeOf<InitializationSystemGroup>(), &SystemTypeOf<SimulationSystemGroup>(),
            &SystemTypeOf<PresentationSystemGroup>(),   &SystemTypeOf<BeginSimulationCommandBufferSystem>(),
            &SystemTypeOf<LateSimulationSystemGroup>(), &SystemTypeOf<EndSimulationCommandBufferSystem>(),
            &SystemTypeOf<TransformSystemGroup>(),      &SystemTypeOf<LocalToWorldSystem>(),
            &SystemTypeOf<ConversionSystem>()};
}

} // namespace

void CommandBufferSystem::OnUpdate() {
    buffer_.Playback(GetWorld());
}

World::World(std::string name) : name_(std::move(name)) {
    CreateSystems(EngineSystems(), true);
    // Update and UpdatePresentation go through these three pointers, so the engine's systems must
    // exist by now.
    initialization_ = GetExistingSystem<InitializationSystemGroup>();
    simulation_ = GetExistingSystem<SimulationSystemGroup>();
    presentation_ = GetExistingSystem<PresentationSystemGroup>();
}

World::~World() {
    // The last made goes first, and every OnDestroy has run before the first system is freed, so
    // the other systems still exist during each call.
    for (auto system = systems_.rbegin(); system != systems_.rend(); ++system) {
        RunLogged([&] { (*system)->OnDestroy(); });
    }
    systems_.clear();
}

World* World::Default() {
    return defaultWorld;
}

World& World::CreateDefault() {
    if (defaultWorld) throw InvalidOperationError("The default world exists already");
    auto world = std::make_unique<World>("Default World");
    world->CreateRegisteredSystems();
    // Set only once the registered systems are made: until then Default() returns null, even
    // inside their OnCreate, and an exception frees the world and leaves no default behind.
    defaultWorld = world.release();
    simulationStep = [] { defaultWorld->Update(Time::DeltaTime()); };
    presentationStep = [] { defaultWorld->UpdatePresentation(); };
    FrameLoop::On(FramePhase::Simulation) += simulationStep;
    FrameLoop::On(FramePhase::Presentation) += presentationStep;
    // A local static is initialised once, so a default world made again after DestroyDefault adds
    // no second shutdown handler.
    static const bool destroyedAtShutdown = [] {
        Application::AtShutdown(DestroyDefault);
        return true;
    }();
    (void)destroyedAtShutdown;
    return *defaultWorld;
}

void World::DestroyDefault() {
    if (!defaultWorld) return;
    FrameLoop::On(FramePhase::Simulation) -= simulationStep;
    FrameLoop::On(FramePhase::Presentation) -= presentationStep;
    // The pointer is null before the destructor runs, so an OnDestroy that asks for Default() gets
    // null.
    const std::unique_ptr<World> world(std::exchange(defaultWorld, nullptr));
}

Query World::CreateQuery(const QueryDescription& description) {
    auto data = std::make_unique<Detail::QueryData>();
    data->world = this;
    data->all = description.all_;
    data->any = description.any_;
    data->none = description.none_;
    // Templates and disabled entities are in only where a query names their marks.
    for (const std::vector<int>* named : {&data->all, &data->any}) {
        data->includeTemplates |= std::count(named->begin(), named->end(), ComponentId<Template>()) > 0;
        data->includeDisabled |= std::count(named->begin(), named->end(), ComponentId<Disabled>()) > 0;
    }
    // Each block is allocated on its own, so the pointer held by the returned Query stays good
    // while queries_ grows.
    queries_.push_back(std::move(data));
    return Query(queries_.back().get());
}

System* World::FindSystem(TypeKey key) const {
    const auto found = systemIndex_.find(key);
    return found == systemIndex_.end() ? nullptr : found->second;
}

void World::CreateRegisteredSystems() {
    std::vector<const SystemType*> types;
    for (const SystemType* type : RegisteredSystemTypes()) {
        if (!type->declaration.IsNeverCreated()) types.push_back(type);
    }
    CreateSystems(std::move(types), true);
}

// Works in passes, so that the whole batch can be found by key before the first OnCreate, and a
// member may be listed before its group. A type that the world already has, or that is listed
// twice, is made once.
void World::CreateSystems(std::vector<const SystemType*> types, bool place) {
    std::vector<System*> made;
    for (const SystemType* type : types) {
        if (FindSystem(type->key)) continue;
        std::unique_ptr<System> system = type->create();
        system->world_ = this;
        system->type_ = type;
        made.push_back(system.get());
        systemIndex_.emplace(type->key, system.get());
        systems_.push_back(std::move(system));
    }
    std::vector<SystemGroup*> changed;
    for (System* system : made) {
        const SystemDeclaration& declaration = system->GetType().declaration;
        if (!place || declaration.IsRoot()) continue;
        const TypeKey groupKey = declaration.Group() ? declaration.Group() : TypeKeyOf<SimulationSystemGroup>();
        auto* group = dynamic_cast<SystemGroup*>(FindSystem(groupKey));
        // Null too when the key belongs to a system that is not a group. The system stays in the
        // world and still gets its OnCreate.
        if (!group) {
            Log::Warning("{} is declared in a group that the world {} does not have, so it never runs", system->Name(),
                         name_);
            continue;
        }
        group->AddSystem(*system);
        if (std::find(changed.begin(), changed.end(), group) == changed.end()) changed.push_back(group);
    }
    for (System* system : made) {
        try {
            system->OnCreate();
        } catch (const std::exception& error) {
            Log::Error("{} could not be created, and stays off: {}", system->Name(), error.what());
            system->SetEnabled(false);
        }
    }
    for (SystemGroup* group : changed) group->SortSystems();
}

void World::Update(float deltaTime) {
    deltaTime_ = deltaTime;
    // Reset before the first system runs and not again for UpdatePresentation, which also keeps
    // this frame's deltaTime_.
    temp_.Reset();
    initialization_->Update();
    simulation_->Update();
}

void World::UpdatePresentation() {
    presentation_->Update();
}

} // namespace Engine
