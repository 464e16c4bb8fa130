-- Finding the parts of a window: its facade names them, and a part's component is asked for by class.

local Elements = {}

-- The named part of the window `root` (a scene object with a UIFacade) as a scene object, or its component of `class`.
function Elements.Of(root)
    local facade = root:GetComponent(typeof(Tarn.Framework.UI.UIFacade))
    return function(name, class)
        local object = facade:GetReferenceByName(name)
        assert(object, "the window names no element " .. name)
        if class then return object:GetComponent(typeof(class)) end
        return object
    end
end

-- The component of `class` on the child at `path` below `object`.
function Elements.Child(object, path, class)
    local child = object.transform:Find(path)
    assert(child, "no child " .. path .. " below " .. object.name)
    return child:GetComponent(typeof(class))
end

return Elements
