/*
 * Compares what Lua gets from the area and battle operation functions with native results or fixed
 * values. Most tests run without a battle controller, so they cover pure geometry, numbers and the
 * errors of calls that need one; the last test uses the battle fixture and its world. Several
 * script fields are the native statics themselves, so a write from Lua changes what native code
 * reads and lasts beyond the chunk. A test that redirects an area look-up therefore has to put the
 * old direction back.
 */
#include "battle/area_util.h"
#include "battle/battle_op_util.h"
#include "battle/systems/skill_input_system.h"
#include "battle_api_fixture.h"

// pell.ruk.utils from scripts: the choice among the forms of the area functions and its errors, the base's numbers,
// the operations that need a controller with and without one, and the skills that scripts release.

namespace Testing {
namespace {

using pell::ruk::utils::AreaUtil;

/// The script API without a battle controller.
class BattleUtilityTest : public ApiTest {};

TEST_F(BattleUtilityTest, TheAreaFunctionsChooseTheirFormByTheArgumentAndNameThemselvesWhenNoneFits) {
    // Stored as a global, not a local, because the later Eval and ErrorOf calls are separate
    // chunks that must see it.
    Run("AreaUtil = pell.ruk.utils.AreaUtil");
    const Engine::Vector3 center = AreaUtil::GetAreaCenterPos(3);
    EXPECT_EQ(Eval("AreaUtil.GetAreaCenterPos(3.9) == AreaUtil.GetAreaCenterPos(3)"), "true") << "cut toward zero";
    // Lua turns numbers into text with 14 significant digits, so the native float is widened to
    // double and printed the same way before the texts are compared.
    EXPECT_EQ(Eval("AreaUtil.GetAreaCenterPos(3).x"), fmt::format("{:.14g}", double{center.x}));
    const Engine::Vector3 along = AreaUtil::GetAreaCenterPos(Engine::Vector3{3, 0, 40});
    EXPECT_EQ(Eval("AreaUtil.GetAreaCenterPos(Engine.Vector3.New(3, 0, 40)).z"),
              fmt::format("{:.14g}", double{along.z}));

    // A script call that must fail, and the method name its message must end with.
    struct Case {
        const char* call;
        const char* method;
    };
    // Covers a wrong type, no argument and one argument too many. The string '3' matters because
    // plain Lua would convert it to a number, while the choice of form must refuse it.
    const Case cases[] = {
        {"AreaUtil.GetAreaCenterPos('3')", "GetAreaCenterPos"},
        {"AreaUtil.GetAreaCenterPos()", "GetAreaCenterPos"},
        {"AreaUtil.GetAreaCenterPos(1, 2)", "GetAreaCenterPos"},
        {"AreaUtil.GetArea()", "GetArea"},
        {"AreaUtil.GetArea(1, 2)", "GetArea"},
        {"AreaUtil.GetArea(true)", "GetArea"},
        {"AreaUtil.GetComb()", "GetComb"},
        {"AreaUtil.GetComb(3)", "GetComb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf(c.call), std::string("invalid arguments to method: pell.ruk.utils.AreaUtil.") + c.method)
            << c.call;
    }
    // This function reports a wrong number of arguments with a message of its own that names the
    // count.
    EXPECT_EQ(ErrorOf("AreaUtil.IsPlayer(1, 2)"), "no overload for method takes '2' arguments");
}

TEST_F(BattleUtilityTest, AnAreaIsOneObjectWhicheverFormFindsIt) {
    const AreaUtil::Area& three = AreaUtil::GetArea(3);
    // The mean of a triangle's three corners lies inside it, so this point belongs to area 3
    // wherever its corners are.
    const Engine::Vector3 inside = (three.v0 + three.v1 + three.v2) / 3.0F;
    // Half of a corner's vector is the midpoint between the origin and that corner, which puts the
    // point on a border and not inside.
    const Engine::Vector3 spoke = three.v1 / 2.0F; // between areas 3 and its neighbour
    Run(fmt::format(R"(
        local AreaUtil = pell.ruk.utils.AreaUtil
        local inside = Engine.Vector3.New({}, 0, {})
        byId, byDirection, byPoint = AreaUtil.GetArea(3), AreaUtil.GetArea(AreaUtil.AREA_POS_3), AreaUtil.GetArea(inside)
        onSpoke = AreaUtil.GetArea(Engine.Vector3.New({}, 0, {}))
        outside = AreaUtil.GetArea(Engine.Vector3.New(0, 0, 500))
        idOutside = AreaUtil.GetAreaId(Engine.Vector3.New(0, 0, 500))
        idInside = AreaUtil.GetAreaId(inside)
    )",
                    inside.x, inside.z, spoke.x, spoke.z));
    // rawequal bypasses any equality metamethod, so this proves that the id, the direction and the
    // point lead to the same userdata, not just to equal ones.
    EXPECT_EQ(Eval("rawequal(byId, byDirection) and rawequal(byId, byPoint)"), "true");
    EXPECT_EQ(Eval("type(byId)"), "userdata");
    // A point on the border counts as inside neither neighbour, so it gives nil just like the
    // point far outside.
    EXPECT_EQ(Eval("onSpoke == nil and outside == nil"), "true");
    // Where GetArea gives nil, GetAreaId gives 0, so a script must test the id against 0.
    EXPECT_EQ(Eval("idOutside .. ':' .. idInside"), "0:3");
}

TEST_F(BattleUtilityTest, TheBasesNumbersAreScriptNumbersAndItsListsAreNewAtEveryCall) {
    struct Case {
        const char* expression;
        const char* value;
    };
    // Joining type() to the value checks both at once: "number10" fails if the constant arrives as
    // an enum object. The array id function works both ways, 3 to 13 and 13 to 3, a shift of 10
    // between the two sides.
    const Case cases[] = {
        {"type(pell.ruk.utils.AreaUtil.ENEMY_INTERVAL) .. pell.ruk.utils.AreaUtil.ENEMY_INTERVAL", "number10"},
        {"pell.ruk.utils.AreaUtil.ENEMY_INTERVAL_TWO", "20"},
        {"type(pell.ruk.utils.AreaUtil.AREA_6) .. pell.ruk.utils.AreaUtil.AREA_6", "number6"},
        {"pell.ruk.utils.AreaUtil.AREA_POS_4.x .. ',' .. pell.ruk.utils.AreaUtil.AREA_POS_4.y", "-1,-1"},
        {"pell.ruk.utils.AreaUtil.radius .. ':' .. pell.ruk.utils.AreaUtil.combRadius", "60:2"},
        {"pell.ruk.utils.AreaUtil.spawnIndexMax", "6"},
        {"math.abs(pell.ruk.utils.AreaUtil.spawnRadian - 2 * math.pi / 6) < 1e-6", "true"},
        {"pell.ruk.utils.AreaUtil.GetEnemySoldierArrayId(3) .. ':' .. "
         "pell.ruk.utils.AreaUtil.GetEnemySoldierArrayId(13)",
         "13:3"},
        {"pell.ruk.utils.AreaUtil.GenEnemySoldierArrayId(4, true)", "14"},
        {"tostring(pell.ruk.utils.AreaUtil.IsMiddleArea(21))", "true"},
        {"pell.ruk.utils.AreaUtil.GetTargetTeam(2) .. ':' .. pell.ruk.utils.AreaUtil.GetTargetTeam(12)", "1:0"},
        {"pell.ruk.utils.AreaUtil.GenSoldierArrayId(Engine.Vector2Int.New(-1, 0), true)", "13"},
        {"pell.ruk.utils.AreaUtil.New() ~= nil", "true"},
        {"pell.ruk.utils.BattleOpUtil.CreateCombList().Count", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.value) << c.expression;

    // The first list is cleared after it has been read. If the function handed out a shared list,
    // the second call would come back empty.
    Run(R"(
        local AreaUtil = pell.ruk.utils.AreaUtil
        local first = AreaUtil.GetEnemyAreaIds()
        listed = table.concat(first:ToTable(), ",")
        first:Clear()
        again = table.concat(AreaUtil.GetEnemyAreaIds():ToTable(), ",")
        areas = table.concat(AreaUtil.GetAreaIds():ToTable(), ",")
        differs = not rawequal(AreaUtil.GetAreaIds(), AreaUtil.GetAreaIds())
    )");
    EXPECT_EQ(Eval("listed"), "11,12,13,14,15,16");
    EXPECT_EQ(Eval("again"), "11,12,13,14,15,16");
    EXPECT_EQ(Eval("areas"), "1,2,3,4,5,6");
    EXPECT_EQ(Eval("differs"), "true");

    // The native field is an integer, so 7.8 is cut to 7 on the write, and the getter then agrees
    // with the stored value.
    Run("pell.ruk.utils.BattleOpUtil.energyCount = 7.8");
    EXPECT_EQ(pell::ruk::utils::BattleOpUtil::energyCount, 7);
    EXPECT_EQ(Eval("pell.ruk.utils.BattleOpUtil.GetEnergyCount() == pell.ruk.utils.BattleOpUtil.energyCount"), "true");
}

// A direction written to `AREA_POS_3` is stored, and the id-based look-ups of area 3 then look under it.
TEST_F(BattleUtilityTest, AnAreaDirectionWrittenByAScriptMovesTheLookUpOfItsArea) {
    Run("pell.ruk.utils.AreaUtil.AREA_POS_3 = Engine.Vector2Int.New(5, 5)");
    EXPECT_EQ(AreaUtil::AREA_POS_3, (Engine::Vector2Int{5, 5}));
    // No area lies in direction (5, 5), so the look-up by id raises an error and does not return
    // nil.
    EXPECT_NE(ErrorOf("pell.ruk.utils.AreaUtil.GetArea(3)"), "");
    // This is the direction of area 2, so asking for area 3 now finds the very object of area 2.
    Run("pell.ruk.utils.AreaUtil.AREA_POS_3 = Engine.Vector2Int.New(-1, 1)");
    EXPECT_EQ(Eval("rawequal(pell.ruk.utils.AreaUtil.GetArea(3), pell.ruk.utils.AreaUtil.GetArea(2))"), "true");
    // The direction is static and outlives the test, so it is restored for the tests that follow.
    // Failed EXPECT checks do not leave the test, so this line still runs after one.
    AreaUtil::AREA_POS_3 = {-1, 0};
}

TEST_F(BattleUtilityTest, WithoutAControllerTheOperationsThatNeedOneFailAndTheScreenPointGoesThroughTheMainCamera) {
    // Any error will do here, as the text is not fixed. GetComb gets an argument that fits one of
    // its forms, so its failure comes from the absent controller and not from the choice of form.
    for (const char* call : {"pell.ruk.utils.BattleOpUtil.PauseGame()", "pell.ruk.utils.BattleOpUtil.ResumeGame()",
                             "pell.ruk.utils.BattleOpUtil.RotateCamera(Engine.Vector3.New(0, 1, 0), 30)",
                             "pell.ruk.utils.BattleOpUtil.TranslateCamera(Engine.Vector3.New(1, 0, 0))",
                             "pell.ruk.utils.BattleOpUtil.PlaceComb(1, Engine.SceneObject.New('comb'))",
                             "pell.ruk.utils.BattleOpUtil.GetUnlockedCombSetting()",
                             "pell.ruk.utils.AreaUtil.GetComb(Engine.Vector2Int.New(0, 0))"}) {
        EXPECT_NE(ErrorOf(call), "") << call;
    }
    const Engine::Ref<Engine::SceneObject> eye = Engine::SceneObject::New("Eye");
    eye->GetTransform()->SetPosition({0, 10, 0});
    // A pitch of 90 degrees turns the camera straight down from height 10, so the ray through the
    // pixel meets the ground at y = 0.
    eye->GetTransform()->SetEulerAngles({90, 0, 0});
    eye->AddComponent<Engine::Camera>();
    const Engine::Vector3 ground = pell::ruk::utils::BattleOpUtil::ScreenPos2BattleWorldPos({100, 100});
    // The default format writes enough digits to rebuild the same float, so the script can compare
    // the two vectors exactly.
    EXPECT_EQ(Eval("pell.ruk.utils.BattleOpUtil.ScreenPos2BattleWorldPos(Engine.Vector2.New(100, 100)) == "
                   "Engine.Vector3.New(" +
                   fmt::format("{}, {}, {}", ground.x, ground.y, ground.z) + ")"),
              "true");
    EXPECT_FLOAT_EQ(ground.y, 0);
    eye->GetTransform()->SetEulerAngles({-90, 0, 0});
    EXPECT_EQ(Eval("pell.ruk.utils.BattleOpUtil.ScreenPos2BattleWorldPos(Engine.Vector2.New(100, 100)) == "
                   "Engine.Vector3.zero"),
              "true")
        << "a ray away from the ground misses it";
    // Removed so that later tests do not find this camera.
    Engine::DestroyImmediate(eye);
}

TEST_F(BattleApiTest, AScriptReleasesSkillsOfKindsItMakesAndReadsTheLevelsOffer) {
    // Released skills are queued in this system. No frame is stepped before the checks, so the
    // entries are read as the script left them.
    auto& input = *world->GetExistingSystem<pell::ruk::systems::SkillInputSystem>();
    Run(R"(
        local BattleOpUtil, SkillType = pell.ruk.utils.BattleOpUtil, pell.ruk.components.SkillType
        BattleOpUtil.ReleaseSkill(SkillType.IntToEnum(6), Engine.Vector3.New(1, 0, 2), Engine.Vector3.New(0, 0, 1), 40)
        BattleOpUtil.ReleaseBigSkill(Engine.Vector3.New(3, 0, 4), 90)
    )");
    // An ASSERT, because the lines below index the list and must not run when it is shorter.
    ASSERT_EQ(input.skillInfos.size(), 2U);
    EXPECT_EQ(input.skillInfos[0].skillType, pell::ruk::components::SkillType::kEnergyBroken);
    EXPECT_EQ(input.skillInfos[0].position, (Engine::Vector3{1, 0, 2}));
    EXPECT_EQ(input.skillInfos[0].direction, (Engine::Vector3{0, 0, 1}));
    EXPECT_EQ(input.skillInfos[0].damage, 40);
    EXPECT_EQ(input.skillInfos[1].skillType, pell::ruk::components::SkillType::kBigSkill);
    // ReleaseBigSkill takes a position and a damage but no direction, so the entry keeps the zero
    // vector.
    EXPECT_EQ(input.skillInfos[1].direction, (Engine::Vector3{}));
    EXPECT_EQ(input.skillInfos[1].damage, 90);
    EXPECT_NE(ErrorOf("pell.ruk.utils.BattleOpUtil.ReleaseSkill(6, Engine.Vector3.zero, Engine.Vector3.zero, 1)"), "")
        << "a number is no skill kind";

    // Eval takes an expression, so the loop is wrapped in a function that is called on the spot.
    // tostring turns the enum values into their names for the comparison.
    EXPECT_EQ(Eval("table.concat((function() local kinds = {} "
                   "for _, kind in ipairs(pell.ruk.utils.BattleOpUtil.GetUnlockedMonsters(1):ToTable()) do "
                   "kinds[#kinds + 1] = tostring(kind) end return kinds end)(), ',')"),
              "kLightCavalry");
    EXPECT_EQ(Eval("pell.ruk.utils.BattleOpUtil.GetGlobalSetting().channelMaxSpawnSoldier"), "10");
    EXPECT_EQ(Eval("pell.ruk.utils.BattleOpUtil.GetGlobalSetting() == pell.ruk.utils.BattleOpUtil.GetGlobalSetting()"),
              "true")
        << "the loaded record itself";
}

} // namespace
} // namespace Testing
