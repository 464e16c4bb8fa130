-- The entry script: it loads the sample's modules, and the host then calls LuaGameAppStart.

function LuaGameAppStart()
    print("Tarn sample started")
end
