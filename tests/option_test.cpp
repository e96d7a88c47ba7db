#include "option.h"

#include <gtest/gtest.h>

#include "default_settings.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using namespace option;

// The file's text as written on this platform: Windows ends lines in CR LF.
std::string on_disk(std::string text) {
#ifdef _WIN32
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
#else
    return text;
#endif
}

class Settings : public testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("lystrel-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "lystrel.json";
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }
    std::string read(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    Options load(bool expect_unreadable) const {
        bool unreadable = !expect_unreadable;
        Options o = load_options(file, &unreadable);
        EXPECT_EQ(unreadable, expect_unreadable);
        return o;
    }

    fs::path dir;
    fs::path file;
};

TEST_F(Settings, NoFileGivesDefaultsAndSavesTheDefaultText) {
    const Options o = load(false);
    EXPECT_EQ(o.columns, DEFAULT_COLUMNS);
    ASSERT_TRUE(save_options(o, file));
    EXPECT_EQ(read(file), on_disk(DEFAULT_TEXT));
    EXPECT_FALSE(fs::exists(dir / "lystrel.json.tmp"));
}

TEST_F(Settings, CustomColumnText) {
    Options o{DEFAULT_COLUMNS};
    o.columns.custom.push_back({"Steam3", "${steam3}"});
    EXPECT_EQ(options_text(o), R"({
  "columns": {
    "steam64": true,
    "steam2": false,
    "steam3": false,
    "connected": false,
    "profile": true,
    "custom": [
      {
        "name": "Steam3",
        "format": "${steam3}"
      }
    ]
  }
})");
}

TEST_F(Settings, FilesThatGiveTheDefaults) {
    struct Case {
        const char* what;
        std::string text;
        bool unreadable;
    };
    for (const Case& c : std::vector<Case>{
             {"empty object", "{}", false},
             {"unrelated members", R"({"window": {"columns": {}}, "x": 1})", false},
             {"byte-order mark",
              "\xEF\xBB\xBF"
              R"({"columns": {"steam2": true}})",
              true},
             {"not UTF-8", "{\"columns\": {\"custom\": [{\"name\": \"\xFF\", \"format\": \"\"}]}}",
              true},
             {"not JSON", "columns: steam2", true},
             {"empty file", "", true},
             {"trailing garbage", R"({"columns": {}} x)", true},
             {"NaN", R"({"columns": {"steam2": NaN}})", true},
             {"top level array", R"([{"columns": {}}])", true},
             {"columns is no object", R"({"columns": [true]})", true},
         }) {
        write(c.text);
        bool unreadable = !c.unreadable;
        EXPECT_EQ(load_options(file, &unreadable).columns, DEFAULT_COLUMNS) << c.what;
        EXPECT_EQ(unreadable, c.unreadable) << c.what;
    }
}

TEST_F(Settings, EmptyColumnsTurnsEveryFlagOff) {
    write(R"({"columns": {}})");
    const Options o = load(false);
    ASSERT_TRUE(save_options(o, file));
    EXPECT_EQ(read(file), on_disk(R"({
  "columns": {
    "steam64": false,
    "steam2": false,
    "steam3": false,
    "connected": false,
    "profile": false,
    "custom": []
  }
})"));
}

TEST_F(Settings, FlagsKeepTheirJsonValues) {
    write(R"({"columns": {"steam64": "yes", "steam2": 0, "steam3": [1], "connected": {},
               "profile": null, "profile": 2.5, "extra": true}})");
    const Options o = load(false);
    EXPECT_TRUE(is_on(o.columns.steam64));
    EXPECT_FALSE(is_on(o.columns.steam2));
    EXPECT_TRUE(is_on(o.columns.steam3));
    EXPECT_FALSE(is_on(o.columns.connected));
    EXPECT_TRUE(is_on(o.columns.profile));  // a repeated key keeps its last value
    ASSERT_TRUE(save_options(o, file));
    EXPECT_EQ(read(file), on_disk(R"({
  "columns": {
    "steam64": "yes",
    "steam2": 0,
    "steam3": [
      1
    ],
    "connected": {},
    "profile": 2.5,
    "custom": []
  }
})"));
}

TEST_F(Settings, TruthValues) {
    for (const char* off : {"false", "null", "0", "0.0", "-0", "\"\"", "[]", "{}"}) {
        EXPECT_FALSE(is_on(json::parse(off))) << off;
    }
    for (const char* on : {"true", "1", "-1", "0.5", "\"no\"", "\" \"", "[0]", "{\"a\":0}"}) {
        EXPECT_TRUE(is_on(json::parse(on))) << on;
    }
}

TEST_F(Settings, CleanCustomKeepsOnlyUsableDefinitions) {
    const json custom = json::parse(R"([
        {"name": "A", "format": "${name}", "colour": "red"},
        {"name": "NoFormat"},
        {"format": "no name"},
        {"name": "", "format": "x"},
        "text",
        [1, 2],
        {"name": 5, "format": "x"},
        {"name": "B", "format": null},
        {"name": "C", "format": ""},
        {"name": "A", "format": "again"}
    ])");
    EXPECT_EQ(clean_custom(custom),
              (std::vector<CustomDef>{{"A", "${name}"}, {"C", ""}, {"A", "again"}}));
    EXPECT_TRUE(clean_custom(json::object({{"name", "A"}, {"format", ""}})).empty());
    EXPECT_TRUE(clean_custom(json("x")).empty());

    write(
        R"({"columns": {"steam64": true, "custom": [{"name": "N"}, {"name": "K", "format": "f", "z": 1}]}})");
    const Options o = load(false);
    EXPECT_EQ(o.columns.custom, (std::vector<CustomDef>{{"K", "f"}}));
}

TEST_F(Settings, TextIsEscapedAsAsciiAndReadsBack) {
    Options o{DEFAULT_COLUMNS};
    o.columns.custom.push_back({"Ünï 名前 🎮", "\"\\/\b\f\n\r\t\x01\x1f\x7f~ \u0080"});
    ASSERT_TRUE(save_options(o, file));
    const std::string text = read(file);
    EXPECT_NE(text.find(R"("name": "\u00dcn\u00ef \u540d\u524d \ud83c\udfae")"), std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("format": "\"\\/\b\f\n\r\t\u0001\u001f\u007f~ \u0080")"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.back(), '}');
    EXPECT_EQ(load(false), o);
}

TEST_F(Settings, SaveReplacesTheFileWhole) {
    write(std::string(10000, ' ') + "{}");
    Options o{DEFAULT_COLUMNS};
    o.columns.steam2 = true;
    ASSERT_TRUE(save_options(o, file));
    EXPECT_EQ(load(false), o);
    EXPECT_EQ(fs::directory_iterator(dir)->path(), file);  // no temporary file left behind

    // A folder that cannot be written leaves nothing and reports failure to the caller.
    EXPECT_FALSE(save_options(o, dir / "missing" / "lystrel.json"));
}

TEST_F(Settings, UnreadableFileIsKeptAside) {
    write("not json");
    load(true);
    ASSERT_TRUE(keep_unreadable(file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(read(dir / "lystrel.json.bak"), "not json");
}

TEST_F(Settings, AFolderInPlaceOfTheFileGivesTheDefaults) {
    fs::create_directory(file);
    EXPECT_EQ(load(false).columns, DEFAULT_COLUMNS);
}

}  // namespace
