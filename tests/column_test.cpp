/*
 * Checks how a player is turned into a row of cells and how a link is made ready to open. The
 * column tests hand a list of columns to a fresh ColumnManager and read it back by position, so
 * the order of registration decides the index at which a header, a cell or a flag is found. Custom
 * formats are tried one at a time in a manager with a single column; the built-in columns are
 * tried together with two custom ones. The URL cases stand apart: launchable_url takes a string
 * and returns one, with no manager involved.
 */
#include "column.h"

#include <gtest/gtest.h>

namespace {

// `expected` is the text of the whole cell. `link` is what is_link must say of the column, which
// follows from the format and not from the text a particular player gives.
struct FormatCase {
    std::string fmt;
    std::string player_name;
    std::string expected;
    bool link;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << '"' << c.fmt << '"';
}

class CustomFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(CustomFormat, FillsPlaceholdersAndClassifiesLinks) {
    const FormatCase& c = GetParam();
    // The account number 111111111 is odd, so its Steam2 form is STEAM_1:1 with (111111111 - 1) /
    // 2 = 55555555, and its 64-bit form is 76561197960265728 + 111111111 = 76561198071376839.
    const Player player(5, c.player_name, "[U:1:111111111]", "1:00");
    ColumnManager columns;
    std::vector<std::unique_ptr<Column>> add;
    add.push_back(std::make_unique<CustomColumn>(0, "Mine", c.fmt));
    columns.register_columns(std::move(add));
    EXPECT_EQ(columns.get_item(player), Row{c.expected});
    EXPECT_EQ(columns.is_link(0), c.link);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, CustomFormat,
    testing::Values(FormatCase{"${name} (${userid})", "Bob", "Bob (5)", false},
                    FormatCase{"https://steamcommunity.com/profiles/${steam64}", "Bob",
                               "https://steamcommunity.com/profiles/76561198071376839", true},
                    FormatCase{"http://example.com/?q=${name}", "a b&c/%",
                               "http://example.com/?q=a b&c/%", true},
                    FormatCase{"HTTPS://steamcommunity.com/profiles/${steam64}", "Bob",
                               "HTTPS://steamcommunity.com/profiles/76561198071376839", false},
                    FormatCase{" https://x", "Bob", " https://x", false},
                    FormatCase{"", "Bob", "", false},
                    FormatCase{"${ping} ${NAME} $name {name} ${name", "Bob",
                               "${ping} ${NAME} $name {name} ${name", false},
                    FormatCase{"${steam2} ${steam3} ${steam64}", "Bob",
                               "STEAM_1:1:55555555 [U:1:111111111] 76561198071376839", false},
                    // Later steps fill placeholders that a name brings in; earlier ones do not.
                    FormatCase{"${name}", "${steam3} ${userid} ${name}",
                               "[U:1:111111111] ${userid} ${name}", false},
                    FormatCase{"${name}${name}", "${name}", "${name}${name}", false},
                    // The link test is made once, on the sample player, not on real names.
                    FormatCase{"${name}", "https://example.com", "https://example.com", false}));

// The tests below rely on this order: the profile is at index 6 and the custom columns are at 7
// and 8. The two custom ones share a name on purpose, so only their own numbers, 0 and 1, tell
// them apart. The list is built with push_back because an initializer list would have to copy the
// unique_ptrs.
std::vector<std::unique_ptr<Column>> all_columns() {
    std::vector<std::unique_ptr<Column>> c;
    c.push_back(std::make_unique<ColumnUserID>());
    c.push_back(std::make_unique<ColumnName>());
    c.push_back(std::make_unique<ColumnSteam64>());
    c.push_back(std::make_unique<ColumnSteam2>());
    c.push_back(std::make_unique<ColumnSteam3>());
    c.push_back(std::make_unique<ColumnConnected>());
    c.push_back(std::make_unique<ColumnProfile>());
    c.push_back(std::make_unique<CustomColumn>(0, "Same", "${userid}"));
    c.push_back(std::make_unique<CustomColumn>(1, "Same", "https://x/${steam64}"));
    return c;
}

TEST(ColumnManager, RendersRowsAndMasksLinks) {
    ColumnManager columns;
    columns.register_columns(all_columns());
    ASSERT_EQ(columns.count(), 9u);

    std::vector<std::string> headers;
    for (std::size_t i = 0; i < columns.count(); ++i) {
        headers.push_back(columns.column(i).name);
    }
    EXPECT_EQ(headers, (std::vector<std::string>{"UserID", "Name", "Steam64", "Steam2", "Steam3",
                                                 "Connected", "Profile", "Same", "Same"}));

    const Player alpha(2, "Alpha", "[U:1:111111111]", "05:32");
    const Row full = columns.get_item(alpha);
    EXPECT_EQ(full, (Row{"2", "Alpha", "76561198071376839", "STEAM_1:1:55555555", "[U:1:111111111]",
                         "05:32", "https://steamcommunity.com/profiles/76561198071376839", "2",
                         "https://x/76561198071376839"}));
    // Masking keeps the number and order of the cells; only those of link columns, here 6 and 8,
    // become "[Link]".
    EXPECT_EQ(columns.filter_link_items(full),
              (std::vector<std::string>{"2", "Alpha", "76561198071376839", "STEAM_1:1:55555555",
                                        "[U:1:111111111]", "05:32", "[Link]", "2", "[Link]"}));

    // The zero identifier has no profile, yet its cell is still shown as a link.
    const Player nobody(3, "Nobody", "STEAM_ID_PENDING", "");
    // An identifier that is still pending reads as the zero one, which gives the cells "0" and
    // "[I:0:0]". The profile cell is empty instead of holding an address. Masking goes by the kind
    // of column and not by the cell, so it covers the empty cell too.
    const Row none = columns.get_item(nobody);
    EXPECT_EQ(none[6], std::nullopt);
    EXPECT_EQ(none[2], "0");
    EXPECT_EQ(none[4], "[I:0:0]");
    EXPECT_EQ(columns.filter_link_items(none)[6], "[Link]");
}

TEST(ColumnManager, TellsColumnKinds) {
    ColumnManager columns;
    columns.register_columns(all_columns());
    const std::vector<bool> link{false, false, false, false, false, false, true, false, true};
    // -1 marks a built-in column. A custom one gives the number it was constructed with, not its
    // position: the column at index 7 answers 0.
    const std::vector<int> idx{-1, -1, -1, -1, -1, -1, -1, 0, 1};
    for (std::size_t i = 0; i < columns.count(); ++i) {
        EXPECT_EQ(columns.is_link(i), link[i]) << i;
        EXPECT_EQ(columns.custom_idx(i), idx[i]) << i;
        EXPECT_EQ(columns.is_custom(i), idx[i] >= 0) << i;
    }

    // Index 0 was the user ID, which is no link. After clearing and registering a profile column
    // it must be one, so a flag left over from the first list would show here.
    columns.clear();
    EXPECT_EQ(columns.count(), 0u);
    std::vector<std::unique_ptr<Column>> one;
    one.push_back(std::make_unique<ColumnProfile>());
    columns.register_columns(std::move(one));
    EXPECT_EQ(columns.count(), 1u);
    EXPECT_TRUE(columns.is_link(0));
}

}  // namespace

namespace {

// `what` labels the case in failure messages, since the URLs themselves may hold control
// characters or a null byte.
struct UrlCase {
    const char* what;
    std::string url;
    std::string launched;
};

void PrintTo(const UrlCase& c, std::ostream* os) {
    *os << c.what;
}

class LaunchableUrl : public testing::TestWithParam<UrlCase> {};

TEST_P(LaunchableUrl, EncodesWhatMayNotStandInAUrl) {
    EXPECT_EQ(launchable_url(GetParam().url), GetParam().launched);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, LaunchableUrl,
    testing::Values(
        UrlCase{"profile", "https://steamcommunity.com/profiles/76561198071376839",
                "https://steamcommunity.com/profiles/76561198071376839"},
        UrlCase{"reserved and unreserved characters stay",
                "https://a.b/p_a-t.h~/;x=1?q=a&b=c+d,e:f@g!$'()*#frag[0]",
                "https://a.b/p_a-t.h~/;x=1?q=a&b=c+d,e:f@g!$'()*#frag[0]"},
        UrlCase{"a quote cannot end a command-line argument", "https://x/?q=x\" --some-flag",
                "https://x/?q=x%22%20--some-flag"},
        UrlCase{"the other characters URLs forbid", "https://x/<>\\^`{|}",
                "https://x/%3C%3E%5C%5E%60%7B%7C%7D"},
        UrlCase{"controls and DEL", std::string("https://x/\t\r\n\x01\x7f", 15),
                "https://x/%09%0D%0A%01%7F"},
        UrlCase{"a null byte", std::string("https://x/a\0b", 13), "https://x/a%00b"},
        UrlCase{"non-ASCII as UTF-8 bytes", "https://x/?q=\xC3\xA9\xE2\x98\x82\xF0\x9F\x8E\xAE",
                "https://x/?q=%C3%A9%E2%98%82%F0%9F%8E%AE"},
        UrlCase{"existing escapes stay", "https://x/a%20b%2fc%C3%A9", "https://x/a%20b%2fc%C3%A9"},
        UrlCase{"a % that starts no escape", "https://x/100%_%g1%4", "https://x/100%25_%25g1%254"},
        UrlCase{"a % at the end", "https://x/%", "https://x/%25"}, UrlCase{"empty", "", ""}));

}  // namespace
