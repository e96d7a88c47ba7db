// The community's rules files, matched against the players of the listing shown: their names,
// and once Steam has answered, their Steam names and pictures (and, once chat reaches Lystrel,
// what they say). A rule colours its players while it matches (transient_mark), keeps a mark on
// them (mark) or takes one away that rules gave (unmark); it never marks a player the user
// trusts. The notice names whom rules marked at this Load; the row menu says which rule of which
// file matched, and on what.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rules_index.h"
#include "unit.h"

class ConsoleUnit;
class ListsUnit;
class MarksUnit;
class SteamUnit;
class TrustUnit;

class RulesUnit : public Unit {
  public:
    RulesUnit(Session& session, MarksUnit& marks, const TrustUnit& trust, const ListsUnit& lists,
              const SteamUnit& steam, const ConsoleUnit& console);

    // The rows of `listing` that one rule fired on, for each rule that fired on `least` rows or
    // more by what the players cannot forge (their names and Steam's answers, not chat), with
    // the rule's description.
    std::vector<std::pair<std::string, std::vector<std::size_t>>> shared_rules(
        const OnScreen& listing, std::size_t least) const;

    void follow(unsigned changes) override;
    void look(const OnScreen& shown, std::vector<RowLook>& rows) const override;
    void describe(const Subject& subject, RowFacts& facts) const override;

  private:
    // A rule that fired on a row.
    struct Fired {
        std::shared_ptr<const RulesIndex> file;
        RuleMatch match;
        const Rule& rule() const { return file->rules().file().rules[match.rule]; }
    };
    // Matches every row of the listing shown, keeps and takes away what rules say, and tells
    // whom they marked.
    void match_rows();

    MarksUnit& marks;
    const TrustUnit& trust;
    const ListsUnit& lists;
    const SteamUnit& steam;
    const ConsoleUnit& console;
    std::shared_ptr<const OnScreen> matched;  // the listing `fired` is of
    std::vector<std::vector<Fired>> fired;    // per row
    std::string told;                         // the notice's line of it
    Notice::Place place;
};
