-- The entry script of the battle window test. It runs the sample's own entry script, packed under the name
-- "SampleEntry", and its menu as they are; it only writes to the log what the test waits for, and quits at the menu
-- after TARN_TEST_BATTLES battles.
local MenuWindow = require "Menu.MenuWindow"
local Tutorial = require "Battle.BattleTutorial"
require "SampleEntry"

local battles = tonumber(os.getenv("TARN_TEST_BATTLES") or "0")
local played = 0
local updates = 0
local inBattle = false
local lastState = nil
local tutorialShown = false
local quitIn = nil

local function TellMenuShown()
    Log.Info("menu shown after " .. played .. " battles")
    if played >= battles then quitIn = 3 end
end

-- The menu's own way into a battle and back.
local play = MenuWindow.Play
function MenuWindow.Play(level)
    if MenuWindow.IsShown() then
        Log.Info("level " .. level.id .. " chosen")
        inBattle = true
    end
    play(level)
end

local show = MenuWindow.Show
function MenuWindow.Show(shown)
    show(shown)
    if shown and inBattle then
        inBattle = false
        lastState = nil
        played = played + 1
        TellMenuShown()
    end
end

-- Tells of each change of the battle's state, and where the camera is when the battle begins and ends; and when the
-- tutorial's mask comes and goes.
local function FollowBattle()
    local battle = pell.ruk.Battle.Instance
    if Tutorial.Active() ~= tutorialShown then
        tutorialShown = Tutorial.Active()
        local combs = battle and battle.PlayerBaseInfo and battle.PlayerBaseInfo.combs
        Log.Info(tutorialShown and "tutorial shown" or
            string.format("tutorial over with %d combs", combs and combs.Count or 0))
    end
    local state = battle and tostring(battle.BattleState)
    if state == lastState then return end
    lastState = state
    Log.Info("battle state " .. tostring(state))
    if state == "kRunning" or state == "kGameOver" then
        local at = battle:GetCamera().transform.position
        Log.Info(string.format("camera at %.2f %.2f %.2f", at.x, at.y, at.z))
    end
end

local sampleUpdate = LuaGameAppUpdate
function LuaGameAppUpdate()
    sampleUpdate()
    updates = updates + 1
    -- The carousel fills its cards on the menu's second frame.
    if updates == 3 then TellMenuShown() end
    if quitIn then
        quitIn = quitIn - 1
        if quitIn == 0 then Engine.Application.Quit(0) end
    elseif inBattle then
        FollowBattle()
    end
end
