// Players of the listing shown who look like one wave of bots (bot_wave.h): three or more fresh
// accounts, never met before, that joined within minutes of each other; or three or more with one
// picture, or that one rule matches by what they cannot forge. The notice names each wave in a
// line that begins "Bot wave:"; its rows take the colour of a name to look at twice, and their
// menus say which wave they are of.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "unit.h"

class ConsoleUnit;
class FacesUnit;
class HistoryUnit;
class RulesUnit;
class SteamUnit;
class TrustUnit;

class WavesUnit : public Unit {
  public:
    enum class Kind { Fresh, Picture, Rule };
    struct Wave {
        Kind kind = Kind::Fresh;
        std::vector<std::size_t> rows;  // of the listing, in increasing order
        std::string about;              // the month the accounts were made, or the rule
    };

    WavesUnit(Session& session, const TrustUnit& trust, const HistoryUnit& history,
              const SteamUnit& steam, const ConsoleUnit& console, const RulesUnit& rules,
              const FacesUnit& faces);

    // The waves of the listing shown, as found from what is known of it so far.
    const std::vector<Wave>& waves() const;

    void loaded(const std::shared_ptr<const OnScreen>& listing) override;
    void cleared() override;
    void follow(unsigned changes) override;
    void look(const OnScreen& listing, std::vector<RowLook>& rows) const override;
    void describe(const Subject& subject, RowFacts& facts) const override;

  private:
    std::vector<Wave> find(const OnScreen& listing) const;
    // Of the fresh accounts: empty until the history has said whom it met before.
    std::vector<std::size_t> fresh(const OnScreen& listing, std::string& month) const;

    const TrustUnit& trust;
    const HistoryUnit& history;
    const SteamUnit& steam;
    const ConsoleUnit& console;
    const RulesUnit& rules;
    const FacesUnit& faces;
    std::shared_ptr<const OnScreen> found_for;
    std::vector<Wave> found;
    std::vector<std::string> told;  // the notice's lines of them
    Notice::Place place;
};
