-- The entry script. The host runs it first, then calls LuaGameAppStart and the frame functions.
--
-- The sample shows its menu for a second, then plays level 1 by itself: it places its combs on the player base, lets
-- the battle run to its end, tells who won and quits. With TARN_SAMPLE_COMBS=crystal it places only the
-- crystal tower.

local sqlite = require "lsqlite3"

local kMenuSeconds = 1
local kLevel = 1
local kCombFolder = "Prefab/Battle/Comb/"

-- The combs of the autoplay, in the order they are placed: the kind, its template and where it stands in area 1,
-- the area that faces the monster base of level 1.
local function AutoplayCombs()
    local types = pell.ruk.CombType
    return {
        { type = types.kCrystalTower, template = "CrystalTower", x = 3.5, z = 6 },
        { type = types.kLaserTower, template = "LaserTower", x = 10.4, z = 18 },
        { type = types.kTurret, template = "Turret", x = 7, z = 14 },
        { type = types.kShortInfantry, template = "ShortInfantry", x = 12, z = 15 },
        { type = types.kM60, template = "M60", x = 6, z = 16 },
    }
end

-- The levels come from the configuration database, which start-up copies into the outer package.
local function ReadLevels()
    local levels = {}
    local db = sqlite.open(Tarn.Core.FileSystem.VFileSystem.GetRealPath("Data/Data.db"))
    for id, name in db:urows("SELECT id, name FROM levels ORDER BY id") do
        levels[#levels + 1] = { id = id, name = name }
    end
    db:close()
    return levels
end

local sample = { state = "menu", waited = 0, frames = 0 }

-- Places a comb when the energy allows it, and tells whether it did.
local function PlaceComb(battle, comb)
    local cost = pell.ruk.utils.BattleOpUtil.GetCombSetting(comb.type).consumeEnergy
    if battle.Energy < cost then
        print(string.format("not enough energy for %s: %d of %d", comb.template, battle.Energy, cost))
        return false
    end
    local go = Engine.Object.Instantiate(Engine.Resources.Load(kCombFolder .. comb.template))
    go.transform.position = Engine.Vector3.New(comb.x, 0, comb.z)
    battle:ChangeEnergy(-cost)
    pell.ruk.utils.BattleOpUtil.PlaceComb(pell.ruk.utils.AreaUtil.AREA_1, go)
    return true
end

local function OnGameOver(result)
    sample.winner = result.winTeam
    sample.state = "over"
end

local function StartLevel()
    if not pell.ruk.Battle.Instance then
        Engine.Object.Instantiate(Engine.Resources.Load("Prefab/Battle/BattleScene"))
    end
    local battle = pell.ruk.Battle.Instance
    battle:StartBattle(kLevel, OnGameOver, nil)
    -- The battle waits while the combs drop, so that it starts with all of them, the crystal tower first.
    pell.ruk.utils.BattleOpUtil.PauseGame()
    local only = os.getenv("TARN_SAMPLE_COMBS")
    sample.placed = 0
    for _, comb in ipairs(AutoplayCombs()) do
        if (only ~= "crystal" or comb.type == pell.ruk.CombType.kCrystalTower) and PlaceComb(battle, comb) then
            sample.placed = sample.placed + 1
        end
    end
    sample.state = "dropping"
end

function LuaGameAppStart()
    local levels = ReadLevels()
    print(string.format("Tarn sample started: %d levels", #levels))
end

function LuaGameAppUpdate()
    if sample.state == "menu" then
        sample.waited = sample.waited + Engine.Time.deltaTime
        if sample.waited >= kMenuSeconds then StartLevel() end
    elseif sample.state == "dropping" then
        if pell.ruk.Battle.Instance.PlayerBaseInfo.combs.Count >= sample.placed then
            pell.ruk.utils.BattleOpUtil.ResumeGame()
            sample.state = "battle"
        end
    elseif sample.state == "battle" then
        sample.frames = sample.frames + 1
    elseif sample.state == "over" then
        local battle = pell.ruk.Battle.Instance
        print(string.format("battle over: level %d winner %d frames %d energy %d", kLevel, sample.winner,
            sample.frames, battle.Energy))
        battle:QuitBattle()
        sample.state = "done"
        Engine.Application.Quit(0)
    end
end

function LuaGameAppLateUpdate() end
function LuaGameAppFixedUpdate() end
function LuaGameAppPause(paused) end
function LuaGameAppFocus(focused) end
function LuaGameAppQuit() end
