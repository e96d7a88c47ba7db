/*
 * Converts Steam identifiers between a packed 64-bit number and their text forms. On the way in,
 * make_steam64 sorts a text into plain digits, Steam2 or Steam3; the two text parsers yield a
 * SteamTuple, which compose packs into the number. The parsers eat a string_view from the front,
 * so their checks depend on order, and a text that fits no form ends as 0. On the way out, the
 * SteamID methods render the fields of the stored value as Steam2 or Steam3 text or as a community
 * URL.
 */
#include "steamid.h"

#include <limits>

namespace {

constexpr std::uint64_t MAX_ACCOUNT = 0xFFFFFFFFu;
// The instance has 20 bits, from bit 32 up to the type at bit 52; a larger one would spill into
// the type when compose packs it.
constexpr std::uint64_t MAX_INSTANCE = 0xFFFFFu;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Parses a non-empty run of ASCII digits; nothing when it is empty, holds anything else or
// exceeds `limit`.
std::optional<std::uint64_t> parse_uint(std::string_view s, std::uint64_t limit) {
    if (s.empty()) {
        return std::nullopt;
    }
    std::uint64_t v = 0;
    for (char c : s) {
        if (!is_digit(c)) {
            return std::nullopt;
        }
        const unsigned d = static_cast<unsigned>(c - '0');
        // Tests before multiplying, so v cannot wrap even when the limit is the largest 64-bit
        // value. With limit 255 and v at 25, a digit 5 passes (250 / 10 = 25) and a digit 6 is
        // refused (249 / 10 = 24). The limit must be at least 9, or limit - d would itself wrap.
        if (v > (limit - d) / 10) {
            return std::nullopt;
        }
        v = v * 10 + d;
    }
    return v;
}

// Fields are shifted into place without masking, so each must already fit its width. Universe 1,
// type 1, instance 1 and account 11 give 0x011000010000000B.
std::uint64_t compose(const SteamTuple& t) {
    return static_cast<std::uint64_t>(t.universe) << 56 | static_cast<std::uint64_t>(t.type) << 52 |
           static_cast<std::uint64_t>(t.instance) << 32 | t.id;
}

// Takes `prefix` off the front of `s`.
bool eat(std::string_view& s, std::string_view prefix) {
    // substr clamps to the text's length, so a text shorter than the prefix compares unequal; on
    // failure s is left as it was.
    if (s.substr(0, prefix.size()) != prefix) {
        return false;
    }
    s.remove_prefix(prefix.size());
    return true;
}

// Takes the run of digits off the front of `s`.
std::string_view eat_digits(std::string_view& s) {
    std::size_t n = 0;
    while (n < s.size() && is_digit(s[n])) {
        ++n;
    }
    // The run may be empty; parse_uint refuses that, so callers need no check of their own.
    const std::string_view digits = s.substr(0, n);
    s.remove_prefix(n);
    return digits;
}

// Steam3 letter of a type. ConsoleUser, Max and the unnamed types 12-15 have no letter of their
// own; they render as 'i', which readers take as Invalid, so such text never poses as a real type.
char type_char(EType type) {
    switch (type) {
        case EType::Invalid:
            return 'I';
        case EType::Individual:
            return 'U';
        case EType::Multiseat:
            return 'M';
        case EType::GameServer:
            return 'G';
        case EType::AnonGameServer:
            return 'A';
        case EType::Pending:
            return 'P';
        case EType::ContentServer:
            return 'C';
        case EType::Clan:
            return 'g';
        case EType::Chat:
            return 'T';
        case EType::AnonUser:
            return 'a';
        default:
            return 'i';
    }
}

// Takes more letters than type_char gives: T, L and c all become Chat, so a caller that must tell
// them apart has to keep the letter. Case matters: G is a game server, g a clan.
std::optional<EType> char_type(char c) {
    switch (c) {
        case 'I':
        case 'i':
            return EType::Invalid;
        case 'U':
            return EType::Individual;
        case 'M':
            return EType::Multiseat;
        case 'G':
            return EType::GameServer;
        case 'A':
            return EType::AnonGameServer;
        case 'P':
            return EType::Pending;
        case 'C':
            return EType::ContentServer;
        case 'g':
            return EType::Clan;
        case 'T':
        case 'L':
        case 'c':
            return EType::Chat;
        case 'a':
            return EType::AnonUser;
        default:
            return std::nullopt;
    }
}

bool has_flag(std::uint32_t instance, EInstanceFlag flag) {
    return (instance & static_cast<std::uint32_t>(flag)) != 0;
}

}  // namespace

// "STEAM_" U ":" R ":" N. Universe numbers are kept as written when they fit the 8-bit field
// (also the ones EUniverse has no name for); account numbers above 32 bits give no result.
std::optional<SteamTuple> steam2_to_tuple(std::string_view s) {
    if (!eat(s, "STEAM_")) {
        return std::nullopt;
    }
    const auto universe = parse_uint(eat_digits(s), 0xFF);
    if (!universe || !eat(s, ":") || s.empty() || (s[0] != '0' && s[0] != '1')) {
        return std::nullopt;
    }
    const std::uint64_t r = static_cast<std::uint64_t>(s[0] - '0');
    s.remove_prefix(1);
    if (!eat(s, ":")) {
        return std::nullopt;
    }
    // Half the account range, so that doubling n and adding r still fits 32 bits. The whole rest
    // of the text is parsed, which refuses anything after the number.
    const auto n = parse_uint(s, MAX_ACCOUNT >> 1);
    if (!n) {
        return std::nullopt;
    }
    // The account is n * 2 + r: "STEAM_0:1:5" gives 11. Universe 0 is read as Public, so this text
    // and "STEAM_1:1:5" name the same account.
    return SteamTuple{static_cast<std::uint32_t>(*n << 1 | r), EType::Individual,
                      *universe == 0 ? EUniverse::Public : static_cast<EUniverse>(*universe), 1};
}

// "[" letter ":" universe 0-4 ":" account (1-10 digits) [":" instance] "]".
std::optional<SteamTuple> steam3_to_tuple(std::string_view s) {
    if (!eat(s, "[") || s.size() < 2) {
        return std::nullopt;
    }
    const char letter = s[0];
    const auto type = char_type(letter);
    s.remove_prefix(1);
    if (!type || !eat(s, ":") || s.empty() || s[0] < '0' || s[0] > '4') {
        return std::nullopt;
    }
    const auto universe = static_cast<EUniverse>(s[0] - '0');
    s.remove_prefix(1);
    if (!eat(s, ":")) {
        return std::nullopt;
    }
    const std::string_view account_digits = eat_digits(s);
    if (account_digits.size() > 10) {
        return std::nullopt;
    }
    const auto account = parse_uint(account_digits, MAX_ACCOUNT);
    if (!account) {
        return std::nullopt;
    }
    std::optional<std::uint64_t> written;
    if (eat(s, ":")) {
        written = parse_uint(eat_digits(s), MAX_INSTANCE);
        if (!written) {
            return std::nullopt;
        }
    }
    // The bracket must be the very last character, so trailing text is refused.
    if (s != "]") {
        return std::nullopt;
    }

    std::uint32_t instance = 0;
    // For g and T a written instance is checked for range above but then dropped. Otherwise a
    // written one wins over the letter's default: the lobby or clan flag for L and c, 1 for
    // individuals and game servers, 0 for the rest.
    if (letter == 'g' || letter == 'T') {
        instance = 0;
    } else if (written) {
        instance = static_cast<std::uint32_t>(*written);
    } else if (letter == 'L') {
        instance = static_cast<std::uint32_t>(EInstanceFlag::Lobby);
    } else if (letter == 'c') {
        instance = static_cast<std::uint32_t>(EInstanceFlag::Clan);
    } else if (*type == EType::Individual || *type == EType::GameServer) {
        instance = 1;
    }
    return SteamTuple{static_cast<std::uint32_t>(*account), *type, universe, instance};
}

std::uint64_t make_steam64(std::string_view text) {
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos) {
        const auto v = parse_uint(text, std::numeric_limits<std::uint64_t>::max());
        if (!v) {
            return 0;  // 2^64 or more: never wrapped into another identifier
        }
        // A number that fits 32 bits is taken as an account number, so "11", "STEAM_0:1:11" is not
        // meant but "STEAM_0:1:5" and "[U:1:11]" give the same result. Larger numbers are returned
        // as they stand, their fields unchecked; "0" gives 0, the same as a text that cannot be
        // read.
        if (*v > 0 && *v <= MAX_ACCOUNT) {
            return compose(
                {static_cast<std::uint32_t>(*v), EType::Individual, EUniverse::Public, 1});
        }
        return *v;
    }
    if (const auto t = steam2_to_tuple(text)) {
        return compose(*t);
    }
    if (const auto t = steam3_to_tuple(text)) {
        return compose(*t);
    }
    return 0;
}

// Universe numbers without an EUniverse name are written as their number.
std::string SteamID::as_steam2() const {
    // Undoes the doubling in steam2_to_tuple: account 11 becomes "1:5". Type and instance have no
    // place in this form and are lost.
    return "STEAM_" + std::to_string(static_cast<unsigned>(universe())) + ":" +
           std::to_string(id() % 2) + ":" + std::to_string(id() >> 1);
}

std::string SteamID::as_steam3() const {
    char letter = type_char(type());
    bool write_instance = false;
    switch (type()) {
        case EType::AnonGameServer:
        case EType::Multiseat:
            // Written even when 0, since these types have no default of their own in
            // steam3_to_tuple.
            write_instance = true;
            break;
        case EType::Individual:
            // Instance 1 is what the parser assumes for an individual, so it can be left out
            // without changing what is read back.
            write_instance = instance() != 1;
            break;
        case EType::Chat:
            // The clan flag is tested first, so a chat with both flags gets c. The letter stands
            // for the flag; other instance bits are not written.
            if (has_flag(instance(), EInstanceFlag::Clan)) {
                letter = 'c';
            } else if (has_flag(instance(), EInstanceFlag::Lobby)) {
                letter = 'L';
            }
            break;
        default:
            break;
    }
    std::string s = "[";
    s += letter;
    s += ":" + std::to_string(static_cast<unsigned>(universe())) + ":" + std::to_string(id());
    if (write_instance) {
        s += ":" + std::to_string(instance());
    }
    s += "]";
    return s;
}

std::optional<std::string> SteamID::community_url() const {
    const char* path = nullptr;
    if (type() == EType::Individual) {
        path = "/profiles/";
    } else if (type() == EType::Clan) {
        path = "/gid/";
    } else {
        return std::nullopt;
    }
    // The path takes the whole 64-bit value, not the account number alone.
    return "https://" + std::string(COMMUNITY_HOST) + path + std::to_string(value);
}
