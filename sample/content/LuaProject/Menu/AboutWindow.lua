-- The modal window over a blurred backdrop. Opening it lends the menu's canvas to the window's blur camera for the one
-- frame of the snapshot; a click on Close or anywhere outside the window closes it.

local Elements = require "Menu.Elements"

local AboutWindow = {}

local kTemplate = "Prefab/Menu/AboutWindow"
local kBlockerOrder = 11

local window = nil

function AboutWindow.IsOpen()
    return window ~= nil
end

-- Opens the window over the canvas `menuCanvas`, which `uiCamera` draws; `onClosed()` follows its closing.
function AboutWindow.Open(menuCanvas, uiCamera, onClosed)
    if window then return end
    local root = Engine.Object.Instantiate(Engine.Resources.Load(kTemplate))
    local blurCamera = Elements.Child(root, "BlurCamera", Engine.Camera)
    window = {
        root = root,
        blur = Elements.Child(root, "BlurCamera", Tarn.Framework.UI.UIBlurLayer),
        menuCanvas = menuCanvas,
        uiCamera = uiCamera,
        onClosed = onClosed,
    }
    -- Until the snapshot is taken, the blur camera draws the menu.
    menuCanvas.worldCamera = blurCamera
    local panel = Elements.Child(root, "Canvas/Blocker", Tarn.Framework.UI.UIBlockPanel)
    local body = root.transform:Find("Canvas/Window")
    panel:BlockUI(body, true, AboutWindow.Close, kBlockerOrder)
    local close = Elements.Child(root, "Canvas/Window/Close", Engine.UI.Button)
    close.onClick = close.onClick + AboutWindow.Close
    print("About window opened")
end

-- Gives the menu its canvas back once the blur has its picture.
function AboutWindow.Update()
    if window and window.menuCanvas and not window.blur.enabled then
        window.menuCanvas.worldCamera = window.uiCamera
        window.menuCanvas = nil
    end
end

function AboutWindow.Close()
    if not window then return end
    local closing = window
    window = nil
    if closing.menuCanvas then closing.menuCanvas.worldCamera = closing.uiCamera end
    Engine.Object.Destroy(closing.root)
    print("About window closed")
    if closing.onClosed then closing.onClosed() end
end

return AboutWindow
