/*
 * Checks how column options are loaded from a JSON settings file, changed, rendered as text and
 * saved, and how they become the list of table columns. The first tests share a fixture with one
 * settings file in a folder: they write raw bytes there, load them, and compare the resulting
 * options or the bytes saved back. Loading yields options even for bad input, plus a flag saying
 * whether the file was unreadable, so both are checked. The last test is table-driven and needs no
 * file: each row's options are built, registered and read back column by column.
 */
#include "option.h"

#include <gtest/gtest.h>

#include "default_settings.h"
#include "files.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using namespace option;

// Results follow the order of OPTIONAL_COLUMNS: steam64, steam2, steam3, connected, profile. The
// bare indices used in the tests below count the same way, so 1 means steam2.
std::vector<bool> shown(const ColumnOptions& columns) {
    std::vector<bool> out;
    for (std::size_t i = 0; i < OPTIONAL_COLUMNS.size(); ++i) {
        out.push_back(columns.is_shown(i));
    }
    return out;
}

class Settings : public files::Folder {
  protected:
    // The namespace prefix is required: an unqualified write would find this member and not the
    // free function.
    void write(const std::string& text) const { files::write(file, text); }
    static std::string read(const fs::path& p) { return files::read(p); }
    // Each caller must say whether the file should count as unreadable. EXPECT is used because the
    // ASSERT macros need a function returning void; on a mismatch the test fails but still gets
    // the options.
    Options load(bool expect_unreadable) const {
        Loaded loaded = load_options(file);
        EXPECT_EQ(loaded.unreadable, expect_unreadable);
        return loaded.options;
    }
};

// A missing file is an ordinary state and not an unreadable one.
TEST_F(Settings, NoFileGivesDefaultsAndSavesTheDefaultText) {
    const Options o = load(false);
    EXPECT_EQ(o.columns, DEFAULT_COLUMNS);
    ASSERT_TRUE(save_options(o, file));
    EXPECT_EQ(read(file), files::on_disk(DEFAULT_TEXT));
    EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel.json"});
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
    // The first two rows are valid JSON without a top-level "columns", so the defaults apply and
    // nothing is reported. The rest must be reported. Several turn on steam2, which is off by
    // default, so a value taken from a rejected file would show up as a difference.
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
             {"a NUL byte and more after the value",
              std::string(R"({"columns": {"steam2": true}})") + '\0' + " more", true},
             {"larger than the cap",
              R"({"columns": {"steam2": true}})" + std::string(MAX_FILE_SIZE, ' '), true},
             {"NaN", R"({"columns": {"steam2": NaN}})", true},
             {"top level array", R"([{"columns": {}}])", true},
             {"columns is no object", R"({"columns": [true]})", true},
         }) {
        write(c.text);
        // Calls load_options directly so that a failure can name its row.
        const Loaded loaded = load_options(file);
        EXPECT_EQ(loaded.options.columns, DEFAULT_COLUMNS) << c.what;
        EXPECT_EQ(loaded.unreadable, c.unreadable) << c.what;
    }
}

// An empty "columns" differs from an absent one: steam64 and profile are on by default, yet here
// they are off. Saving then writes out every flag explicitly.
TEST_F(Settings, EmptyColumnsTurnsEveryFlagOff) {
    write(R"({"columns": {}})");
    const Options o = load(false);
    ASSERT_TRUE(save_options(o, file));
    EXPECT_EQ(read(file), files::on_disk(R"({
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

// A flag keeps whatever JSON value the file held, and only its truth decides whether the column
// shows: "yes", [1] and 2.5 are on, 0 and {} are off. Saving writes those values back unchanged
// but drops the unknown "extra".
TEST_F(Settings, FlagsKeepTheirJsonValues) {
    write(R"({"columns": {"steam64": "yes", "steam2": 0, "steam3": [1], "connected": {},
               "profile": null, "profile": 2.5, "extra": true}})");
    const Options o = load(false);
    // A repeated key keeps its last value.
    EXPECT_EQ(shown(o.columns), (std::vector<bool>{true, false, true, false, true}));
    ASSERT_TRUE(save_options(o, file));
    EXPECT_EQ(read(file), files::on_disk(R"({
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

TEST_F(Settings, FlagsTheUserChangesBecomeBooleans) {
    // None of these values is a boolean, so the booleans expected below can only come from show.
    write(R"({"columns": {"steam64": "yes", "steam2": 0, "steam3": "on"}})");
    Options o = load(false);
    o.show(0, false);
    o.show(1, true);
    // Hidden and shown again, as the user chose it: a boolean too.
    o.show(2, false);
    o.show(2, true);
    EXPECT_NE(options_text(o).find(R"("steam64": false,
    "steam2": true,
    "steam3": true,)"),
              std::string::npos)
        << options_text(o);
}

TEST_F(Settings, TruthValues) {
    // Zero in any spelling, null and empty strings, arrays or objects count as off.
    for (const char* off : {"false", "null", "0", "0.0", "-0", "\"\"", "[]", "{}"}) {
        write(std::string(R"({"columns": {"steam2": )") + off + "}}");
        EXPECT_FALSE(load(false).columns.is_shown(1)) << off;
    }
    // Only emptiness matters for strings and containers, not their content, so "no", a single
    // space and [0] all turn the column on.
    for (const char* on : {"true", "1", "-1", "0.5", "\"no\"", "\" \"", "[0]", "{\"a\":0}"}) {
        write(std::string(R"({"columns": {"steam2": )") + on + "}}");
        EXPECT_TRUE(load(false).columns.is_shown(1)) << on;
    }
}

// An entry needs a non-empty string name and a string format, which may be empty. Others are
// skipped without making the file unreadable. Kept entries stay in file order, and the two named
// "A" are not merged.
TEST_F(Settings, OnlyUsableCustomDefinitionsAreKept) {
    write(R"({"columns": {"custom": [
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
    ]}})");
    EXPECT_EQ(load(false).columns.custom,
              (std::vector<CustomDef>{{"A", "${name}"}, {"C", ""}, {"A", "again"}}));
    // A "custom" that is not an array gives an empty list, again without an unreadable report.
    for (const char* custom : {R"({"name": "A", "format": ""})", R"("x")"}) {
        write(std::string(R"({"columns": {"custom": )") + custom + "}}");
        EXPECT_TRUE(load(false).columns.custom.empty()) << custom;
    }
}

TEST_F(Settings, TextIsEscapedAsAsciiAndReadsBack) {
    Options o{DEFAULT_COLUMNS};
    o.columns.custom.push_back({"Ünï 名前 🎮", "\"\\/\b\f\n\r\t\x01\x1f\x7f~ \u0080"});
    ASSERT_TRUE(save_options(o, file));
    const std::string text = read(file);
    EXPECT_NE(text.find(R"("name": "\u00dcn\u00ef \u540d\u524d \ud83c\udfae")"), std::string::npos)
        << text;
    // The slash and the tilde stay plain, while 0x7f is escaped although JSON does not demand it.
    EXPECT_NE(text.find(R"("format": "\"\\/\b\f\n\r\t\u0001\u001f\u007f~ \u0080")"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.back(), '}');
    EXPECT_EQ(load(false), o);
}

TEST_F(Settings, SaveReplacesTheFileWhole) {
    // The old content is far longer than the new text, so overwriting without truncating would
    // leave a tail behind.
    write(std::string(10000, ' ') + "{}");
    Options o{DEFAULT_COLUMNS};
    // Turns steam2 on, so the reloaded options differ from the defaults that the old "{}" would
    // give.
    o.columns.toggle(1);
    ASSERT_TRUE(save_options(o, file));
    EXPECT_EQ(load(false), o);
    EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel.json"});  // nothing left beside

    // A save into a folder that is not there reports failure to the caller, and leaves
    // nothing: no folder made for it, no file beside the settings, which stay as they were.
    const std::string before = read(file);
    const Outcome failed = save_options(Options{DEFAULT_COLUMNS}, dir / "missing" / "lystrel.json");
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.why, Message(Code::NoSuchFolder, {(dir / "missing").u8string()}));
    EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel.json"});
    EXPECT_EQ(read(file), before);
}

TEST_F(Settings, UnreadableFileIsKeptAside) {
    write("not json");
    load(true);
    // The backup moves the file: the original path is gone and the bytes sit under the added .bak
    // suffix.
    ASSERT_TRUE(safe_file::back_up(file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(read(dir / "lystrel.json.bak"), "not json");
}

TEST_F(Settings, DeepNestingIsUnreadable) {
    auto nested = [](std::size_t levels) {
        return R"({"columns": {"steam2": true, "steam64": )" + std::string(levels, '[') +
               std::string(levels, ']') + "}}";
    };
    // The flag's arrays start at the third level: 14 of them reach the limit of 16, 15 pass it.
    write(nested(14));
    const Options o = load(false);
    EXPECT_TRUE(o.columns.is_shown(0));
    const std::string text = options_text(o);
    EXPECT_EQ(std::count(text.begin(), text.end(), '['), 14 + 1);  // and "custom": []
    // 15 is the first count past the limit. The huge ones must come back as unreadable too, not
    // exhaust the stack.
    for (const std::size_t levels : {15u, 100000u, 2000000u}) {
        write(nested(levels));
        EXPECT_EQ(load(true).columns, DEFAULT_COLUMNS) << levels;
    }
}

TEST_F(Settings, WhatLoadsSavesToAFileThatLoadsAgain) {
    // The worst case for indentation: a flag full of short values at the deepest level allowed.
    auto zeros = [](int count) {
        // The outer object, "columns" and 13 arrays put the zeros inside 15 containers. The first
        // zero is written here, so the loop starts at 1.
        std::string s = R"({"columns": {"steam64": )" + std::string(13, '[') + "0";
        for (int i = 1; i < count; ++i) {
            s += ",0";
        }
        return s + std::string(13, ']') + "}}";
    };
    const std::string text = zeros(20000);
    write(text);
    const Options o = load(false);
    ASSERT_TRUE(save_options(o, file));
    // Each further zero takes 2 bytes here, ",0", but 33 when saved: 30 spaces of indentation, the
    // digit, a comma and a line break, or 34 with a two-byte break. That is at most 17 times the
    // size, so 18 leaves room for the rest.
    EXPECT_LE(read(file).size(), 18 * text.size());
    EXPECT_EQ(load(false), o);

    // Twice as many would be saved larger than the cap: unreadable, though small itself.
    write(zeros(40000));
    EXPECT_EQ(load(true), Options{DEFAULT_COLUMNS});
}

TEST_F(Settings, AFileUpToTheCapIsRead) {
    const std::string text = R"({"columns": {"steam2": false, "steam2": true}})";
    // Pads to exactly MAX_FILE_SIZE, so the limit itself is still accepted.
    write(text + std::string(MAX_FILE_SIZE - text.size(), ' '));
    // A repeated key keeps its last value.
    EXPECT_TRUE(load(false).columns.is_shown(1));
}

// A folder at the settings path is treated like a missing file, not like an unreadable one.
TEST_F(Settings, AFolderInPlaceOfTheFileGivesTheDefaults) {
    fs::create_directory(file);
    EXPECT_EQ(load(false).columns, DEFAULT_COLUMNS);
}

}  // namespace

namespace {

// The vectors headers, custom_idx and link run in parallel, one entry per resulting column,
// including UserID and Name, which are present whatever the flags. An index of -1 marks a built-in
// column; otherwise it is the position in custom.
struct ColumnsCase {
    const char* what;
    std::vector<bool> shown;  // per optional column, in their order
    std::vector<CustomDef> custom;
    std::vector<std::string> headers;
    std::vector<int> custom_idx;
    std::vector<bool> link;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ColumnsCase. It makes failures show the label.
void PrintTo(const ColumnsCase& c, std::ostream* os) {
    *os << c.what;
}

class OptionsToColumns : public testing::TestWithParam<ColumnsCase> {};

TEST_P(OptionsToColumns, BuildsTheColumnSet) {
    const ColumnsCase& c = GetParam();
    ColumnOptions options;
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
        // Toggling only the flags that differ reaches the wanted state whatever a new
        // ColumnOptions starts with.
        if (options.is_shown(i) != c.shown[i]) {
            options.toggle(i);
        }
    }
    options.custom = c.custom;
    ColumnManager columns;
    columns.register_columns(make_columns(options));
    std::vector<std::string> headers;
    std::vector<int> idx;
    std::vector<bool> link;
    for (std::size_t i = 0; i < columns.count(); ++i) {
        headers.push_back(columns.column(i).name);
        idx.push_back(columns.custom_idx(i));
        link.push_back(columns.is_link(i));
    }
    // Comparing whole vectors also catches a missing or extra column.
    EXPECT_EQ(headers, c.headers);
    EXPECT_EQ(idx, c.custom_idx);
    EXPECT_EQ(link, c.link);
}

// In the last row the two "Dup" columns can be told apart only by their indices 0 and 1. A custom
// column is a link when its format is a web address, as the first one's is; "${name}" and an empty
// format are not.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsToColumns,
    testing::Values(ColumnsCase{"defaults",
                                {true, false, false, false, true},
                                {},
                                {"UserID", "Name", "Steam64", "Profile"},
                                {-1, -1, -1, -1},
                                {false, false, false, true}},
                    ColumnsCase{"none",
                                {false, false, false, false, false},
                                {},
                                {"UserID", "Name"},
                                {-1, -1},
                                {false, false}},
                    ColumnsCase{
                        "all, in the fixed order",
                        {true, true, true, true, true},
                        {},
                        {"UserID", "Name", "Steam64", "Steam2", "Steam3", "Connected", "Profile"},
                        {-1, -1, -1, -1, -1, -1, -1},
                        {false, false, false, false, false, false, true}},
                    ColumnsCase{"custom columns last, in list order, same names apart",
                                {false, false, true, false, false},
                                {{"Dup", "https://x/${steam64}"}, {"Dup", "${name}"}, {"Who", ""}},
                                {"UserID", "Name", "Steam3", "Dup", "Dup", "Who"},
                                {-1, -1, -1, 0, 1, 2},
                                {false, false, false, true, false, false}}));

}  // namespace
