-- The levels in a carousel: one card a level, dragged sideways and snapped to the middle, where a click plays it.

local Elements = require "Menu.Elements"

local LevelCarousel = {}

-- Makes the cards of `levels` ({ id, name } each) and lays them out; `onPlay(level)` is called for the card in the
-- middle, and `onFocus(level)` whenever another card comes to the middle.
function LevelCarousel.Fill(carousel, content, cardTemplate, levels, onPlay, onFocus)
    local UI = Engine.UI
    local cards = {}
    for index, level in ipairs(levels) do
        local card = Engine.Object.Instantiate(cardTemplate, content.transform)
        card.name = "Level" .. level.id
        card:SetActive(true)
        Elements.Child(card, "Name", UI.Text).text = level.name
        Elements.Child(card, "Info", UI.Text).text = string.format("Level %d", level.id)
        Elements.Child(card, "Picture", UI.RawImage).texture =
            Engine.Resources.Load(string.format("Menu/Pictures/Level%d", level.id)).texture
        local button = card:GetComponent(typeof(UI.Button))
        button.onClick = button.onClick + function()
            if carousel.focusedElementIndex == index - 1 then onPlay(level) end
        end
        cards[index] = card
    end
    carousel.OnFocusChanged = carousel.OnFocusChanged + function(focused)
        if levels[focused + 1] then onFocus(levels[focused + 1]) end
    end
    carousel:updateChildren(0)
    onFocus(levels[1])
    return cards
end

-- The level of the card in the middle.
function LevelCarousel.Focused(carousel, levels)
    return levels[math.max(carousel.focusedElementIndex, 0) + 1]
end

return LevelCarousel
