-- Small helpers for the battle window's interface: making elements from the window's part templates, placing them
-- in design units of the 1280 x 720 screen, colours and the window's sprites.
--
-- Templates and sprites are kept while a window is open; `Release` lets them go when it closes.

local Ui = {}

local kPartFolder = "Prefab/Battle/UI/"
local kAtlasPath = "UI/Battle/BattleAtlas"

local templates = {}
local sprites = {}
local atlas = nil

local function Template(name)
    local template = templates[name]
    if not template then
        template = Engine.Resources.Load(kPartFolder .. name)
        if not template then error("the window part " .. name .. " is missing", 2) end
        templates[name] = template
    end
    return template
end

-- "#RRGGBB" or "#RRGGBBAA" as an engine colour; `alpha` replaces the text's own.
function Ui.Color(hex, alpha)
    local r = tonumber(hex:sub(2, 3), 16) / 255
    local g = tonumber(hex:sub(4, 5), 16) / 255
    local b = tonumber(hex:sub(6, 7), 16) / 255
    local a = #hex >= 9 and tonumber(hex:sub(8, 9), 16) / 255 or 1
    return Engine.Color.New(r, g, b, alpha or a)
end

-- The same colour, each channel times `factor`.
function Ui.Shade(color, factor)
    return Engine.Color.New(math.min(1, color.r * factor), math.min(1, color.g * factor),
        math.min(1, color.b * factor), color.a)
end

function Ui.Sprite(name)
    local sprite = sprites[name]
    if not sprite then
        atlas = atlas or Engine.Resources.Load(kAtlasPath)
        sprite = atlas:GetSprite(name)
        sprites[name] = sprite
    end
    return sprite
end

function Ui.Rect(object)
    return object:GetComponent(typeof(Engine.RectTransform))
end

-- Places a rectangle: its anchor and pivot at `anchor` ({x, y} from 0 to 1 of the parent), then moved by `at` and
-- sized `size`, both {x, y} in design units.
function Ui.Place(object, anchor, at, size)
    local rect = Ui.Rect(object)
    local point = Engine.Vector2.New(anchor[1], anchor[2])
    rect.anchorMin = point
    rect.anchorMax = point
    rect.pivot = point
    rect.anchoredPosition = Engine.Vector2.New(at[1], at[2])
    if size then rect.sizeDelta = Engine.Vector2.New(size[1], size[2]) end
    return rect
end

-- Stretches a rectangle over the whole of its parent.
function Ui.Fill(object)
    local rect = Ui.Rect(object)
    rect.anchorMin = Engine.Vector2.New(0, 0)
    rect.anchorMax = Engine.Vector2.New(1, 1)
    rect.pivot = Engine.Vector2.New(0.5, 0.5)
    rect.anchoredPosition = Engine.Vector2.New(0, 0)
    rect.sizeDelta = Engine.Vector2.New(0, 0)
    return rect
end

-- An instance of a part template under `parent` (a transform), named `name`.
function Ui.New(part, parent, name)
    local object = parent and Engine.Object.Instantiate(Template(part), parent) or
        Engine.Object.Instantiate(Template(part))
    if name then object.name = name end
    return object
end

-- A rectangle of colour, or of a sprite of the window's atlas.
function Ui.Panel(parent, name, color, spriteName)
    local object = Ui.New("Panel", parent, name)
    local image = object:GetComponent(typeof(Engine.UI.Image))
    image.color = color
    if spriteName then image.sprite = Ui.Sprite(spriteName) end
    return object, image
end

function Ui.Label(parent, name, text, fontSize, color)
    local object = Ui.New("Label", parent, name)
    local label = object:GetComponent(typeof(Engine.UI.Text))
    label.text = text
    if fontSize then label.fontSize = fontSize end
    if color then label.color = color end
    return object, label
end

-- A button with a caption; `onClick` is called with no arguments.
function Ui.Button(parent, name, caption, color, onClick)
    local object = Ui.New("Button", parent, name)
    object:GetComponent(typeof(Engine.UI.Image)).color = color
    local label = object.transform:Find("Caption").sceneObject:GetComponent(typeof(Engine.UI.Text))
    label.text = caption
    local button = object:GetComponent(typeof(Engine.UI.Button))
    button.onClick = button.onClick + onClick
    return object, button, label
end

-- Whether a point of the screen, in pixels, lies in a rectangle of an overlay canvas, whose world is the screen.
function Ui.Contains(rect, point)
    local corners = rect:GetWorldCorners()
    local low, high = corners[0], corners[2]
    return point.x >= low.x and point.x <= high.x and point.y >= low.y and point.y <= high.y
end

function Ui.Release()
    templates = {}
    sprites = {}
    atlas = nil
end

return Ui
