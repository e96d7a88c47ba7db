#include "waves_unit.h"

#include <algorithm>

#include "bot_wave.h"
#include "console_unit.h"
#include "faces_unit.h"
#include "history_unit.h"
#include "legible.h"
#include "notice_text.h"
#include "row_text.h"
#include "rules_unit.h"
#include "steam_unit.h"
#include "tr.h"
#include "trust_unit.h"
#include "words.h"

namespace {

const WaveRules WAVE_RULES;
// Waves the notice names at most: each is a line.
constexpr std::size_t WAVES_TOLD = 3;

std::string counted(std::size_t n) {
    return words::number(static_cast<std::int64_t>(n));
}

// What the notice's line says of a wave, after the players it names: brief, so that the line
// names players in a narrow window.
std::string wave_tail(const WavesUnit::Wave& wave) {
    const std::size_t n = wave.rows.size();
    switch (wave.kind) {
        case WavesUnit::Kind::Fresh:
            // TRANSLATORS: Ends a line of the notice that begins "Bot wave: " and names the
            // players: %1$s how many new accounts, %2$s the month they were made in ("2026-11").
            return words::format(P_(" (%1$s new account, made about %2$s)",
                                    " (%1$s new accounts, made about %2$s)", n),
                                 {counted(n), wave.about});
        case WavesUnit::Kind::Picture:
            // TRANSLATORS: Ends a line of the notice that begins "Bot wave: " and names the
            // players: %1$s how many have one picture.
            return words::format(
                P_(" (%1$s player with one picture)", " (%1$s players with one picture)", n),
                {counted(n)});
        case WavesUnit::Kind::Rule:
            break;
    }
    // TRANSLATORS: Ends a line of the notice that begins "Bot wave: " and names the players:
    // %1$s how many one rule matched, %2$s the rule's description.
    return words::format(P_(" (%1$s player the rule \"%2$s\" matches)",
                            " (%1$s players the rule \"%2$s\" matches)", n),
                         {counted(n), legible::cut(wave.about, legible::TITLE)});
}

std::string wave_line(const WavesUnit::Wave& wave) {
    const std::size_t n = wave.rows.size();
    switch (wave.kind) {
        case WavesUnit::Kind::Fresh:
            // TRANSLATORS: A line of a player's menu: %1$s how many accounts, %2$s the month
            // they were made in ("2026-11").
            return words::format(P_("Bot wave: one of %1$s new accounts, made about %2$s, that "
                                    "were never met before and joined within minutes of each "
                                    "other",
                                    "Bot wave: one of %1$s new accounts, made about %2$s, that "
                                    "were never met before and joined within minutes of each "
                                    "other",
                                    n),
                                 {counted(n), wave.about});
        case WavesUnit::Kind::Picture:
            // TRANSLATORS: A line of a player's menu: %1$s how many players have one picture.
            return words::format(P_("Bot wave: one of %1$s players with one picture",
                                    "Bot wave: one of %1$s players with one picture", n),
                                 {counted(n)});
        case WavesUnit::Kind::Rule:
            break;
    }
    // TRANSLATORS: A line of a player's menu: %1$s how many players one rule matched, %2$s the
    // rule's description.
    return words::format(P_("Bot wave: one of %1$s players the rule \"%2$s\" matches",
                            "Bot wave: one of %1$s players the rule \"%2$s\" matches", n),
                         {counted(n), legible::cut(wave.about, legible::TITLE)});
}

}  // namespace

WavesUnit::WavesUnit(Session& session, const TrustUnit& trust, const HistoryUnit& history,
                     const SteamUnit& steam, const ConsoleUnit& console, const RulesUnit& rules,
                     const FacesUnit& faces)
    : Unit(session),
      trust(trust),
      history(history),
      steam(steam),
      console(console),
      rules(rules),
      faces(faces),
      place(notice().place(Notice::Rank::Players)) {}

const std::vector<WavesUnit::Wave>& WavesUnit::waves() const {
    static const std::vector<Wave> none;
    return found_for == on_screen() ? found : none;
}

void WavesUnit::loaded(const std::shared_ptr<const OnScreen>& /*listing*/) {
    // The notice was cleared for the Load.
    told.clear();
}

void WavesUnit::cleared() {
    found_for.reset();
    found.clear();
    told.clear();
}

void WavesUnit::follow(unsigned /*changes*/) {
    const std::shared_ptr<const OnScreen>& listing = on_screen();
    if (listing->players.empty()) {
        return;
    }
    // What the history, Steam, the pictures and the rules say comes at its own time: found
    // again from what is known now, in time linear in the rows (bot_wave.h).
    found = find(*listing);
    found_for = listing;
    std::vector<NoticeLine> lines;
    std::vector<std::string> texts;
    for (const Wave& wave : found) {
        if (lines.size() == WAVES_TOLD) {
            break;
        }
        NoticeLine line;
        // TRANSLATORS: Starts a line of the notice that names the players of a bot wave: several
        // new accounts that joined together, or with one picture, or that one rule matches.
        line.head = _("Bot wave: ");
        line.tail = wave_tail(wave);
        line.count = wave.rows.size();
        // TRANSLATORS: Between the players, or the problems, that a line of the notice names.
        line.separator = _("; ");
        line.more = and_more;
        for (const std::size_t row : wave.rows) {
            if (line.items.size() == NAMED_KNOWN) {
                break;
            }
            line.items.push_back(player_named(listing->players[row]));
        }
        texts.push_back(line.text());
        lines.push_back(std::move(line));
    }
    if (texts != told) {
        told = std::move(texts);
        notice().set(place, std::move(lines));
        changed(NOTICE | TINTS);
    }
}

std::vector<WavesUnit::Wave> WavesUnit::find(const OnScreen& listing) const {
    std::vector<Wave> waves;
    std::string month;
    if (std::vector<std::size_t> rows = fresh(listing, month); !rows.empty()) {
        waves.push_back({Kind::Fresh, std::move(rows), month});
    }
    const std::uint64_t own = console.own_account();
    const auto counts = [&](std::size_t row) {
        const std::uint64_t account = listing.players[row].steamid.as_64();
        return account != own && !trust.trusted().trusts(account);
    };
    if (const auto* same = faces.same_as(listing)) {
        // Each picture's group once, at its first row.
        for (std::size_t row = 0; row < same->size(); ++row) {
            const std::vector<std::size_t>& others = (*same)[row];
            if (others.empty() || others.front() < row) {
                continue;
            }
            std::vector<std::size_t> rows;
            if (counts(row)) {
                rows.push_back(row);
            }
            std::copy_if(others.begin(), others.end(), std::back_inserter(rows), counts);
            if (rows.size() >= WAVE_RULES.least) {
                waves.push_back({Kind::Picture, std::move(rows), std::string()});
            }
        }
    }
    for (auto& [description, matched] : rules.shared_rules(listing, WAVE_RULES.least)) {
        std::vector<std::size_t> rows;
        std::copy_if(matched.begin(), matched.end(), std::back_inserter(rows), counts);
        if (rows.size() >= WAVE_RULES.least) {
            waves.push_back({Kind::Rule, std::move(rows), description});
        }
    }
    return waves;
}

std::vector<std::size_t> WavesUnit::fresh(const OnScreen& listing, std::string& month) const {
    // Whom the history met before is known only once it answered for this listing.
    if (!history.answered()) {
        return {};
    }
    const std::vector<MonthStart>& table = month_starts();
    const std::optional<MonthIndex> table_end =
        table.empty() ? std::nullopt : month_made(table.back().first, table);
    const MonthIndex now = month_of(listing.time);
    const std::uint64_t own = console.own_account();
    std::vector<Newcomer> newcomers;
    SeededSet<std::uint64_t> seen;
    for (std::size_t row = 0; row < listing.players.size(); ++row) {
        const SteamID& id = listing.players[row].steamid;
        const std::uint64_t account = id.as_64();
        if (account >> 32 == 0 || account == own || trust.trusted().trusts(account) ||
            history.met_earlier(account) || !seen.insert(account).second) {
            continue;
        }
        Newcomer n;
        n.row = row;
        const SteamFacts* said = steam.facts(account);
        const std::uint32_t number = static_cast<std::uint32_t>(account & 0xFFFFFFFFu);
        if (said && said->profile && said->profile->created) {
            // Steam's own date beats the estimate.
            n.month = month_of(*said->profile->created);
        } else if (const std::optional<MonthIndex> made = month_made(number, table)) {
            n.month = *made;
            // Newer than the table reaches is fresh while the table is new itself; past that,
            // the estimate of its month says.
            n.past_table = number > table.back().first && table_end &&
                           *table_end >= now - WAVE_RULES.fresh_months;
        } else {
            continue;
        }
        // When it joined, by how long it has been connected: a row that does not say is
        // no sign.
        const std::optional<std::int64_t> connected =
            connected_seconds(listing.players[row].connected_str);
        if (!connected) {
            continue;
        }
        n.arrived = listing.time - *connected;
        newcomers.push_back(n);
    }
    std::vector<std::size_t> rows = fresh_wave(newcomers, now, WAVE_RULES);
    if (!rows.empty()) {
        MonthIndex first = 0;
        bool any = false;
        for (const Newcomer& n : newcomers) {
            if (std::binary_search(rows.begin(), rows.end(), n.row) && (!any || n.month < first)) {
                first = n.month;
                any = true;
            }
        }
        month = month_text(first);
    }
    return rows;
}

void WavesUnit::look(const OnScreen& listing, std::vector<RowLook>& rows) const {
    if (&listing != found_for.get()) {
        return;
    }
    for (const Wave& wave : found) {
        for (const std::size_t row : wave.rows) {
            if (row < rows.size()) {
                rows[row].name = true;
            }
        }
    }
}

void WavesUnit::describe(const Subject& subject, RowFacts& facts) const {
    if (!subject.player) {
        return;
    }
    for (const Wave& wave : waves()) {
        if (std::binary_search(wave.rows.begin(), wave.rows.end(), subject.row)) {
            facts.lines.push_back(wave_line(wave));
        }
    }
}
