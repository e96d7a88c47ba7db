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

// The program's files say what they said before they spoke in codes, word for word: a reason
// within a reason in its place, a size in bytes and a version in plain digits.
TEST(Words, TheProgramsFilesSayWhatTheyAlwaysSaid) {
    const Message folder(Code::FolderInTheWay, {"/home/u/lystrel.json"});
    const struct {
        Message message;
        const char* words;
    } cases[] = {
        {Message(Code::NoSuchFolder, {"/home/u/missing"}),
         "the folder /home/u/missing does not exist"},
        {Message(Code::BackedUp, {"lystrel.json", "lystrel.json.bak"}),
         "lystrel.json could not be read: it is kept as lystrel.json.bak"},
        {Message(Code::NotBackedUp, {"lystrel.json", folder}),
         "lystrel.json could not be read, and could not be backed up (/home/u/lystrel.json is a "
         "folder, not a file), so it was left as it is and nothing was saved"},
        {Message(Code::BackedUpNotWrittenBack,
                 {"lystrel-players.json", "a key written twice in one object",
                  "lystrel-players.json.bak"}),
         "lystrel-players.json held what cannot be written back as it was (a key written twice in "
         "one object): it is kept as lystrel-players.json.bak"},
        {Message(Code::MarksTooLarge, {64}),
         "they would take more than 64 MiB, more than can be read again, so the file was left as "
         "it was"},
        {Message(Code::FileOverCapBytes, {"lystrel-preferences.json", 65536}),
         "lystrel-preferences.json is larger than 65536 bytes, more than such a file holds"},
        {Message(Code::FileOverCapMiB, {"lystrel-trusted.json", 16}),
         "lystrel-trusted.json is larger than 16 MiB, more than such a file holds"},
        {Message(Code::InFile, {"lystrel-trusted.json", Message(Code::FileNotAnObject)}),
         "lystrel-trusted.json: not an object"},
        {Message(Code::FileKeptBusy, {"lystrel.json", 10}),
         "another copy of Lystrel kept lystrel.json busy for 10 s"},
        {Message(Code::HistoryNotRead, {"lystrel-history.sqlite3",
                                        Message(Code::DatabaseSaid, {"file is not a database"})}),
         "lystrel-history.sqlite3 could not be read as a history (file is not a database)"},
        {Message(Code::HistoryOfNewer, {"lystrel-history.sqlite3", 1000}),
         "lystrel-history.sqlite3 is of a newer Lystrel (its version is 1000)"},
        {Message(Code::NoWritePermission, {"/home/u"}), "no permission to write in /home/u"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(words::said(c.message), c.words) << c.message;
    }
}
