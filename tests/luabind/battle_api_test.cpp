/*
 * Plays whole battles through Lua and checks what the script sees. Shared script chunks start the
 * level and place a tower, leaving globals such as `events`, `started`, `done`, `settled` and
 * `placed`, which later chunks and `Eval` read back as text. Frames are stepped between the
 * chunks, since much of the battle's work shows only after a frame. Besides one full battle, the
 * tests cover properties with side effects, records and enums, settings that are copied or shared,
 * errors without a level, and a sweep that calls the battle functions with many kinds of
 * arguments.
 */
#include "battle/template_tables.h"
#include "battle_api_fixture.h"

// The battle's script API driven as a game's script drives it: a level started with its callbacks, a comb placed, the
// battle's events and its result received; and the variables whose reached members do more than store.

namespace Testing {
namespace {

// The order inside is part of the test. Starting the battle clears `OnUIEventDelegate`, so the
// script first records the cleared value and only then installs its listener; installed earlier,
// it would be lost. The result's fields are copied into the plain table `settled` before `done` is
// raised, so whoever sees `done` finds them filled.
constexpr const char* kPlayLevelOne = R"(
    local ruk = pell.ruk
    local battle = ruk.Battle.Instance
    events, started, done = {}, 0, false
    battle:StartBattle(1, ruk.Battle.OnGameOverDelegate(function(result)
        settled = { levelId = result.levelId, winTeam = result.winTeam, battleTime = result.battleTime }
        done = true
    end), function() started = started + 1 end)
    delegateAfterStart = battle.OnUIEventDelegate
    battle.OnUIEventDelegate = function(info)
        events[#events + 1] = { type = info.eventType, int = info.intValue, float = info.floatValue }
    end
)";

// The load path is relative to the Resources folder and has no extension: the fixture's
// "Resources/Prefab/Battle/Combs/CrystalTower.json" is loaded as
// "Prefab/Battle/Combs/CrystalTower". The position is set before `GetAreaId` reads it, so the area
// follows from where the tower stands. `placed` stays global for the checks.
constexpr const char* kPlaceTheTower = R"(
    local tower = Engine.Object.Instantiate(Engine.Resources.Load("Prefab/Battle/Combs/CrystalTower"))
    tower.transform.position = Engine.Vector3.New(0, 0, 4)
    pell.ruk.utils.BattleOpUtil.PlaceComb(pell.ruk.utils.AreaUtil.GetAreaId(tower.transform.position), tower)
    placed = tower:GetComponent(typeof(pell.ruk.Comb))
)";

TEST_F(BattleApiTest, AScriptPlaysALevelFromItsStartToTheMonstersWinAndQuits) {
    Run(kPlayLevelOne);
    EXPECT_EQ(Eval("delegateAfterStart"), "nil") << "the start clears the event callback";
    // Paused, the battle waits while the tower drops into place: it would otherwise begin, and end, without one.
    Run("pell.ruk.utils.BattleOpUtil.PauseGame()");
    ASSERT_EQ(Eval("pell.ruk.Battle.Instance.LevelInfo.level"), "1");
    Run(kPlaceTheTower);
    Run("pell.ruk.Battle.Instance:ChangeEnergy(5)");
    // Twenty steps of 0.05 give the tower one second to land. The state is still `kLoading`
    // afterwards, so placing works during the pause while the battle itself does not begin.
    StepFrames(20, kStep);
    ASSERT_EQ(Eval("pell.ruk.Battle.Instance.PlayerBaseInfo.combs.Count"), "1") << "the tower has landed";
    EXPECT_EQ(Eval("pell.ruk.Battle.Instance.PlayerBaseInfo.combs[0] == placed"), "true");
    EXPECT_EQ(Eval("tostring(placed.combType) .. ' ' .. placed.Hp"), "kCrystalTower 30");
    EXPECT_EQ(Eval("placed.entity == pell.ruk.Battle.Instance.PlayerBaseInfo.combs[0].entity"), "true");
    EXPECT_EQ(Eval("tostring(pell.ruk.Battle.Instance.BattleState)"), "kLoading");
    Run("pell.ruk.utils.BattleOpUtil.ResumeGame()");
    StepFrames(1, kStep);
    EXPECT_EQ(Eval("tostring(pell.ruk.Battle.Instance.BattleState)"), "kRunning");
    EXPECT_EQ(Eval("started"), "1");

    // The bound also catches the timeout, as -1 is not greater than 20. A win within the first 20
    // frames would fail too.
    ASSERT_GT(StepUntilDone(), 20) << "the game-over callback never came";
    EXPECT_EQ(Eval("placed.Hp <= 0"), "true") << "the monsters took the tower";
    EXPECT_EQ(Eval("settled.levelId"), "1");
    // The winner arrives as a plain number; 1 is what `TeamType.kMonster:ToInt()` gives.
    EXPECT_EQ(Eval("settled.winTeam"), "1");
    EXPECT_EQ(Eval("settled.battleTime"), "1");
    EXPECT_EQ(Eval("tostring(pell.ruk.Battle.Instance.BattleState)"), "kGameOver");
    // The level's 10 and the 5 added by `ChangeEnergy`; the battle itself has neither spent nor
    // earned any.
    EXPECT_EQ(Eval("pell.ruk.Battle.Instance.Energy"), "15");

    // The energy change, then the level wave that began, with its index and delay.
    Run(R"(
        local seen = {}
        for _, e in ipairs(events) do
            local text = e.type .. ":" .. e.int .. ":" .. e.float
            if seen[#seen] ~= text then seen[#seen + 1] = text end
        end
        seenText = table.concat(seen, " ")
    )");
    // Each entry reads type:int:float, and neighbouring equal entries were folded into one.
    // "1:0:0" is the energy change; "2:0:1.5" is wave 0 with the first `waveDelayTime`. Had the
    // second wave begun, "2:1:2.5" would follow.
    EXPECT_EQ(Eval("seenText"), "1:0:0 2:0:1.5") << "the monsters win in the first wave";

    // Reading `QuitDirty` also lowers it, so two reads in one statement give true and then false.
    // `comb` keeps a script reference to the tower beyond the quit, for the checks after the next
    // frame.
    Run(R"(
        local battle = pell.ruk.Battle.Instance
        comb = placed
        battle:QuitBattle()
        firstQuitDirty, secondQuitDirty = battle.QuitDirty, battle.QuitDirty
    )");
    EXPECT_EQ(Eval("firstQuitDirty"), "true");
    EXPECT_EQ(Eval("secondQuitDirty"), "false");
    EXPECT_EQ(Eval("pell.ruk.Battle.Instance.LevelInfo"), "nil");
    StepFrames(1, kStep);
    // The metamethod is called by hand because Lua 5.1 does not consult `__eq` when the operands
    // differ in type: a plain `comb == nil` on a userdata is false even when its native object is
    // gone.
    EXPECT_EQ(Eval("Engine.Object.__eq(comb, nil)"), "true") << "the comb died with the level";
    EXPECT_EQ(ErrorOf("return comb.Hp"), "attempt to index Hp on a nil value");
}

TEST_F(BattleApiTest, TheControllersVariablesReachTheirProperties) {
    Run(kPlayLevelOne);
    StepFrames(1, kStep);
    Run(R"(
        local battle = pell.ruk.Battle.Instance
        battle.Pause = true
        paused = battle.Pause
        battle.Pause = false
        -- A wave index outside the level's waves zeroes the wave clock and tells nothing.
        count = #events
        battle.WaveIndex = -1
        battle.WaveIndex = 2
        silent = #events == count and battle.WaveTime == 0
        battle.WaveIndex = 1
        waveEvent = events[#events]
    )");
    EXPECT_EQ(Eval("paused"), "true");
    EXPECT_EQ(Eval("silent"), "true");
    // The level has two waves, so 0 and 1 are the valid indices and the script tried one value on
    // either side of them. Index 1 sends event type 2 with the index and the second wave's delay
    // of 2.5.
    EXPECT_EQ(Eval("waveEvent.type .. ':' .. waveEvent.int .. ':' .. waveEvent.float"), "2:1:2.5");

    // Writing the running state calls the game-start callback and zeroes the battle clock; another state only stores.
    StepFrames(10, kStep);
    // The enum is reached through a value of it, since `IntToEnum` can be called on the state
    // itself; 2 is `kRunning`. `started` is compared with its earlier count because the frames
    // stepped before may already have called the callback.
    Run(R"(
        local battle = pell.ruk.Battle.Instance
        local state = battle.BattleState
        startedBefore = started
        battle.BattleState = state.IntToEnum(2)
        runningState, clockAfter, startedAfter = tostring(battle.BattleState), battle.BattleTime, started
        battle.BattleState = state.IntToEnum(3)
        startedAtLast = started
    )");
    EXPECT_EQ(Eval("runningState"), "kRunning");
    EXPECT_EQ(Eval("clockAfter"), "0");
    EXPECT_EQ(Eval("startedAfter - startedBefore"), "1");
    EXPECT_EQ(Eval("startedAtLast - startedBefore"), "1");

    // The one-shot flags, and the quit flag that the quit property also raises.
    Run(R"(
        local battle = pell.ruk.Battle.Instance
        battle.StartDirty = true
        startOnce, startTwice = battle.StartDirty, battle.StartDirty
        battle.Quit = true
        quitFlag, quitDirty = battle.Quit, battle.QuitDirty
        battle.Quit = false
        pell.ruk.Battle.prefabRoot = "Elsewhere"
        noTemplate = pell.ruk.Battle.GetLevelPrefab(1)
        pell.ruk.Battle.prefabRoot = "Prefab/Battle/Levels"
        template = pell.ruk.Battle.GetLevelPrefab(1)
    )");
    EXPECT_EQ(Eval("startOnce"), "true");
    EXPECT_EQ(Eval("startTwice"), "false");
    EXPECT_EQ(Eval("quitFlag and quitDirty"), "true");
    // `prefabRoot` belongs to the class and not to this battle, so the script writes the usual
    // folder back, where level 1 is found as "Prefab/Battle/Levels/Level1". A folder without the
    // level gives nil and no error.
    EXPECT_EQ(Eval("noTemplate"), "nil");
    EXPECT_EQ(Eval("template.name"), "Level1");
}

TEST_F(BattleApiTest, TheRecordsAndEnumsBehaveAsTheirTablesSay) {
    struct Case {
        const char* expression;
        const char* value;
    };
    // Several rows pin conversions: a number without a name survives the enum, as 40 comes back as
    // 40; a fraction written to an integer field is cut, 2.9 to 2; and enum values made separately
    // from the same number compare equal.
    const Case cases[] = {
        {"pell.ruk.SoldierFactory.New(1, 2, 3) ~= nil", "true"},
        {"pell.ruk.CombType.IntToEnum(12) == pell.ruk.CombType.kM60", "true"},
        {"pell.ruk.CombType.IntToEnum(40):ToInt()", "40"},
        {"type(pell.ruk.SoldierType.kNone)", "userdata"},
        {"pell.ruk.SoldierType.IntToEnum(3) == pell.ruk.SoldierType.kShortInfantry", "true"},
        {"pell.ruk.TeamType.kMonster:ToInt()", "1"},
        {"tostring(pell.ruk.CombCategory.kBigSkill)", "kBigSkill"},
        {"(function() local r = pell.ruk.BattleResultInfo.New() return r.levelId + r.winTeam + r.battleTime end)()",
         "0"},
        {"(function() local e = pell.ruk.UIEventInfo.New() e.eventType = 2.9 e.floatValue = 0.5 return "
         "e.eventType .. ':' .. e.floatValue .. ':' .. e.intValue end)()",
         "2:0.5:0"},
        {"pell.ruk.GlobalSetting.New().violentMonsterFactor", "0"},
        {"(function() local a = pell.ruk.SoldierArrayInfo.New() a.count = 4 a.center = Engine.Vector3.New(1, 2, 3) "
         "return a.count + a.center.z end)()",
         "7"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.value) << c.expression;

    // `CombSetting` has no constructor without arguments, though it can be made from another
    // setting; `UIEventInfo` has only the empty one. The last check calls `__index` directly, to
    // reach the accessor with nil as its object.
    EXPECT_EQ(ErrorOf("pell.ruk.CombSetting.New()"), "invalid arguments to ctor method: pell.ruk.CombSetting.New");
    EXPECT_EQ(ErrorOf("pell.ruk.UIEventInfo.New(1)"), "invalid arguments to ctor method: pell.ruk.UIEventInfo.New");
    EXPECT_EQ(ErrorOf("return debug.getmetatable(pell.ruk.UIEventInfo.New()).__index(nil, 'eventType')"),
              "attempt to index eventType on a nil value");
}

TEST_F(BattleApiTest, ALevelsRecordsAreReachedAndSettingsAreCopiedOrShared) {
    Run(kPlayLevelOne);
    StepFrames(1, kStep);
    Run(R"(
        local level = pell.ruk.Battle.Instance.LevelInfo
        level.randomSeed = -1
        seed = level.randomSeed
        bases = level.baseInfos.Count
        firstBase = level.baseInfos[0]
        playerBase = level:GetPlayerBaseInfo()
        sameBase = playerBase == pell.ruk.Battle.Instance.PlayerBaseInfo
        monsters = level.unlockedMonsters
        level.unlockedMonsters = monsters
        kept = level.unlockedMonsters == monsters

        local setting = pell.ruk.utils.BattleOpUtil.GetCombSetting(pell.ruk.CombType.kCrystalTower)
        local copy = pell.ruk.CombSetting.New(setting)
        copy.hp = 99
        towerHp, copyHp = setting.hp, copy.hp
        weapon = tostring(copy.weaponType)
        copy.weaponType = copy.weaponType.IntToEnum(6)
        weaponAfter = tostring(copy.weaponType)
        sharedSetting = pell.ruk.utils.BattleOpUtil.GetCombSetting(pell.ruk.CombType.kCrystalTower) == setting
    )");
    // The seed is an unsigned 32-bit number, so -1 wraps to 2^32 - 1.
    EXPECT_EQ(Eval("seed"), "4294967295");
    EXPECT_EQ(Eval("bases"), "3");
    // The level's JSON gives the player base no `teamType`, so this is the default.
    EXPECT_EQ(Eval("tostring(firstBase.teamType)"), "kPlayer");
    EXPECT_EQ(Eval("sameBase"), "true");
    EXPECT_EQ(Eval("kept"), "true");
    // A setting made from another is a copy of its own: raising the copy to 99 leaves the battle's
    // 30 alone. `GetCombSetting`, by contrast, hands out the same object on each of the two calls.
    EXPECT_EQ(Eval("towerHp .. ':' .. copyHp"), "30:99");
    EXPECT_EQ(Eval("weapon .. ':' .. weaponAfter"), "kNone:kBigSkill");
    EXPECT_EQ(Eval("sharedSetting"), "true");

    // A gate is held under the scene-component class, and only a gate is taken as one.
    const int gates = battle->LevelInfo()->gateInfos.Count();
    Run(R"(
        local level = pell.ruk.Battle.Instance.LevelInfo
        level:AddGateInfo(Engine.SceneObject.New("gate"):AddComponent(typeof("GateInfo")))
    )");
    EXPECT_EQ(battle->LevelInfo()->gateInfos.Count(), gates + 1);
    EXPECT_EQ(ErrorOf("pell.ruk.Battle.Instance.LevelInfo:AddGateInfo(Engine.SceneObject.New('rock').transform)"),
              "pell.ruk.GateInfo expected, got Engine.Transform");

    // The pedestal colours are an array of six.
    Run(R"(
        local colors = pell.ruk.Comb.colors
        colors[1] = Engine.Color.New(1, 0, 0, 1)
        pell.ruk.Comb.colors = colors
    )");
    // The script's index 1 is the native index 1, so script arrays count from zero here, unlike
    // Lua tables.
    EXPECT_EQ(pell::ruk::Comb::colors[1].r, 1.0F);
    EXPECT_EQ(Eval("pell.ruk.Comb.colors.Length"), "6");
    EXPECT_EQ(ErrorOf("pell.ruk.Comb.colors = { Engine.Color.New(1, 1, 1, 1) }"), "Comb.colors takes 6 colours, got 1");
}

TEST_F(BattleApiTest, WhatNeedsABattleFailsAsAScriptErrorWithoutOne) {
    Run("army = pell.ruk.SoldierArrayInfo.New() army.foundAttack = true");
    EXPECT_EQ(Eval("army.foundAttack"), "true") << "no wave has begun";
    Run(kPlayLevelOne);
    StepFrames(1, kStep);
    Run("pell.ruk.Battle.Instance.WaveIndex = 1");
    EXPECT_EQ(Eval("army.foundAttack"), "false") << "a wave past the first has begun";
    // An energy change beyond the range of the energy is refused, and the energy stays.
    EXPECT_EQ(ErrorOf("pell.ruk.Battle.Instance:ChangeEnergy(2147483647)"),
              "The energy 10 cannot change by 2147483647");
    // 10 + 2147483647 would pass the largest 32-bit integer. The range of the type is the limit
    // and zero is not, as the next change from 10 to -2 shows.
    EXPECT_EQ(Eval("pell.ruk.Battle.Instance.Energy"), "10");
    Run("pell.ruk.Battle.Instance:ChangeEnergy(-12)");
    EXPECT_EQ(Eval("pell.ruk.Battle.Instance.Energy"), "-2") << "a change within the range is made as it is";
    Run("pell.ruk.Battle.Instance:QuitBattle()");
    EXPECT_NE(ErrorOf("return pell.ruk.Battle.Instance.Energy"), "");
    EXPECT_NE(ErrorOf("pell.ruk.Battle.Instance:ChangeEnergy(1)"), "");
    pell::ruk::SoldierFactory::Init();
    // The factory answers in two ways: the number 9 raises an error, while `kNone` and
    // `kHeavyCavalry` give a null entity, and two of those compare equal.
    EXPECT_NE(ErrorOf("return pell.ruk.SoldierFactory.GetPrefab(pell.ruk.SoldierType.IntToEnum(9))"), "");
    EXPECT_EQ(Eval("pell.ruk.SoldierFactory.GetPrefab(pell.ruk.SoldierType.kNone) == "
                   "pell.ruk.SoldierFactory.GetPrefab(pell.ruk.SoldierType.kHeavyCavalry)"),
              "true")
        << "two null entities";
    EXPECT_EQ(Eval("pell.ruk.SoldierFactory.IsReady()"), "false");
}

// Every function of the battle's classes, called on live battle objects with every kind and count of arguments,
// gives a result or a script error; the process goes on, and the interpreter's stack is left as it was.
constexpr const char* kCallEverything = R"(
    local ruk = pell.ruk
    local battle = ruk.Battle.Instance
    local holder = Engine.SceneObject.New("holder")
    local samples = {
        [ruk.Battle] = battle, [ruk.LevelInfo] = battle.LevelInfo, [ruk.PlayerBaseInfo] = battle.PlayerBaseInfo,
        [ruk.BaseInfo] = battle.LevelInfo.baseInfos[1], [ruk.Comb] = placed, [ruk.SoldierComb] = placed,
        [ruk.CombSetting] = ruk.utils.BattleOpUtil.GetCombSetting(ruk.CombType.kCrystalTower),
        [ruk.GlobalSetting] = ruk.GlobalSetting.New(), [ruk.UIEventInfo] = ruk.UIEventInfo.New(),
        [ruk.SoldierArrayInfo] = ruk.SoldierArrayInfo.New(), [ruk.BattleResultInfo] = ruk.BattleResultInfo.New(),
        [ruk.SoldierFactory] = ruk.SoldierFactory.New(), [ruk.utils.AreaUtil] = ruk.utils.AreaUtil.New(),
        [ruk.utils.BattleOpUtil] = false,
    }
    local kinds = { 0, 2.5, -1, 1e300, 0 / 0, "", "Level1", {}, function() end, true, Engine.Vector3.New(1, 0, 2),
                    Engine.Vector2.New(1, 2), Engine.Vector2Int.New(0, 1), Engine.Color.New(1, 0, 0, 1), holder,
                    ruk.CombType.kM60, ruk.SoldierType.kLightCavalry, ruk.components.SkillType.kBigSkill, placed,
                    battle, battle.LevelInfo.unlockedMonsters, ruk.utils.BattleOpUtil.CreateCombList() }
    local skip = { QuitBattle = true, Clean = true, StartBattle = true, LoadLevelMap = true }
    calls = 0
    for class, sample in pairs(samples) do
        for name, f in pairs(class) do
            if type(f) == "function" and not skip[name] then
                for k = 0, #kinds do -- 0: nil
                    for count = 0, 3 do
                        local arguments = {}
                        for i = 1, count do arguments[i] = kinds[k] end
                        pcall(f, unpack(arguments, 1, count))
                        if sample then pcall(f, sample, unpack(arguments, 1, count)) end
                        calls = calls + 1
                    end
                end
            end
        end
    end
)";

// The sweep tries 22 sample values and nil, each passed zero to three times: 23 * 4 = 92 counted
// rounds per function, so more than 5000 needs at least 55 functions. Each round calls the
// function bare and, where the class has a sample object, once more with it as the first argument.
// `pcall` absorbs script errors, so the test looks for crashes and a changed stack. Functions that
// would start, load, clean up or quit the level are skipped, as the samples depend on it.
TEST_F(BattleApiTest, AnyCallOfABattleFunctionOnLiveObjectsGivesAResultOrAScriptError) {
    Run(kPlayLevelOne);
    Run("pell.ruk.utils.BattleOpUtil.PauseGame()");
    Run(kPlaceTheTower);
    StepFrames(20, kStep);
    const int top = lua_gettop(L());
    Run(kCallEverything);
    EXPECT_EQ(lua_gettop(L()), top);
    EXPECT_GT(std::stoi(Eval("calls")), 5000);
    // Odd values stored by the sweep may matter only when the systems run, so the battle is
    // stepped once more. `pairs` has no fixed order, so whether it is still paused depends on
    // whether `PauseGame` or `ResumeGame` was called last.
    StepFrames(20, kStep);
}

} // namespace
} // namespace Testing
