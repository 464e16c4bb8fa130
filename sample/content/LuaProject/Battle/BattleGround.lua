-- The battle's ground: the player base as a field of small hex cells in the blue of its six areas, lit from the upper
-- left, the other bases of the level around it (the monster bases in red), the spokes between the areas, and the
-- marker that shows where a dragged card would land.
--
-- Everything lies on one canvas flat in the world, one design unit a world unit, drawn before the combs and units so
-- that they stand on it.

local Ui = require "Battle.BattleUi"

local Ground = {}

local kCos30 = math.cos(math.pi / 6)
-- Drawn after the opaque units, which hide it, and before the lines and effects, which stand on it.
local kGroundQueue = 150
-- The small cells keep a seam between them.
local kCellShare = 0.94

local kAreaColors = { Ui.Color("#2F64B4"), Ui.Color("#24518F") }
local kSpokeColor = Ui.Color("#3B74C8")
local kMonsterColor = Ui.Color("#9A2A2A")
local kCrossedColor = Ui.Color("#3A4450")
local kFieldColor = Ui.Color("#1E2A22")
local kLightDirection = { x = -0.55, z = 0.83 }

local ground = nil

-- The centre of a large-grid cell, the base at (x, y).
local function BaseCentre(cell, radius)
    local shifted = cell.y % 2
    return (2 * cell.x + shifted) * radius * kCos30, 1.5 * cell.y * radius
end

-- Whether (x, z) lies inside the pointy-topped hexagon of `radius` around the origin.
local function InHexagon(x, z, radius)
    local ax, az = math.abs(x), math.abs(z)
    return ax <= radius * kCos30 and ax * kCos30 + az * 0.5 <= radius * kCos30
end

-- A small brightness change from cell to cell, the same on every run.
local function Grain(column, row)
    local n = math.sin(column * 12.9898 + row * 78.233) * 43758.5453
    return (n - math.floor(n)) * 0.08 - 0.04
end

-- How bright the ground is at (x, z): the light falls from the upper left and fades towards the rim of the base.
local function Light(x, z, radius)
    local distance = math.sqrt(x * x + z * z) / radius
    local towards = (x * kLightDirection.x + z * kLightDirection.z) / radius
    return 1.1 - 0.35 * distance + 0.18 * towards
end

local function Hex(parent, name, x, z, width, height, color, material)
    local object, image = Ui.Panel(parent, name, color, "hex")
    image.material = material
    Ui.Place(object, { 0.5, 0.5 }, { x, z }, { width, height })
    return object, image
end

local function BuildCells(parent, material)
    local utils = pell.ruk.utils
    local radius = utils.AreaUtil.radius
    local cell = utils.AreaUtil.combRadius
    local rows = math.ceil(radius / (1.5 * cell))
    local columns = math.ceil(radius / (2 * cell * kCos30)) + 1
    local width, height = 2 * cell * kCos30 * kCellShare, 2 * cell * kCellShare
    for row = -rows, rows do
        for column = -columns, columns do
            local x = (2 * column + row % 2) * cell * kCos30
            local z = 1.5 * row * cell
            if InHexagon(x, z, radius - cell) then
                local area = utils.AreaUtil.GetAreaId(Engine.Vector3.New(x, 0, z))
                local base = area == 0 and kSpokeColor or kAreaColors[area % 2 + 1]
                local color = Ui.Shade(base, Light(x, z, radius) + Grain(column, row))
                Hex(parent, "Cell", x, z, width, height, color, material)
            end
        end
    end
end

-- The level's other bases: a large hexagon each, red for the bases that send monsters.
local function BuildBases(parent, material, levelInfo)
    local radius = pell.ruk.utils.AreaUtil.radius
    local width, height = 2 * radius * kCos30 * 0.97, 2 * radius * 0.97
    local bases = levelInfo.baseInfos
    for i = 0, bases.Count - 1 do
        local base = bases[i]
        local team = base.teamType:ToInt()
        if base.position.x ~= 0 or base.position.y ~= 0 then
            local x, z = BaseCentre(base.position, radius)
            local color = team == pell.ruk.TeamType.kMonster:ToInt() and kMonsterColor or kCrossedColor
            Hex(parent, "Base", x, z, width, height, Ui.Shade(color, Light(x, z, 3 * radius)), material)
            Hex(parent, "Heart", x, z, width * 0.2, height * 0.2, Ui.Shade(color, 1.5), material)
        end
    end
end

-- The dark field under everything, and the rim of the player base.
local function BuildField(parent, material)
    local radius = pell.ruk.utils.AreaUtil.radius
    local field, image = Ui.Panel(parent, "Field", kFieldColor)
    image.material = material
    Ui.Fill(field)
    Hex(parent, "Rim", 0, 0, 2 * radius * kCos30 + 1.2, 2 * radius + 1.2, Ui.Color("#5B8FE0"), material)
    Hex(parent, "Floor", 0, 0, 2 * radius * kCos30 - 0.6, 2 * radius - 0.6, Ui.Color("#142238"), material)
end

-- Builds the ground of a level (a `LevelInfo`) under the battle scene.
function Ground.Build(levelInfo)
    Ground.Destroy()
    local material = Engine.Material.New(Engine.Shader.Find("Engine/Unlit"))
    material.renderQueue = kGroundQueue
    local root = Ui.New("GroundCanvas", nil, "BattleGround")
    local parent = root.transform
    BuildField(parent, material)
    BuildBases(parent, material, levelInfo)
    BuildCells(parent, material)
    local marker, markerImage = Hex(parent, "Marker", 0, 0, 2 * 2 * kCos30, 4, Ui.Color("#FFFFFF", 0.5), material)
    marker:SetActive(false)
    ground = { root = root, material = material, marker = marker, markerImage = markerImage }
end

-- Shows the marker on the small cell at `position` (a world point), green where a comb may go and red elsewhere;
-- nil hides it.
function Ground.ShowMarker(position, allowed)
    if not ground then return end
    if not position then
        ground.marker:SetActive(false)
        return
    end
    ground.marker:SetActive(true)
    Ui.Rect(ground.marker).anchoredPosition = Engine.Vector2.New(position.x, position.z)
    ground.markerImage.color = allowed and Ui.Color("#7CFF9A", 0.75) or Ui.Color("#FF5A5A", 0.6)
end

-- The material that things lying on the ground share with it.
function Ground.Material()
    return ground and ground.material
end

function Ground.Destroy()
    if ground then
        Engine.Object.Destroy(ground.root)
        ground = nil
    end
end

return Ground
