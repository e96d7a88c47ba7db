// What Steam's Web API says of players, with the user's own key: bans (GetPlayerBans), the
// profile's visibility, age, name and picture (GetPlayerSummaries), and friends (GetFriendList).
// Asked off the window's thread, at most once a second across every request, up to 100 accounts
// a request (one for friends).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http.h"
#include "pacer.h"

// Where the Web API is; LYSTREL_STEAM_API in the environment puts it elsewhere (the tests'
// server on a loopback address).
inline constexpr std::string_view STEAM_API = "https://api.steampowered.com";
std::string steam_api_base();

inline constexpr std::size_t IDS_PER_REQUEST = 100;
// A reply of Steam's is read up to this size: a hundred profiles take some 100 KB.
inline constexpr std::size_t STEAM_REPLY_BYTES = std::size_t{2} << 20;
// Answers are used again for this long before Steam is asked anew.
inline constexpr std::int64_t STEAM_FRESH = 12 * 3600;
// A Retry-After longer than this is taken as this: a reply cannot stop the asking for days.
inline constexpr std::chrono::seconds LONGEST_RETRY_AFTER{3600};

// EconomyBan: whether the account may trade.
enum class Trade { Free, Probation, Banned };

struct Bans {
    int vac = 0;
    int game = 0;
    int days_since_last = 0;  // only when a count is above 0
    bool community = false;
    Trade trade = Trade::Free;
};

struct Profile {
    bool visible = true;                  // communityvisibilitystate 3
    std::optional<std::int64_t> created;  // Unix seconds, when the profile shows it
    std::string name;                     // personaname, as Steam shows it (legible::cut)
    std::string avatar_hash;              // avatarhash: 40 hex digits in lower case, or empty
    std::string avatar;                   // the 32-pixel picture's https:// address, or empty
    bool set_up = true;                   // profilestate 1
};

// A picture's address longer than this is none.
inline constexpr std::size_t AVATAR_URL_BYTES = 512;
// The picture every account has until its owner chooses one: never a sign of anything.
inline constexpr std::string_view DEFAULT_AVATAR = "fef49e7fa7e1997310d705b2a6158ff8dc1cdfeb";

// A player's friends as Steam lists them, and when it was asked.
struct FriendList {
    std::uint64_t account = 0;
    std::int64_t asked = 0;
    bool hidden = false;                 // HTTP 401: the list is private or friends-only
    std::vector<std::uint64_t> friends;  // in increasing order, each once
};
// Friend lists are used again for this long before Steam is asked anew.
inline constexpr std::int64_t FRIENDS_FRESH = 7 * 86400;
// Steam caps a list at a few thousand: a longer one is no reply of Steam's.
inline constexpr std::size_t FRIENDS_AT_MOST = 5000;

// What Steam said of an account, and when; a part left out is one Steam gave no answer for.
struct SteamFacts {
    std::uint64_t account = 0;
    std::int64_t asked = 0;
    std::optional<Bans> bans;
    std::optional<Profile> profile;
};

// The requests' addresses, for up to IDS_PER_REQUEST accounts.
std::string bans_url(const std::string& base, const std::string& key,
                     const std::vector<std::uint64_t>& accounts);
std::string summaries_url(const std::string& base, const std::string& key,
                          const std::vector<std::uint64_t>& accounts);

std::string friends_url(const std::string& base, const std::string& key, std::uint64_t account);

// The replies read: each player's answer, by account. Nothing when the reply is no such reply.
std::optional<std::vector<std::pair<std::uint64_t, Bans>>> read_bans(std::string_view body);
// `now` (seconds since 1970) bounds the day an account was made: a day outside Steam's life, from
// its start in 2003 to now, is no answer.
std::optional<std::vector<std::pair<std::uint64_t, Profile>>> read_summaries(std::string_view body,
                                                                             std::int64_t now);
// The friends of a friend list reply, in increasing order; nothing when it is no such reply or
// lists more than FRIENDS_AT_MOST.
std::optional<std::vector<std::uint64_t>> read_friends(std::string_view body);
// Steam's start: no account was made before it.
inline constexpr std::int64_t STEAM_STARTED = 1063324800;  // 2003-09-12

// The turns of every request to Steam's Web API in this process.
Pacer& steam_pacer();

// How the asking is paced; the tests make it quick, or give it a clock of their own.
struct Pace {
    std::chrono::milliseconds between{1000};  // from one request's start to the next
    Pacer* pacer = &steam_pacer();
    int retries = 3;  // after HTTP 429
    std::chrono::milliseconds longest_wait{std::chrono::seconds(60)};
    http::Limits limits = {};
};

// One request to the Web API, paced as `pace` says, with its retries after HTTP 429 (a
// Retry-After past the pace's longest wait ends them); `waiting` hears of each wait Steam asks
// for. Read as a reply of Steam's is bounded, and never redirected to another host: the key is in
// the address. For every source of what Steam says.
http::Reply ask_steam_once(const std::string& url, const Pace& pace,
                           const std::atomic<bool>& cancel,
                           const std::function<void(std::chrono::seconds)>& waiting);

// What came of asking Steam, handed over as each request's answers come: the answers, and when
// the asking stops early, why.
struct SteamAnswers {
    std::vector<SteamFacts> facts;
    std::vector<FriendList> friends;
    bool done = false;
    bool key_refused = false;  // HTTP 401 or 403
    Message failure;           // empty when none
    // Steam asked to wait this long before it is asked again (HTTP 429 with Retry-After): while
    // the asking waits, or, past the pace's longest wait, when it stops.
    std::optional<std::chrono::seconds> asked_to_wait;
};

// Asks the Web API at `base` about the accounts, in requests of IDS_PER_REQUEST paced as `pace`
// says, then for the friend lists of `friends_of`, one a request, the answers counting as given
// at `now` (seconds since 1970). Each request's answers go to `deliver`, the last with `done`. A
// private friend list (HTTP 401) is that player's answer, and the others are still asked. Waits
// on the network: never call it on the window's thread. Stops soon once `cancel` holds.
void ask_steam(const std::string& base, const std::string& key,
               const std::vector<std::uint64_t>& accounts,
               const std::vector<std::uint64_t>& friends_of, std::int64_t now, const Pace& pace,
               const std::atomic<bool>& cancel, const std::function<void(SteamAnswers)>& deliver);
