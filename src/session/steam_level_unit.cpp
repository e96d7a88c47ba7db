#include "steam_level_unit.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "bounded_json.h"
#include "database.h"
#include "history_unit.h"
#include "http.h"
#include "players_unit.h"
#include "preferences_unit.h"
#include "schema.h"
#include "steam_api.h"
#include "steam_unit.h"
#include "tr.h"

namespace {

const char* const LEVELS_1 = R"(
CREATE TABLE steam_levels (
  account INTEGER PRIMARY KEY,
  asked INTEGER NOT NULL,
  level INTEGER NOT NULL  -- NO_LEVEL: none told (a private profile)
);
)";
const schema::Part LEVELS{"steam_levels", {LEVELS_1}, {}};

// Steam gives no level above a few thousand; a larger number is no reply of Steam's.
constexpr std::int64_t HIGHEST_LEVEL = 100000;

// {"response": {"player_level": 12}}; {"response": {}} for a private profile, which tells none
// (NO_LEVEL). Nothing when the reply is no such reply.
constexpr int NO_LEVEL = -1;
std::optional<int> read_level(std::string_view body) {
    const std::optional<bounded_json::json> doc = bounded_json::parse(body, 4);
    if (!doc || !doc->is_object()) {
        return std::nullopt;
    }
    const auto response = doc->find("response");
    if (response == doc->end() || !response->is_object()) {
        return std::nullopt;
    }
    const auto level = response->find("player_level");
    if (level == response->end()) {
        return NO_LEVEL;
    }
    if (!level->is_number_unsigned() || level->get<std::uint64_t>() > HIGHEST_LEVEL) {
        return std::nullopt;
    }
    return static_cast<int>(level->get<std::uint64_t>());
}

}  // namespace

SteamLevelUnit::SteamLevelUnit(Session& session, PreferencesUnit& preferences, HistoryUnit& history,
                               const SteamUnit& steam, PlayersUnit& players)
    : Unit(session), preferences(preferences), history(history), steam(steam) {
    // TRANSLATORS: A column of the Players window: the level of the player's Steam profile.
    players.add_column({_("Steam level"), 90, true,
                        [this](const PlayersRow& r) {
                            const std::optional<int> l = level(r.account);
                            return l ? std::to_string(*l) : std::string();
                        },
                        [this](const PlayersRow& x, const PlayersRow& y) {
                            return level(x.account).value_or(-1) < level(y.account).value_or(-1);
                        }});
}

std::optional<int> SteamLevelUnit::level(std::uint64_t account) const {
    const auto it = levels.find(account);
    if (it == levels.end() || it->second.level == NO_LEVEL) {
        return std::nullopt;
    }
    return it->second.level;
}

void SteamLevelUnit::start(std::int64_t) {
    read_kept();
}

// The levels kept, once the history is open; tried again at a Load while they could not be
// read (another copy held the file as it brought their table up).
void SteamLevelUnit::read_kept() {
    history.queue([this](History* h, const Jobs::Job& job) {
        if (!h || !schema::ready(*h->database(), LEVELS, !h->writable())) {
            return;
        }
        std::vector<std::pair<std::uint64_t, Level>> kept;
        try {
            database::Statement all =
                h->database()->statement("SELECT account, asked, level FROM steam_levels");
            while (all.step()) {
                const Level l{all.integer(1), static_cast<int>(all.integer(2))};
                kept.emplace_back(database::account_of(all.integer(0)), l);
            }
        } catch (const database::Error&) {
            return;  // asked again
        }
        job.hand([this, kept = std::move(kept)] {
            if (kept_read) {
                return;  // read already, and Steam may have said more since
            }
            for (const auto& [account, l] : kept) {
                levels[account] = l;
            }
            kept_read = true;
            changed(PLAYERS);
        });
    });
}

void SteamLevelUnit::loaded(const std::shared_ptr<const OnScreen>& listing) {
    if (!kept_read) {
        read_kept();
    }
    // After the history has given back what it kept: on its lane, behind the reading.
    history.queue([this, listing](History*, const Jobs::Job& job) {
        job.hand([this, listing] { ask(listing); });
    });
}

void SteamLevelUnit::follow(unsigned) {
    // What was asked with a key before goes no further once the user changes it or goes
    // offline.
    if (asking.running() && preferences.preferences().steam_api_key() != asked_with) {
        asking.cancel();
        asking = {};
    }
}

void SteamLevelUnit::ask(const std::shared_ptr<const OnScreen>& listing) {
    const std::string key = preferences.preferences().steam_api_key();
    if (key.empty() || key == refused_key || !kept_read || listing != on_screen() ||
        listing->players.size() > RECORDED_AT_MOST || listing->time < held_until) {
        return;
    }
    std::vector<std::uint64_t> accounts;
    SeededSet<std::uint64_t> seen;
    for (const Player& p : listing->players) {
        const std::uint64_t account = p.steamid.as_64();
        const auto it = levels.find(account);
        if (account >> 32 != 0 && seen.insert(account).second &&
            (it == levels.end() || listing->time - it->second.asked >= LEVEL_FRESH ||
             it->second.asked > listing->time)) {
            accounts.push_back(account);
        }
    }
    if (accounts.empty()) {
        return;
    }
    asking.cancel();
    asked_with = key;
    asking = jobs().start([this, base = steam_api_base(), key, accounts = std::move(accounts),
                           now = listing->time, pace = steam.pacing()](const Jobs::Job& job) {
        for (const std::uint64_t account : accounts) {
            const http::Reply reply =
                ask_steam_once(base + "/IPlayerService/GetSteamLevel/v1/?key=" + key +
                                   "&steamid=" + std::to_string(account),
                               pace, job.cancelled(), [](std::chrono::seconds) {});
            if (reply.fault != http::Fault::None || reply.status >= 500) {
                return;  // no answer: the rest wait for the next Load
            }
            if (reply.status == 401 || reply.status == 403) {
                job.hand([this, key] { refused_key = key; });
                return;
            }
            if (reply.status == 429) {
                // A wait longer than the asking takes: the levels wait for it, as Steam's answers
                // do.
                const auto wait = std::min(std::chrono::seconds(reply.retry_after.value_or(60)),
                                           LONGEST_RETRY_AFTER);
                job.hand([this, until = now + wait.count()] { held_until = until; });
                return;
            }
            // Any other reply of this account's is none of a level: what was known stays, asked
            // again in a week, and the others are still asked.
            std::optional<int> said = reply.status == 200 ? read_level(reply.body) : std::nullopt;
            job.hand([this, account, key, now, said] {
                if (key == asked_with) {
                    answered(account, now, said);
                }
            });
        }
    });
}

void SteamLevelUnit::answered(std::uint64_t account, std::int64_t now, std::optional<int> said) {
    // A new account's entry tells no level until Steam tells one.
    Level& l = levels[account];
    l.asked = now;
    if (said) {
        l.level = *said;
    }
    changed(PLAYERS);
    history.queue([account, l](History* h, const Jobs::Job&) {
        if (!h || !schema::ready(*h->database(), LEVELS, !h->writable())) {
            return;
        }
        try {
            database::Statement keep = h->database()->statement(
                "INSERT OR REPLACE INTO steam_levels (account, asked, level) VALUES (?, ?, ?)");
            keep.bind(1, database::stored(account)).bind(2, l.asked).bind(3, l.level);
            keep.step();
        } catch (const database::Error&) {
            // What is not kept is asked again.
        }
    });
}

void SteamLevelUnit::describe(const Subject& subject, RowFacts& facts) const {
    if (const std::optional<int> l = level(subject.account)) {
        // TRANSLATORS: A line of a player's menu: the level of the player's Steam profile.
        facts.about.push_back(words::format(_("Steam level %1$s"), {std::to_string(*l)}));
    }
}
