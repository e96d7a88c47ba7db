#include "icu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Full case folding: letters of every script, those that fold to more than one, the sigmas, and
// letters beyond the first 65,536, whose UTF-16 takes two units.
TEST(Icu, FoldsCaseFully) {
    if (!icu_fold_case("a")) {
        GTEST_SKIP() << "no ICU here";
    }
    struct Case {
        const char* text;
        const char* folded;
    };
    for (const Case& c : std::vector<Case>{
             {"", ""},
             {"Scout Main", "scout main"},
             {"Straße", "strasse"},
             {"ẞ", "ss"},
             {"Oﬀ", "off"},  // a ligature
             {"ΟΣ ος", "οσ οσ"},
             {"Άρης", "άρησ"},
             {"İZ", "i\xCC\x87z"},  // İ: an i and a dot above it
             {"ԱՐԱՄ", "արամ"},
             {"ꭰᎡ", "ᎠᎡ"},  // Cherokee folds to the capitals, which came first
             {"ᲛᲐ", "მა"},  // Georgian
             {"ＡＢ", "ａｂ"},
             {"\u212Ait", "kit"},  // a Kelvin sign
             {"ŉ", "ʼn"},
             {"𐐀𐐁", "𐐨𐐩"},          // Deseret
             {"A\xFF", "a\uFFFD"},  // a byte of no character
         }) {
        EXPECT_EQ(icu_fold_case(c.text), std::string(c.folded)) << c.text;
    }
}

}  // namespace
