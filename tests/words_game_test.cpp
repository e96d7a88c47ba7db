// The English words of the messages of the base, the core and the game, nested as those layers
// nest them: each reads as the text the program has always shown.
#include <gtest/gtest.h>

#include "words.h"

namespace {

// Takes the id as text, not as a number, so that its digits are never grouped: "1234" reads as
// "#1234", where a count such as 19996 reads as "19,996".
Message id(const char* user_id) {
    return Message(Code::UserIdTag, {user_id});
}

TEST(Words, OfTheBaseTheCoreAndTheGame) {
    const struct {
        // A count given beside a name can choose the wording without being shown. NameLooksLike
        // with 5 gives "looks like the names of", its 5 being the three ids listed and the 2 more,
        // while with 1 it gives "looks like #412's name".
        Message message;
        // The whole text must match, with its commas, its quotes and the & in labels such as
        // "Profile &URL".
        const char* english;
    } cases[] = {
        {Message(Code::GameFileFault,
                 {"/s/libraryfolders.vdf",
                  Message(Code::TextAt, {3, 16, Message(Code::VdfCloseForValue, {"path"})})}),
         "/s/libraryfolders.vdf: line 3, column 16: a } where the value of \"path\" should be"},
        {Message(Code::TextAt, {2, 7, Message(Code::JsonSyntax, {"invalid literal"})}),
         "line 2, column 7: invalid literal"},
        {Message(Code::TextAt, {1, 3, Message(Code::JsonNulByte)}), "line 1, column 3: a NUL byte"},
        {Message(Code::JsonEndsTooSoon), "the file ends too soon"},
        {Message(Code::JsonTooDeep, {8}), "nested more than 8 levels deep"},
        {Message(Code::VdfTooDeep, {32}), "nested more than 32 levels deep"},
        {Message(Code::VdfTooManyKeys, {100000}), "more than 100,000 keys"},
        {Message(Code::VdfTooLarge, {1048576}), "larger than 1,048,576 bytes"},
        {Message(Code::VdfNoValue, {"c"}), "\"c\" has no value"},
        {Message(Code::VdfNulByte), "a NUL byte: this is no text file"},
        {Message(Code::GameFileOverMiB, {"/s/libraryfolders.vdf", 1}),
         "/s/libraryfolders.vdf is larger than 1 MiB"},
        {Message(Code::GameFileUnreadableFor, {"/tf/console.log", Message(Code::GameNoPermission)}),
         "/tf/console.log could not be read: no permission to read it"},
        {Message(Code::GameFileUnreadableFor,
                 {"/tf/console.log", Message(Code::GameSystemReason, {"Input/output error"})}),
         "/tf/console.log could not be read: Input/output error"},
        {Message(Code::GameFileIsPipe, {"/tf/console.log"}),
         "/tf/console.log is a named pipe, not a file"},
        {Message(Code::GameFolderGone, {"/tf"}), "the folder /tf is not there"},
        {Message(Code::NameMarked,
                 {Message(
                     Code::ThreeItems,
                     {Message(Code::NameHidden), Message(Code::NameSameAs, {id("6")}),
                      Message(Code::NameLooksLike,
                              {Message(Code::ItemsAndMore,
                                       {Message(Code::ThreeItems, {id("1"), id("2"), id("3")}), 2}),
                               5})})}),
         "Name: hidden characters, same name as #6, looks like the names of #1, #2, #3 and 2 more"},
        {Message(Code::NameMarked, {Message(Code::NameLooksLike, {id("412"), 1})}),
         "Name: looks like #412's name"},
        {Message(Code::NameSameAs, {Message(Code::ItemsAndMore,
                                            {Message(Code::TwoItems, {id("1"), id("2")}), 19996})}),
         "same name as #1, #2 and 19,996 more"},
        {id("1234"), "#1234"},  // the game's id, no count
        {Message(Code::AccountMadeAbout, {"2017-11"}), "about 2017-11"},
        {Message(Code::AccountMadeBefore, {"2003-10"}), "before 2003-10"},
        {Message(Code::AccountMadeAfter, {"2025-07"}), "after 2025-07"},
        {Message(Code::FieldProfileUrl), "Profile &URL"},
        {Message(Code::KickScamming), "&Scamming"},
    };
    // A row that fails does not stop the loop, so one run shows every text that differs.
    for (const auto& c : cases) {
        // The message is printed on a failure to tell which row it was, since the rows have no
        // names.
        EXPECT_EQ(words::said(c.message), c.english) << c.message;
    }
}

}  // namespace
