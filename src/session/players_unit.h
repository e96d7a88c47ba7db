// The Players window's rows: everyone the history met and everyone marked, their words from the
// marks, the lists and Steam. They are read ahead from the history on its lane, so that the
// window opens at once however long the history, and brought up to date only when the window
// asks for them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "players_model.h"
#include "safe_file.h"
#include "seeded_hash.h"
#include "unit.h"

class HistoryUnit;
class ListsUnit;
class MarksUnit;
class SteamUnit;
class TrustUnit;

class PlayersUnit : public Unit {
  public:
    PlayersUnit(Session& session, const MarksUnit& marks, const TrustUnit& trust,
                const ListsUnit& lists, HistoryUnit& history, SteamUnit& steam);

    // The rows, their words from the marks and lists up to date.
    const PlayersModel& players();
    void search(std::string_view text);
    // By a column: its place among the model's columns.
    void sort_by(std::size_t column);
    // A column after the built-in ones, for what another unit knows of each account; added
    // before the window opens.
    void add_column(PlayersColumn column) { model.add_column(std::move(column)); }
    // Writes the rows shown, as CSV.
    Outcome export_players(const std::filesystem::path& file);

    void start(std::int64_t now) override;
    void loaded(const std::shared_ptr<const OnScreen>& shown) override;
    void follow(unsigned changes) override;
    void describe(const Subject& subject, RowFacts& facts) const override;

  private:
    PlayersSources sources() const;

    const MarksUnit& marks;
    const TrustUnit& trust;
    const ListsUnit& lists;
    HistoryUnit& history;
    SteamUnit& steam;
    PlayersModel model;
    std::optional<std::vector<PlayersRow>> everyone;  // read ahead, not yet taken in
    SeededMap<std::uint64_t, PlayersRow> met_since;   // the accounts of the Loads since
    bool stale = false;                               // the marks' and lists' words
};
