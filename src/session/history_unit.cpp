#include "history_unit.h"
#include "words.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "legible.h"
#include "notice_text.h"
#include "row_text.h"
#include "session.h"
#include "tr.h"

namespace {

// How long a write held off by another program waits before it is tried again.
constexpr auto RETRY = std::chrono::seconds(1);

// Waits `how_long`, or less once `cancel` holds; false when cancelled.
bool pause(std::chrono::milliseconds how_long, const std::atomic<bool>& cancel) {
    const auto until = std::chrono::steady_clock::now() + how_long;
    while (!cancel && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return !cancel;
}

// The history's statements stop with the job running the lane's task, and let go of it at the
// task's end: the lane runs its tasks on a new job after each idle spell, and the flag of an
// ended job is gone.
class StopsWith {
  public:
    StopsWith(std::unique_ptr<History>& history, const Jobs::Job& job) : history(history) {
        if (history) {
            history->stop_when(&job.cancelled());
        }
    }
    ~StopsWith() {
        if (history) {
            history->stop_when(nullptr);
        }
    }
    StopsWith(const StopsWith&) = delete;
    StopsWith& operator=(const StopsWith&) = delete;

  private:
    std::unique_ptr<History>& history;
};

}  // namespace

struct HistoryUnit::Recorded {
    bool on = false;  // the history is open
    Outcome recorded = Outcome::done();
    std::vector<std::pair<std::uint64_t, Met>> met;
};

HistoryUnit::HistoryUnit(Session& session)
    : Unit(session),
      lane(jobs()),
      place(notice().place(Notice::Rank::Problems)),
      locked_place(notice().place(Notice::Rank::Problems)),
      met_place(notice().place(Notice::Rank::Met)) {}

HistoryUnit::~HistoryUnit() = default;

void HistoryUnit::queue(std::function<void(History*, const Jobs::Job&)> task) {
    lane.add([store = store, task = std::move(task)](const Jobs::Job& job) {
        const StopsWith stops(store->history, job);
        History* h = store->history && store->history->on() ? store->history.get() : nullptr;
        task(h, job);
    });
}

void HistoryUnit::start(std::int64_t) {
    lane.add([this, store = store, file = folder() / HISTORY_FILE](const Jobs::Job& job) {
        // Another program holding the file is waited out, in turns, for as long as it holds it:
        // the Loads asked meanwhile wait behind.
        const StopsWith stops(store->history, job);
        for (;;) {
            store->history = std::make_unique<History>(file, &job.cancelled());
            if (!store->history->locked()) {
                break;
            }
            job.hand([this] { locked(true); });
            if (!pause(RETRY, job.cancelled())) {
                return;
            }
        }
        History& h = *store->history;
        if (!h.on()) {
            job.hand([this, why = h.problem()] { opened(false, why); });
            return;
        }
        job.hand([this] { opened(true, {}); });
    });
}

void HistoryUnit::opened(bool on, const Message& problem) {
    locked(false);
    open = on;
    if (!on) {
        notice().add(place, history_off(words::said(problem)));
        changed(NOTICE);
        return;
    }
}

void HistoryUnit::locked(bool now) {
    // Said once while it lasts, and gone once the other program lets go.
    if (now != told_locked) {
        notice().set(locked_place, NoticeLine(now ? history_locked() : std::string()));
        changed(NOTICE);
    }
    told_locked = now;
}

void HistoryUnit::loaded(const std::shared_ptr<const OnScreen>& shown) {
    met_for = shown;
    met.clear();
    const std::vector<Player>& players = shown->players;
    if (players.size() > RECORDED_AT_MOST) {
        notice().add(place, too_many_to_record(players.size(), GAME_SERVER_HOLDS));
        return;
    }
    std::vector<Sighting> sightings;
    std::vector<std::pair<std::uint64_t, std::string>> names;
    for (const Player& p : players) {
        names.emplace_back(p.steamid.as_64(), p.name);
        if (p.steamid.as_64() >> 32 != 0) {
            sightings.push_back({p.steamid.as_64(), legible::cut(p.name, RECORDED_NAME), p.userid,
                                 legible::cut(p.connected_str, legible::WORD)});
        }
    }
    lane.add([this, store = store, shown, sightings = std::move(sightings),
              names = std::move(names)](const Jobs::Job& job) {
        const StopsWith stops(store->history, job);
        History* h = store->history.get();
        Recorded r;
        r.on = h && h->on();
        if (!r.on) {
            job.hand([this, shown, r = std::move(r)]() mutable { took(shown, std::move(r)); });
            return;
        }
        // Held off by another program: told once, and tried again until it lets go.
        while (!(r.recorded = h->record(shown->time, shown->server, sightings)) &&
               r.recorded.busy) {
            job.hand([this] { locked(true); });
            if (!pause(RETRY, job.cancelled())) {
                return;
            }
        }
        const bool recorded = static_cast<bool>(r.recorded);
        for (const auto& [account, name] : names) {
            if (auto m = h->met(account, name, recorded)) {
                r.met.emplace_back(account, std::move(*m));
            }
        }
        job.hand([this, shown, r = std::move(r)]() mutable { took(shown, std::move(r)); });
    });
}

void HistoryUnit::took(const std::shared_ptr<const OnScreen>& shown, Recorded r) {
    locked(false);
    answered_for = shown;
    if (!r.on) {
        changed(NOTICE);
        return;
    }
    // What came for a listing shown no more is the history's, not the notice's.
    if (shown != this->on_screen()) {
        return;
    }
    if (!r.recorded) {
        notice().add(place, not_recorded(words::said(r.recorded.why)));
    }
    for (auto& [account, m] : r.met) {
        met[account] = std::move(m);
    }
    // Each account once, at its first row: a meeting is one account in one game.
    std::vector<MetPlayer> named;
    std::size_t count = 0;
    SeededSet<std::uint64_t> told;
    for (const Player& p : shown->players) {
        const auto it = met.find(p.steamid.as_64());
        if (it == met.end() || !it->second.before || !told.insert(it->first).second) {
            continue;
        }
        if (named.size() < NAMED_KNOWN) {
            named.push_back({&p, it->second});
        }
        ++count;
    }
    NoticeLine line = met_before(named, count);
    if (!line.empty()) {
        notice().add(met_place, std::move(line));
        // TRANSLATORS: A button of the notice, "&" before its mnemonic key.
        notice().offer(met_place, {_("Show &players"), [this] { ask(Ask::ShowPlayers); }});
    }
    changed(NOTICE);
}

bool HistoryUnit::met_earlier(std::uint64_t account) const {
    if (!answered() || met_for != answered_for) {
        return false;
    }
    const auto it = met.find(account);
    return it != met.end() && it->second.before.has_value();
}

void HistoryUnit::describe(const Subject& subject, RowFacts& facts) const {
    // The Players window's rows are the players unit's to describe.
    if (!subject.player || met_for != on_screen()) {
        return;
    }
    if (const auto it = met.find(subject.account); it != met.end()) {
        for (std::string& line : met_lines(it->second)) {
            facts.about.push_back(std::move(line));
        }
        facts.names_before = it->second.other_names;
    }
}
