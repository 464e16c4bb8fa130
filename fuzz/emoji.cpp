// The emoji table, a text asset of the content: bad lines are left out, and nothing else happens.

#include "ui/emoji_text.h"

#include <map>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::map<std::string, EmojiText::EmojiInfo> table;
    EmojiText::ParseEmojiTable(std::string_view(reinterpret_cast<const char*>(data), size), table);
    return 0;
}
