/*
 * Checks the texts made from a player: the vote-kick commands, the labelled fields for a report
 * and the line that joins texts with tabs. Whole lists are compared, so the order of the results
 * counts as much as their content.
 */
#include "player_info.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerInfo, KickWithAReasonAsTheGameSendsIt) {
    const Player p(412, "Alpha", "[U:1:111111111]", "05:32");
    std::vector<std::string> commands;
    for (const KickReason& r : KICK_REASONS) {
        commands.push_back(kick_cmd(p, r.word));
    }
    EXPECT_EQ(commands, (std::vector<std::string>{
                            "callvote kick \"412 cheating\"", "callvote kick \"412 idle\"",
                            "callvote kick \"412 scamming\"", "callvote kick \"412 other\""}));
}

// Flattens each field to label=value, so that one comparison covers which fields there are, their
// order and their values.
std::vector<std::string> labels_and_values(const Player& p) {
    std::vector<std::string> out;
    for (const PlayerField& f : player_fields(p)) {
        out.push_back(std::string(code_name(f.label)) + "=" + f.value);
    }
    return out;
}

// 2 * 55555555 + 1 is 111111111, and 76561197960265728 more gives the 64-bit form. The name's tab
// survives in FieldName but turns into a space in FieldReportLine, where tabs part the fields.
TEST(PlayerInfo, FieldsForAReport) {
    EXPECT_EQ(
        labels_and_values(Player(412, "Al\tpha", "[U:1:111111111]", "05:32")),
        (std::vector<std::string>{
            "FieldName=Al\tpha", "FieldSteam64=76561198071376839", "FieldSteam2=STEAM_1:1:55555555",
            "FieldSteam3=[U:1:111111111]", "FieldFriendCode=111111111",
            "FieldProfileUrl=https://steamcommunity.com/profiles/76561198071376839",
            "FieldReportLine=Al pha\t[U:1:111111111]\tSTEAM_1:1:55555555\t76561198071376839\t"
            "https://steamcommunity.com/profiles/76561198071376839"}));
    // No profile, no profile URL; the report keeps its five fields.
    EXPECT_EQ(
        labels_and_values(Player(17, "Delta", "STEAM_ID_PENDING", "00:12")),
        (std::vector<std::string>{"FieldName=Delta", "FieldSteam64=0", "FieldSteam2=STEAM_0:0:0",
                                  "FieldSteam3=[I:0:0]", "FieldFriendCode=0",
                                  "FieldReportLine=Delta\t[I:0:0]\tSTEAM_0:0:0\t0\t"}));
}

// A tab, CR or LF inside a text becomes one space each, so CR LF leaves two; an empty text still
// keeps its place between two tabs.
TEST(PlayerInfo, TabLineKeepsEachTextOneField) {
    EXPECT_EQ(tab_line({"a", "b c", "", "d\te\r\nf"}), "a\tb c\t\td e  f");
    EXPECT_EQ(tab_line({}), "");
}

}  // namespace
