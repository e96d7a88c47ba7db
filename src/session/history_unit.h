// The history of every Load: the meetings, names and loads. The database is opened, written and
// read only on a lane of its own, in the order asked, so that the window never waits for it,
// however large it is or long another program holds it; the units that keep answers beside it
// use the same lane. What comes back for the listing shown (who was met before, and when) fills
// the notice and the row menu.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "history.h"
#include "seeded_hash.h"
#include "unit.h"

// A listing of more players than this is not recorded: no game's server holds so many.
inline constexpr std::size_t GAME_SERVER_HOLDS = 100;
inline constexpr std::size_t RECORDED_AT_MOST = 2 * GAME_SERVER_HOLDS;
// Characters of a name that are recorded, at most: the game allows 32 bytes.
inline constexpr std::size_t RECORDED_NAME = 128;

class HistoryUnit : public Unit {
  public:
    explicit HistoryUnit(Session& session);
    ~HistoryUnit() override;

    // The history is open.
    bool on() const { return open; }
    // Runs `task` on the history's lane, after what was asked before, with the history (none
    // while it is off): for what others keep beside it. The task must not reach into the unit.
    void queue(std::function<void(History* history, const Jobs::Job& job)> task);
    // The history has said, for the listing shown, whom it met before (or it is off, and knows
    // no one).
    bool answered() const { return answered_for != nullptr && answered_for == on_screen(); }
    // Once answered: the account was met in an earlier game.
    bool met_earlier(std::uint64_t account) const;

    void start(std::int64_t now) override;
    void loaded(const std::shared_ptr<const OnScreen>& shown) override;
    void describe(const Subject& subject, RowFacts& facts) const override;

  private:
    struct Recorded;
    void opened(bool on, const Message& problem);
    void took(const std::shared_ptr<const OnScreen>& shown, Recorded recorded);
    // The history is held by another program: said once for each time it is.
    void locked(bool now);

    // Touched only by the lane's tasks, one after another.
    struct Store {
        std::unique_ptr<History> history;
    };
    Lane lane;
    std::shared_ptr<Store> store = std::make_shared<Store>();
    bool open = false;
    // For the listing shown: what the history says of each account, once recorded.
    std::shared_ptr<const OnScreen> met_for;
    std::shared_ptr<const OnScreen> answered_for;
    SeededMap<std::uint64_t, Met> met;
    bool told_locked = false;
    Notice::Place place;         // what went wrong with the history
    Notice::Place locked_place;  // another program holds it
    Notice::Place met_place;     // the players of the listing met before
};
