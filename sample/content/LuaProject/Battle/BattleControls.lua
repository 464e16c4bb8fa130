-- The battle window's pointer: a press on a card (or the big skill) drags it over the ground, with the marker showing
-- where it would land, and a release there plays it. Cards follow the touches of `Engine.Input`, where the held mouse
-- button is a finger too; the ground's gesture handler pans the camera with one finger and zooms it with two (or the
-- mouse wheel).

local Ground = require "Battle.BattleGround"

local Controls = {}

local kBegan, kEnded, kCancelled = 0, 3, 4

local controls = nil

local function Ground2D(screen)
    return pell.ruk.utils.BattleOpUtil.ScreenPos2BattleWorldPos(screen)
end

-- One finger on the ground: the point under it stays under it. A card in the hand holds the camera still.
local function Pan(touch)
    if not controls or controls.dragged or controls.hooks.blocked() then return end
    local before = Ground2D(touch.previousPosition)
    local now = Ground2D(touch.position)
    pell.ruk.utils.BattleOpUtil.TranslateCamera(Engine.Vector3.New(before.x - now.x, 0, before.z - now.z))
end

local function Drag(touch)
    local point = Ground2D(touch.position)
    local dragged = controls.dragged
    if dragged.skill then
        Ground.ShowMarker(point, true)
    else
        local cell = pell.ruk.utils.AreaUtil.GetCombPosition(point)
        Ground.ShowMarker(cell, controls.hooks.refusal(dragged.card, point) == nil)
    end
    dragged.point = point
    dragged.overInterface = controls.hooks.covers(touch.position)
end

local function Drop()
    local dragged = controls.dragged
    controls.dragged = nil
    Ground.ShowMarker(nil)
    if not dragged.point or dragged.overInterface then return end
    if dragged.skill then
        controls.hooks.skill(dragged.point)
    else
        controls.hooks.play(dragged.card, dragged.point)
    end
end

local function Began(touch)
    if controls.hooks.blocked() then return end
    local picked = controls.hooks.pick(touch.position)
    if picked == "skill" then
        controls.dragged = { skill = true, finger = touch.fingerId }
    elseif picked then
        controls.dragged = { card = controls.hooks.card(picked), finger = touch.fingerId }
    end
end

-- Starts following the pointer. `hooks` are the window's: `card(index)`, `pick(point)` (a card index, "skill" or
-- nil), `covers(point)`, `blocked()`, `refusal(card, point)`, `play(card, point)` and `skill(point)`; `gesture` is the
-- ground's `BattleOpUiGesture`.
function Controls.Start(hooks, gesture)
    controls = { hooks = hooks }
    gesture.onPanGestureUpdateCallback = pell.ruk.tools.BattleOpUiGesture.OnPanGestureUpdateCallback(function(_, touch)
        Pan(touch)
    end)
end

-- Lets go of a drag or pan in progress.
function Controls.Cancel()
    if not controls then return end
    controls.dragged = nil
    Ground.ShowMarker(nil)
end

function Controls.Update()
    if not controls then return end
    for i = 0, Engine.Input.touchCount - 1 do
        local touch = Engine.Input.GetTouch(i)
        local phase = touch.phase:ToInt()
        if phase == kBegan then
            if not controls.dragged then Began(touch) end
        elseif controls.dragged and controls.dragged.finger == touch.fingerId then
            if phase == kEnded then
                Drag(touch)
                Drop()
            elseif phase == kCancelled then
                Controls.Cancel()
            else
                Drag(touch)
            end
        end
    end
end

function Controls.Stop()
    Controls.Cancel()
    controls = nil
end

return Controls
