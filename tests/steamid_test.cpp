/*
 * Checks how SteamID reads an identifier from text and writes it out again in the Steam2 and
 * Steam3 forms. A table of renderings drives one parameterised test, and the plain tests after it
 * cover rejected text, single fields, the tuple functions and community addresses. They all rest
 * on one 64-bit layout: from the top, 8 bits of universe, 4 of type, 20 of instance and 32 of
 * account number. So [U:1:5:2] is 0x0110000200000005.
 */
#include "steamid.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the text to read, the value it must give, and the two forms written from
// that value. The written forms often differ from the text, since several texts can mean one
// identifier.
struct Rendering {
    const char* text;
    std::uint64_t value;
    const char* steam2;
    const char* steam3;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Rendering. It makes a failing row show its text rather than the bytes of the struct.
void PrintTo(const Rendering& r, std::ostream* os) {
    *os << r.text;
}

class SteamIDRender : public testing::TestWithParam<Rendering> {};

TEST_P(SteamIDRender, ReadsAndRenders) {
    const Rendering& r = GetParam();
    const SteamID id(r.text);
    // The value is checked apart from the renderings because they can lose the instance: [G:1:5:4]
    // keeps 4 in the value but is written [G:1:5].
    EXPECT_EQ(id.as_64(), r.value);
    EXPECT_EQ(id.as_steam2(), r.steam2);
    EXPECT_EQ(id.as_steam3(), r.steam3);
}

// Digits alone below 4294967296 are an account number, except 0, and get universe 1, type 1 and
// instance 1; from 4294967296 up they are the whole value. In Steam2 text the account is twice the
// last number plus the middle one: 55555555 * 2 + 1 = 111111111, and universe 0 is read as 1. T, L
// and c share type 8 and differ by instance: 0x40000 gives L, 0x80000 gives c, and c wins when
// both are set.
INSTANTIATE_TEST_SUITE_P(
    Texts, SteamIDRender,
    testing::Values(
        // Every form of the same account.
        Rendering{"[U:1:111111111]", 76561198071376839u, "STEAM_1:1:55555555", "[U:1:111111111]"},
        Rendering{"STEAM_0:1:55555555", 76561198071376839u, "STEAM_1:1:55555555",
                  "[U:1:111111111]"},
        Rendering{"STEAM_1:1:55555555", 76561198071376839u, "STEAM_1:1:55555555",
                  "[U:1:111111111]"},
        Rendering{"111111111", 76561198071376839u, "STEAM_1:1:55555555", "[U:1:111111111]"},
        Rendering{"0000111111111", 76561198071376839u, "STEAM_1:1:55555555", "[U:1:111111111]"},
        Rendering{"76561198071376839", 76561198071376839u, "STEAM_1:1:55555555", "[U:1:111111111]"},
        // Full 64-bit values and the zero identifier.
        Rendering{"0", 0, "STEAM_0:0:0", "[I:0:0]"},
        Rendering{"4294967295", 76561202255233023u, "STEAM_1:1:2147483647", "[U:1:4294967295]"},
        Rendering{"4294967296", 4294967296u, "STEAM_0:0:0", "[I:0:0]"},
        Rendering{"18446744073709551615", 18446744073709551615u, "STEAM_255:1:2147483647",
                  "[i:255:4294967295]"},
        // Steam3 instance rules.
        Rendering{"[g:1:4]", 103582791429521412u, "STEAM_1:0:2", "[g:1:4]"},
        Rendering{"[g:1:4:7]", 103582791429521412u, "STEAM_1:0:2", "[g:1:4]"},
        Rendering{"[T:1:5:9]", 0x0180000000000005u, "STEAM_1:1:2", "[T:1:5]"},
        Rendering{"[L:1:5]", 0x0184000000000005u, "STEAM_1:1:2", "[L:1:5]"},
        Rendering{"[c:1:5]", 0x0188000000000005u, "STEAM_1:1:2", "[c:1:5]"},
        Rendering{"[c:1:5:3]", 0x0180000300000005u, "STEAM_1:1:2", "[T:1:5]"},
        Rendering{"[U:1:5:1]", 0x0110000100000005u, "STEAM_1:1:2", "[U:1:5]"},
        Rendering{"[U:1:5:2]", 0x0110000200000005u, "STEAM_1:1:2", "[U:1:5:2]"},
        Rendering{"[U:1:5:0]", 0x0110000000000005u, "STEAM_1:1:2", "[U:1:5:0]"},
        Rendering{"[A:1:5]", 0x0140000000000005u, "STEAM_1:1:2", "[A:1:5:0]"},
        Rendering{"[M:1:5:3]", 0x0120000300000005u, "STEAM_1:1:2", "[M:1:5:3]"},
        Rendering{"[G:1:5]", 0x0130000100000005u, "STEAM_1:1:2", "[G:1:5]"},
        Rendering{"[G:1:5:4]", 0x0130000400000005u, "STEAM_1:1:2", "[G:1:5]"},
        Rendering{"[i:1:5]", 0x0100000000000005u, "STEAM_1:1:2", "[I:1:5]"},
        Rendering{"[a:0:5]", 0x00A0000000000005u, "STEAM_0:1:2", "[a:0:5]"},
        Rendering{"[U:1:5:1048575]", 0x011FFFFF00000005u, "STEAM_1:1:2", "[U:1:5:1048575]"},
        // Steam2 universes are written as their numbers, named or not.
        Rendering{"STEAM_4:0:1", 0x0410000100000002u, "STEAM_4:0:1", "[U:4:2]"},
        Rendering{"STEAM_5:0:1", 0x0510000100000002u, "STEAM_5:0:1", "[U:5:2]"},
        Rendering{"STEAM_0:1:2147483647", 76561202255233023u, "STEAM_1:1:2147483647",
                  "[U:1:4294967295]"},
        // Types without a Steam3 letter render with 'i'; universes without a name as numbers.
        Rendering{"112589990684262405", 0x0190000000000005u, "STEAM_1:1:2", "[i:1:5]"},
        Rendering{"121597189939003397", 0x01b0000000000005u, "STEAM_1:1:2", "[i:1:5]"},
        Rendering{"54043195528445957", 0x00c0000000000005u, "STEAM_0:1:2", "[i:0:5]"},
        Rendering{"111464090777419781", 0x018c000000000005u, "STEAM_1:1:2", "[c:1:5]"},
        Rendering{"109212290963734533", 0x0184000000000005u, "STEAM_1:1:2", "[L:1:5]"},
        Rendering{"508906762187833349", 0x0710000100000005u, "STEAM_7:1:2", "[U:7:5]"}));

TEST(SteamID, ZeroForTextThatIsNoIdentifier) {
    // Several entries sit one past a limit: account 4294967296, instance 1048576, Steam2 universe
    // 256, Steam2 number 2147483648 and the value 18446744073709551616. They must give zero, not
    // wrap round. The others break the form, by a missing part, a stray space, a sign or the wrong
    // case.
    for (const char* text : {"",
                             "[U:5:1]",
                             "[U:1:12345678901]",
                             "[U:1:4294967296]",
                             "[U:1:5:1048576]",
                             "steam_1:0:1",
                             "STEAM_ID_PENDING",
                             "STEAM_0:2:1",
                             "STEAM_:0:1",
                             "STEAM_256:0:1",
                             "STEAM_0:0:2147483648",
                             "STEAM_0:0:",
                             "[U:1:]",
                             "[U:1:5:]",
                             "[X:1:5]",
                             "[U:1:5",
                             "U:1:5]",
                             " [U:1:5]",
                             "[U:1:5] ",
                             "18446744073709551616",
                             "99999999999999999999999",
                             "-5",
                             "+5",
                             "1 2",
                             "\xD9\xA1\xD9\xA2",
                             "BOT",
                             "bot"}) {
        // Zero is also what the text "0" gives, so the value alone cannot tell bad text from a
        // zero identifier. The text is streamed to name the entry that failed.
        EXPECT_EQ(SteamID(text).as_64(), 0u) << text;
    }
}

TEST(SteamID, Fields) {
    const SteamID id("[U:1:111111111]");
    EXPECT_EQ(id.id(), 111111111u);
    // The text gives no instance, so this is the default for the letter U.
    EXPECT_EQ(id.instance(), 1u);
    EXPECT_EQ(id.type(), EType::Individual);
    EXPECT_EQ(id.universe(), EUniverse::Public);
    // With every bit set, each field shows its full width: 32, 20, 4 and 8 bits.
    const SteamID max("18446744073709551615");
    EXPECT_EQ(max.id(), 4294967295u);
    EXPECT_EQ(max.instance(), 1048575u);
    // 15 is compared as a number, because the enum is only a cast of the raw bits here.
    EXPECT_EQ(static_cast<int>(max.type()), 15);
    EXPECT_EQ(static_cast<int>(max.universe()), 255);
}

TEST(SteamID, Tuples) {
    // The order is account, type, universe, instance. Universe 0 comes out as Public here too, not
    // only through the constructor.
    EXPECT_EQ(steam2_to_tuple("STEAM_0:1:55555555"),
              (SteamTuple{111111111, EType::Individual, EUniverse::Public, 1}));
    // Each function takes its own form alone and gives nullopt for the other, where the
    // constructor accepts both.
    EXPECT_EQ(steam2_to_tuple("[U:1:5]"), std::nullopt);
    // The instance was not written: the letter L itself supplies 0x40000.
    EXPECT_EQ(steam3_to_tuple("[L:2:7]"), (SteamTuple{7, EType::Chat, EUniverse::Beta, 0x40000}));
    EXPECT_EQ(steam3_to_tuple("STEAM_0:1:5"), std::nullopt);
}

TEST(SteamID, CommunityUrl) {
    EXPECT_EQ(SteamID("[U:1:111111111]").community_url(),
              "https://steamcommunity.com/profiles/76561198071376839");
    // Groups go under gid and individual accounts under profiles, both followed by the full 64-bit
    // value.
    EXPECT_EQ(SteamID("[g:1:4]").community_url(),
              "https://steamcommunity.com/gid/103582791429521412");
    // Other types have no page, and neither do values whose type bits name no account or group:
    // 4294967296 has type 0, and the largest value has type 15.
    for (const char* none :
         {"0", "[G:1:5]", "[T:1:5]", "[I:1:5]", "[a:1:5]", "4294967296", "18446744073709551615"}) {
        EXPECT_EQ(SteamID(none).community_url(), std::nullopt) << none;
    }
}

}  // namespace
