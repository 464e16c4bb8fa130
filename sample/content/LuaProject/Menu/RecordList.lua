-- The long list of battle records: a hundred thousand rows in a recycling list, which keeps only the rows in view.

local RecordList = {}

RecordList.kRows = 100000

-- The record of one row, made up from its number so that it is the same each time the row comes into view.
local function Record(dataIndex, levels)
    local level = levels[dataIndex % #levels + 1]
    local hash = (dataIndex * 7919 + 13) % 101
    local won = hash % 3 ~= 0
    local seconds = 40 + hash * 3
    return level, won, seconds
end

function RecordList.Fill(list, countText, levels)
    local Text = Engine.UI.Text
    countText.text = string.format("%d,%03d rows", math.floor(RecordList.kRows / 1000), RecordList.kRows % 1000)
    list.getNumberOfCellsFunc = function() return RecordList.kRows end
    list.getCellViewSizeFunc = function(dataIndex) return 44 end
    list.onRefreshCellView = function(rect, dataIndex, cellIndex)
        local level, won, seconds = Record(dataIndex, levels)
        rect.transform:Find("Number"):GetComponent(typeof(Text)).text =
            string.format("#%06d  %s", dataIndex + 1, level.name)
        local result = rect.transform:Find("Result"):GetComponent(typeof(Text))
        if won then
            result.text = string.format("won %d:%02d", math.floor(seconds / 60), seconds % 60)
            result.color = Engine.Color.New(0.45, 0.85, 0.6, 1)
        else
            result.text = "lost"
            result.color = Engine.Color.New(0.95, 0.5, 0.45, 1)
        end
    end
end

return RecordList
