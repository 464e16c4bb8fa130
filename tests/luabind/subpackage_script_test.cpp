/*
 * Lua scripts ask the asset manager for bundles that are not on the device yet, and the tests
 * check what the content server sent and what the scripts received. Loads and downloads finish
 * over later frames, so a chunk only starts the work and leaves its outcome in a global, which
 * StepUntil polls while it steps frames. Both the packed world and the Lua state belong to the
 * fixture.
 */
#include "../asset/subpackage_fixture.h"
#include "asset/asset_manager.h"
#include "engine/java/java_bridge.h"
#include "engine/script/binding.h"
#include "luabind/delegate_factory.h"
#include "luabind/lua_binder.h"
#include "support/frames.h"
#include "support/script_chunks.h"

#include <gmock/gmock.h>

namespace Tarn::LuaBind {
namespace {

using Framework::Asset::AssetManager;
using Pack::ChunkCompression;

// The sub-package as a game's scripts drive it, against a content server on loopback.
class SubpackageScriptTest : public testing::Test {
protected:
    // The chunks are packed before the asset manager starts, and the binder has to run before the
    // last line, which looks up the bound classes to give them short global names.
    void SetUp() override {
        Engine::Java::JavaClass("com.tarn.nuvranativedownloader.DownloadHelper").SetStatic("StallTimeout", 1);
        world.Pack();
        AssetManager::Init();
        LuaBinder::Bind(lua.Get());
        DelegateFactory::Init(lua.Get());
        lua.Run("AssetManager = Tarn.Framework.Asset.AssetManager State = Tarn.Framework.Asset.SubpackageState");
    }

    std::string Eval(std::string_view expression) { return Testing::Eval(lua, expression); }

    // The condition is a Lua expression whose text must be exactly "true". A false result means it
    // was not met, so callers assert on it before reading any outcome.
    [[nodiscard]] bool StepUntil(const std::string& condition) {
        return Testing::StepUntil([&] { return Eval(condition) == "true"; }, Testing::kStep);
    }

    // An unknown name gives -1, which no count of sent bytes can equal, so a misspelt bundle fails
    // the comparison.
    std::int64_t BundleSize(const std::string& name) const {
        for (const Pack::SubpackageBundle& bundle : world.bundles) {
            if (bundle.name == name) return static_cast<std::int64_t>(bundle.bytes.size());
        }
        return -1;
    }

    // Members are destroyed in reverse order, so the Lua state goes first, while the world and its
    // server still exist.
    Testing::SubpackageWorld world{
        {{"plain.bundleChunk", ChunkCompression::None, {"lonely", "big.bundle", "harbor"}},
         {"packed.bundleChunk", ChunkCompression::Lzma, {"scenes", "deep/other.bundle"}},
         {"single.bundleChunk", ChunkCompression::None, {"atlas"}}},
        {{"big.bundle", Engine::Bytes(300000, 1)}, {"deep/other.bundle", Engine::Bytes(5000, 2)}}};
    Engine::Script::LuaState lua;
};

TEST_F(SubpackageScriptTest, AMissingBundleIsFetchedAsItsRangeAndLoaded) {
    lua.Run(R"(
        AssetManager.LoadAssetAsync("Lonely/Note", typeof(Engine.TextAsset), function(handle, param)
            note = handle.AssetObject.text .. param
        end, "!")
    )");
    ASSERT_TRUE(StepUntil("note ~= nil"));

    EXPECT_EQ(Eval("note"), "alone!");
    // The chunk also holds big.bundle with its 300000 bytes, so equal counts prove that only the
    // range of `lonely` was sent. The other bundles are still absent, hence the sub-package is not
    // ready.
    EXPECT_EQ(world.server.BytesSent(world.ChunkPath("plain.bundleChunk")), BundleSize("lonely"));
    EXPECT_EQ(Eval("AssetManager.IsSubpackageReady()"), "false");
}

TEST_F(SubpackageScriptTest, EveryBundleArrivesByteForByteWithProgressToTheEnd) {
    lua.Run(R"(
        calls = {}
        AssetManager.DownloadSubpackageBundles(3, function(completed, total, speed, state, err)
            calls[#calls + 1] = { completed = completed, total = total, state = tostring(state), err = tostring(err) }
        end)
    )");
    // The length is tested first because indexing the last entry of an empty table would index nil
    // and raise an error.
    ASSERT_TRUE(StepUntil("#calls > 0 and calls[#calls].state == 'Complete'"));

    EXPECT_EQ(Eval("calls[#calls].err"), "None");
    EXPECT_EQ(Eval("calls[#calls].completed == calls[#calls].total"), "true");
    EXPECT_EQ(Eval("AssetManager.IsSubpackageReady()"), "true");
    EXPECT_TRUE(world.AllInPlace());
    lua.Run(R"(
        AssetManager.LoadAssetAsync("UI/Atlas/Icons", function(handle) icons = handle.AssetObject ~= nil end, 0)
    )");
    // `icons` is a boolean, so nil means the callback has not run yet, and false would mean it ran
    // without an asset. Waiting for "not nil" tells the two apart.
    ASSERT_TRUE(StepUntil("icons ~= nil"));
    EXPECT_EQ(Eval("icons"), "true");
}

} // namespace
} // namespace Tarn::LuaBind
