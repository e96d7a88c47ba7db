// The players' Steam levels, as IPlayerService/GetSteamLevel tells them with the user's key: a
// level of 0 on an account that plays often is what a fresh bot looks like, and a high one is
// seldom thrown away. Asked for the players of each listing, one account a request, paced with
// every other request to Steam, and kept beside the history for a week. Shown in the row menu
// and as a column of the Players window.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "seeded_hash.h"
#include "unit.h"

class HistoryUnit;
class PlayersUnit;
class PreferencesUnit;
class SteamUnit;

// A level is asked again after this long.
inline constexpr std::int64_t LEVEL_FRESH = 7 * 86400;

class SteamLevelUnit : public Unit {
  public:
    SteamLevelUnit(Session& session, PreferencesUnit& preferences, HistoryUnit& history,
                   const SteamUnit& steam, PlayersUnit& players);

    // The account's level, when Steam told it (a private profile tells none).
    std::optional<int> level(std::uint64_t account) const;

    void start(std::int64_t now) override;
    void loaded(const std::shared_ptr<const OnScreen>& shown) override;
    void follow(unsigned changes) override;
    void describe(const Subject& subject, RowFacts& facts) const override;

  private:
    struct Level {
        std::int64_t asked = 0;
        int level = -1;  // below 0: none told
    };
    void read_kept();
    void ask(const std::shared_ptr<const OnScreen>& shown);
    // What Steam said of the account's level at `now`: a level, none (a private profile), or
    // nothing that is a level's (`said` empty).
    void answered(std::uint64_t account, std::int64_t now, std::optional<int> said);

    PreferencesUnit& preferences;
    HistoryUnit& history;
    const SteamUnit& steam;
    SeededMap<std::uint64_t, Level> levels;
    bool kept_read = false;       // the levels kept are in `levels`
    std::string refused_key;      // asked with no more, until it changes
    std::int64_t held_until = 0;  // Steam asked to wait until then
    std::string asked_with;       // the key of the asking under way
    Jobs::Handle asking;
};
