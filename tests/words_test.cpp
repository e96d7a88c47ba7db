// The session's words: every message code has a sentence, and formats take their arguments by
// number, in any order a translation puts them.
#include <gtest/gtest.h>

#include "words.h"

TEST(Words, EveryCodeHasWordsOfItsOwn) {
    for (auto i = static_cast<std::uint16_t>(Code::None) + 1;
         i < static_cast<std::uint16_t>(Code::Count); ++i) {
        const auto code = static_cast<Code>(i);
        if (code == Code::Verbatim) {
            continue;
        }
        // Arguments of each kind, so that a sentence that uses any of them has them.
        const Message m(code, {"a", 2, "c", 4, "e", 6, "g", 8, "i"});
        const std::string text = words::said(m);
        EXPECT_FALSE(text.empty()) << code_name(code);
        EXPECT_NE(text, code_name(code)) << "no words for " << code_name(code);
    }
}

TEST(Words, FormatsTakeTheirArgumentsByNumber) {
    struct Case {
        const char* form;
        const char* out;
    } cases[] = {
        {"%1$s is %2$s", "x.json is read-only"},
        {"%2$s: %1$s", "read-only: x.json"},  // a translation's own order
        {"100%% of %1$s", "100% of x.json"},
        {"%3$s", ""},                // an argument the caller did not give
        {"50% and %", "50% and %"},  // not a format: left as it is
    };
    for (const auto& c : cases) {
        EXPECT_EQ(words::format(c.form, {"x.json", "read-only"}), c.out) << c.form;
    }
}

TEST(Words, AMessageSaysItsNumbersAndTheMessagesWithinIt) {
    EXPECT_EQ(words::number(1234567), "1,234,567");
    EXPECT_EQ(words::number(-1000), "-1,000");
    EXPECT_EQ(words::said(Message(Code::FailedUnsaid)),
              "it failed for a reason the system did not give");
    EXPECT_EQ(words::said(Message("as it was")), "as it was");
}
