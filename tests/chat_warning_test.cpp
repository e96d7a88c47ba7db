#include "chat_warning.h"

#include <gtest/gtest.h>

#include "utf8.h"

namespace {

using Texts = std::vector<std::string>;

// The commands the game's console makes of a line: it ends one at a semicolon or a line break
// outside quotes, and a quote opens or closes a quoted text.
Texts console_commands(const std::string& line) {
    Texts out(1);
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
        }
        if (!quoted && (c == ';' || c == '\n' || c == '\r')) {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    for (std::string& command : out) {
        command = utf8::trim(command);
    }
    return out;
}

const WarningWords ALPHA{"Alpha", "412", "cheater", "Example list"};

TEST(ChatWarning, PlaceholdersAreFilledOnce) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"{name} (#{userid}) is a {reason}, says {list}.",
         "Alpha (#412) is a cheater, says Example list."},
        {"{name}{name}", "AlphaAlpha"},
        {"no placeholder", "no placeholder"},
        {"{unknown} {NAME} {name", "{unknown} {NAME} {name"},
        {"", ""},
    };
    for (const auto& [form, filled] : cases) {
        EXPECT_EQ(fill_warning(form, ALPHA), filled) << form;
    }
    // What a name brings in is not read again.
    EXPECT_EQ(fill_warning("{name}: {reason}", {"{reason}", "", "cheater", ""}),
              "{reason}: cheater");
    // Nothing known: the placeholders say nothing.
    EXPECT_EQ(fill_warning("{name} {reason}{list}", {"Bravo", "", "", ""}), "Bravo ");
}

TEST(ChatWarning, OneTemplateIsPickedForTheWholeTeamOrEveryone) {
    const Texts forms{"{name} cheats", "Kick {name}", "{name} is on {list}"};
    std::size_t asked = 0;
    const Pick second = [&asked](std::size_t n) {
        asked = n;
        return 1;
    };
    EXPECT_EQ(warning_cmd(forms, ALPHA, false, second), "say \"Kick Alpha\"");
    EXPECT_EQ(asked, forms.size());
    EXPECT_EQ(warning_cmd(forms, ALPHA, true, [](std::size_t) { return 2; }),
              "say_team \"Alpha is on Example list\"");
    EXPECT_EQ(warning_cmd({}, ALPHA, false, second), "");
}

// However a name or a template is made, the console runs one say and nothing else: its text
// is within one pair of quotes.
TEST(ChatWarning, HostileNamesStayWithinTheQuotes) {
    const std::vector<std::pair<std::string, std::string>> names{
        {"x\"; quit; say \"", "x', quit, say '"},
        {"\"", "'"},
        {";disconnect", ",disconnect"},
        {"a\nquit", "a quit"},
        {"a\r\nexec evil", "a  exec evil"},
        {"tab\there\x7F", "tab here "},
        {"\xC2\x85next line", " next line"},
        {"\xE2\x80\xA8sep", " sep"},
        {"ill\xFF formed", "ill\xEF\xBF\xBD formed"},
        {"// comment \"", "// comment '"},
    };
    const Player kicked(412, "whoever", "[U:1:111111111]", "05:32");
    for (const auto& [name, said] : names) {
        const std::string line =
            warning_cmd({"{name}"}, {name, "", "", ""}, false, [](std::size_t) { return 0; });
        EXPECT_EQ(line, "say \"" + said + "\"") << name;
        EXPECT_EQ(console_commands(line), Texts{line}) << name;
        // A template made of the same.
        const std::string from_form =
            warning_cmd({name + " {name}"}, ALPHA, true, [](std::size_t) { return 0; });
        EXPECT_EQ(from_form, "say_team \"" + said + " Alpha\"") << name;
        EXPECT_EQ(console_commands(from_form), Texts{from_form}) << name;
        // With the kick: the vote, then the warning, and nothing more.
        const std::string both = kick_and_warn_cmd(kicked, "cheating", line);
        EXPECT_EQ(console_commands(both), (Texts{"callvote kick \"412 cheating\"", line})) << name;
    }
}

TEST(ChatWarning, TheTextIsCutToWhatTheChatTakes) {
    const std::string ascii(200, 'a');
    EXPECT_EQ(quotable(ascii), std::string(CHAT_BYTES, 'a'));
    EXPECT_EQ(say_cmd(ascii, false), "say \"" + std::string(CHAT_BYTES, 'a') + "\"");
    // "é" is two bytes: the cut falls before one that would not fit whole.
    const std::string e_acute = "\xC3\xA9";
    std::string accents;
    for (int i = 0; i < 100; ++i) {
        accents += e_acute;
    }
    const std::string cut = quotable("a" + accents);
    EXPECT_EQ(cut.size(), CHAT_BYTES);
    EXPECT_TRUE(utf8::is_valid(cut));
    EXPECT_EQ(quotable(accents).size(), CHAT_BYTES - 1);
    EXPECT_TRUE(utf8::is_valid(quotable(accents)));
    // A four-byte character at the edge goes whole or not at all.
    const std::string face = "\xF0\x9F\x98\x80";
    EXPECT_EQ(quotable(std::string(125, 'a') + face), std::string(125, 'a'));
    EXPECT_EQ(quotable(std::string(123, 'a') + face), std::string(123, 'a') + face);
}

TEST(ChatWarning, KickAndWarnRunInOrder) {
    const Player p(412, "Alpha", "[U:1:111111111]", "05:32");
    EXPECT_EQ(kick_and_warn_cmd(p, "cheating", "say \"Alpha cheats\""),
              "callvote kick \"412 cheating\"; say \"Alpha cheats\"");
    EXPECT_EQ(kick_and_warn_cmd(p, "cheating", ""), "callvote kick \"412 cheating\"");
}

}  // namespace
