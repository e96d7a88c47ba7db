#include "steam_unit.h"

#include <algorithm>
#include <utility>

#include "history_unit.h"
#include "notice_text.h"
#include "preferences_unit.h"
#include "row_text.h"
#include "steam_cache.h"
#include "words.h"

SteamUnit::SteamUnit(Session& session, PreferencesUnit& preferences, HistoryUnit& history)
    : Unit(session),
      preferences(preferences),
      history(history),
      place(notice().place()),
      bans(notice().place(Notice::Rank::Players)) {}

const std::string& SteamUnit::key() const {
    return preferences.preferences().steam_api_key();
}

void SteamUnit::start(std::int64_t) {
    read_kept();
    changed(NOTICE);
}

// Every answer Steam gave, read once the history is open, before any Load's asking; tried again
// at a Load while they could not be read (another copy held the file as it brought their tables
// up).
void SteamUnit::read_kept() {
    history.queue([this](History* h, const Jobs::Job& job) {
        if (!h || !ready_steam_tables(*h->database(), !h->writable())) {
            return;
        }
        std::vector<SteamFacts> all = kept_steam_all(*h->database());
        job.hand([this, all = std::move(all)] {
            if (keeps_answers) {
                return;  // read already, and Steam may have said more since
            }
            keeps_answers = true;
            for (const SteamFacts& f : all) {
                known[f.account] = f;
            }
            changed(TINTS);
        });
    });
}

void SteamUnit::set_steam_api_key(const std::string& key) {
    const Outcome saved =
        preferences.change([&key](Preferences& p) { return p.set_steam_api_key(key); });
    if (saved && asking) {
        steam.cancel();
        asking = false;
        changed(NOTICE);
    }
}

void SteamUnit::kept_friends_of(std::uint64_t account,
                                std::function<void(std::vector<std::uint64_t>)> then) {
    history.queue([account, then = std::move(then)](History* h, const Jobs::Job& job) mutable {
        std::vector<std::uint64_t> friends;
        if (h && ready_steam_tables(*h->database(), !h->writable())) {
            for (FriendList& l : kept_friends(*h->database(), {account})) {
                friends = std::move(l.friends);
            }
        }
        job.hand([then = std::move(then), friends = std::move(friends)]() mutable {
            then(std::move(friends));
        });
    });
}

void SteamUnit::loaded(const std::shared_ptr<const OnScreen>& listing) {
    if (!keeps_answers) {
        read_kept();
    }
    told_failure.clear();
    std::vector<std::uint64_t> accounts;
    if (listing->players.size() <= RECORDED_AT_MOST) {
        for (const Player& p : listing->players) {
            accounts.push_back(p.steamid.as_64());
        }
    }
    // Once the history has recorded this Load and given back what Steam said before: on its
    // lane, after them, with the friend lists it kept of these players.
    history.queue(
        [this, listing, accounts = std::move(accounts)](History* h, const Jobs::Job& job) {
            std::vector<FriendList> kept;
            if (h && ready_steam_tables(*h->database(), !h->writable())) {
                kept = kept_friends(*h->database(), accounts);
            }
            job.hand([this, listing, kept = std::move(kept)]() mutable {
                lists.clear();
                for (FriendList& l : kept) {
                    lists[l.account] = std::move(l);
                }
                if (!key().empty()) {
                    // What Steam said within the last 12 hours; the answers for the rest come
                    // after.
                    tell_bans();
                    ask_steam();
                }
                // What was kept counts for the rows, as Steam's answers do.
                looked_up = listing;
                changed(TINTS);
            });
        });
}

void SteamUnit::ask_steam() {
    const std::string key = this->key();
    const std::shared_ptr<const OnScreen>& listing = on_screen();
    // A listing of more players than a game's server holds is no game to ask about.
    const std::int64_t now = listing->time;
    if (key.empty() || key == refused_key || asking || !history.on() || !keeps_answers ||
        listing->players.size() > RECORDED_AT_MOST || now < held_until) {
        return;
    }
    std::vector<std::uint64_t> accounts;
    std::vector<std::uint64_t> friends_of;
    SeededSet<std::uint64_t> seen;
    for (const Player& p : listing->players) {
        const std::uint64_t account = p.steamid.as_64();
        if (account >> 32 == 0 || !seen.insert(account).second) {
            continue;
        }
        const auto it = known.find(account);
        if (it == known.end() || now - it->second.asked >= STEAM_FRESH || it->second.asked > now) {
            accounts.push_back(account);
        }
        const auto l = lists.find(account);
        if (l == lists.end() || now - l->second.asked >= FRIENDS_FRESH || l->second.asked > now) {
            friends_of.push_back(account);
        }
    }
    if (accounts.empty() && friends_of.empty()) {
        return;
    }
    asking = true;
    asked_for = listing;
    told_wait.clear();
    steam = jobs().start([this, base = steam_api_base(), key, accounts = std::move(accounts),
                          friends_of = std::move(friends_of), now,
                          pace = pace](const Jobs::Job& job) {
        ::ask_steam(
            base, key, accounts, friends_of, now, pace, job.cancelled(), [&](SteamAnswers a) {
                job.hand([this, a = std::move(a), key]() mutable { answered(std::move(a), key); });
            });
    });
}

const SteamFacts* SteamUnit::facts(std::uint64_t account) const {
    const auto it = known.find(account);
    return it == known.end() ? nullptr : &it->second;
}

const FriendList* SteamUnit::friends(std::uint64_t account) const {
    const auto it = lists.find(account);
    return it == lists.end() ? nullptr : &it->second;
}

void SteamUnit::answered(SteamAnswers a, const std::string& key) {
    for (const SteamFacts& f : a.facts) {
        known[f.account] = f;
    }
    for (const FriendList& l : a.friends) {
        lists[l.account] = l;
    }
    if (!a.facts.empty() || !a.friends.empty()) {
        // What Steam said counts for the rows: rules of Steam names and pictures, bans and
        // friends.
        changed(TINTS);
    }
    history.queue(
        [facts = std::move(a.facts), friends = std::move(a.friends)](History* h, const Jobs::Job&) {
            if (h) {
                keep_steam(*h->database(), facts);
                keep_friends(*h->database(), friends);
            }
        });
    if (a.key_refused) {
        refused_key = key;
        notice().add(place, key_refused());
    } else if (a.asked_to_wait) {
        // Each wait once, and none of no time at all.
        const std::string line = steam_asked_to_wait(*a.asked_to_wait, a.done);
        if (a.asked_to_wait->count() > 0 && line != told_wait) {
            told_wait = line;
            notice().add(place, line);
        }
        if (a.done && asked_for) {
            held_until = asked_for->time + a.asked_to_wait->count();
        }
    } else if (!a.failure.empty()) {
        // Once for each Load: the asking for a listing before may fail as this one's does.
        const std::string line = steam_not_asked(words::said(a.failure));
        if (line != told_failure) {
            told_failure = line;
            notice().add(place, line);
        }
    }
    changed(NOTICE);
    if (!a.done) {
        return;
    }
    asking = false;
    if (asked_for == on_screen()) {
        // Answers for a listing shown no more wait for that listing's next Load.
        tell_bans();
    } else {
        // A Load while Steam was asked: its players are asked in turn.
        ask_steam();
    }
    if (!asking) {
        // Nothing is under way: what waits for Steam's answers goes on.
        changed(NOTICE);
    }
}

void SteamUnit::tell_bans() {
    const std::shared_ptr<const OnScreen>& listing = on_screen();
    if (!history.on() || listing->players.size() > RECORDED_AT_MOST) {
        return;
    }
    std::vector<std::pair<const Player*, std::string>> named;
    std::size_t count = 0;
    for (const Player& p : listing->players) {
        const auto it = known.find(p.steamid.as_64());
        if (it == known.end() || !it->second.bans) {
            continue;
        }
        std::string words = bans_words(*it->second.bans);
        if (words.empty()) {
            continue;
        }
        if (named.size() < NAMED_KNOWN) {
            named.emplace_back(&p, std::move(words));
        }
        ++count;
    }
    // One line, anew: the answers of a second asking join those of the first.
    notice().set(bans, banned_players(named, count));
    changed(NOTICE);
}

void SteamUnit::look(const OnScreen& listing, std::vector<RowLook>& rows) const {
    if (!history.on()) {
        return;
    }
    // A VAC or game ban asks for an eye on the player, marked or listed or not.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto it = known.find(listing.players[i].steamid.as_64());
        if (it != known.end() && it->second.bans &&
            (it->second.bans->vac > 0 || it->second.bans->game > 0)) {
            rows[i].standing = std::max(rows[i].standing, Standing::Suspicious);
            rows[i].alarm = true;
        }
    }
}

void SteamUnit::describe(const Subject& subject, RowFacts& facts) const {
    std::optional<SteamFacts> steam_said;
    if (history.on()) {
        if (const auto it = known.find(subject.account); it != known.end()) {
            steam_said = it->second;
            // A VAC or game ban colours the row: its line says why; the rest is what else
            // Steam says.
            const std::optional<Bans>& bans = it->second.bans;
            bool why = bans && (bans->vac > 0 || bans->game > 0);
            for (std::string& line : steam_lines(it->second, subject.name)) {
                (why ? facts.lines : facts.about).push_back(std::move(line));
                why = false;
            }
        }
    }
    if (auto made = made_line(subject.account, steam_said)) {
        facts.about.push_back(std::move(*made));
    }
}
