-- The battle window's pointer: a press on a card (or the big skill) drags it over the ground, with the marker showing
-- where it would land, and a release there plays it; a press on the ground pans the camera; two fingers, or the
-- mouse wheel, zoom it. Touches come from `Engine.Input`, where the held mouse button is a finger too.

local Ground = require "Battle.BattleGround"

local Controls = {}

local kBegan, kEnded, kCancelled = 0, 3, 4
-- Where the camera may go: its ground point stays near the bases, its height between the limits.
local kLowest, kHighest = 8, 48
local kReach = { minX = -70, maxX = 110, minZ = -90, maxZ = 110 }

local controls = nil

local function Ground2D(screen)
    return pell.ruk.utils.BattleOpUtil.ScreenPos2BattleWorldPos(screen)
end

local function Clamp(value, low, high)
    return math.max(low, math.min(high, value))
end

local function MoveCamera(camera, offset)
    local transform = camera.transform
    local p = transform.position + offset
    transform.position = Engine.Vector3.New(Clamp(p.x, kReach.minX, kReach.maxX), Clamp(p.y, kLowest, kHighest),
        Clamp(p.z, kReach.minZ, kReach.maxZ))
end

-- One finger on the ground: the point under it stays under it.
local function Pan(touch)
    local camera = controls.hooks.camera()
    local before = Ground2D(touch.position - touch.deltaPosition)
    local now = Ground2D(touch.position)
    MoveCamera(camera, Engine.Vector3.New(before.x - now.x, 0, before.z - now.z))
end

-- Two fingers: the camera moves along its view by the change of their distance.
local function Pinch(first, second)
    local function Span(a, b) return math.sqrt((a.x - b.x) ^ 2 + (a.y - b.y) ^ 2) end
    local now = Span(first.position, second.position)
    local before = Span(first.position - first.deltaPosition, second.position - second.deltaPosition)
    if before <= 0 or now <= 0 then return end
    local camera = controls.hooks.camera()
    local transform = camera.transform
    local height = transform.position.y
    -- Wider fingers come closer: the height shrinks by the ratio of the spans.
    local wanted = Clamp(height * before / now, kLowest, kHighest)
    local forward = transform.forward
    if forward.y > -0.05 then return end
    local along = (height - wanted) / -forward.y
    MoveCamera(camera, Engine.Vector3.New(forward.x * along, forward.y * along, forward.z * along))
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
    elseif not controls.hooks.covers(touch.position) then
        controls.panning = touch.fingerId
    end
end

-- Starts following the pointer. `hooks` are the window's: `card(index)`, `pick(point)` (a card index, "skill" or
-- nil), `covers(point)`, `blocked()`, `refusal(card, point)`, `play(card, point)`, `skill(point)` and `camera()`.
function Controls.Start(hooks)
    controls = { hooks = hooks }
end

-- Lets go of a drag or pan in progress.
function Controls.Cancel()
    if not controls then return end
    controls.dragged = nil
    controls.panning = nil
    Ground.ShowMarker(nil)
end

function Controls.Update()
    if not controls then return end
    local count = Engine.Input.touchCount
    if count >= 2 and not controls.dragged then
        controls.panning = nil
        if not controls.hooks.blocked() then Pinch(Engine.Input.GetTouch(0), Engine.Input.GetTouch(1)) end
        return
    end
    for i = 0, count - 1 do
        local touch = Engine.Input.GetTouch(i)
        local phase = touch.phase:ToInt()
        if phase == kBegan then
            Began(touch)
        elseif controls.dragged and controls.dragged.finger == touch.fingerId then
            if phase == kEnded then
                Drag(touch)
                Drop()
            elseif phase == kCancelled then
                Controls.Cancel()
            else
                Drag(touch)
            end
        elseif controls.panning == touch.fingerId then
            if phase == kEnded or phase == kCancelled then
                controls.panning = nil
            elseif not controls.hooks.blocked() then
                Pan(touch)
            end
        end
    end
end

function Controls.Stop()
    Controls.Cancel()
    controls = nil
end

return Controls
