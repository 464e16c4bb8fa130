-- The entry script. The host runs it first, then calls LuaGameAppStart and the frame functions.

local sqlite = require "lsqlite3"

-- The levels come from the configuration database, which start-up copies into the outer package.
local function ReadLevels()
    local levels = {}
    local db = sqlite.open(Tarn.Core.FileSystem.VFileSystem.GetRealPath("Data/Data.db"))
    for id, name in db:urows("SELECT id, name FROM levels ORDER BY id") do
        levels[#levels + 1] = { id = id, name = name }
    end
    db:close()
    return levels
end

function LuaGameAppStart()
    local levels = ReadLevels()
    print(string.format("Tarn sample started: %d levels", #levels))
end

function LuaGameAppUpdate() end
function LuaGameAppLateUpdate() end
function LuaGameAppFixedUpdate() end
function LuaGameAppPause(paused) end
function LuaGameAppFocus(focused) end
function LuaGameAppQuit() end
