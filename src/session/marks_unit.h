// The user's own marks on players (cheater, suspicious, ... and a note), kept in the marks
// file: set from either window's row menu, by player or by account, and seen at every Load.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "marks_file.h"
#include "unit.h"

class MarksUnit : public Unit {
  public:
    explicit MarksUnit(Session& session);

    const MarksFile& marks() const { return file; }

    // A player of the listing shown (its sighting recorded with the mark), or an account alone.
    void set_mark(const Player& player, std::string_view attribute, bool on, std::int64_t now);
    void set_mark(std::uint64_t account, std::string_view attribute, bool on);
    // A note that comes back from its editor as it was shown, cut, changes nothing.
    void set_note(const Player& player, const std::string& note, std::int64_t now);
    void set_note(std::uint64_t account, const std::string& note);
    void unmark(std::uint64_t account);

    void start(std::int64_t now) override;
    void pick_up() override;
    void loaded(const std::shared_ptr<const Shown>& shown) override;
    void look(const Shown& shown, std::vector<RowLook>& rows) const override;
    void describe(const Subject& subject, RowFacts& facts) const override;

  private:
    bool note_kept(std::uint64_t account, const std::string& note) const;
    void saved(const safe_file::Saved& saved);

    MarksFile file;
    Notice::Place place;
};
