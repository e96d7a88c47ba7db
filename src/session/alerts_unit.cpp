#include "alerts_unit.h"

#include <utility>

#include "console_unit.h"
#include "history_unit.h"
#include "legible.h"
#include "preferences_unit.h"
#include "row_text.h"
#include "session.h"
#include "steam_unit.h"
#include "tr.h"
#include "waves_unit.h"
#include "words.h"

namespace {

std::string counted(std::size_t n) {
    return words::number(static_cast<std::int64_t>(n));
}

// Why a row is worth an alert, briefly: what marks it and who says so, else its first line
// of why (a rule, a ban).
std::string reason_of(const RowFacts& facts, bool name_line) {
    if (!facts.reason.empty()) {
        return comma_list(facts.reason, facts.marked_by);
    }
    const std::size_t first = name_line ? 1 : 0;
    return first < facts.why ? facts.lines[first] : std::string();
}

}  // namespace

AlertsUnit::AlertsUnit(Session& session, PreferencesUnit& preferences, const HistoryUnit& history,
                       const SteamUnit& steam, const ConsoleUnit& console, const WavesUnit& waves)
    : Unit(session),
      preferences(preferences),
      history(history),
      steam(steam),
      console(console),
      waves(waves) {}

bool AlertsUnit::on() const {
    return preferences.preferences().notifications().value_or(console.following());
}

bool AlertsUnit::cheaters_only() const {
    return preferences.preferences().notify_cheaters_only();
}

Outcome AlertsUnit::set_on(bool on) {
    return preferences.change([on](Preferences& p) { return p.set_notifications(on); });
}

Outcome AlertsUnit::set_cheaters_only(bool on) {
    return preferences.change([on](Preferences& p) { return p.set_notify_cheaters_only(on); });
}

void AlertsUnit::cleared() {
    // A new start: whoever comes is news again.
    present.clear();
    waved.clear();
    considered.reset();
    looks_of.reset();
    looks.clear();
}

void AlertsUnit::follow(unsigned changes) {
    // The rows' looks come after this, when they change; else what came (the history's
    // answer, Steam's) may settle the Load with the looks as they are.
    if ((changes & (ROWS | TINTS)) == 0) {
        consider();
    }
}

void AlertsUnit::looked(const OnScreen& listing, const std::vector<RowLook>& rows) {
    if (&listing == on_screen().get()) {
        looks_of = on_screen();
        looks = rows;
        consider();
    }
}

void AlertsUnit::consider() {
    const std::shared_ptr<const OnScreen>& listing = on_screen();
    if (listing == considered || looks_of != listing || listing->players.empty()) {
        return;
    }
    // The Load's answers are in: one alert, with all it brings. A listing too large to record
    // gets no answer from the history.
    if (!steam.settled() || (!history.answered() && listing->players.size() <= RECORDED_AT_MOST)) {
        return;
    }
    considered = listing;
    const std::vector<Player>& players = listing->players;
    // News is who was not in the game's listing before: one marked since, or who stayed, is
    // not someone who joined. Who left is news again when they come back.
    SeededSet<std::uint64_t> here;
    for (const Player& p : players) {
        here.insert(p.steamid.as_64());
    }
    const SeededSet<std::uint64_t> before = std::exchange(present, here);
    for (auto it = waved.begin(); it != waved.end();) {
        it = here.count(*it) != 0 ? std::next(it) : waved.erase(it);
    }
    const bool only_cheaters = cheaters_only();
    std::vector<std::size_t> named;
    std::size_t count = 0;
    SeededSet<std::uint64_t> counted_once;
    for (std::size_t row = 0; row < players.size() && row < looks.size(); ++row) {
        const RowLook& look = looks[row];
        const std::uint64_t account = players[row].steamid.as_64();
        if (!look.alarm || look.trusted || (only_cheaters && !look.cheater) ||
            before.count(account) != 0 || !counted_once.insert(account).second) {
            continue;
        }
        if (named.size() < ALERT_NAMES) {
            named.push_back(row);
        }
        ++count;
    }
    std::vector<const WavesUnit::Wave*> news;
    for (const WavesUnit::Wave& wave : waves.waves()) {
        bool fresh = false;
        for (const std::size_t row : wave.rows) {
            fresh = waved.insert(players[row].steamid.as_64()).second || fresh;
        }
        if (fresh) {
            news.push_back(&wave);
        }
    }
    if ((count == 0 && news.empty()) || !on()) {
        return;
    }
    std::vector<std::string> lines;
    for (const std::size_t row : named) {
        const RowFacts facts = session.row_facts(row);
        const std::string name = legible::cut(players[row].name, legible::NAME);
        const std::string why =
            legible::cut(reason_of(facts, listing->names.marked(row)), legible::LINE);
        lines.push_back(why.empty() ? name
                                    // TRANSLATORS: A player in an alert: %1$s the name, %2$s
                                    // why ("cheater, your marks").
                                    : words::format(_("%1$s: %2$s"), {name, why}));
    }
    if (count > named.size()) {
        // TRANSLATORS: After the players an alert names: how many more (%1$s).
        lines.push_back(words::format(P_("and %1$s more", "and %1$s more", count - named.size()),
                                      {counted(count - named.size())}));
    }
    for (const WavesUnit::Wave* wave : news) {
        std::vector<std::string> members;
        for (const std::size_t row : wave->rows) {
            if (members.size() == ALERT_NAMES) {
                break;
            }
            members.push_back(legible::cut(players[row].name, legible::NAME));
        }
        const std::size_t rest = wave->rows.size() - members.size();
        lines.push_back(
            rest == 0
                // TRANSLATORS: A line of an alert: %1$s the players of a bot wave ("a, b and c").
                ? words::format(_("Bot wave: %1$s"), {and_list(members)})
                : words::format(
                      // TRANSLATORS: A line of an alert: %1$s the first players of a bot wave
                      // ("a, b, c"), %2$s how many more.
                      P_("Bot wave: %1$s and %2$s more", "Bot wave: %1$s and %2$s more", rest),
                      {comma_list(comma_list(members[0], members[1]), members[2]), counted(rest)}));
    }
    if (count == 0) {
        // TRANSLATORS: The title of an alert of a bot wave alone.
        alert.title = _("A bot wave has joined");
    } else {
        // TRANSLATORS: The title of an alert: how many players to look at joined (%1$s).
        alert.title = words::format(
            P_("%1$s player to look at has joined", "%1$s players to look at have joined", count),
            {counted(count)});
    }
    alert.text.clear();
    for (const std::string& line : lines) {
        alert.text += alert.text.empty() ? line : "\n" + line;
    }
    alert.account =
        players[named.empty() ? news.front()->rows.front() : named.front()].steamid.as_64();
    ++alert.serial;
    changed(ALERT);
}
