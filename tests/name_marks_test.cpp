#include "name_marks.h"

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
    EXPECT_EQ(mark_names({p})[0].hidden, c.visible != c.name);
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
        HiddenCase{"only hidden characters", "\xE2\x80\x8B\xE2\x80\x8B", ""}));

std::vector<Player> players(const std::vector<std::pair<std::uint64_t, std::string>>& names) {
    std::vector<Player> out;
    for (const auto& [id, name] : names) {
        out.emplace_back(id, name, "[U:1:1]", "00:01");
    }
    return out;
}

TEST(NameMarks, SameNamesOnceHiddenCharactersAreGone) {
    const auto marks = mark_names(players({{412, "Alpha"},
                                           {7, "Alpha\xE2\x80\x8D"},
                                           {9, "Bravo"},
                                           {30,
                                            "\xE2\x80\x8B"
                                            "Alpha"},
                                           {31, "alpha"}}));
    EXPECT_EQ(
        marks,
        (std::vector<NameMark>{
            {false, {7, 30}}, {true, {412, 30}}, {false, {}}, {true, {412, 7}}, {false, {}}}));
    EXPECT_EQ(mark_text(marks[0]), "Marked: same name as #7, #30");
    EXPECT_EQ(mark_text(marks[1]), "Marked: hidden characters, same name as #412, #30");
    EXPECT_EQ(mark_text(NameMark{true, {}}), "Marked: hidden characters");
    EXPECT_FALSE(marks[2].marked());

    // Two players of exactly the same name are marked too: one of them copied the other.
    const auto twins = mark_names(players({{3, "Medic!"}, {5, "Medic!"}}));
    EXPECT_EQ(twins, (std::vector<NameMark>{{false, {5}}, {false, {3}}}));
}

}  // namespace
