// What the desktop is told while the user plays, since the game covers Lystrel's window: when a
// Load brings players that a mark (the user's or one a rule keeps), a list, a rule or a ban says
// to look at, who were not in the game's listing before, or a bot wave, one alert names them.
// A player marked while in the game is not one who joined: the next Load does not name them.
// It waits until the Load's answers are in (whom the history met, what Steam says), so that a
// Load makes one alert at most. On by default while the game's console is followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "outcome.h"
#include "seeded_hash.h"
#include "unit.h"

class ConsoleUnit;
class HistoryUnit;
class PreferencesUnit;
class SteamUnit;
class WavesUnit;

// An alert for the desktop: a title, a few lines, and the player to select when it is clicked.
struct Alert {
    std::string title;
    std::string text;
    std::uint64_t account = 0;  // the first player it names
    std::size_t serial = 0;     // one more at each alert
};

// Players an alert names at most; the rest are counted.
inline constexpr std::size_t ALERT_NAMES = 3;

class AlertsUnit : public Unit {
  public:
    AlertsUnit(Session& session, PreferencesUnit& preferences, const HistoryUnit& history,
               const SteamUnit& steam, const ConsoleUnit& console, const WavesUnit& waves);

    // Alerts are on: as the user chose, else while the console is followed.
    bool on() const;
    // Only of cheaters and bots (marked so, or of a bot wave).
    bool cheaters_only() const;
    Outcome set_on(bool on);
    Outcome set_cheaters_only(bool on);
    // The latest alert; none before the first. ALERT is told when a new one comes.
    const Alert* latest() const { return alert.serial == 0 ? nullptr : &alert; }

    void cleared() override;
    void follow(unsigned changes) override;
    void looked(const OnScreen& listing, const std::vector<RowLook>& rows) override;

  private:
    // Alerts once for the listing shown, when its answers are in.
    void consider();

    PreferencesUnit& preferences;
    const HistoryUnit& history;
    const SteamUnit& steam;
    const ConsoleUnit& console;
    const WavesUnit& waves;
    // The rows' looks, of the listing `looks_of`.
    std::shared_ptr<const OnScreen> looks_of;
    std::vector<RowLook> looks;
    // The listing alerted of (or found nothing to tell in).
    std::shared_ptr<const OnScreen> considered;
    // The players of the listing last considered, and those of waves told of while they stay.
    SeededSet<std::uint64_t> present;
    SeededSet<std::uint64_t> waved;
    Alert alert;
};
