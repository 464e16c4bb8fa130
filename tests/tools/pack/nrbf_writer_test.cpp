/*
 * Converts settings JSON to binary records and checks the result three ways: against stored
 * fixture bytes, by reading it back through SettingManager, and by the error that bad input
 * raises. Convert produces a record and Install puts it behind the registry's file reader, so a
 * test has to install before it calls SettingManager::Get. The last test leaves the converter out
 * and drives NrbfWriter directly, reading its bytes with Engine::Nrbf::Read.
 */
#include "tools/pack/nrbf_writer.h"

#include "core/setting_manager.h"
#include "core/tarn_setting.h"
#include "core/vfile_setting.h"
#include "engine/base/file.h"

#include "support/paths.h"

#include <gmock/gmock.h>

namespace Tarn::Pack {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using Path = std::optional<std::string>;

Engine::Bytes Fixture(const std::string& name) {
    return Engine::ReadFile(Testing::SourcePath("tests/engine/base/fixtures/nrbf/" + name));
}

// Turns the empty result, which means the path names no settings record, into an exception, so a
// test with a wrong path stops here instead of dereferencing an empty optional.
SettingRecord Convert(std::string_view path, std::string_view json) {
    std::optional<SettingRecord> record = ConvertSettingRecord(path, json);
    if (!record) throw std::logic_error("no record");
    return std::move(*record);
}

std::vector<Path> Items(const PathList& list) {
    return {list.begin(), list.end()};
}

TEST(ConvertSettingRecord, LaysTheRecordsOutByteForByteAsTheIndependentWriterDoes) {
    const SettingRecord tarn = Convert("TarnSetting/TarnSetting.json", R"({
        "_luaSearchPaths": ["LuaProject/?.lua", "LuaProject/?/init.lua", "脚本/?.lua"],
        "luaEncrypt": "None",
        "_luaConfigPath": "Config/Lua/?.lua",
        "_luaThriftPath": null
    })");
    EXPECT_EQ(tarn.virtualPath, "TarnSetting/TarnSetting");
    EXPECT_TRUE(tarn.packed);
    EXPECT_EQ(tarn.bytes, Fixture("TarnSetting"));

    const SettingRecord files = Convert("TarnSetting/VFileSetting.json", R"({
        "m_listCustomIncludeBuildPath": ["Data", "LuaProject/UI", null],
        "m_listCustomExcludeBuildPath": []
    })");
    EXPECT_EQ(files.virtualPath, "TarnSetting/VFileSetting");
    EXPECT_FALSE(files.packed);
    EXPECT_EQ(files.bytes, Fixture("VFileSetting"));
}

/// Hands the registry one converted record.
void Install(const SettingRecord& record) {
    // The lambda holds its own copy of the record, because callers pass a temporary that is gone
    // soon after Install returns while the reader stays registered.
    SettingManager::SetFileReader([record](std::string_view path) -> std::optional<Engine::Bytes> {
        if (path != record.virtualPath) return std::nullopt;
        return record.bytes;
    });
}

TEST(ConvertSettingRecord, WritesWhatTheRegistryReadsBack) {
    std::string many = "[";
    std::vector<Path> expected;
    for (int i = 0; i < 300; ++i) {
        // Entries 3, 10, 17 and so on up to 297 are null, which scatters single nulls among the
        // paths. The trailing comma is completed by the literal below, which supplies the last
        // elements and the bracket.
        many += i % 7 == 3 ? "null," : fmt::format("\"Path{}/?.lua\",", i);
        expected.push_back(i % 7 == 3 ? Path() : fmt::format("Path{}/?.lua", i));
    }
    many +=
        R"(null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null,
               null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null,
               null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null,
               null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null,
               null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null])";
    // The literal ends the array with 90 nulls in a row, and resize appends as many empty Paths:
    // 300 + 90 = 390.
    expected.resize(390);
    Install(
        Convert("TarnSetting/TarnSetting.json",
                fmt::format(R"({{"luaEncrypt": 2, "_luaThriftPath": "Thrift/?.lua", "_luaSearchPaths": {}}})", many)));
    const TarnSetting& setting = SettingManager::Get<TarnSetting>();
    // The JSON gave the number 2 here, so the enum can be written by value as well as by name.
    EXPECT_EQ(setting.luaEncrypt, LuaEncrypt::Bytecode);
    EXPECT_EQ(setting.luaConfigPath(), std::nullopt);
    EXPECT_EQ(setting.luaThriftPath(), "Thrift/?.lua");
    EXPECT_EQ(Items(setting.GetSearchPaths()), expected);
}

TEST(ConvertSettingRecord, LeavesOutWhatTheJsonLeavesOut) {
    Install(Convert("TarnSetting/TarnSetting.json", "{}"));
    const TarnSetting& setting = SettingManager::Get<TarnSetting>();
    EXPECT_EQ(setting.luaEncrypt, LuaEncrypt::None);
    EXPECT_THAT(Items(setting.GetSearchPaths()), IsEmpty());
    EXPECT_EQ(setting.luaConfigPath(), std::nullopt);
}

TEST(ConvertSettingRecord, ReadsBackTheBuildTimeRecord) {
    Install(Convert("TarnSetting/VFileSetting.json", R"({"m_listCustomExcludeBuildPath": ["Temp", "Editor"]})"));
    const VFileSetting& setting = SettingManager::Get<VFileSetting>();
    // The JSON names only the exclude list, yet the include list is dereferenced here: a left-out
    // list has to come back as an empty list, not as a null pointer.
    EXPECT_THAT(Items(*setting.m_listCustomIncludeBuildPath), IsEmpty());
    EXPECT_THAT(Items(*setting.m_listCustomExcludeBuildPath), ElementsAre("Temp", "Editor"));
}

TEST(ConvertSettingRecord, PassesOverFilesThatAreNoSettingsRecord) {
    for (const char* path :
         {"TarnSetting/TarnAssetManagerSetting.json", "TarnSetting/TarnSetting", "Data/TarnSetting/TarnSetting.json",
          "TarnSetting/BuildinSetting/TarnSetting.json", "tarnsetting/TarnSetting.json", ""}) {
        // The text would fail to parse, so an empty result shows that the path is judged before
        // the JSON is read. A missing extension, an extra folder or a lower-case folder name is
        // enough to be passed over.
        EXPECT_EQ(ConvertSettingRecord(path, "not even JSON"), std::nullopt) << path;
    }
}

TEST(ConvertSettingRecord, RejectsARecordThatIsNotWellFormed) {
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"_luaSearchPaths": [})", "TarnSetting/TarnSetting.json: [json.exception.parse_error"},
        {R"(["LuaProject/?.lua"])", "an object expected"},
        {R"({"luaSearchPaths": []})", "'luaSearchPaths' is no field of this record"},
        {R"({"luaEncrypt": "Compiled"})", "\"Compiled\" is none of"},
        {R"({"luaEncrypt": 0})", "None or Bytecode expected"},
        {R"({"_luaSearchPaths": [1]})", "a text expected"},
        {R"({"_luaConfigPath": ["Config/?.lua"]})", "a text expected"},
    };
    for (const auto& [json, error] : cases) {
        try {
            ConvertSettingRecord("TarnSetting/TarnSetting.json", json);
            ADD_FAILURE() << json;
        } catch (const Engine::FormatError& thrown) {
            EXPECT_THAT(thrown.what(), HasSubstr(error)) << json;
        }
    }
}

TEST(NrbfWriter, WritesRunsOfNullsOfAnyLength) {
    // 255 is the largest count that fits in one byte and 256 the first that does not, so the run
    // lengths sit on both sides of that limit.
    for (const std::int32_t run : {1, 2, 255, 256, 60000}) {
        NrbfWriter writer;
        writer.StringArray(1, run + 1);
        writer.Nulls(run);
        writer.String(writer.NewId(), "last");
        const Engine::Bytes bytes = writer.Finish();
        const std::vector<Engine::Nrbf::Node> elements = Engine::Nrbf::Read(bytes, "run").Elements();
        ASSERT_EQ(elements.size(), static_cast<std::size_t>(run) + 1);
        // Index run - 1 holds the last null, right before the text: a run of 256 gives 257
        // elements, with null at 255 and "last" at 256.
        EXPECT_TRUE(elements[static_cast<std::size_t>(run) - 1].IsNull()) << run;
        EXPECT_EQ(elements.back().AsString(), "last") << run;
    }
}

} // namespace
} // namespace Tarn::Pack
