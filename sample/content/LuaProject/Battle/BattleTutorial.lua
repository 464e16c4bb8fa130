-- The tutorial of level 1: a mask that shades the screen but for the card or button it talks about, with a hint
-- beside it. It goes on a step each time the window reports what the player did.

local Ui = require "Battle.BattleUi"

local Tutorial = {}

local kShade = Ui.Color("#000000", 0.55)
local kFrame = Ui.Color("#FFE27A")

-- Each step names what it points at (a card's comb kind, or "skill"), the lines it says, and what ends it.
local kSteps = {
    { target = "kCrystalTower", lines = { "Drag the crystal onto your base.", "The battle begins once it stands." },
        ends = "placed" },
    { target = "kTurret", lines = { "Combs cost energy, the gold number.", "Drag a turret in front of the crystal." },
        ends = "placed" },
    { target = "skill", lines = { "Monsters come from the red base.", "Drag STRIKE onto them when they arrive." },
        ends = "seconds", seconds = 6 },
}

local tutorial = nil

-- The four shades around the hole `rect` (a rectangle of the screen in design units: x, y, width, height).
local function Mask(parent, hole)
    local x, y, w, h = hole[1], hole[2], hole[3], hole[4]
    local parts = {
        { { 0, 0 }, { 0, 0 }, { x, 720 } },
        { { 0, 0 }, { x + w, 0 }, { 1280 - x - w, 720 } },
        { { 0, 0 }, { x, 0 }, { w, y } },
        { { 0, 0 }, { x, y + h }, { w, 720 - y - h } },
    }
    for i, part in ipairs(parts) do
        local shade = Ui.Panel(parent, "Shade" .. i, kShade)
        Ui.Place(shade, part[1], part[2], part[3])
    end
    local frame = Ui.Panel(parent, "Frame", kFrame, "ring")
    Ui.Place(frame, { 0, 0 }, { x - 10, y - 10 }, { w + 20, h + 20 })
    return frame
end

local function ShowStep()
    if tutorial.object then Engine.Object.Destroy(tutorial.object) end
    local step = kSteps[tutorial.index]
    if not step then
        tutorial.object = nil
        return
    end
    local hole = tutorial.locate(step.target)
    local object = Ui.Panel(tutorial.parent, "Tutorial", Ui.Color("#000000", 0))
    Ui.Fill(object)
    if hole then Mask(object.transform, hole) end
    local hintX = hole and math.min(math.max(hole[1] + hole[3] / 2, 280), 1000) or 640
    local hintY = hole and hole[2] + hole[4] + 80 or 360
    local box = Ui.Panel(object.transform, "Hint", Ui.Color("#16223A", 0.95), "round")
    Ui.Place(box, { 0, 0 }, { hintX - 260, hintY }, { 520, 84 })
    for i, line in ipairs(step.lines) do
        local _, text = Ui.Label(box.transform, "Line" .. i, line, 21, Ui.Color("#F2F6FF"))
        Ui.Place(text.sceneObject, { 0.5, 1 }, { 0, -6 - 36 * (i - 1) }, { 500, 34 })
    end
    tutorial.object = object
    tutorial.left = step.seconds or 0
end

-- Starts the tutorial over the screen `parent`; `locate(target)` gives the hole of a target in design units.
function Tutorial.Start(parent, locate)
    Tutorial.Stop()
    tutorial = { parent = parent, locate = locate, index = 1 }
    ShowStep()
end

-- The window reports what happened: "placed" when a comb of `kind` (its `CombType` name) was placed.
function Tutorial.Report(event, kind)
    if not tutorial then return end
    local step = kSteps[tutorial.index]
    if step and step.ends == event and (step.target == kind or event ~= "placed") then
        tutorial.index = tutorial.index + 1
        ShowStep()
    end
end

function Tutorial.Step(seconds)
    if not tutorial then return end
    local step = kSteps[tutorial.index]
    if step and step.ends == "seconds" then
        tutorial.left = tutorial.left - seconds
        if tutorial.left <= 0 then
            tutorial.index = tutorial.index + 1
            ShowStep()
        end
    end
end

function Tutorial.Active()
    return tutorial ~= nil and kSteps[tutorial.index] ~= nil
end

-- The target that the current step points at, or nil.
function Tutorial.Target()
    local step = tutorial and kSteps[tutorial.index]
    return step and step.target
end

function Tutorial.Stop()
    if tutorial and tutorial.object then Engine.Object.Destroy(tutorial.object) end
    tutorial = nil
end

return Tutorial
