-- The entry script: it loads the sample's modules, and the host then calls LuaGameAppStart.

function LuaGameAppStart()
    print("Tarn sample started")
end

function LuaGameAppUpdate() end
function LuaGameAppLateUpdate() end
function LuaGameAppFixedUpdate() end
function LuaGameAppPause(paused) end
function LuaGameAppFocus(focused) end
function LuaGameAppQuit() end
