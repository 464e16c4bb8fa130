-- The entry script. The host runs it first, then calls LuaGameAppStart and the frame functions.
--
-- The sample shows its menu, from which the player opens a level's battle; the menu comes back when the battle
-- window closes. A run without a window shows the menu for a second, plays level 1 by itself and quits when the
-- battle is over.

local sqlite = require "lsqlite3"
local BattleWindow = require "Battle.BattleWindow"
local MenuWindow = require "Menu.MenuWindow"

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

local function OnBattleClosed()
    if Engine.Application.isHeadless then
        sample.state = "done"
        Engine.Application.Quit(0)
        return
    end
    sample.state = "menu"
    MenuWindow.Show(true)
end

local function Play(level)
    sample.state = "battle"
    BattleWindow.Open(level, OnBattleClosed)
end

function LuaGameAppStart()
    sample.levels = ReadLevels()
    MenuWindow.Open(sample.levels, Play)
    print(string.format("Tarn sample started: %d levels", #sample.levels))
end

function LuaGameAppUpdate()
    if sample.state == "menu" then
        MenuWindow.Update()
        sample.waited = sample.waited + Engine.Time.deltaTime
        if Engine.Application.isHeadless and sample.waited >= kMenuSeconds then
            MenuWindow.Play(sample.levels[kAutoplayLevel])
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
