-- The sample's entry script as the battle window test plays it: a menu with a button for each of the first two levels,
-- which opens the battle window through its interface. It writes to the log what the test waits for, and quits at the
-- menu after TARN_TEST_BATTLES battles.
local BattleWindow = require "Battle.BattleWindow"
local Ui = require "Battle.BattleUi"

local kLevels = { { id = 1, name = "Meadow" }, { id = 2, name = "Crossing" } }

local battles = tonumber(os.getenv("TARN_TEST_BATTLES") or "0")
local played = 0
local menu = nil
local lastState = nil
local quitIn = nil

local ShowMenu

local function Choose(level)
    Engine.Object.Destroy(menu)
    menu = nil
    Log.Info("level " .. level.id .. " chosen")
    BattleWindow.Open(level, function()
        played = played + 1
        ShowMenu()
    end)
end

ShowMenu = function()
    menu = Ui.New("BattleHud", nil, "Menu")
    for i, level in ipairs(kLevels) do
        local button = Ui.Button(menu.transform, "Level" .. i, level.name, Ui.Color("#2F6FD0"), function()
            Choose(level)
        end)
        Ui.Place(button, { 0.5, 0.5 }, { 0, 100 - 120 * i }, { 300, 80 })
    end
    Log.Info("menu shown after " .. played .. " battles")
    if played >= battles then quitIn = 3 end
end

-- Tells of each change of the battle's state, and where the camera is when the battle begins and ends.
local function FollowBattle()
    local battle = pell.ruk.Battle.Instance
    local state = battle and tostring(battle.BattleState)
    if state == lastState then return end
    lastState = state
    Log.Info("battle state " .. tostring(state))
    if state == "kRunning" or state == "kGameOver" then
        local at = battle:GetCamera().transform.position
        Log.Info(string.format("camera at %.2f %.2f %.2f", at.x, at.y, at.z))
    end
end

function LuaGameAppStart()
    ShowMenu()
end

function LuaGameAppUpdate()
    if quitIn then
        quitIn = quitIn - 1
        if quitIn == 0 then Engine.Application.Quit(0) end
    elseif not menu then
        BattleWindow.Update()
        FollowBattle()
    end
end

function LuaGameAppLateUpdate() end
function LuaGameAppFixedUpdate() end
function LuaGameAppPause(paused) end
function LuaGameAppFocus(focused) end
function LuaGameAppQuit() end
