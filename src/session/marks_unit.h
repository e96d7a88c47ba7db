// The marks on players: the user's own (cheater, suspicious, ... and a note), kept in the marks
// file, set from either window's row menu, by player or by account, and seen at every Load; and
// those rules keep (a bot that renames itself stays marked), in a file of their own, each saying
// which rule of which file gave it. The user removes either as any mark.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "jobs.h"
#include "marks_file.h"
#include "rule_unmarks.h"
#include "seeded_hash.h"
#include "unit.h"

class MarksUnit : public Unit {
  public:
    explicit MarksUnit(Session& session);

    const MarksFile& marks() const { return file; }
    const MarksFile& rule_marks() const { return by_rules; }

    // A player of the listing shown (its sighting recorded with the mark), or an account alone.
    void set_mark(const Player& player, std::string_view attribute, bool on, std::int64_t now);
    void set_mark(std::uint64_t account, std::string_view attribute, bool on);
    // A note that comes back from its editor as it was shown, cut, changes nothing.
    void set_note(const Player& player, const std::string& note, std::int64_t now);
    void set_note(std::uint64_t account, const std::string& note);
    // Removes the user's mark and what rules kept.
    void unmark(std::uint64_t account);
    // What a rule keeps (its `mark`), and what it takes away again (its `unmark`): only what
    // rules gave, never the user's own. `why` says which rule of which file.
    // What the rules keep on the players of a listing, one save for all beside the window, none
    // when each is kept already.
    void keep_rule_marks(const std::vector<RuleMark>& marks, std::int64_t now);
    void take_rule_mark(std::uint64_t account, const std::vector<std::string>& attributes);

    void start(std::int64_t now) override;
    void pick_up() override;
    void loaded(const std::shared_ptr<const OnScreen>& shown) override;
    void look(const OnScreen& shown, std::vector<RowLook>& rows) const override;
    void describe(const Subject& subject, RowFacts& facts) const override;

  private:
    bool note_kept(std::uint64_t account, const std::string& note) const;
    void forget_unmark(std::uint64_t account);
    // A change of the rules' marks made beside the window; `keys`: what is on its way with it.
    void beside(std::function<Outcome(MarksFile&)> apply, std::vector<std::string> keys);
    // What the notice says of a save: of the user's marks, or `of_rules`, of those rules keep.
    void saved(const Outcome& saved, bool of_rules = false);

    MarksFile file;
    MarksFile by_rules;
    RuleUnmarks unmarked;  // what the user removed of the rules' marks
    // The rules' marks are saved beside the window, one save after another; what is on its way
    // is not asked again.
    Lane saves;
    SeededSet<std::string> on_the_way;
    // The listing last loaded, whose sightings of rule-marked players wait for the rules' marks.
    std::shared_ptr<const OnScreen> seen_now;
    // The lane's own copy of the rules' marks, read there when first needed.
    std::shared_ptr<std::optional<MarksFile>> worker = std::make_shared<std::optional<MarksFile>>();
    Notice::Place place;
};
