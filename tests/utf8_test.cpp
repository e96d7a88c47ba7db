/*
 * Compares exact UTF-8 bytes for text converted from UTF-16 and Latin-1, and for field text after
 * trimming.
 */
#include "utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, FromUtf16) {
    struct Case {
        std::u16string in;
        std::string out;
    };
    // Each unpaired surrogate becomes its own U+FFFD (EF BF BD), so two high ones give two.
    for (const Case& c : std::vector<Case>{
             {u"", ""},
             {u"Scout Main", "Scout Main"},
             {u"\u00e9\u03a3\u2602", "\xC3\xA9\xCE\xA3\xE2\x98\x82"},
             {u"\U0001F3AE", "\xF0\x9F\x8E\xAE"},                     // a surrogate pair
             {std::u16string(1, u'\xD83C') + u"x", "\xEF\xBF\xBDx"},  // high alone
             {u"x" + std::u16string(1, u'\xDFAE'), "x\xEF\xBF\xBD"},  // low alone
             {std::u16string(2, u'\xD83C'), "\xEF\xBF\xBD\xEF\xBF\xBD"},
         }) {
        EXPECT_EQ(utf8::from_utf16(c.in), c.out) << c.out;
    }
}

TEST(Utf8, FromLatin1) {
    EXPECT_EQ(utf8::from_latin1("Ren\xE9 \xFF\x80 x"), "Ren\xC3\xA9 \xC3\xBF\xC2\x80 x");
}

TEST(Utf8, FieldText) {
    EXPECT_EQ(utf8::field_text("  Who (id)  "), "Who (id)");
    // E3 80 80 is U+3000, a space outside ASCII; it is trimmed too, and the second line is
    // dropped.
    EXPECT_EQ(utf8::field_text("\xE3\x80\x80name\t\nsecond line"), "name");
    EXPECT_EQ(utf8::field_text(" \t "), "");
}

}  // namespace
