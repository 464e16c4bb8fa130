/*
 * Scripts load assets, scenes and sprites through the asset manager and send events over the Lua
 * event bridge, with Lua functions as callbacks. Functions with several forms are told apart by
 * the count or the kinds of their arguments, and an explicit nil counts as one. For asynchronous
 * loads the callback writes a global, StepUntil steps frames until a condition on it holds, and
 * then the values are compared.
 */
#include "api_fixture.h"
#include "lua/lua_event_bridge.h"
#include "support/frames.h"

namespace Tarn::LuaBind {
namespace {

class FrameworkApiTest : public Testing::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        Run("AssetManager = Tarn.Framework.Asset.AssetManager Bridge = Tarn.Framework.Lua.LuaEventBridge.Instance");
    }

    // The condition is a Lua expression whose text must become true. This method hides the free
    // function of the same name, so that one is called with its namespace. A failed assertion
    // returns from this helper alone; the test that called it goes on.
    void StepUntil(const std::string& condition) {
        ASSERT_TRUE(Testing::StepUntil([&] { return Eval(condition) == "true"; })) << condition;
    }
};

TEST_F(FrameworkApiTest, ALoadedAssetComesAsItsHandleClassWhichScriptsRetainAndRelease) {
    Run(R"(
        handle = AssetManager.LoadAsset("UI/Readme")
        before = handle.RefCount
        handle:Retain()
    )");
    EXPECT_EQ(Eval("getmetatable(handle)"), "Tarn.Framework.Asset.BundleAssetRef");
    // Loading does not retain: the count is 0 until Retain makes it 1, and Release further down
    // takes it back to 0.
    EXPECT_EQ(Eval("before .. ' ' .. handle.RefCount"), "0 1");
    EXPECT_EQ(Eval("handle.AssetObject.text"), "Knock first.\n");
    EXPECT_EQ(Eval("handle.AssetPath .. ' ' .. handle.BundleName"), "UI/Readme ui");
    // A second load gives the same userdata, not another wrapper with equal contents.
    EXPECT_EQ(Eval("rawequal(handle, AssetManager.LoadAsset('UI/Readme'))"), "true");
    Run("handle:Release()");
    EXPECT_EQ(Eval("handle.RefCount"), "0");
    // A load that finds nothing gives nil, not a script error.
    EXPECT_EQ(Eval("AssetManager.LoadAsset('Nowhere/Nothing')"), "nil");
    EXPECT_EQ(ErrorOf("handle.RefCount = 3"),
              "the member 'RefCount' of Tarn.Framework.Asset.BundleAssetRef is read-only");
}

TEST_F(FrameworkApiTest, TheFormIsChosenByTheCountOfArguments) {
    const std::string prefix = "invalid arguments to method: Tarn.Framework.Asset.AssetManager.";
    // Both nils count, so this is a call with 3 arguments, which fits no form of GetAsset.
    EXPECT_EQ(ErrorOf("AssetManager.GetAsset('UI/Readme', nil, nil)"), prefix + "GetAsset");
    EXPECT_EQ(ErrorOf("AssetManager.DownloadSubpackageInBackground()"), prefix + "DownloadSubpackageInBackground");
    EXPECT_EQ(ErrorOf("AssetManager.DownloadSubpackageBundles(1, nil, 3)"), prefix + "DownloadSubpackageBundles");
    EXPECT_EQ(ErrorOf("AssetManager.LoadAssetAsync('UI/Readme')"), prefix + "LoadAssetAsync");
    // Three arguments are the form without a type: a type in the callback's place is refused.
    EXPECT_THAT(ErrorOf("AssetManager.LoadAssetAsync('UI/Readme', typeof(Engine.TextAsset), function() end)"),
                testing::HasSubstr("function expected"));
    // With four arguments the type has its place before the callback. The last one is handed
    // through to the callback as param, so the text of the asset is followed by the exclamation
    // mark.
    Run(R"(
        AssetManager.LoadAssetAsync("UI/Readme", typeof(Engine.TextAsset), function(handle, param)
            loaded = handle.AssetObject.text .. param
        end, "!")
    )");
    StepUntil("loaded ~= nil");
    EXPECT_EQ(Eval("loaded"), "Knock first.\n!");
    EXPECT_EQ(Eval("AssetManager.IsObservingAsset"), "false");
    EXPECT_THAT(ErrorOf("AssetManager.IsObservingAsset = true"), testing::HasSubstr("read-only"));
}

TEST_F(FrameworkApiTest, ScriptFunctionsServeAsTheCallbacksOfObjectSceneAndSpriteLoads) {
    // The three loads may finish in any order, so each callback writes a field of its own and the
    // wait below is for all three. The scene's callback is told whether the load is done and
    // stores its result just then, when progress is 1.
    Run(R"(
        got = {}
        AssetManager.GetAssetAsync("UI/Readme", function(object, param) got.object = object.text .. param end, "?")
        AssetManager.LoadSceneAsync("Scenes/Camp", Engine.SceneLoadMode.Additive, function(done, progress, param)
            if done then got.scene = progress .. param end
        end, "!")
        Tarn.Framework.Asset.AtlasAssetHelper.LoadAtlasSpriteAsync("UI/Atlas/Icons", "play", function(name, sprite)
            got.sprite = name .. " " .. sprite.texture.width
        end)
    )");
    StepUntil("got.object ~= nil and got.scene ~= nil and got.sprite ~= nil");
    EXPECT_EQ(Eval("got.object"), "Knock first.\n?");
    EXPECT_EQ(Eval("got.scene"), "1!");
    EXPECT_EQ(Eval("got.sprite"), "play 16");
    EXPECT_EQ(Eval("Tarn.Framework.Asset.AtlasAssetHelper.LoadAtlasSprite('UI/Atlas/Icons', 'stop').pivot.x"), "0.5");
}

TEST_F(FrameworkApiTest, TheLoadEventIsJoinedAndLeftThroughTokens) {
    const std::string misuse =
        "The event 'Tarn.Framework.Asset.AssetManager.OnLoadEvent' can only appear on the left "
        "hand side of += or -= when used outside of the type "
        "'Tarn.Framework.Asset.AssetManager'";
    // A function and nil are refused as misuse of the event, while a value of a foreign type fails
    // with a message about the type that was expected.
    EXPECT_EQ(ErrorOf("AssetManager.OnLoadEvent = function() end"), misuse);
    EXPECT_EQ(ErrorOf("AssetManager.OnLoadEvent = nil"), misuse);
    EXPECT_THAT(ErrorOf("AssetManager.OnLoadEvent = Engine.Vector3.zero"),
                testing::HasSubstr("expected, got Engine.Vector3"));
    // Assigning the event to itself is allowed and adds no handler. Both LoadAsset and GetAsset
    // raise the event, each path being seen once. Observe is taken off through a newly made
    // LoadAssetHandler, so it is the function inside that is matched, and the last load adds no
    // third path.
    Run(R"(
        seen = {}
        function Observe(path) seen[#seen + 1] = path end
        AssetManager.OnLoadEvent = AssetManager.OnLoadEvent
        AssetManager.OnLoadEvent = AssetManager.OnLoadEvent + Observe
        AssetManager.LoadAsset("UI/Readme")
        AssetManager.GetAsset("Lonely/Note")
        AssetManager.OnLoadEvent = AssetManager.OnLoadEvent - AssetManager.LoadAssetHandler(Observe)
        AssetManager.LoadAsset("UI/Readme")
    )");
    EXPECT_EQ(Eval("table.concat(seen, ',')"), "UI/Readme,Lonely/Note");
}

TEST_F(FrameworkApiTest, HandlesAndEnumsAreMadeAsTheirClassesSay) {
    // The constructor goes by the count of arguments, not by whether they hold anything: four are
    // refused, and five are taken although the last two are nil.
    EXPECT_EQ(ErrorOf("Tarn.Framework.Asset.BundleAssetRef.New('a', 'b', 'c', nil)"),
              "invalid arguments to ctor method: Tarn.Framework.Asset.BundleAssetRef.New");
    EXPECT_EQ(Eval("Tarn.Framework.Asset.BundleAssetRef.New('a', 'b', 'c', nil, nil).RefCount"), "0");
    EXPECT_EQ(Eval("Tarn.Framework.Asset.ResourceAssetRef.New('n', 'p', nil).AssetPath"), "p");
    EXPECT_EQ(ErrorOf("Tarn.Framework.Asset.ResourceAssetRef.New('n', 'p')"),
              "invalid arguments to ctor method: Tarn.Framework.Asset.ResourceAssetRef.New");
    // IntToEnum and ToInt undo each other, here for 12. An enum value is userdata in Lua, not a
    // number, and its text is its name.
    EXPECT_EQ(Eval("Tarn.Framework.Asset.SubpackageState.IntToEnum(12):ToInt()"), "12");
    EXPECT_EQ(Eval("Tarn.Framework.Asset.SubpackageState.Complete"), "Complete");
    EXPECT_EQ(Eval("type(Tarn.Framework.Asset.SubpackageError.MD5Error)"), "userdata");
    EXPECT_EQ(Eval("Tarn.Framework.Asset.SubpackageError.MD5Error:ToInt()"), "4");
}

TEST_F(FrameworkApiTest, TheBridgeChoosesItsFormByTheKindsOfTheArguments) {
    // A number as the first argument goes to the int handler, a string or nil to the string
    // handler. The tag may be left out and then arrives as nil.
    Run(R"(
        got = {}
        function Text(id, sender, param, tag) got[#got + 1] = 'text ' .. tostring(id) .. ' ' .. tostring(param) .. ' ' .. tostring(tag) end
        function Int(id, sender, param, tag) got[#got + 1] = 'int ' .. id .. ' ' .. sender.name .. ' ' .. tostring(tag) end
        Bridge:SetStringEventHandler(Text)
        Bridge:SetIntEventHandler(Int)
        local holder = Engine.SceneObject.New("holder")
        Bridge:SendToLuaEvent(7, holder, 1)
        Bridge:SendToLuaEvent("open", nil, 2, "tag")
        Bridge:SendToLuaEvent(nil, nil, 3)
    )");
    // The nil id arrives as an empty string, not as nil, which leaves two spaces in the last entry
    // between "text" and 3.
    EXPECT_EQ(Eval("table.concat(got, '|')"), "int 7 holder nil|text open 2 tag|text  3 nil");
    EXPECT_EQ(ErrorOf("Bridge:SendToLuaEvent(true, nil, 1)"),
              "invalid arguments to method: Tarn.Framework.Lua.LuaEventBridge.SendToLuaEvent");
    // The id is of a good kind here, but the argument after the sender is missing, so no form
    // fits.
    EXPECT_EQ(ErrorOf("Bridge:SendToLuaEvent('a', nil)"),
              "invalid arguments to method: Tarn.Framework.Lua.LuaEventBridge.SendToLuaEvent");
    Run("Bridge:SetStringEventHandler(nil) Bridge:SendToLuaEvent('a', nil, 1)");
    // Without a handler the call itself does not fail; the error goes to the log instead.
    EXPECT_THAT(log.Errors(), testing::Contains("SendToLuaEvent handler is null"));
    EXPECT_EQ(Eval("rawequal(Bridge, Tarn.Framework.Lua.LuaEventBridge.Instance)"), "true");
    // Scripts find no constructor on the class, so they get the bridge through Instance, which
    // gives the same userdata each time it is read here.
    EXPECT_EQ(Eval("Tarn.Framework.Lua.LuaEventBridge.New"), "nil");
}

} // namespace
} // namespace Tarn::LuaBind
