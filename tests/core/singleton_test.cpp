#include "core/singleton.h"

#include "core/singleton_dralbe.h"
#include "engine/scene/scene.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

namespace Tarn {
namespace {

class Registry : public Singleton<Registry> {
public:
    Registry() { ++made; }

    static inline std::atomic<int> made = 0;
};

TEST(Singleton, MakesOneInstanceOnFirstUseFromAnyThread) {
    std::vector<Registry*> seen(8);
    std::vector<std::thread> threads;
    for (Registry*& instance : seen) threads.emplace_back([&instance] { instance = &Registry::Instance(); });
    for (std::thread& thread : threads) thread.join();
    EXPECT_THAT(seen, testing::Each(&Registry::Instance()));
    EXPECT_EQ(Registry::made, 1);
}

TEST(Singleton, RefusesAConstructionByHandOnceTheInstanceExists) {
    Registry& first = Registry::Instance();
    EXPECT_THROW(Registry(), Engine::Error);
    try {
        Registry second;
        FAIL() << "a second instance was made";
    } catch (const Engine::Error& error) {
        EXPECT_THAT(error.what(), testing::StartsWith("You have tried to create a new singleton class where you should "
                                                      "have instanced it. Replace your \"new class()\" with"));
    }
    EXPECT_EQ(&Registry::Instance(), &first);
}

TEST(Singleton, RefusesAConstructionByHandBeforeFirstUseAndMakesTheInstance) {
    EXPECT_THROW(Registry(), Engine::Error);
    // The refused object never got past its base; the one made is the instance.
    EXPECT_EQ(Registry::made, 1);
    Registry::Instance();
    EXPECT_EQ(Registry::made, 1);
}

} // namespace

namespace Framework::Probes {

class Downloads final : public SingletonDralbe<Downloads> {
public:
    void Init() override {}
    void Final() override {}
};

TEST(SingletonDralbe, MakesAPersistentObjectNamedAfterTheFullTypeName) {
    const Engine::Ref<Downloads> downloads = Downloads::GetInstance();
    ASSERT_TRUE(downloads);
    EXPECT_EQ(downloads->Owner()->Name(), "Tarn.Framework.Probes.Downloads");
    EXPECT_EQ(downloads->Owner()->GetScene(), Engine::Scene::Persistent());
    EXPECT_EQ(Downloads::GetInstance(), downloads);
}

TEST(SingletonDralbe, NeverLooksForAnObjectThatIsAlreadyThereButRemakesOneThatWasDestroyed) {
    const Engine::Ref<Downloads> placed = Engine::SceneObject::New("Placed")->AddComponent<Downloads>();
    const Engine::Ref<Downloads> first = Downloads::GetInstance();
    EXPECT_NE(first, placed);

    Engine::DestroyImmediate(first->Owner());
    const Engine::Ref<Downloads> second = Downloads::GetInstance();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->Owner()->Name(), "Tarn.Framework.Probes.Downloads");
}

} // namespace Framework::Probes
} // namespace Tarn
