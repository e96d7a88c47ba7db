#include "name_marks.h"

#include "lookalike.h"

#include <gtest/gtest.h>

namespace {

struct HiddenCase {
    const char* what;
    std::string name;
    std::string visible;  // the name without its hidden characters
};

void PrintTo(const HiddenCase& c, std::ostream* os) {
    *os << c.what;
}

class HiddenCharacters : public testing::TestWithParam<HiddenCase> {};

TEST_P(HiddenCharacters, AreTakenOut) {
    const HiddenCase& c = GetParam();
    EXPECT_EQ(without_hidden(c.name), c.visible);
    const Player p(1, c.name, "[U:1:1]", "00:01");
    EXPECT_EQ(NameMarks({p}).has_hidden(0), c.visible != c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Names, HiddenCharacters,
    testing::Values(
        HiddenCase{"plain", "Scout Main", "Scout Main"},
        HiddenCase{"letters and symbols of any script", "\xCE\xA3niper \xE2\x98\x82 \xD0\x90",
                   "\xCE\xA3niper \xE2\x98\x82 \xD0\x90"},
        HiddenCase{"zero-width space", "Alpha\xE2\x80\x8B", "Alpha"},
        HiddenCase{"zero-width non-joiner and joiner between letters",
                   "Al\xE2\x80\x8Cph\xE2\x80\x8D"
                   "a",
                   "Alpha"},
        HiddenCase{"right-to-left override",
                   "\xE2\x80\xAE"
                   "ahplA",
                   "ahplA"},
        HiddenCase{"bidi isolates and marks", "\xE2\x81\xA6x\xE2\x81\xA9\xE2\x80\x8Fy", "xy"},
        HiddenCase{"word joiner",
                   "A\xE2\x81\xA0"
                   "B",
                   "AB"},
        HiddenCase{"byte-order mark",
                   "\xEF\xBB\xBF"
                   "Bob",
                   "Bob"},
        HiddenCase{"soft hyphen",
                   "Bo\xC2\xAD"
                   "b",
                   "Bob"},
        HiddenCase{"tag characters", "Bob\xF3\xA0\x80\x81\xF3\xA0\x81\xBF", "Bob"},
        HiddenCase{"joiner inside an emoji sequence (family)",
                   "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
                   "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"},
        HiddenCase{"joiner after a skin tone and before an emoji",
                   "\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x92\xBB",
                   "\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x92\xBB"},
        HiddenCase{"joiner after a variation selector (heart on fire)",
                   "\xE2\x9D\xA4\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x94\xA5",
                   "\xE2\x9D\xA4\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x94\xA5"},
        HiddenCase{"joiner after an emoji but before a letter",
                   "\xF0\x9F\x94\xA5\xE2\x80\x8D"
                   "a",
                   "\xF0\x9F\x94\xA5"
                   "a"},
        HiddenCase{"joiner at the end, after an emoji", "Bob\xF0\x9F\x94\xA5\xE2\x80\x8D",
                   "Bob\xF0\x9F\x94\xA5"},
        HiddenCase{"only hidden characters", "\xE2\x80\x8B\xE2\x80\x8B", ""},
        // Characters that draw as nothing without being format characters.
        HiddenCase{"combining grapheme joiner", "Sco\xCD\x8Fut", "Scout"},
        HiddenCase{"Hangul choseong filler", "\xE1\x85\x9FScout", "Scout"},
        HiddenCase{"Hangul filler", "Scout\xE3\x85\xA4", "Scout"},
        HiddenCase{"Khmer inherent vowel", "Sc\xE1\x9E\xB4out", "Scout"},
        HiddenCase{"variation selector after a letter", "Sc\xEF\xB8\x8Fout", "Scout"},
        HiddenCase{"variation selector after an emoji", "Scout \xE2\x9D\xA4\xEF\xB8\x8F",
                   "Scout \xE2\x9D\xA4\xEF\xB8\x8F"},
        HiddenCase{"variation selector in a keycap", "Scout 1\xEF\xB8\x8F\xE2\x83\xA3",
                   "Scout 1\xEF\xB8\x8F\xE2\x83\xA3"},
        HiddenCase{"white space stays", "Scout ", "Scout "}));

std::vector<Player> players(const std::vector<std::pair<std::uint64_t, std::string>>& names) {
    std::vector<Player> out;
    for (const auto& [id, name] : names) {
        out.emplace_back(id, name, "[U:1:1]", "00:01");
    }
    return out;
}

TEST(NameMarks, SameNamesOnceHiddenCharactersAndOuterSpacesAreGone) {
    const auto listing = players({{412, "Scout"},
                                  {7, "Scout\xE2\x80\x8D"},
                                  {9, "Bravo"},
                                  {30,
                                   "\xE2\x80\x8B"
                                   "Scout"},
                                  {31, "scout"},
                                  {32, "Scout "},
                                  {33, "Sc out"}});
    const NameMarks marks(listing);
    EXPECT_EQ(marks.same_name(0), (std::vector<std::size_t>{0, 1, 3, 5}));
    EXPECT_EQ(marks.same_name(5), marks.same_name(0));
    for (const std::size_t row : {2, 4, 6}) {
        EXPECT_FALSE(marks.marked(row)) << row;
        EXPECT_EQ(marks.text(row, listing), "") << row;
    }
    EXPECT_EQ(marks.text(0, listing), "Name: same name as #7, #30, #32");
    EXPECT_EQ(marks.text(1, listing), "Name: hidden characters, same name as #412, #30, #32");
    EXPECT_EQ(marks.text(5, listing), "Name: same name as #412, #7, #30");

    // Two players of exactly the same name are marked too: one of them copied the other.
    const auto twins = players({{3, "Medic!"}, {5, "Medic!"}});
    EXPECT_EQ(NameMarks(twins).text(1, twins), "Name: same name as #3");
    EXPECT_EQ(NameMarks(players({{3, "Medic!\xE2\x80\x8B"}})).text(0, players({{3, ""}})),
              "Name: hidden characters");
}

TEST(NameMarks, AFewOfManyAreNamedAndTheRestCounted) {
    std::vector<std::pair<std::uint64_t, std::string>> names;
    for (std::uint64_t id = 1; id <= 20000; ++id) {
        names.emplace_back(id, "Scout");
    }
    const auto listing = players(names);
    const NameMarks marks(listing);
    EXPECT_EQ(marks.same_name(19999).size(), 20000u);
    EXPECT_EQ(marks.text(0, listing), "Name: same name as #2, #3, #4 and 19,996 more");
    EXPECT_EQ(marks.text(2, listing), "Name: same name as #1, #2, #4 and 19,996 more");
}

// Names that only look the same (Unicode's confusables) are marked as copies are, and said to
// look alike; names that are the same stay copies.
// A name longer than the game allows takes no skeleton (ICU's time on a crafted one grows out
// of proportion to it): such names are compared only as they are.
TEST(NameMarks, NamesLongerThanTheGameAllowsAreComparedAsTheyAre) {
    if (!skeleton("a")) {
        GTEST_SKIP() << "no ICU here: only exact copies are found";
    }
    std::string latin = "S";
    std::string cyrillic = "S";
    for (std::size_t i = 0; latin.size() <= LONGEST_NAME_LOOKED_AT; ++i) {
        latin += "c";
        cyrillic += "\xD1\x81";
    }
    const auto listing = players({{1, latin}, {2, cyrillic}, {3, latin}});
    const NameMarks marks(listing);
    EXPECT_EQ(marks.lookalikes(0), 0u);
    EXPECT_EQ(marks.lookalikes(1), 0u);
    EXPECT_EQ(marks.same_name(0).size(), 2u);
    // Of the game's length, they look alike.
    const auto short_ones = players({{1, latin.substr(0, 20)}, {2, cyrillic.substr(0, 39)}});
    EXPECT_EQ(NameMarks(short_ones).lookalikes(0), 1u);
}

TEST(NameMarks, LookalikeNames) {
    if (!skeleton("a")) {
        GTEST_SKIP() << "no ICU here: only exact copies are found";
    }
    const auto listing = players({{412, "Scout"},
                                  {7,
                                   "S\xD1\x81"
                                   "out"},  // a Cyrillic "с"
                                  {9, "Engineer Gaming"},
                                  {10, "Engineer Gaming"},
                                  {11, "Engineer Gaming "},
                                  {20, "\xE2\x84\xAAit"},  // a Kelvin sign
                                  {21, "Kit"},
                                  {22, "kit"},
                                  {30, "Sniper"}});
    const NameMarks marks(listing);
    const std::pair<std::size_t, const char*> texts[] = {{0, "Name: looks like #7's name"},
                                                         {1, "Name: looks like #412's name"},
                                                         {2, "Name: same name as #10, #11"},
                                                         {4, "Name: same name as #9, #10"},
                                                         {5, "Name: looks like #21's name"},
                                                         {6, "Name: looks like #20's name"},
                                                         {7, ""},
                                                         {8, ""}};
    for (const auto& [row, text] : texts) {
        EXPECT_EQ(marks.text(row, listing), text) << row;
        EXPECT_EQ(marks.marked(row), *text != '\0') << row;
    }
    EXPECT_EQ(marks.same_name(1), std::vector<std::size_t>{});
    EXPECT_EQ(lookalike_key(" S\xD1\x81o\xE2\x80\x8But "), skeleton("Scout"));

    // Copies and lookalikes of one name, a few named and the rest counted.
    const auto crowd = players({{1, "Scout"},
                                {2, "Scout"},
                                {3, "Scout"},
                                {4, "Scout"},
                                {5, "Scout"},
                                {6,
                                 "S\xD1\x81"
                                 "out"},
                                {8,
                                 "S\xD1\x81"
                                 "out\xE2\x80\x8B"}});
    const NameMarks many(crowd);
    EXPECT_EQ(many.lookalikes(6), 5u);
    EXPECT_EQ(many.text(0, crowd),
              "Name: same name as #2, #3, #4 and 1 more, looks like the "
              "names of #6, #8");
    EXPECT_EQ(many.text(6, crowd),
              "Name: hidden characters, same name as #6, looks like the "
              "names of #1, #2, #3 and 2 more");
}

}  // namespace
