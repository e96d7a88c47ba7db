#include "utf8.h"

#include <clocale>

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

TEST(Utf8, ToUtf16) {
    struct Case {
        std::string in;
        std::u16string out;
    };
    for (const Case& c : std::vector<Case>{
             {"", u""},
             {"Scout Main", u"Scout Main"},
             {"\xC3\xA9\xCE\xA3\xE2\x98\x82", u"\u00e9\u03a3\u2602"},
             {"\xF0\x9F\x8E\xAE", u"\U0001F3AE"},                   // a surrogate pair
             {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},                   // the last code point
             {"x\xF0\x9F\x8E", u"x\uFFFD\uFFFD\uFFFD"},             // cut short
             {"\xED\xA0\xBC", u"\uFFFD\uFFFD\uFFFD"},               // a surrogate's bytes
             {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},  // a NUL is a character
         }) {
        EXPECT_EQ(utf8::to_utf16(c.in), c.out) << c.in;
        // Well-formed text comes back as it was.
        if (utf8::is_valid(c.in)) {
            EXPECT_EQ(utf8::from_utf16(utf8::to_utf16(c.in)), c.in);
        }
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

// Names of protocols and files change case as ASCII does, whatever the locale the windows set:
// under Turkish, the C library keeps "I" in lower case, and a header or a ".JSON" would not be
// known.
TEST(Utf8, CaseIsASCIIsWhateverTheLocale) {
    const std::string was = std::setlocale(LC_CTYPE, nullptr);
    if (!std::setlocale(LC_CTYPE, "tr_TR.UTF-8")) {
        GTEST_SKIP() << "no Turkish locale here";
    }
    EXPECT_EQ(utf8::lower_bytes("LAST-MODIFIED: IF-NONE-MATCH \xC4\xB0"),
              "last-modified: if-none-match \xC4\xB0");
    EXPECT_EQ(utf8::ascii_upper('i'), 'I');
    EXPECT_TRUE(utf8::is_ascii_alnum('I') && !utf8::is_ascii_alnum('\xC4'));
    EXPECT_TRUE(utf8::is_ascii_hex('F') && !utf8::is_ascii_hex('g'));
    std::setlocale(LC_CTYPE, was.c_str());
}
