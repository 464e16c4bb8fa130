-- The battle window of the sample. The menu opens it with a level; it runs the battle and calls back when the player
-- is back at the menu.
--
-- The player drags comb cards onto the player base (each costs energy and cools down after use), drags the big skill
-- onto the monsters, pans the camera with one finger and zooms with two (or the mouse wheel), and pauses. The battle
-- waits until the crystal tower stands. Level 1 teaches this with a tutorial.
--
-- In a run without a window the player is the script itself: it places its combs on the player base, lets the battle
-- run to its end, tells who won and closes. With TARN_SAMPLE_COMBS=crystal it places only the crystal tower.

local Ui = require "Battle.BattleUi"
local Ground = require "Battle.BattleGround"
local Hud = require "Battle.BattleHud"
local Tutorial = require "Battle.BattleTutorial"
local Controls = require "Battle.BattleControls"

local BattleWindow = {}

local kCombFolder = "Prefab/Battle/Comb/"
local kScene = "Prefab/Battle/BattleScene"
local kBigSkillDamage = 200
local kTutorialLevel = 1
-- Frames from the quit to the window's end: the battle's systems take its entities down, then the scene goes, then
-- what the battle loaded.
local kClosingFrames = 3
-- The codes of the battle's interface events.
local kWaveChange = 2
local kMonsterViolent = 3

-- The combs of the autoplay, in the order they are placed: the kind and where it stands in area 1, the area that faces
-- the monster base of level 1.
local kAutoplayCombs = {
    { kind = "kCrystalTower", x = 3.5, z = 6 },
    { kind = "kLaserTower", x = 10.4, z = 18 },
    { kind = "kTurret", x = 7, z = 14 },
    { kind = "kShortInfantry", x = 12, z = 15 },
    { kind = "kM60", x = 6, z = 16 },
}

local window = { state = "closed" }

local function Battle()
    return pell.ruk.Battle.Instance
end

local function KindOf(setting)
    return tostring(setting.combType)
end

-- The template of a comb kind: its `CombType` name without the leading k.
local function TemplateOf(kind)
    return kCombFolder .. kind:sub(2)
end

local function CombCount()
    local combs = Battle().PlayerBaseInfo.combs
    return combs and combs.Count or 0
end

-- Placing ------------------------------------------------------------------------------------------------------------

local kCos30 = math.cos(math.pi / 6)

local function InBase(position)
    local radius = pell.ruk.utils.AreaUtil.radius - pell.ruk.utils.AreaUtil.combRadius
    local ax, az = math.abs(position.x), math.abs(position.z)
    local inside = ax <= radius * kCos30 and ax * kCos30 + az * 0.5 <= radius * kCos30
    return inside and (ax * ax + az * az) > pell.ruk.utils.AreaUtil.combRadius ^ 2
end

-- The area for a comb at `cell` (a cell's centre) that the pointer put at `point`: a cell on a spoke takes the side
-- of the spoke that the pointer was on.
local function AreaFor(cell, point)
    local AreaUtil = pell.ruk.utils.AreaUtil
    local area = AreaUtil.GetAreaId(cell)
    if area == 0 then area = AreaUtil.GetAreaId(point) end
    return area ~= 0 and area or AreaUtil.AREA_1
end

-- Why a card cannot go to `point` now, or nil when it can.
local function Refusal(card, point)
    local AreaUtil = pell.ruk.utils.AreaUtil
    local cell = AreaUtil.GetCombPosition(point)
    if not InBase(cell) then return "Combs stand on your base" end
    if KindOf(card.setting) ~= "kFence" and AreaUtil.GetComb(AreaUtil.GetCombIndex(cell)) then
        return "That cell is taken"
    end
    if Battle().Energy < card.setting.consumeEnergy then return "Not enough energy" end
    if (window.cooldowns[card.index] or 0) > 0 then return "Still cooling down" end
    if KindOf(card.setting) ~= "kCrystalTower" and not window.crystal then return "Place the crystal first" end
    return nil
end

-- Colours the cell a comb stands on in its area's blue.
local function DressFootprint(go, area)
    local footprint = go.transform:Find("Footprint")
    if not footprint then return end
    local image = footprint.sceneObject:GetComponent(typeof(Engine.UI.Image))
    image.sprite = Ui.Sprite("hex")
    image.material = Ground.Material()
    image.color = area % 2 == 1 and Ui.Color("#6FA8FF") or Ui.Color("#4F86E0")
end

local function PlaceComb(kind, cell, area)
    local go = Engine.Object.Instantiate(Engine.Resources.Load(TemplateOf(kind)))
    go.transform.position = cell
    DressFootprint(go, area)
    pell.ruk.utils.BattleOpUtil.PlaceComb(area, go)
end

-- A fence runs across its area, on the hexagon around the base through `point`.
local function PlaceFence(point, area)
    local utils = pell.ruk.utils
    local go = Engine.Object.Instantiate(Engine.Resources.Load(TemplateOf("kFence")))
    utils.BattleOpUtil.PlaceFence(area, go, point)
    utils.BattleOpUtil.ConvertToEntity(go)
    -- Its look: the line between the spokes of the area, at the share of the way out that the fence stands.
    local middle = utils.AreaUtil.GetAreaCenterPos(area)
    local along = utils.AreaUtil.GetAreaCenterPos(point)
    local share = math.min(1, math.sqrt(along.x ^ 2 + along.z ^ 2) / math.sqrt(middle.x ^ 2 + middle.z ^ 2))
    local look = Engine.Object.Instantiate(Engine.Resources.Load(kCombFolder .. "FenceLook"))
    look.transform.position = Engine.Vector3.New(middle.x * share, 0.3, middle.z * share)
    -- Turned about the vertical so that its length runs across the area's axis; a side of the hexagon is as long as
    -- its corner radius.
    look.transform.eulerAngles = Engine.Vector3.New(90, math.deg(math.atan2(middle.x, middle.z)), 0)
    Ui.Rect(look).sizeDelta = Engine.Vector2.New(utils.AreaUtil.radius * share, 1.1)
    window.fences[#window.fences + 1] = look
end

-- Plays a card at a point of the ground; tells whether it did.
local function PlayCard(card, point)
    local refusal = Refusal(card, point)
    if refusal then
        Hud.Toast(refusal)
        return false
    end
    local kind = KindOf(card.setting)
    local cell = pell.ruk.utils.AreaUtil.GetCombPosition(point)
    local area = AreaFor(cell, point)
    Battle():ChangeEnergy(-card.setting.consumeEnergy)
    if kind == "kFence" then
        PlaceFence(point, area)
    else
        PlaceComb(kind, cell, area)
    end
    if kind == "kCrystalTower" then window.crystal = true end
    window.cooldowns[card.index] = card.setting.combOpCd > 0 and 1 or 0
    window.built = window.built + 1
    Tutorial.Report("placed", kind)
    return true
end

local function ReleaseBigSkill(point)
    local cost = window.bigSkillCost
    if Battle().Energy < cost then
        Hud.Toast("Not enough energy")
        return
    end
    Battle():ChangeEnergy(-cost)
    pell.ruk.utils.BattleOpUtil.ReleaseBigSkill(Engine.Vector3.New(point.x, 0, point.z), kBigSkillDamage)
    Tutorial.Report("skill")
end

-- Battle events -------------------------------------------------------------------------------------------------------

local function MonsterNames()
    local names = {}
    local kinds = pell.ruk.utils.BattleOpUtil.GetUnlockedMonsters(window.level.id)
    for i = 0, kinds.Count - 1 do names[#names + 1] = Hud.KindName(kinds[i]) end
    return table.concat(names, " and ")
end

local function OnUiEvent(info)
    if info.eventType == kWaveChange then
        Hud.SetWave(string.format("Wave %d", info.intValue + 1))
        Hud.ShowBanner(string.format("Wave %d: %s in %d s", info.intValue + 1, MonsterNames(),
            math.floor(info.floatValue + 0.5)), true)
    elseif info.eventType == kMonsterViolent then
        if not window.enraged then Hud.ShowBanner("The last monsters are enraged!", true) end
        window.enraged = true
    end
end

local function OnGameOver(result)
    window.winner = result.winTeam
    window.state = "over"
end

-- Hit-point bars: each comb's slider follows its hit points, and turns red below half.
local function RefreshHpBars()
    local combs = Battle().PlayerBaseInfo.combs
    if not combs then return end
    for i = 0, combs.Count - 1 do
        local comb = combs[i]
        local id = comb:GetInstanceID()
        local bar = window.bars[id]
        if not bar then
            local slider = comb.transform:Find("HP/Progress Bar")
            local fill = comb.transform:Find("HP/Progress Bar/Fill Area/Fill")
            bar = slider and {
                slider = slider.sceneObject:GetComponent(typeof(Engine.UI.Slider)),
                fill = fill.sceneObject:GetComponent(typeof(Engine.UI.Image)),
            } or false
            window.bars[id] = bar
        end
        if bar and comb.totalHp > 0 then
            local share = math.max(0, math.min(1, comb.Hp / comb.totalHp))
            bar.slider.value = share
            if share < 0.5 then bar.fill.color = Ui.Color("#FF3B30") end
        end
    end
end

-- The window ------------------------------------------------------------------------------------------------------------

-- The image of a tutorial target: a card by its comb kind, or the big skill.
local function LocateTarget(target)
    if target == "skill" then return Hud.Image("skill") end
    for _, card in ipairs(window.cards) do
        if KindOf(card.setting) == target then return Hud.Image(card.index) end
    end
    return nil
end

local function Close()
    Controls.Stop()
    Tutorial.Stop()
    Hud.Destroy()
    Ground.Destroy()
    for _, look in ipairs(window.fences) do Engine.Object.Destroy(look) end
    window.fences = {}
    window.bars = {}
    Ui.Release()
    if Battle().LevelInfo then Battle():QuitBattle() end
    window.state = "closing"
    window.closing = kClosingFrames
end

local handlers = {
    pause = function()
        if window.state ~= "battle" and window.state ~= "waiting" then return end
        pell.ruk.utils.BattleOpUtil.PauseGame()
        window.paused = true
        Hud.ShowPause(true)
    end,
    resume = function()
        -- A battle that waits for its crystal stays paused.
        if window.state == "battle" then pell.ruk.utils.BattleOpUtil.ResumeGame() end
        window.paused = false
        Hud.ShowPause(false)
    end,
    leave = function() Close() end,
    back = function() Close() end,
}

local function StartLevel()
    local battle = Battle()
    battle:StartBattle(window.level.id, OnGameOver, nil)
    battle.OnUIEventDelegate = OnUiEvent
    -- The battle waits for its first combs: those of the autoplay while they drop, the player's crystal tower.
    pell.ruk.utils.BattleOpUtil.PauseGame()
    window.bigSkillCost = pell.ruk.utils.BattleOpUtil.GetGlobalSetting().bigSkillComsumeEnergy
    local settings = pell.ruk.utils.BattleOpUtil.GetUnlockedCombSetting()
    Ground.Build(battle.LevelInfo)
    Hud.Build(window.level, settings, window.bigSkillCost, handlers)
    window.cards = {}
    for i = 0, settings.Count - 1 do window.cards[#window.cards + 1] = { index = i + 1, setting = settings[i] } end
end

local function StartAutoplay()
    local only = os.getenv("TARN_SAMPLE_COMBS")
    window.placed = 0
    for _, comb in ipairs(kAutoplayCombs) do
        if only ~= "crystal" or comb.kind == "kCrystalTower" then
            local cost = pell.ruk.utils.BattleOpUtil.GetCombSetting(pell.ruk.CombType[comb.kind]).consumeEnergy
            if Battle().Energy >= cost then
                local cell = Engine.Vector3.New(comb.x, 0, comb.z)
                Battle():ChangeEnergy(-cost)
                PlaceComb(comb.kind, cell, pell.ruk.utils.AreaUtil.AREA_1)
                window.placed = window.placed + 1
            else
                print(string.format("not enough energy for %s: %d of %d", comb.kind, Battle().Energy, cost))
            end
        end
    end
    window.crystal = true
    window.state = "dropping"
end

local function StartPlayer()
    window.state = "waiting"
    Controls.Start({
        card = function(index) return window.cards[index] end,
        pick = function(point) return Tutorial.LetsThrough(point) and Hud.PickAt(point) or nil end,
        covers = Hud.Covers,
        blocked = function() return window.paused or window.state == "over" end,
        refusal = Refusal,
        play = PlayCard,
        skill = ReleaseBigSkill,
    }, Hud.Gesture())
    if window.level.id == kTutorialLevel then Tutorial.Start(Hud.Root(), Hud.OverlayIndex(), LocateTarget) end
end

-- Opens the battle of `level` ({ id, name }); `onClosed` is called once the window has closed and the player is back
-- at the menu. `options.autoplay` lets the script play (the default in a run without a window).
function BattleWindow.Open(level, onClosed, options)
    options = options or {}
    local autoplay = options.autoplay
    if autoplay == nil then autoplay = Engine.Application.isHeadless end
    window = { state = "starting", level = level, onClosed = onClosed, autoplay = autoplay, frames = 0, built = 0,
        cooldowns = {}, fences = {}, bars = {}, crystal = false, paused = false }
    if not Battle() then window.scene = Engine.Object.Instantiate(Engine.Resources.Load(kScene)) end
end

local function StepCooldowns(seconds)
    local shares = {}
    for _, card in ipairs(window.cards) do
        local left = window.cooldowns[card.index] or 0
        local length = card.setting.combOpCd
        if left > 0 and length > 0 then left = math.max(0, left - seconds / length) end
        window.cooldowns[card.index] = left
        shares[card.index] = left
    end
    return shares
end

local function Finish()
    local battle = Battle()
    print(string.format("battle over: level %d winner %d frames %d energy %d", window.level.id, window.winner,
        window.frames, battle.Energy))
    pell.ruk.utils.BattleOpUtil.PauseGame()
    Tutorial.Stop()
    Controls.Cancel()
    if window.autoplay then
        Close()
    else
        Hud.ShowResult(window.winner == pell.ruk.TeamType.kPlayer:ToInt(), battle.BattleTime, window.built)
    end
end

local function StepBattle()
    local seconds = Engine.Time.unscaledDeltaTime
    local shares = StepCooldowns(window.paused and 0 or Engine.Time.deltaTime)
    Hud.Refresh(Battle().Energy, Battle().BattleTime, shares)
    Hud.Step(seconds)
    Tutorial.Step(seconds)
    Controls.Update()
    RefreshHpBars()
end

-- Steps the window once a frame.
function BattleWindow.Update()
    local state = window.state
    if state == "starting" then
        -- The battle scene's controller takes its camera's pose on its first frame, before a battle may start.
        if window.scene and window.frames == 0 then
            window.frames = 1
            return
        end
        window.frames = 0
        StartLevel()
        if window.autoplay then StartAutoplay() else StartPlayer() end
    elseif state == "dropping" then
        StepBattle()
        if CombCount() >= window.placed then
            pell.ruk.utils.BattleOpUtil.ResumeGame()
            window.state = "battle"
        end
    elseif state == "waiting" then
        StepBattle()
        -- The battle runs once the player's crystal tower has landed.
        if window.crystal and CombCount() >= 1 then
            pell.ruk.utils.BattleOpUtil.ResumeGame()
            Hud.SetWave("Get ready")
            window.state = "battle"
        end
    elseif state == "battle" then
        window.frames = window.frames + 1
        StepBattle()
    elseif state == "over" then
        window.state = "result"
        Finish()
    elseif state == "result" then
        Hud.Step(Engine.Time.unscaledDeltaTime)
    elseif state == "closing" then
        window.closing = window.closing - 1
        if window.closing == 1 and window.scene then
            Engine.Object.Destroy(window.scene)
        elseif window.closing <= 0 then
            -- The scene is gone by now; what it and the window loaded goes too, once nothing holds it.
            local onClosed = window.onClosed
            window = { state = "closed" }
            collectgarbage("collect")
            Engine.Resources.UnloadUnusedAssets()
            if onClosed then onClosed() end
        end
    end
end

-- Whether the window is open (from `Open` until `onClosed` has been called).
function BattleWindow.IsOpen()
    return window.state ~= "closed"
end

return BattleWindow
