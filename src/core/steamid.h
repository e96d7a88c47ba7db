// The 64-bit Steam identifier: reading its text forms and rendering them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class EUniverse : std::uint8_t {
    Invalid = 0,
    Public = 1,
    Beta = 2,
    Internal = 3,
    Dev = 4,
    Max = 6,
};

enum class EType : std::uint8_t {
    Invalid = 0,
    Individual = 1,
    Multiseat = 2,
    GameServer = 3,
    AnonGameServer = 4,
    Pending = 5,
    ContentServer = 6,
    Clan = 7,
    Chat = 8,
    ConsoleUser = 9,
    AnonUser = 10,
    Max = 11,
};

enum class EInstanceFlag : std::uint32_t {
    MMSLobby = 0x20000,
    Lobby = 0x40000,
    Clan = 0x80000,
};

// Host of the Steam community site, used for profile links and the custom column example.
inline constexpr std::string_view COMMUNITY_HOST = "steamcommunity.com";

// The four fields of an identifier as read from Steam2 or Steam3 text.
struct SteamTuple {
    std::uint32_t id;
    EType type;
    EUniverse universe;
    std::uint32_t instance;

    bool operator==(const SteamTuple& o) const {
        return id == o.id && type == o.type && universe == o.universe && instance == o.instance;
    }
};

std::optional<SteamTuple> steam2_to_tuple(std::string_view text);
std::optional<SteamTuple> steam3_to_tuple(std::string_view text);

// Reads decimal, Steam2 or Steam3 text; anything else (or a number that does not fit) gives 0.
std::uint64_t make_steam64(std::string_view text);

class SteamID {
  public:
    explicit SteamID(std::string_view text) : value(make_steam64(text)) {}
    // The account's 64-bit value as it is.
    static SteamID of(std::uint64_t value) {
        SteamID id{std::string_view()};
        id.value = value;
        return id;
    }

    std::uint64_t as_64() const { return value; }
    std::uint32_t id() const { return static_cast<std::uint32_t>(value & 0xFFFFFFFFu); }
    std::uint32_t instance() const { return static_cast<std::uint32_t>((value >> 32) & 0xFFFFFu); }
    EType type() const { return static_cast<EType>((value >> 52) & 0xFu); }
    EUniverse universe() const { return static_cast<EUniverse>((value >> 56) & 0xFFu); }

    std::string as_steam2() const;
    std::string as_steam3() const;
    std::optional<std::string> community_url() const;

  private:
    std::uint64_t value;
};
