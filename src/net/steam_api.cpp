/*
 * Asks the Steam Web API for players' bans, profiles and friend lists and turns the JSON replies
 * into facts for the caller. ask_steam() works through the accounts in batches, bans first and
 * then profiles, and after that through the friend lists one player at a time, delivering results
 * as they come. Every request goes through ask_steam_once(), which waits its turn at the pacer and
 * tries again when told to slow down. The read_ functions return nothing for a reply of the wrong
 * shape, and stopped() turns such a reply into the answer that ends the asking.
 */
#include "steam_api.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "bounded_json.h"
#include "legible.h"
#include "seeded_hash.h"
#include "steamid.h"

namespace {

// Accounts 5 and 7 give "5,7"; no accounts give an empty string.
std::string ids_text(const std::vector<std::uint64_t>& accounts) {
    std::string ids;
    for (const std::uint64_t a : accounts) {
        ids += (ids.empty() ? "" : ",") + std::to_string(a);
    }
    return ids;
}

// A count from a reply: a whole number from 0 to a million, else 0.
int count_of(const bounded_json::json& player, const char* key) {
    const auto it = player.find(key);
    if (it == player.end() || !it->is_number_integer()) {
        return 0;
    }
    // An unsigned number too large for int64 turns negative in this conversion, so it ends as 0
    // too.
    const auto n = it->get<std::int64_t>();
    return n < 0 || n > 1000000 ? 0 : static_cast<int>(n);
}

std::optional<std::uint64_t> account_in(const bounded_json::json& player, const char* key) {
    const auto it = player.find(key);
    if (it == player.end() || !it->is_string()) {
        return std::nullopt;
    }
    // Ids come as text, because they are too long for a JSON number in many readers. A full id has
    // bits set above the lower 32: 76561197960265728 >> 32 is 17825793. A result below 2^32, 0
    // included, counts as no account.
    const std::uint64_t account = make_steam64(it->get_ref<const std::string&>());
    return account >> 32 != 0 ? std::optional<std::uint64_t>(account) : std::nullopt;
}

// A picture's hash as rules compare it: 40 hex digits in lower case; empty for anything else.
std::string avatar_hash_of(const std::string& text) {
    if (text.size() != 40) {
        return {};
    }
    std::string hash;
    for (const char c : text) {
        // Only A to F are lowered, so "AB" becomes "ab", while a "G" stays as it is and fails the
        // test below.
        const char l = (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c;
        if (!((l >= '0' && l <= '9') || (l >= 'a' && l <= 'f'))) {
            return {};
        }
        hash += l;
    }
    return hash;
}

// The array of players in a reply: at `players`, or at `response`.`players`.
const bounded_json::json* players_of(const std::optional<bounded_json::json>& doc, bool nested) {
    if (!doc || !doc->is_object()) {
        return nullptr;
    }
    // The pointer returned leads into `doc`, so the caller has to keep the document alive while it
    // uses the players.
    const bounded_json::json* at = &*doc;
    if (nested) {
        const auto r = at->find("response");
        if (r == at->end() || !r->is_object()) {
            return nullptr;
        }
        at = &*r;
    }
    const auto p = at->find("players");
    return p != at->end() && p->is_array() ? &*p : nullptr;
}

}  // namespace

// One pacer for all who call this, so that requests from different places are spaced against each
// other.
Pacer& steam_pacer() {
    static Pacer pacer;
    return pacer;
}

// The environment variable replaces the built-in base when it is set and not empty. The paths
// below begin with "/", so a base is given without one at its end.
std::string steam_api_base() {
    const char* set = std::getenv("LYSTREL_STEAM_API");
    return set && *set ? std::string(set) : std::string(STEAM_API);
}

// The address returned holds the key, so it must not be shown or logged whole.
std::string bans_url(const std::string& base, const std::string& key,
                     const std::vector<std::uint64_t>& accounts) {
    return base + "/ISteamUser/GetPlayerBans/v1/?key=" + key + "&steamids=" + ids_text(accounts);
}

// Takes a single account, where the other two calls take a batch: friend lists cost one request
// per player.
std::string friends_url(const std::string& base, const std::string& key, std::uint64_t account) {
    return base + "/ISteamUser/GetFriendList/v1/?key=" + key +
           "&steamid=" + std::to_string(account) + "&relationship=friend";
}

std::string summaries_url(const std::string& base, const std::string& key,
                          const std::vector<std::uint64_t>& accounts) {
    return base + "/ISteamUser/GetPlayerSummaries/v2/?key=" + key +
           "&steamids=" + ids_text(accounts);
}

namespace {

// Each player of a reply with the account under `id_key`, as `read` makes it of the player.
template <class Fact, class Read>
std::optional<std::vector<std::pair<std::uint64_t, Fact>>> read_players(std::string_view body,
                                                                        bool nested,
                                                                        const char* id_key,
                                                                        Read read) {
    const std::optional<bounded_json::json> doc = bounded_json::parse(body, 16);
    const bounded_json::json* players = players_of(doc, nested);
    // Nothing is returned when the reply has no array of players. An empty vector is a different
    // answer: the array was there, but no entry in it had a usable id.
    if (!players) {
        return std::nullopt;
    }
    std::vector<std::pair<std::uint64_t, Fact>> found;
    for (const bounded_json::json& p : *players) {
        if (!p.is_object()) {
            continue;
        }
        // A player without a readable id is passed over, and the rest of the reply still counts.
        if (const auto account = account_in(p, id_key)) {
            found.emplace_back(*account, read(p));
        }
    }
    return found;
}

}  // namespace

// A count that is missing or of the wrong type reads as 0, so it looks the same as no ban.
std::optional<std::vector<std::pair<std::uint64_t, Bans>>> read_bans(std::string_view body) {
    return read_players<Bans>(body, false, "SteamId", [](const bounded_json::json& p) {
        Bans bans;
        bans.vac = count_of(p, "NumberOfVACBans");
        bans.game = count_of(p, "NumberOfGameBans");
        // 0 is both "today" and "never": a day only where there is a ban.
        if (bans.vac > 0 || bans.game > 0) {
            bans.days_since_last = count_of(p, "DaysSinceLastBan");
        }
        const auto community = p.find("CommunityBanned");
        bans.community = community != p.end() && community->is_boolean() && community->get<bool>();
        if (const auto trade = p.find("EconomyBan"); trade != p.end() && trade->is_string()) {
            const std::string& t = trade->get_ref<const std::string&>();
            // Any other text counts as Free. When the field is missing or no string, the value
            // Bans starts with is kept.
            bans.trade = t == "banned"      ? Trade::Banned
                         : t == "probation" ? Trade::Probation
                                            : Trade::Free;
        }
        return bans;
    });
}

std::optional<std::vector<std::pair<std::uint64_t, Profile>>> read_summaries(std::string_view body,
                                                                             std::int64_t now) {
    return read_players<Profile>(body, true, "steamid", [now](const bounded_json::json& p) {
        Profile profile;
        profile.visible = count_of(p, "communityvisibilitystate") == 3;
        const auto created = p.find("timecreated");
        // The type is tested first, because get() throws on a value that is no number. A day of
        // 86400 seconds past `now` is let through for clocks that differ: now + 86400 is kept, now
        // + 86401 is not.
        if (created != p.end() && created->is_number_integer() &&
            created->get<std::int64_t>() >= STEAM_STARTED &&
            created->get<std::int64_t>() <= now + 86400) {
            profile.created = created->get<std::int64_t>();
        }
        if (const auto name = p.find("personaname"); name != p.end() && name->is_string()) {
            // The game allows 32 bytes; Steam's names are no longer than that in characters.
            profile.name = legible::cut(name->get_ref<const std::string&>(), 2 * legible::NAME);
        }
        if (const auto hash = p.find("avatarhash"); hash != p.end() && hash->is_string()) {
            profile.avatar_hash = avatar_hash_of(hash->get_ref<const std::string&>());
        }
        if (const auto avatar = p.find("avatar"); avatar != p.end() && avatar->is_string()) {
            // Fetched later without the key, from wherever it is: only an address that may be.
            const std::string& url = avatar->get_ref<const std::string&>();
            // An address that is too long or not allowed leaves `avatar` unset; the rest of the
            // profile is kept.
            if (url.size() <= AVATAR_URL_BYTES && http::allowed(url)) {
                profile.avatar = url;
            }
        }
        profile.set_up = count_of(p, "profilestate") == 1;
        return profile;
    });
}

namespace {

// Only what a friend list's reply holds of use is built.
bool friends_wanted(std::size_t, std::string_view key) {
    // The depth is ignored and the key alone decides. A field that read_friends() is to use has to
    // be named here as well, or it will be missing from the document.
    return key == "friendslist" || key == "friends" || key == "steamid";
}

}  // namespace

std::optional<std::vector<std::uint64_t>> read_friends(std::string_view body) {
    const std::optional<bounded_json::json> doc =
        bounded_json::parse(body, 16, nullptr, friends_wanted);
    if (!doc || !doc->is_object()) {
        return std::nullopt;
    }
    const auto list = doc->find("friendslist");
    if (list == doc->end() || !list->is_object()) {
        return std::nullopt;
    }
    const auto friends = list->find("friends");
    // A list over the bound is refused whole, not shortened, so that a part of it is not taken for
    // all of it.
    if (friends == list->end() || !friends->is_array() || friends->size() > FRIENDS_AT_MOST) {
        return std::nullopt;
    }
    std::vector<std::uint64_t> found;
    for (const bounded_json::json& f : *friends) {
        if (f.is_object()) {
            if (const auto account = account_in(f, "steamid")) {
                found.push_back(*account);
            }
        }
    }
    // unique() drops only equal neighbours, hence the sort before it: 9, 4, 9 becomes 4, 9, 9 and
    // then 4, 9.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

namespace {

// What a reply's Retry-After asks, within the longest wait Lystrel takes from one.
std::chrono::seconds asked_wait(long retry_after) {
    return std::min(std::chrono::seconds(retry_after), LONGEST_RETRY_AFTER);
}

}  // namespace

// Makes one request and repeats it while the answer is 429. `retries` counts the repeats, so 2
// allows three requests and 0 allows one. Any other status, or a fault, is returned at once for
// the caller to judge.
http::Reply ask_steam_once(const std::string& url, const Pace& pace,
                           const std::atomic<bool>& cancel,
                           const std::function<void(std::chrono::seconds)>& waiting) {
    // The key is in the address: a redirect elsewhere would hand it over. A reply of a hundred
    // players, or of a friend list as long as Steam allows, is far smaller than a list.
    http::Limits limits = pace.limits;
    limits.same_host = true;
    // The smaller bound wins, so a caller's stricter one still holds.
    limits.max_bytes = std::min(limits.max_bytes, STEAM_REPLY_BYTES);
    http::Reply reply;
    for (int attempt = 0;; ++attempt) {
        // Taken before every attempt, so repeats are paced like first requests. When it fails on a
        // repeat, the reply still has the 429 from before, and only its fault is new.
        if (!pace.pacer->turn(pace.between, cancel)) {
            reply.fault = http::Fault::Cancelled;
            return reply;
        }
        reply = http::get({url, {}, {}}, cancel, limits);
        if (reply.fault != http::Fault::None || reply.status != 429 || attempt == pace.retries) {
            return reply;
        }
        // Asked to slow down: as long as the reply says, else twice as long each time. A wait
        // past the longest this asking waits ends it.
        if (reply.retry_after) {
            const std::chrono::seconds asked = asked_wait(*reply.retry_after);
            // The 429 goes back with its retry_after still in it, from which stopped() tells the
            // caller how long to wait.
            if (asked > pace.longest_wait) {
                return reply;
            }
            // The caller hears of a wait only when the reply named one; the doubling waits below
            // are not announced.
            waiting(asked);
            pace.pacer->hold(asked);
        } else {
            // The factor is 2, 4, 8 for attempts 0, 1, 2: with 1000 ms between requests that is
            // 2000, 4000 and 8000 ms, up to longest_wait.
            pace.pacer->hold(std::min<std::chrono::milliseconds>(pace.between * (2 << attempt),
                                                                 pace.longest_wait));
        }
    }
}

namespace {

// The answers of a reply that ends the asking: the key refused (only the bans and profiles
// calls say so), or another failure, told as `what` could not be read for its reason.
SteamAnswers stopped(const http::Reply& reply, Code what, bool about_key = true) {
    // The order matters: a refused key comes first, then a wait that was asked for, then a failure
    // with its reason. A cancelled request that has neither of the first two ends with `done`
    // alone, as there is nothing to explain.
    SteamAnswers end;
    end.done = true;
    if (about_key && (reply.status == 401 || reply.status == 403)) {
        end.key_refused = true;
    } else if (reply.status == 429 && reply.retry_after) {
        end.asked_to_wait = asked_wait(*reply.retry_after);
    } else if (reply.fault != http::Fault::Cancelled) {
        // failure() has no words for a status of 200, so an empty reason here means the reply came
        // but could not be read as Steam's.
        Message why = http::failure(reply);
        end.failure = Message(what, {why.empty() ? Message(Code::NotSteamsReply) : std::move(why)});
    }
    return end;
}

}  // namespace

// Calls `deliver` on the calling thread, as a rule several times, and returns when the asking is
// over. The last call has `done` set, whether the work was finished, failed or was cancelled.
// Notes about a wait can come in between and hold no facts.
void ask_steam(const std::string& base, const std::string& key,
               const std::vector<std::uint64_t>& accounts,
               const std::vector<std::uint64_t>& friends_of, std::int64_t now, const Pace& pace,
               const std::atomic<bool>& cancel, const std::function<void(SteamAnswers)>& deliver) {
    const auto waiting = [&deliver](std::chrono::seconds asked) {
        SteamAnswers note;
        note.asked_to_wait = asked;
        deliver(std::move(note));
    };
    // Takes the accounts in order, and the last batch may be short: at 100 a request, 250 accounts
    // go as 100, 100 and 50.
    for (std::size_t at = 0; at < accounts.size(); at += IDS_PER_REQUEST) {
        const std::vector<std::uint64_t> batch(
            accounts.begin() + static_cast<std::ptrdiff_t>(at),
            accounts.begin() +
                static_cast<std::ptrdiff_t>(std::min(accounts.size(), at + IDS_PER_REQUEST)));
        SteamAnswers answers;
        // Maps an account to its index in `facts`, not to a pointer, because the vector may move
        // its elements while it grows. `accounts` should name each player once, as a repeat would
        // find its slot already taken.
        SeededMap<std::uint64_t, std::size_t> slot;
        for (const std::uint64_t a : batch) {
            slot.emplace(a, answers.facts.size());
            // Every account asked about gets its entry up front, so one that the replies leave out
            // is still delivered, with neither bans nor profile.
            answers.facts.push_back({a, now, std::nullopt, std::nullopt});
        }
        // Null for an account that was not in the batch, so a stray player in a reply is ignored.
        const auto fact_of = [&](std::uint64_t account) -> SteamFacts* {
            const auto it = slot.find(account);
            return it == slot.end() ? nullptr : &answers.facts[it->second];
        };
        const http::Reply bans_reply =
            ask_steam_once(bans_url(base, key, batch), pace, cancel, waiting);
        // Testing the status is enough here: get() adds a fault to a received reply only when it
        // is a redirect, so 200 never comes with one.
        const auto bans = bans_reply.status == 200 ? read_bans(bans_reply.body) : std::nullopt;
        if (!bans) {
            deliver(stopped(bans_reply, Code::SteamBansUnread));
            return;
        }
        for (const auto& [account, b] : *bans) {
            if (SteamFacts* f = fact_of(account)) {
                f->bans = b;
            }
        }
        const http::Reply profiles_reply =
            ask_steam_once(summaries_url(base, key, batch), pace, cancel, waiting);
        const auto profiles =
            profiles_reply.status == 200 ? read_summaries(profiles_reply.body, now) : std::nullopt;
        if (!profiles) {
            // The bans that came are answers still.
            SteamAnswers end = stopped(profiles_reply, Code::SteamProfilesUnread);
            end.facts = std::move(answers.facts);
            deliver(std::move(end));
            return;
        }
        for (const auto& [account, p] : *profiles) {
            if (SteamFacts* f = fact_of(account)) {
                f->profile = p;
            }
        }
        // With 250 accounts at 100 a request, `at` is 200 for the last batch, and 200 + 100
        // reaches the end. If friend lists are still to come, the last of those sets `done`
        // instead.
        answers.done = at + IDS_PER_REQUEST >= accounts.size() && friends_of.empty();
        deliver(std::move(answers));
    }
    // Each player's answer is delivered by itself, so those that came remain with the caller if a
    // later request ends the loop.
    for (std::size_t i = 0; i < friends_of.size(); ++i) {
        const http::Reply reply =
            ask_steam_once(friends_url(base, key, friends_of[i]), pace, cancel, waiting);
        SteamAnswers answers;
        if (reply.fault == http::Fault::None && reply.status == 401) {
            // That player's list is private: their answer, not the key's.
            answers.friends.push_back({friends_of[i], now, true, {}});
        } else if (auto friends = reply.fault == http::Fault::None && reply.status == 200
                                      ? read_friends(reply.body)
                                      : std::nullopt) {
            answers.friends.push_back({friends_of[i], now, false, std::move(*friends)});
        } else if ((reply.fault == http::Fault::None && reply.status != 429) ||
                   reply.fault == http::Fault::TooLarge) {
            // A reply that is no list: that player goes unanswered, and the others are asked.
            answers.failure = stopped(reply, Code::SteamFriendListsUnread, false).failure;
        } else {
            // Reached for a 429 that outlasted the retries and for faults other than TooLarge,
            // such as no connection, a timeout or a cancel. None of these is about this one
            // player, so the remaining ones are not asked.
            deliver(stopped(reply, Code::SteamFriendListsUnread, false));
            return;
        }
        answers.done = i + 1 == friends_of.size();
        deliver(std::move(answers));
    }
    // Neither loop ran, so without this the caller would wait in vain for an answer with `done`
    // set.
    if (accounts.empty() && friends_of.empty()) {
        SteamAnswers none;
        none.done = true;
        deliver(std::move(none));
    }
}
