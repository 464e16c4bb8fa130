-- The battle window of the sample. The menu opens it with a level; it runs the battle and calls back when the player
-- goes back to the menu.
--
-- In a run without a window the player is the script itself: it places its combs on the player base, lets the battle
-- run to its end, tells who won and quits. With TARN_SAMPLE_COMBS=crystal it places only the crystal tower.

local BattleWindow = {}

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

local window = { state = "closed", frames = 0 }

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
    window.winner = result.winTeam
    window.state = "over"
end

-- Opens the battle of `level` ({ id, name }); `onClosed` is called once the window has closed.
function BattleWindow.Open(level, onClosed)
    window.level = level
    window.onClosed = onClosed
    window.frames = 0
    if not pell.ruk.Battle.Instance then
        Engine.Object.Instantiate(Engine.Resources.Load("Prefab/Battle/BattleScene"))
    end
    local battle = pell.ruk.Battle.Instance
    battle:StartBattle(level.id, OnGameOver, nil)
    -- The battle waits while the combs drop, so that it starts with all of them, the crystal tower first.
    pell.ruk.utils.BattleOpUtil.PauseGame()
    local only = os.getenv("TARN_SAMPLE_COMBS")
    window.placed = 0
    for _, comb in ipairs(AutoplayCombs()) do
        if (only ~= "crystal" or comb.type == pell.ruk.CombType.kCrystalTower) and PlaceComb(battle, comb) then
            window.placed = window.placed + 1
        end
    end
    window.state = "dropping"
end

-- Steps the window once a frame.
function BattleWindow.Update()
    if window.state == "dropping" then
        if pell.ruk.Battle.Instance.PlayerBaseInfo.combs.Count >= window.placed then
            pell.ruk.utils.BattleOpUtil.ResumeGame()
            window.state = "battle"
        end
    elseif window.state == "battle" then
        window.frames = window.frames + 1
    elseif window.state == "over" then
        local battle = pell.ruk.Battle.Instance
        print(string.format("battle over: level %d winner %d frames %d energy %d", window.level.id, window.winner,
            window.frames, battle.Energy))
        battle:QuitBattle()
        window.state = "closed"
        if window.onClosed then window.onClosed() end
    end
end

return BattleWindow
