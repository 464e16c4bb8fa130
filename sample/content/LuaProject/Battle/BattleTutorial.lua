-- The tutorial of level 1, on the battle's `GuideMask`: a shade over the screen whose round hole closes in on the card
-- or button that a step talks about, with the step's description beside the hole. The shade takes every press, and
-- its `EventPermeate` passes presses on to the element in the hole alone; the window's cards follow the same rule
-- through `LetsThrough`. It goes on a step each time the window reports what the player did.

local Ui = require "Battle.BattleUi"

local Tutorial = {}

local kMaskPart = "GuideMask"
-- The gap between the hole and its description, in design units.
local kGap = 14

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

-- Closes the hole in on the step's target, from wide open; the description shows once the hole is there.
local function CloseIn(shown)
    local mask = tutorial.mask
    mask:SetOffset(Engine.Vector2.New(kGap, 0))
    mask:SetTarget(tutorial.target, function()
        if tutorial and tutorial.mask == mask and tutorial.shown == shown then tutorial.description:SetActive(true) end
    end)
end

local function ShowStep()
    local step = kSteps[tutorial.index]
    if not step then
        Engine.Object.Destroy(tutorial.object)
        tutorial.object = nil
        return
    end
    tutorial.target = tutorial.locate(step.target)
    -- A step about something that this battle does not offer has nothing to teach.
    if not tutorial.target then
        tutorial.index = tutorial.index + 1
        return ShowStep()
    end
    for i, line in ipairs(step.lines) do tutorial.lines[i].text = line end
    tutorial.description:SetActive(false)
    tutorial.shown = tutorial.index
    tutorial.left = step.seconds or 0
    CloseIn(tutorial.shown)
end

-- Starts the tutorial: the mask goes under the screen `parent` (a transform) at `index` among its children, and
-- `locate(target)` gives the image of a step's target, or nil when the battle does not offer it.
function Tutorial.Start(parent, index, locate)
    Tutorial.Stop()
    local object = Ui.New(kMaskPart, parent, "Tutorial")
    object.transform:SetSiblingIndex(index)
    local description = object.transform:Find("Description")
    description.sceneObject:GetComponent(typeof(Engine.UI.Image)).sprite = Ui.Sprite("round")
    tutorial = {
        object = object,
        mask = object:GetComponent(typeof(pell.ruk.GuideMask)),
        description = description.sceneObject,
        lines = {},
        locate = locate,
        index = 1,
    }
    for i = 1, 2 do
        tutorial.lines[i] = description:Find("Line" .. i).sceneObject:GetComponent(typeof(Engine.UI.Text))
    end
    description.sceneObject:SetActive(false)
    -- The shade hears every release before the window's frame sees it end a drag; see `Step`.
    tutorial.mask:SetPointerUpCallback(function()
        if tutorial then tutorial.released = { shown = tutorial.shown, frame = Engine.Time.frameCount } end
    end)
    -- The first step shows on the next frame: the screen, made in this one, is laid out at its end.
    tutorial.starting = true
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
    if tutorial.starting then
        tutorial.starting = nil
        ShowStep()
        return
    end
    -- A press that let go on the shade and did not end its step draws the eye back: the hole closes in again.
    local released = tutorial.released
    if released and released.frame < Engine.Time.frameCount then
        tutorial.released = nil
        if released.shown == tutorial.shown and Tutorial.Active() then CloseIn(tutorial.shown) end
    end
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

-- Whether a press at a point of the screen, in pixels, reaches the window's cards: while a step is shown, only on the
-- element in the hole, as the mask passes pointer events on to that alone.
function Tutorial.LetsThrough(point)
    if not Tutorial.Active() then return true end
    return tutorial.target ~= nil and Ui.Contains(tutorial.target.rectTransform, point)
end

function Tutorial.Stop()
    if tutorial and tutorial.object then Engine.Object.Destroy(tutorial.object) end
    tutorial = nil
end

return Tutorial
