#include "players_unit.h"

#include <algorithm>
#include <utility>

#include "history_unit.h"
#include "list_update.h"
#include "lists_unit.h"
#include "marks_unit.h"
#include "option.h"
#include "preferences.h"
#include "row_text.h"
#include "steam_unit.h"
#include "tr.h"
#include "trust_unit.h"

PlayersUnit::PlayersUnit(Session& session, const MarksUnit& marks, const TrustUnit& trust,
                         const ListsUnit& lists, HistoryUnit& history, SteamUnit& steam)
    : Unit(session), marks(marks), trust(trust), lists(lists), history(history), steam(steam) {}

PlayersSources PlayersUnit::sources() const {
    return {marks.marks(), marks.rule_marks(), trust.trusted(), lists.known(),
            [this](std::uint64_t account) { return steam.facts(account); }};
}

void PlayersUnit::start(std::int64_t) {
    // Everyone, read ahead once the history is open.
    history.queue([this](History* h, const Jobs::Job& job) {
        if (!h) {
            return;
        }
        job.hand([this, rows = met_rows(h->everyone())]() mutable {
            everyone = std::move(rows);
            changed(PLAYERS);
        });
    });
}

void PlayersUnit::loaded(const std::shared_ptr<const OnScreen>& shown) {
    if (shown->players.size() > RECORDED_AT_MOST) {
        return;
    }
    std::vector<std::uint64_t> accounts;
    for (const Player& p : shown->players) {
        accounts.push_back(p.steamid.as_64());
    }
    std::sort(accounts.begin(), accounts.end());
    accounts.erase(std::unique(accounts.begin(), accounts.end()), accounts.end());
    // Once the history has recorded the Load: the rows of its players as they are now.
    history.queue([this, accounts = std::move(accounts)](History* h, const Jobs::Job& job) {
        if (!h) {
            return;
        }
        std::vector<PlayersRow> rows = met_rows(h->accounts(accounts));
        if (rows.empty()) {
            return;
        }
        job.hand([this, rows = std::move(rows)]() mutable {
            for (PlayersRow& row : rows) {
                met_since[row.account] = std::move(row);
            }
            changed(PLAYERS);
        });
    });
}

void PlayersUnit::follow(unsigned changes) {
    // The marks' and lists' words in the rows, anew once the window draws them.
    if (changes & TINTS) {
        stale = true;
        changed(PLAYERS);
    }
}

const PlayersModel& PlayersUnit::players() {
    const PlayersSources sources = this->sources();
    if (everyone) {
        model.fill(std::move(*everyone), sources);
        everyone.reset();
        stale = false;
    }
    if (!met_since.empty()) {
        std::vector<PlayersRow> newer;
        newer.reserve(met_since.size());
        for (auto& [account, row] : met_since) {
            newer.push_back(std::move(row));
        }
        met_since.clear();
        // Newest meeting first, as the history gives them.
        std::sort(newer.begin(), newer.end(), [](const PlayersRow& x, const PlayersRow& y) {
            return x.last != y.last ? x.last > y.last : x.account < y.account;
        });
        model.meet(std::move(newer), sources);
        stale = false;
    }
    if (stale) {
        model.renew(sources);
        stale = false;
    }
    return model;
}

void PlayersUnit::search(std::string_view text) {
    players();
    model.search(text);
    // The friend list the search asks for, as the history keeps it.
    if (const auto account = model.friends_wanted()) {
        steam.kept_friends_of(*account,
                              [this, account = *account](std::vector<std::uint64_t> friends) {
                                  model.set_friends(account, std::move(friends));
                                  changed(PLAYERS);
                              });
    }
}

void PlayersUnit::sort_by(std::size_t column) {
    players();
    model.sort_by(column);
}

Outcome PlayersUnit::export_players(const std::filesystem::path& file) {
    // Never over one of Lystrel's own files: the history itself, the settings, the marks...
    for (const std::filesystem::path& own :
         {HISTORY_FILE, option::FILE, MARKS_FILE, RULE_MARKS_FILE, TRUSTED_FILE, PREFERENCES_FILE,
          LIST_UPDATES_FILE}) {
        std::error_code ec;
        if (std::filesystem::equivalent(file, folder() / own, ec)) {
            return Outcome::failed(Message(Code::OwnFile, {own.u8string()}));
        }
    }
    return safe_file::replace(file, players().csv());
}

void PlayersUnit::describe(const Subject& subject, RowFacts& facts) const {
    // The main window's rows are the history's to describe.
    const PlayersRow* row = subject.player ? nullptr : model.row_of(subject.account);
    if (!row || row->times == 0) {
        return;
    }
    // As the history's rows say: its latest meeting before any Load shown.
    Met m{row->times, row->first, row->last, row->name, row->hostname, {}};
    for (const std::string& n : row->names) {
        if (n != subject.name && m.other_names.size() < 5) {
            m.other_names.push_back(n);
        }
    }
    // First of what else is known, as a meeting is in the main window's menu.
    const std::vector<std::string> lines = met_lines(m);
    facts.about.insert(facts.about.begin(), lines.begin(), lines.end());
    facts.names_before = std::move(m.other_names);
}
