-- The entry script. The host runs it first, then calls LuaGameAppStart and the frame functions.
--
-- The sample shows its menu; a run without a window plays level 1 by itself after a second and quits when the battle
-- is over.

local sqlite = require "lsqlite3"
local BattleWindow = require "Battle.BattleWindow"

local kMenuSeconds = 1
local kAutoplayLevel = 1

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

local sample = { state = "menu", waited = 0 }

function LuaGameAppStart()
    sample.levels = ReadLevels()
    print(string.format("Tarn sample started: %d levels", #sample.levels))
end

function LuaGameAppUpdate()
    if sample.state == "menu" then
        sample.waited = sample.waited + Engine.Time.deltaTime
        if sample.waited >= kMenuSeconds then
            sample.state = "battle"
            BattleWindow.Open(sample.levels[kAutoplayLevel], function()
                sample.state = "done"
                Engine.Application.Quit(0)
            end)
        end
    elseif sample.state == "battle" then
        BattleWindow.Update()
    end
end

function LuaGameAppLateUpdate() end
function LuaGameAppFixedUpdate() end
function LuaGameAppPause(paused) end
function LuaGameAppFocus(focused) end
function LuaGameAppQuit() end
