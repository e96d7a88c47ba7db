/*
 * Runs small invented listings through the name marking and compares each row's mark with its
 * expected text. Names pass through two stages: hidden characters and outer spaces are taken out
 * and equal results count as copies, then skeletons are compared so that different letters of one
 * shape count as lookalikes. Rows are addressed by their place in the listing, while the expected
 * texts name user ids, so the two numbers seldom agree. The lookalike tests skip themselves where
 * no skeleton can be made.
 */
#include "name_marks.h"

#include "lookalike.h"

#include <gtest/gtest.h>

namespace {

// Why a row is marked, as its codes and arguments, a user id written "#412" for short.
std::string told(const Message& m) {
    // A message to_string writes with UserIdTag("412") comes out with #412 in its place, and the
    // rest is left as it was.
    std::string s = to_string(m);
    const std::string tag = "UserIdTag(\"";
    // The next search may start at the same place, because the replacement begins with # and holds
    // no tag. The loop therefore ends once every tag is rewritten.
    for (std::size_t at = s.find(tag); at != std::string::npos; at = s.find(tag, at)) {
        // This relies on every tag being closed by a quote and a bracket, since the replaced
        // length is counted from where they are found.
        const std::size_t end = s.find("\")", at);
        // The 2 covers the closing quote and bracket. For UserIdTag("412") the tag is 11
        // characters and the id 3, so 16 characters become 4.
        s.replace(at, end + 2 - at, "#" + s.substr(at + tag.size(), end - at - tag.size()));
    }
    return s;
}

struct HiddenCase {
    const char* what;
    std::string name;
    std::string visible;  // the name without its hidden characters
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HiddenCase. A failing case is then reported by its description instead of a dump of bytes.
void PrintTo(const HiddenCase& c, std::ostream* os) {
    *os << c.what;
}

class HiddenCharacters : public testing::TestWithParam<HiddenCase> {};

// Each case checks two things: the exact text that remains, and that the row is flagged exactly
// when something was taken out. A case whose two names are equal therefore also guards against
// false alarms.
TEST_P(HiddenCharacters, AreTakenOut) {
    const HiddenCase& c = GetParam();
    EXPECT_EQ(without_hidden(c.name), c.visible);
    const Player p(1, c.name, "[U:1:1]", "00:01");
    EXPECT_EQ(NameMarks({p}).has_hidden(0), c.visible != c.name);
}

// Some literals are split in two because a hex escape swallows every hex digit after it: "\x8D"
// followed directly by "a" would be read as one escape. Letters such as y or S are no hex digits
// and need no split. A joiner stays only between emoji, and a variation selector only after an
// emoji or in a keycap; elsewhere both are taken out.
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

// Row i of the result is entry i of the argument, which the tests rely on when they ask for a row
// by number.
std::vector<Player> players(const std::vector<std::pair<std::uint64_t, std::string>>& names) {
    std::vector<Player> out;
    for (const auto& [id, name] : names) {
        // All rows share one Steam ID and one connected time, so names and user ids are the only
        // differences between them.
        out.emplace_back(id, name, "[U:1:1]", "00:01");
    }
    return out;
}

// Rows 0, 1, 3 and 5 all come down to "Scout". Row 4 differs in case and row 6 has a space inside,
// and neither difference is smoothed away.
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
    // The group is given as row numbers in ascending order and includes the row asked about. Every
    // member gets the same group, as the next check shows with row 5.
    EXPECT_EQ(marks.same_name(0), (std::vector<std::size_t>{0, 1, 3, 5}));
    EXPECT_EQ(marks.same_name(5), marks.same_name(0));
    // An unmarked row has to give an empty message too, since marked and text are separate calls
    // that must agree.
    for (const std::size_t row : {2, 4, 6}) {
        EXPECT_FALSE(marks.marked(row)) << row;
        EXPECT_EQ(marks.text(row, listing), Message()) << row;
    }
    // The text leaves out the row it is for: the group has four rows, so three ids are named.
    EXPECT_EQ(told(marks.text(0, listing)), "NameMarked(NameSameAs(ThreeItems(#7, #30, #32)))");
    EXPECT_EQ(told(marks.text(1, listing)),
              "NameMarked(TwoItems(NameHidden, NameSameAs(ThreeItems(#412, #30, #32))))");
    // The trailing space of row 5 is trimmed for the comparison but is no hidden character, so
    // NameHidden is absent here, unlike in row 1.
    EXPECT_EQ(told(marks.text(5, listing)), "NameMarked(NameSameAs(ThreeItems(#412, #7, #30)))");

    // Two players of exactly the same name are marked too: one of them copied the other.
    const auto twins = players({{3, "Medic!"}, {5, "Medic!"}});
    EXPECT_EQ(told(NameMarks(twins).text(1, twins)), "NameMarked(NameSameAs(#3))");
    // A hidden character is enough for a mark even when no other row has the name.
    EXPECT_EQ(NameMarks(players({{3, "Medic!\xE2\x80\x8B"}})).text(0, players({{3, ""}})),
              Message(Code::NameMarked, {Message(Code::NameHidden)}));
}

TEST(NameMarks, AFewOfManyAreNamedAndTheRestCounted) {
    std::vector<std::pair<std::uint64_t, std::string>> names;
    // Ids start at 1 and rows at 0, so row n holds id n + 1.
    for (std::uint64_t id = 1; id <= 20000; ++id) {
        names.emplace_back(id, "Scout");
    }
    const auto listing = players(names);
    const NameMarks marks(listing);
    EXPECT_EQ(marks.same_name(19999).size(), 20000u);
    // Of the 20,000 rows, 19,999 are others; three are named, which leaves 19,996 to count.
    EXPECT_EQ(told(marks.text(0, listing)),
              "NameMarked(NameSameAs(ItemsAndMore(ThreeItems(#2, #3, #4), 19996)))");
    // Row 2 is id 3, so the named ones step over it to #4 and the count left stays the same.
    EXPECT_EQ(told(marks.text(2, listing)),
              "NameMarked(NameSameAs(ItemsAndMore(ThreeItems(#1, #2, #4), 19996)))");
}

// Names that only look the same (Unicode's confusables) are marked as copies are, and said to
// look alike; names that are the same stay copies.
// A name longer than the game allows takes no skeleton (ICU's time on a crafted one grows out
// of proportion to it): such names are compared only as they are.
TEST(NameMarks, NamesLongerThanTheGameAllowsAreComparedAsTheyAre) {
    // An empty result for a plain letter means that skeletons are unavailable, and then no
    // lookalike can be expected.
    if (!skeleton("a")) {
        GTEST_SKIP() << "no ICU here: only exact copies are found";
    }
    std::string latin = "S";
    std::string cyrillic = "S";
    // Each pass adds one byte to the Latin name and two to the Cyrillic one. The loop is bounded
    // by the shorter name, so both end up over the limit.
    for (std::size_t i = 0; latin.size() <= LONGEST_NAME_LOOKED_AT; ++i) {
        latin += "c";
        cyrillic += "\xD1\x81";
    }
    const auto listing = players({{1, latin}, {2, cyrillic}, {3, latin}});
    const NameMarks marks(listing);
    // Rows 0 and 1 would look alike if skeletons were taken, so zero shows that the limit holds.
    // Rows 0 and 2 are still found as exact copies.
    EXPECT_EQ(marks.lookalikes(0), 0u);
    EXPECT_EQ(marks.lookalikes(1), 0u);
    EXPECT_EQ(marks.same_name(0).size(), 2u);
    // Of the game's length, they look alike.
    const auto short_ones = players({{1, latin.substr(0, 20)}, {2, cyrillic.substr(0, 39)}});
    // Both cuts keep S and 19 letters: 1 + 19 bytes in Latin and 1 + 2 * 19 = 39 in Cyrillic. An
    // even cut would split a two-byte letter.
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
    // The second argument of NameLooksLike is the number of lookalikes in all, not of those left
    // unnamed. "None" is how an empty message is written. Row 7 stays unmarked because "kit" and
    // "Kit" differ in case, which a skeleton keeps.
    const std::pair<std::size_t, const char*> texts[] = {
        {0, "NameMarked(NameLooksLike(#7, 1))"},
        {1, "NameMarked(NameLooksLike(#412, 1))"},
        {2, "NameMarked(NameSameAs(TwoItems(#10, #11)))"},
        {4, "NameMarked(NameSameAs(TwoItems(#9, #10)))"},
        {5, "NameMarked(NameLooksLike(#21, 1))"},
        {6, "NameMarked(NameLooksLike(#20, 1))"},
        {7, "None"},
        {8, "None"}};
    for (const auto& [row, text] : texts) {
        EXPECT_EQ(told(marks.text(row, listing)), text) << row;
        EXPECT_EQ(marks.marked(row), std::string(text) != "None") << row;
    }
    // A row without an exact copy gets an empty group, not a group of itself alone.
    EXPECT_EQ(marks.same_name(1), std::vector<std::size_t>{});
    // The key is made after cleaning: outer spaces and the zero-width space go first, then the
    // Cyrillic letter is folded, so it equals the skeleton of the plain name.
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
    // Row 6 is id 8. Its lookalikes are the five Latin rows; id 6 has the same letters once the
    // hidden character is gone and counts as a copy.
    EXPECT_EQ(many.lookalikes(6), 5u);
    EXPECT_EQ(told(many.text(0, crowd)),
              "NameMarked(TwoItems(NameSameAs(ItemsAndMore(ThreeItems(#2, #3, #4), 1)), "
              "NameLooksLike(TwoItems(#6, #8), 2)))");
    // The reasons come in a fixed order: hidden, same, alike. Three of the five lookalikes are
    // named, so the inner count is 2 while the outer one stays 5.
    EXPECT_EQ(told(many.text(6, crowd)),
              "NameMarked(ThreeItems(NameHidden, NameSameAs(#6), "
              "NameLooksLike(ItemsAndMore(ThreeItems(#1, #2, #3), 2), 5)))");
}

}  // namespace
