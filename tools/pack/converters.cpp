#include "tools/pack/nrbf_writer.h"
#include "tools/pack/pack.h"

namespace Tarn::Pack {
namespace {

// A settings record written in JSON ships as the binary record that the game reads, under its name without extension.
ConvertedFile ConvertSetting(std::string_view source, Engine::ByteView content) {
    std::optional<SettingRecord> record = ConvertSettingRecord(source, Engine::AsText(content));
    if (!record || !record->packed) return {};
    return {std::move(record->virtualPath), std::move(record->bytes)};
}

} // namespace

std::vector<Converter> DefaultConverters() {
    return {
        {"TarnSetting/TarnSetting.json", &ConvertSetting},
        {"TarnSetting/VFileSetting.json", &ConvertSetting},
    };
}

} // namespace Tarn::Pack
