/*
 * Runs downloads of player lists and rule files one at a time, and asks Steam about the players of
 * the listing shown. Slow work runs in jobs or on the history's queue, and its results come back
 * through job.hand, where the maps and flags are changed. A Load first takes kept friend lists
 * from the history, then tells known bans, then asks Steam for what is missing or stale. Answers
 * arrive in parts, go into memory and the history, and the last part either tells the bans again
 * or starts on a newer listing.
 */
#include "online_unit.h"

#include <algorithm>
#include <utility>

#include "history_unit.h"
#include "lists_unit.h"
#include "notice_text.h"
#include "preferences_unit.h"
#include "row_text.h"
#include "safe_file.h"
#include "session.h"
#include "steam_cache.h"

// The history unit is given the address of `known`, so that map is filled in place and must stay
// where it is. Bans get a notice place of their own, so their line can be set anew without
// touching the download and Steam lines.
OnlineUnit::OnlineUnit(Session& session)
    : Unit(session),
      validators_file(folder() / LIST_UPDATES_FILE),
      place(notice().place()),
      bans(notice().place(Notice::Rank::Players)) {
    session.get<HistoryUnit>().use_steam(&known);
    // After the first reading of the lists, the updates at start, when on.
    session.get<ListsUnit>().after_reading([this] {
        // The flag is set even when the preference is off, so turning it on later starts nothing
        // at the next reading. It also breaks a circle: fetch() ends by reading the lists again,
        // and a callback run at each reading would otherwise start update after update.
        if (!updated_at_start) {
            updated_at_start = true;
            if (preferences().update_lists_at_start()) {
                update_lists(false);
            }
        }
    });
}

const Preferences& OnlineUnit::preferences() {
    return session.get<PreferencesUnit>().preferences();
}

// A download copies the limits and an asking copies the pace when it starts, so a change here
// reaches the next one, not the one running.
void OnlineUnit::set_limits(const http::Limits& l, const Pace& p) {
    limits = l;
    pace = p;
}

void OnlineUnit::start(std::int64_t) {
    // Every answer Steam gave, read once the history is open, before any Load's asking.
    session.get<HistoryUnit>().queue([this](History* h, const Jobs::Job& job) {
        // Without a history or its Steam tables keeps_answers stays false, and ask_steam() then
        // asks nothing.
        if (!h || !ready_steam_tables(*h->database(), !h->writable())) {
            return;
        }
        std::vector<SteamFacts> all = kept_steam_all(*h->database());
        job.hand([this, all = std::move(all)] {
            keeps_answers = true;
            for (const SteamFacts& f : all) {
                known[f.account] = f;
            }
            changed(TINTS);
        });
    });
    changed(NOTICE);
}

void OnlineUnit::set_update_lists_at_start(bool on) {
    session.get<PreferencesUnit>().change(
        [on](Preferences& p) { return p.set_update_lists_at_start(on); });
}

// The running asking is given up only once the new key is saved; a failed save leaves it going.
// Nothing is asked here with the new key: that waits for the next Load.
void OnlineUnit::set_steam_api_key(const std::string& key) {
    const safe_file::Saved saved = session.get<PreferencesUnit>().change(
        [&key](Preferences& p) { return p.set_steam_api_key(key); });
    if (saved && asking) {
        steam.cancel();
        asking = false;
    }
}

void OnlineUnit::update_lists(bool asked) {
    if (under_way) {
        // Asked for while another download runs: after it, once.
        if (asked) {
            // The queued call passes true again, so the user still hears if there is nothing to
            // update by then. An update nobody asked for is dropped instead of queued.
            after_download.push_back([this] { update_lists(true); });
            notice().add(place, download_waits());
            changed(NOTICE);
        }
        return;
    }
    const ValidatorsByFile before = read_validators(validators_file);
    auto published = std::make_shared<std::vector<Published>>();
    const ListsUnit& folder_read = session.get<ListsUnit>();
    // Lists go in before rules, and the stable sort below keeps that order between entries with an
    // equal file.
    for (const bool rules : {false, true}) {
        for (const Source& source :
             rules ? folder_read.rules().published() : folder_read.known().published()) {
            Published p{source.order, source.title, source.update_url, {}, rules};
            if (const auto it = before.find(source.order); it != before.end()) {
                p.before = it->second;
            }
            published->push_back(std::move(p));
        }
    }
    // In the files' order, as the folder has them.
    std::stable_sort(published->begin(), published->end(),
                     [](const Published& a, const Published& b) { return a.file < b.file; });
    if (published->empty()) {
        if (asked) {
            notice().add(place, nothing_to_update());
            changed(NOTICE);
        }
        return;
    }
    notice().add(place, updating_lists(published->size()));
    changed(NOTICE);
    const std::filesystem::path folder = session.get<ListsUnit>().lists_folder();
    // The step and this call share one vector through the pointer, so the count can still be read
    // here whichever argument is made first. Each call of the step takes the next entry; fetch()
    // calls it at most `count` times, which keeps the index in range.
    fetch(
        false,
        [published, folder, limits = limits,
         next = std::size_t{0}](const std::atomic<bool>& cancel) mutable {
            return update_list(folder, (*published)[next++], cancel, limits);
        },
        published->size());
}

void OnlineUnit::add_list_from(const std::string& url) {
    if (under_way) {
        after_download.push_back([this, url] { add_list_from(url); });
        notice().add(place, download_waits());
        changed(NOTICE);
        return;
    }
    notice().add(place, adding_list(url));
    changed(NOTICE);
    const std::filesystem::path folder = session.get<ListsUnit>().lists_folder();
    fetch(
        true,
        [url, folder, limits = limits](const std::atomic<bool>& cancel) {
            return ::add_list_from(folder, url, cancel, limits);
        },
        1);
}

// Calls `one` up to `count` times in a single job and hands over each result as it comes, so the
// notice follows file by file. Callers check under_way first, as nothing here does.
void OnlineUnit::fetch(bool adding, std::function<Fetched(const std::atomic<bool>&)> one,
                       std::size_t count) {
    under_way = true;
    jobs().start([this, adding, one = std::move(one), count](const Jobs::Job& job) mutable {
        for (std::size_t i = 0; i < count && !job.cancelled(); ++i) {
            // The download itself runs here, in the job, while the capture is made; only its
            // result is handed over.
            job.hand([this, adding, f = one(job.cancelled())] { fetched(f, adding); });
        }
        job.hand([this] {
            // Must come before next(): update_lists() and add_list_from() would see a download
            // under way and put themselves back in the queue.
            under_way = false;
            session.get<ListsUnit>().read();
            if (!after_download.empty()) {
                // Taken out of the queue before it runs, since the call may itself change the
                // queue. One waiting download is taken for each that ends.
                const std::function<void()> next = std::move(after_download.front());
                after_download.pop_front();
                next();
            }
        });
    });
}

void OnlineUnit::fetched(const Fetched& f, bool adding) {
    notice().add(place, list_fetched(f));
    changed(NOTICE);
    if (!adding && (f.what == Fetched::What::Replaced || f.what == Fetched::What::Unchanged)) {
        // Read again for each file, so that saving one file's validators keeps those of the
        // others.
        ValidatorsByFile validators = read_validators(validators_file);
        validators[f.file] = f.now;
        // Only what makes the next request cheaper: a failed save asks for the whole list
        // again.
        safe_file::replace(validators_file, write_validators(validators));
    }
}

void OnlineUnit::loaded(const std::shared_ptr<const Shown>& listing) {
    told_failure.clear();
    std::vector<std::uint64_t> accounts;
    // For a larger listing the accounts stay empty, yet the history is still queued, so the friend
    // lists of the Load before are cleared all the same.
    if (listing->players.size() <= RECORDED_AT_MOST) {
        for (const Player& p : listing->players) {
            accounts.push_back(p.steamid.as_64());
        }
    }
    // Once the history has recorded this Load and given back what Steam said before: on its
    // lane, after them, with the friend lists it kept of these players.
    session.get<HistoryUnit>().queue(
        [this, accounts = std::move(accounts)](History* h, const Jobs::Job& job) {
            std::vector<FriendList> kept;
            if (h && ready_steam_tables(*h->database(), !h->writable())) {
                kept = kept_friends(*h->database(), accounts);
            }
            job.hand([this, kept = std::move(kept)]() mutable {
                lists.clear();
                for (FriendList& l : kept) {
                    lists[l.account] = std::move(l);
                }
                if (!kept.empty()) {
                    changed(TINTS);
                }
                if (preferences().steam_api_key().empty()) {
                    return;
                }
                // What Steam said within the last 12 hours; the answers for the rest come after.
                tell_bans();
                // Has to follow the filling of `lists`: ask_steam() leaves out players whose kept
                // friend list is still fresh.
                ask_steam();
            });
        });
}

void OnlineUnit::ask_steam() {
    const std::string key = preferences().steam_api_key();
    const std::shared_ptr<const Shown>& listing = shown();
    // A listing of more players than a game's server holds is no game to ask about.
    const std::int64_t now = listing->time;
    // Time here is the listing's own, not the clock's, and held_until is counted the same way.
    // Waiting for keeps_answers avoids asking again for what the history is about to give back.
    if (key.empty() || key == refused_key || asking || !session.get<HistoryUnit>().on() ||
        !keeps_answers || listing->players.size() > RECORDED_AT_MOST || now < held_until) {
        return;
    }
    std::vector<std::uint64_t> accounts;
    std::vector<std::uint64_t> friends_of;
    SeededSet<std::uint64_t> seen;
    for (const Player& p : listing->players) {
        const std::uint64_t account = p.steamid.as_64();
        // A full account value has its universe and type in the upper 32 bits: 0x0110000100000005
        // >> 32 is 0x01100001 and passes, while a bare 5 gives 0 and is left out. A player listed
        // twice is asked about once.
        if (account >> 32 == 0 || !seen.insert(account).second) {
            continue;
        }
        const auto it = known.find(account);
        // An answer dated after the listing counts as stale. Asked at 1000 with a listing of 900,
        // the age is -100, which would pass as fresh without the last test.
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
    // Set before the job starts, so that a Load meanwhile does not start a second asking;
    // answered() clears it with the last part.
    asking = true;
    asked_for = listing;
    told_wait.clear();
    steam = jobs().start([this, base = steam_api_base(), key, accounts = std::move(accounts),
                          friends_of = std::move(friends_of), now,
                          pace = pace](const Jobs::Job& job) {
        ::ask_steam(
            base, key, accounts, friends_of, now, pace, job.cancelled(), [&](SteamAnswers a) {
                // The key travels with the answers, so a refusal is noted against the key that was
                // used, even if the preference has changed since.
                job.hand([this, a = std::move(a), key]() mutable { answered(std::move(a), key); });
            });
    });
}

const SteamFacts* OnlineUnit::facts(std::uint64_t account) const {
    const auto it = known.find(account);
    return it == known.end() ? nullptr : &it->second;
}

// The pointer leads into `lists`, which each Load clears: use it at once and don't keep it.
const FriendList* OnlineUnit::friends(std::uint64_t account) const {
    const auto it = lists.find(account);
    return it == lists.end() ? nullptr : &it->second;
}

// Called for each part of an asking; `done` marks the last. The facts and friends are moved into
// the history's task, so the maps and the emptiness test have to come before it.
void OnlineUnit::answered(SteamAnswers a, const std::string& key) {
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
    session.get<HistoryUnit>().queue(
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
            // With a listing of time 1000 and a wait of 60, held_until is 1060: a listing of 1030
            // is not asked about, one of 1060 is.
            held_until = asked_for->time + a.asked_to_wait->count();
        }
    } else if (!a.failure.empty()) {
        // Once for each Load: the asking for a listing before may fail as this one's does.
        const std::string line = steam_not_asked(a.failure);
        if (line != told_failure) {
            told_failure = line;
            notice().add(place, line);
        }
    }
    changed(NOTICE);
    if (!a.done) {
        return;
    }
    // Cleared before the branch below, as ask_steam() returns at once while it is set.
    asking = false;
    if (asked_for == shown()) {
        // Answers for a listing shown no more wait for that listing's next Load.
        tell_bans();
    } else {
        // A Load while Steam was asked: its players are asked in turn.
        ask_steam();
    }
}

void OnlineUnit::tell_bans() {
    const std::shared_ptr<const Shown>& listing = shown();
    if (!session.get<HistoryUnit>().on() || listing->players.size() > RECORDED_AT_MOST) {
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
        // Counts past the names kept: if NAMED_KNOWN were 3, five banned players would give three
        // names and a count of 5.
        ++count;
    }
    // One line, anew: the answers of a second asking join those of the first.
    notice().set(bans, banned_players(named, count));
    changed(NOTICE);
}

void OnlineUnit::look(const Shown& listing, std::vector<RowLook>& rows) const {
    if (!session.get<HistoryUnit>().on()) {
        return;
    }
    // A VAC or game ban asks for an eye on the player, marked or listed or not.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows and players go by the same index, so `rows` must not be longer than the listing's
        // players.
        const auto it = known.find(listing.players[i].steamid.as_64());
        if (it != known.end() && it->second.bans &&
            (it->second.bans->vac > 0 || it->second.bans->game > 0)) {
            // Taking the greater of the two only raises a standing, so a row already ranked above
            // Suspicious keeps its own.
            rows[i].standing = std::max(rows[i].standing, Standing::Suspicious);
        }
    }
}

void OnlineUnit::describe(const Subject& subject, RowFacts& facts) const {
    // Stays empty when the history is off or Steam said nothing of the account; made_line() is
    // asked either way.
    std::optional<SteamFacts> steam_said;
    if (session.get<HistoryUnit>().on()) {
        if (const auto it = known.find(subject.account); it != known.end()) {
            steam_said = it->second;
            // A VAC or game ban colours the row: its line says why; the rest is what else
            // Steam says.
            const std::optional<Bans>& bans = it->second.bans;
            // True for the first line at most. With a VAC ban and three lines, the first goes to
            // `lines` and two to `about`; with neither ban all three go to `about`. This counts on
            // steam_lines() giving the ban first.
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
