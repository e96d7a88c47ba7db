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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SteamID s(text);
    CHECK(s.as_64() == make_steam64(text));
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
