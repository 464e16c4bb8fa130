-- The battle window's screen: the top bar with the level, the energy, the wave and the pause button; the comb cards
-- with their cost and cool-down; the big skill; the banners of waves and warnings; and the pause, tutorial and result
-- panels. It shows what the window tells it and reports the player's presses back through `handlers`.

local Ui = require "Battle.BattleUi"

local Hud = {}

local kWidth, kHeight = 1280, 720
local kTopBar = 64
local kCardBar = 136
local kCardSize = { 108, 118 }
local kCardGap = 8
local kBannerSeconds = 3

local kText = Ui.Color("#F2F6FF")
local kDimText = Ui.Color("#9AA8C0")
local kBarColor = Ui.Color("#0B1320", 0.86)
local kCardColor = Ui.Color("#1B2A44")
local kCardDisabled = Ui.Color("#161C28")
local kEnergyColor = Ui.Color("#FFD24A")
local kShade = Ui.Color("#000000", 0.62)

-- What each comb kind looks like on its card: a name and the colour of its body in the battle.
local kKinds = {
    kCrystalTower = { name = "Crystal", color = "#4FE3FF" },
    kShortInfantry = { name = "Swords", color = "#9CC4FF" },
    kLongInfantry = { name = "Spears", color = "#7BE0FF" },
    kRemotelyInfantry = { name = "Archers", color = "#B4F27A" },
    kLightCavalry = { name = "Riders", color = "#FFD27A" },
    kHeavyCavalry = { name = "Knights", color = "#FF9A9A" },
    kLaserTower = { name = "Laser", color = "#A46BFF" },
    kTurret = { name = "Turret", color = "#6F9FD8" },
    kEnergy = { name = "Energy", color = "#FFC93C" },
    kM60 = { name = "M60", color = "#36C29A" },
    kSector = { name = "Sector", color = "#5A84FF" },
    kFence = { name = "Fence", color = "#C9B48A" },
}

local hud = nil

function Hud.KindName(combType)
    local kind = kKinds[tostring(combType)]
    return kind and kind.name or tostring(combType)
end

local kCardsLeft, kCardsBottom = 16, 10
local kSkillSize, kSkillMargin = 116, 20

-- Where card `index` lies on the screen, in design units: x, y of its lower left corner, width, height.
local function CardPlace(index)
    return { kCardsLeft + (index - 1) * (kCardSize[1] + kCardGap), kCardsBottom, kCardSize[1], kCardSize[2] }
end

local function SkillPlace()
    return { kWidth - kSkillMargin - kSkillSize, kCardsBottom, kSkillSize, kSkillSize }
end

local function Card(parent, index, setting)
    local kind = kKinds[tostring(setting.combType)] or { name = tostring(setting.combType), color = "#FFFFFF" }
    local place = CardPlace(index)
    local object, back = Ui.Panel(parent, "Card" .. index, kCardColor, "round")
    -- A card takes its presses, so that they start no pan of the ground and a mask can pass them on to it.
    back.raycastTarget = true
    local rect = Ui.Place(object, { 0, 0 }, { place[1], place[2] }, kCardSize)
    local swatch = Ui.Panel(object.transform, "Kind", Ui.Color(kind.color), "hex")
    Ui.Place(swatch, { 0.5, 1 }, { 0, -10 }, { 46, 52 })
    local _, name = Ui.Label(object.transform, "Name", kind.name, 19, kText)
    Ui.Place(name.sceneObject, { 0.5, 0 }, { 0, 30 }, { kCardSize[1], 24 })
    local orb = Ui.Panel(object.transform, "Orb", kEnergyColor, "disc")
    Ui.Place(orb, { 0.5, 0 }, { -16, 8 }, { 16, 16 })
    local _, cost = Ui.Label(object.transform, "Cost", tostring(setting.consumeEnergy), 18, kEnergyColor)
    Ui.Place(cost.sceneObject, { 0.5, 0 }, { 12, 2 }, { 40, 26 })
    -- The cool-down covers the card from below and shrinks as it runs out.
    local cooldown = Ui.Panel(object.transform, "Cooldown", kShade)
    local cooldownRect = Ui.Place(cooldown, { 0.5, 0 }, { 0, 0 }, { kCardSize[1], 0 })
    return { object = object, rect = rect, back = back, cost = cost, name = name, cooldown = cooldownRect,
        setting = setting }
end

local function TopBar(root, level, handlers)
    local bar = Ui.Panel(root, "TopBar", kBarColor)
    Ui.Place(bar, { 0.5, 1 }, { 0, 0 }, { kWidth, kTopBar })
    local _, title = Ui.Label(bar.transform, "Level", level.name, 24, kText)
    Ui.Place(title.sceneObject, { 0, 0.5 }, { 24, 0 }, { 320, 40 })
    local orb = Ui.Panel(bar.transform, "EnergyOrb", kEnergyColor, "glow")
    Ui.Place(orb, { 0.5, 0.5 }, { -110, 0 }, { 52, 52 })
    local core = Ui.Panel(bar.transform, "EnergyCore", kEnergyColor, "disc")
    Ui.Place(core, { 0.5, 0.5 }, { -101, 0 }, { 22, 22 })
    local _, energy = Ui.Label(bar.transform, "Energy", "0", 30, kEnergyColor)
    Ui.Place(energy.sceneObject, { 0.5, 0.5 }, { -40, 0 }, { 90, 44 })
    local _, wave = Ui.Label(bar.transform, "Wave", "Place your crystal", 22, kText)
    Ui.Place(wave.sceneObject, { 0.5, 0.5 }, { 170, 0 }, { 260, 40 })
    local _, clock = Ui.Label(bar.transform, "Time", "0:00", 22, kDimText)
    Ui.Place(clock.sceneObject, { 1, 0.5 }, { -110, 0 }, { 90, 40 })
    local pause = Ui.Button(bar.transform, "Pause", "II", Ui.Color("#2A3A58"), handlers.pause)
    Ui.Place(pause, { 1, 0.5 }, { -16, 0 }, { 64, 48 })
    return { energy = energy, wave = wave, clock = clock, pause = pause }
end

local function CardBar(root, settings, bigSkillCost)
    local bar = Ui.Panel(root, "CardBar", kBarColor)
    Ui.Place(bar, { 0.5, 0 }, { 0, 0 }, { kWidth, kCardBar })
    local cards = {}
    for i = 0, settings.Count - 1 do
        cards[#cards + 1] = Card(bar.transform, #cards + 1, settings[i])
    end
    local skill, skillImage = Ui.Panel(bar.transform, "BigSkill", Ui.Color("#E8552F"), "disc")
    skillImage.raycastTarget = true
    local place = SkillPlace()
    local skillRect = Ui.Place(skill, { 0, 0 }, { place[1], place[2] }, { place[3], place[4] })
    local ring = Ui.Panel(skill.transform, "Ring", Ui.Color("#FFD9A0"), "ring")
    Ui.Fill(ring)
    local _, caption = Ui.Label(skill.transform, "Caption", "STRIKE", 22, kText)
    Ui.Place(caption.sceneObject, { 0.5, 0.5 }, { 0, 10 }, { 116, 30 })
    local _, cost = Ui.Label(skill.transform, "Cost", tostring(bigSkillCost), 20, kEnergyColor)
    Ui.Place(cost.sceneObject, { 0.5, 0.5 }, { 0, -18 }, { 80, 26 })
    return bar, cards, { rect = skillRect, image = skillImage, cost = bigSkillCost }
end

-- A panel that covers the screen in shade, with a box in the middle.
local function Modal(root, name, boxSize)
    local shade = Ui.Panel(root, name, kShade)
    Ui.Fill(shade)
    local box = Ui.Panel(shade.transform, "Box", Ui.Color("#16223A"), "round")
    Ui.Place(box, { 0.5, 0.5 }, { 0, 0 }, boxSize)
    return shade, box
end

local function PausePanel(root, handlers)
    local shade, box = Modal(root, "PausePanel", { 420, 300 })
    local _, title = Ui.Label(box.transform, "Title", "Paused", 40, kText)
    Ui.Place(title.sceneObject, { 0.5, 1 }, { 0, -30 }, { 380, 56 })
    local resume = Ui.Button(box.transform, "Resume", "Resume", Ui.Color("#2F6FD0"), handlers.resume)
    Ui.Place(resume, { 0.5, 0.5 }, { 0, -10 }, { 260, 56 })
    local leave = Ui.Button(box.transform, "Leave", "Leave battle", Ui.Color("#8C2E2E"), handlers.leave)
    Ui.Place(leave, { 0.5, 0 }, { 0, 30 }, { 260, 56 })
    shade:SetActive(false)
    return shade
end

local function Banner(root)
    local banner = Ui.Panel(root, "Banner", Ui.Color("#5A1616", 0.88))
    Ui.Place(banner, { 0.5, 1 }, { 0, -kTopBar - 24 }, { 640, 64 })
    local _, text = Ui.Label(banner.transform, "Text", "", 26, kText)
    Ui.Fill(text.sceneObject)
    banner:SetActive(false)
    return { object = banner, text = text, image = banner:GetComponent(typeof(Engine.UI.Image)), left = 0 }
end

local function Toast(root)
    local _, text = Ui.Label(root, "Toast", "", 22, Ui.Color("#FFB4A0"))
    Ui.Place(text.sceneObject, { 0.5, 0 }, { 0, kCardBar + 14 }, { 600, 32 })
    text.sceneObject:SetActive(false)
    return { text = text, left = 0 }
end

-- Builds the screen of a battle of `level` ({ id, name }) with the offered comb settings (a list of `CombSetting`).
-- `handlers` has `pause`, `resume`, `leave` and `back`, called on the buttons.
function Hud.Build(level, settings, bigSkillCost, handlers)
    Hud.Destroy()
    local root = Ui.New("BattleHud", nil, "BattleHud")
    local top = TopBar(root.transform, level, handlers)
    local bar, cards, skill = CardBar(root.transform, settings, bigSkillCost)
    hud = {
        root = root,
        top = top,
        bar = bar,
        barRect = Ui.Rect(bar),
        topRect = Ui.Rect(root.transform:Find("TopBar").sceneObject),
        cards = cards,
        skill = skill,
        banner = Banner(root.transform),
        toast = Toast(root.transform),
        pause = PausePanel(root.transform, handlers),
        handlers = handlers,
        gesture = root.transform:Find("Ground").sceneObject:GetComponent(typeof(pell.ruk.tools.BattleOpUiGesture)),
    }
end

-- Refreshes the numbers: energy, the battle's clock, and each card's price and cool-down (`cooldowns[i]` is the
-- share of card i's cool-down still to run, 0 when ready). Only what changed is set, so that the screen is not built
-- again every frame.
function Hud.Refresh(energy, seconds, cooldowns)
    if not hud then return end
    local whole = math.floor(seconds)
    if hud.shown and hud.shown.energy == energy and hud.shown.whole == whole and hud.shown.cooling == 0 then
        local idle = true
        for i = 1, #hud.cards do idle = idle and (cooldowns[i] or 0) <= 0 end
        if idle then return end
    end
    hud.top.energy.text = tostring(energy)
    hud.top.clock.text = string.format("%d:%02d", math.floor(whole / 60), whole % 60)
    local cooling = 0
    for i, card in ipairs(hud.cards) do
        local left = cooldowns[i] or 0
        local ready = left <= 0
        local affordable = energy >= card.setting.consumeEnergy
        card.back.color = (ready and affordable) and kCardColor or kCardDisabled
        card.cost.color = affordable and kEnergyColor or Ui.Color("#FF6A5A")
        card.cooldown.sizeDelta = Engine.Vector2.New(kCardSize[1], kCardSize[2] * left)
        if not ready then cooling = cooling + 1 end
    end
    hud.skill.image.color = energy >= hud.skill.cost and Ui.Color("#E8552F") or Ui.Color("#5A3A34")
    hud.shown = { energy = energy, whole = whole, cooling = cooling }
end

function Hud.SetWave(text)
    if hud then hud.top.wave.text = text end
end

-- Shows a banner for a few seconds; `warning` makes it red, else blue.
function Hud.ShowBanner(text, warning)
    if not hud then return end
    hud.banner.text.text = text
    hud.banner.image.color = warning and Ui.Color("#6A1A1A", 0.9) or Ui.Color("#1A3A6A", 0.9)
    hud.banner.object:SetActive(true)
    hud.banner.left = kBannerSeconds
end

-- A short line above the cards, such as why a card cannot be placed.
function Hud.Toast(text)
    if not hud then return end
    hud.toast.text.text = text
    hud.toast.text.sceneObject:SetActive(true)
    hud.toast.left = 2
end

-- Runs the banners' and toasts' clocks on by `seconds` of real time.
function Hud.Step(seconds)
    if not hud then return end
    for _, shown in ipairs({ hud.banner, hud.toast }) do
        if shown.left > 0 then
            shown.left = shown.left - seconds
            if shown.left <= 0 then
                local object = shown.object or shown.text.sceneObject
                object:SetActive(false)
            end
        end
    end
end

-- The card under a screen point, by its index, or nil; the big skill is "skill".
function Hud.PickAt(point)
    if not hud then return nil end
    for i, card in ipairs(hud.cards) do
        if Ui.Contains(card.rect, point) then return i end
    end
    if Ui.Contains(hud.skill.rect, point) then return "skill" end
    return nil
end

-- Whether a screen point lies on the interface rather than on the battle.
function Hud.Covers(point)
    if not hud then return false end
    return Ui.Contains(hud.barRect, point) or Ui.Contains(hud.topRect, point)
end

function Hud.Card(index)
    return hud and hud.cards[index]
end

-- The image of card `index`, or of the big skill for "skill".
function Hud.Image(picked)
    if not hud then return nil end
    if picked == "skill" then return hud.skill.image end
    local card = hud.cards[picked]
    return card and card.back
end

function Hud.ShowPause(shown)
    if hud then hud.pause:SetActive(shown) end
end

-- The result panel: who won, how long it took and what was built; its button calls `handlers.back`.
function Hud.ShowResult(won, seconds, built)
    if not hud then return end
    local shade, box = Modal(hud.root.transform, "ResultPanel", { 520, 360 })
    local title = won and "Victory" or "Defeat"
    local _, heading = Ui.Label(box.transform, "Title", title, 52, won and Ui.Color("#7CE0FF") or Ui.Color("#FF7A6A"))
    Ui.Place(heading.sceneObject, { 0.5, 1 }, { 0, -34 }, { 480, 70 })
    local whole = math.floor(seconds)
    local summary = string.format("%d:%02d of battle, %d combs built", math.floor(whole / 60), whole % 60, built)
    local _, line = Ui.Label(box.transform, "Summary", summary, 24, kDimText)
    Ui.Place(line.sceneObject, { 0.5, 0.5 }, { 0, 10 }, { 480, 36 })
    local back = Ui.Button(box.transform, "Back", "Back to menu", Ui.Color("#2F6FD0"), hud.handlers.back)
    Ui.Place(back, { 0.5, 0 }, { 0, 34 }, { 280, 60 })
    hud.result = shade
end

-- The touch handler of the ground under the interface (a `pell.ruk.tools.BattleOpUiGesture`).
function Hud.Gesture()
    return hud and hud.gesture
end

-- The root of the screen, for panels that the window lays over it.
function Hud.Root()
    return hud and hud.root.transform
end

-- Where a panel goes among the root's children to lie over the bars and cards but under the banners, toasts and
-- pop-ups.
function Hud.OverlayIndex()
    return hud and hud.bar.transform:GetSiblingIndex() + 1
end

function Hud.Destroy()
    if hud then
        Engine.Object.Destroy(hud.root)
        hud = nil
    end
end

return Hud
