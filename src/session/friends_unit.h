// Friends of marked players, and parties: a player whose Steam friends include an account that
// the user, a list or a kept rule mark marked asks for an eye (the marked friend need not be in
// the game), unless marked or trusted themselves; players of one listing who are friends are
// told in the row menu. The notice names the friends of marked players. Attached after the rules,
// so that the marks they keep count at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "list_index.h"
#include "marks_file.h"
#include "seeded_hash.h"
#include "ties.h"
#include "trusted_file.h"
#include "unit.h"

class HistoryUnit;
class ListsUnit;
class MarksUnit;
class SteamUnit;
class TrustUnit;

class FriendsUnit : public Unit {
  public:
    FriendsUnit(Session& session, const MarksUnit& marks, const TrustUnit& trust,
                const ListsUnit& lists, HistoryUnit& history, const SteamUnit& steam);

    void follow(unsigned changes) override;
    void look(const OnScreen& shown, std::vector<RowLook>& rows) const override;
    void describe(const Subject& subject, RowFacts& facts) const override;

  private:
    // Whether an account is marked, by the user, a kept rule mark or a list, and not trusted:
    // the files looked up once for a whole listing.
    class Marked {
      public:
        Marked(const MarksUnit& marks, const TrustUnit& trust, const ListsUnit& lists);
        bool operator()(std::uint64_t account) const;

      private:
        const MarksFile& marks;
        const MarksFile& rule_marks;
        const TrustedFile& trusted;
        const KnownPlayers& lists;
    };
    // "#412 Scout Main (cheater)", or for an account not in the game its last name and Steam3.
    std::string friend_words(std::uint64_t account, bool attributes) const;
    void tell();
    // The names the history last saw of marked friends not in the game.
    void ask_names();

    const MarksUnit& marks;
    const TrustUnit& trust;
    const ListsUnit& lists;
    HistoryUnit& history;
    const SteamUnit& steam;
    std::shared_ptr<const OnScreen> tied_to;
    std::vector<Ties> tied;
    SeededMap<std::uint64_t, std::size_t> row_of;  // each account's first row
    SeededMap<std::uint64_t, std::string> last_names;
    SeededSet<std::uint64_t> names_asked;
    std::string told;
    Notice::Place place;
};
