-- The sample's menu window: built from its template, it shows the levels in a carousel, a long list of battle
-- records, a live scene preview and a greeting with an emoji and a link; the About button opens a modal window.

local Elements = require "Menu.Elements"
local RecordList = require "Menu.RecordList"
local LevelCarousel = require "Menu.LevelCarousel"
local AboutWindow = require "Menu.AboutWindow"

local MenuWindow = {}

local kTemplate = "Prefab/Menu/MenuRoot"
local kGreeting = "Welcome back, commander [smile] [star]  Read the <a href=guide>field guide</a>"
local kPlayEffect = "UI_EVENT_Play_UIEffect"
local kTurnDegreesPerSecond = 40

local menu = nil

-- The greeting draws its emoji from the emoji picture through a material of its own.
local function DressGreeting(greeting)
    local material = Engine.Material.New(Engine.Shader.Find("UI/EmojiText"))
    material:SetTexture("_EmojiTex", Engine.Resources.Load("Menu/Pictures/Emoji").texture)
    greeting.material = material
    greeting.text = kGreeting
end

-- Every pressed control that carries a play-effect component clicks.
local function ListenForClicks(speaker)
    local click = Engine.Resources.Load("Menu/Sounds/Click")
    Tarn.Framework.Lua.LuaEventBridge.Instance:SetStringEventHandler(function(eventId, sender, param, tag)
        if eventId == kPlayEffect then speaker:PlayOneShot(click) end
    end)
end

-- Builds the menu of `levels` ({ id, name } each). `onPlay(level)` is called when the player picks a level.
function MenuWindow.Open(levels, onPlay)
    local root = Engine.Object.Instantiate(Engine.Resources.Load(kTemplate))
    local element = Elements.Of(root)
    local UI = Engine.UI
    menu = {
        root = root,
        levels = levels,
        onPlay = onPlay,
        view = element("Menu"),
        stage = element("PreviewStage"),
        hex = element("PreviewHex"),
        canvas = element("Canvas", Engine.Canvas),
        camera = element("UICamera", Engine.Camera),
        carousel = element("Carousel", Tarn.Framework.UI.UIScroller),
        speaker = element("Speaker", Engine.AudioSource),
        opened = Engine.Resources.Load("Menu/Sounds/Open"),
        openedAt = Engine.Time.frameCount,
    }
    DressGreeting(element("Greeting", UI.Text))
    RecordList.Fill(element("Records", Tarn.Framework.UI.TarnRecycleScrollList), element("RecordCount", UI.Text),
        levels)
    local playLabel = element("PlayLabel", UI.Text)
    playLabel.text = "Play " .. levels[1].name
    -- The carousel measures in the canvas's units, which the canvas has from its first layout on.
    menu.fillCarousel = function()
        menu.carousel.sceneObject:SetActive(true)
        LevelCarousel.Fill(menu.carousel, element("CarouselContent"), element("LevelCard"), levels, MenuWindow.Play,
            function(level) playLabel.text = "Play " .. level.name end)
    end
    local play = element("Play", UI.Button)
    play.onClick = play.onClick + function() MenuWindow.Play(LevelCarousel.Focused(menu.carousel, levels)) end
    local about = element("About", UI.Button)
    about.onClick = about.onClick + MenuWindow.OpenAbout
    element("Status", UI.Text).text = string.format("%d levels · %s", #levels,
        Engine.Application.isHeadless and "no window" or "click, drag and scroll")
    ListenForClicks(menu.speaker)
end

function MenuWindow.OpenAbout()
    if not menu or AboutWindow.IsOpen() then return end
    menu.speaker:PlayOneShot(menu.opened)
    AboutWindow.Open(menu.canvas, menu.camera, nil)
end

-- Leaves the menu for the level; the battle's own interface may use the root canvas meanwhile.
function MenuWindow.Play(level)
    if not menu or not menu.view.activeSelf then return end
    AboutWindow.Close()
    MenuWindow.Show(false)
    menu.onPlay(level)
end

function MenuWindow.Show(shown)
    menu.view:SetActive(shown)
    menu.stage:SetActive(shown)
end

function MenuWindow.IsShown()
    return menu ~= nil and menu.view.activeSelf
end

-- Steps the menu once a frame.
function MenuWindow.Update()
    if not MenuWindow.IsShown() then return end
    if menu.fillCarousel and Engine.Time.frameCount > menu.openedAt then
        menu.fillCarousel()
        menu.fillCarousel = nil
    end
    AboutWindow.Update()
    local angles = menu.hex.transform.localEulerAngles
    menu.hex.transform.localEulerAngles =
        Engine.Vector3.New(angles.x, angles.y + kTurnDegreesPerSecond * Engine.Time.deltaTime, angles.z)
end

return MenuWindow
