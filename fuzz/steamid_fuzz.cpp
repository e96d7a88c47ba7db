// Reading any text as a Steam ID, and every rendering of the result.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "check.h"
#include "steamid.h"

namespace {

constexpr std::uint64_t MAX_ACCOUNT = 0xFFFFFFFFu;

bool plain_ascii(const std::string& s) {
    for (char c : s) {
        if (c <= ' ' || c > '~') {
            return false;
        }
    }
    return !s.empty();
}

bool has_letter(EType t) {
    return t <= EType::Chat || t == EType::AnonUser;
}

void check_renderings(const SteamID& s) {
    const std::uint64_t v = s.as_64();

    const std::string decimal = std::to_string(v);
    if (v == 0 || v > MAX_ACCOUNT) {
        CHECK(make_steam64(decimal) == v);
    }

    const std::string steam2 = s.as_steam2();
    CHECK(plain_ascii(steam2) && steam2.rfind("STEAM_", 0) == 0);
    const auto t2 = steam2_to_tuple(steam2);
    CHECK(t2 && t2->id == s.id());

    const std::string steam3 = s.as_steam3();
    CHECK(plain_ascii(steam3) && steam3.front() == '[' && steam3.back() == ']');
    if (static_cast<unsigned>(s.universe()) <= 4 && has_letter(s.type())) {
        const auto t3 = steam3_to_tuple(steam3);
        CHECK(t3 && t3->id == s.id() && t3->type == s.type() && t3->universe == s.universe());
    }

    // The identifiers a listing holds: every text form reads back to the same number.
    if (s.universe() == EUniverse::Public && s.type() == EType::Individual && s.instance() == 1) {
        CHECK(make_steam64(steam2) == v);
        CHECK(make_steam64(steam3) == v);
    }

    const auto url = s.community_url();
    CHECK(url.has_value() == (s.type() == EType::Individual || s.type() == EType::Clan));
    if (url) {
        const std::string prefix = std::string("https://") + std::string(COMMUNITY_HOST) +
                                   (s.type() == EType::Individual ? "/profiles/" : "/gid/");
        CHECK(url->rfind(prefix, 0) == 0 && plain_ascii(*url));
        CHECK(url->substr(prefix.size()) == decimal);
        CHECK(make_steam64(url->substr(prefix.size())) == v);
    }
}

// What a text reads as, by the rules rather than by the reader: a decimal number is an account
// number below 2^32 and a whole identifier from there on; only the Steam2 and Steam3 shapes
// read as anything else; every other text is no identifier.
void check_reading(std::string_view text, std::uint64_t got) {
    const bool digits =
        !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    if (digits) {
        std::uint64_t v = 0;
        for (const char c : text) {
            const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
            if (v > (UINT64_MAX - d) / 10) {
                return;  // 2^64 or more: no rule to check against
            }
            v = v * 10 + d;
        }
        CHECK(got == (v > 0 && v <= MAX_ACCOUNT ? 76561197960265728u + v : v));
        return;
    }
    const bool steam2 = text.rfind("STEAM_", 0) == 0;
    const bool steam3 = text.size() >= 7 && text.front() == '[' && text.back() == ']';
    if (!steam2 && !steam3) {
        CHECK(got == 0);
    }
    if (steam2 && got != 0) {
        // STEAM_U:R:N is account N * 2 + R, an individual's first instance.
        const std::size_t r = text.find(':');
        const std::size_t n = text.find(':', r + 1);
        CHECK(r != std::string_view::npos && n == r + 2);
        const auto account = std::stoull(std::string(text.substr(n + 1))) * 2 + (text[r + 1] - '0');
        CHECK((got & MAX_ACCOUNT) == (account & MAX_ACCOUNT));
        CHECK(((got >> 32) & 0xFFFFF) == 1 && ((got >> 52) & 0xF) == 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SteamID s(text);
    check_reading(text, s.as_64());
    check_renderings(s);

    // The same bytes as a raw 64-bit value, so that every bit pattern gets rendered.
    std::uint64_t raw = 0;
    std::memcpy(&raw, data, std::min(size, sizeof raw));
    const SteamID from_raw(std::to_string(raw));
    if (raw == 0 || raw > MAX_ACCOUNT) {
        CHECK(from_raw.as_64() == raw);
    }
    check_renderings(from_raw);
    return 0;
}
