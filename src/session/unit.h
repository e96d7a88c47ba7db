// A feature attached to the session: it keeps its own state, files and background work, and
// adds to what every workflow does through the hooks below, each called in the order the units
// were attached (units.cpp). A unit is made with the units it uses, which come before it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "jobs.h"
#include "list_index.h"
#include "notice.h"
#include "session_view.h"

class Session;

// Whom a row menu is about: a row of the listing shown, or an account alone (the Players
// window's rows).
struct Subject {
    std::uint64_t account = 0;
    const Player* player = nullptr;  // the listing's, when it is a row of it
    std::size_t row = 0;             // with `player`: its row
    std::string name;                // the name it has now, or was last seen with; may be empty
};

// How a row stands, as each unit sees it; the row's tint comes of it.
struct RowLook {
    Standing standing = Standing::None;
    bool name = false;     // its name (or its picture) deserves a second look
    bool trusted = false;  // the user trusts the player: no colour at all
    // Worth telling the user of while they play: a mark (the user's or one a rule keeps), a
    // list, a rule (by what chat cannot forge) or a ban says so; a friend of a marked player is
    // not. `cheater`: one of them says cheater or bot.
    bool alarm = false;
    bool cheater = false;
};

class Unit {
  public:
    explicit Unit(Session& session) : session(session) {}
    virtual ~Unit() = default;
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    // At start, once the window shows.
    virtual void start(std::int64_t /*now*/) {}
    // What another copy of the program saved since: before every Load and menu.
    virtual void pick_up() {}
    // A Load that found players: the listing now shown.
    virtual void loaded(const std::shared_ptr<const OnScreen>& /*listing*/) {}
    // The table was cleared.
    virtual void cleared() {}
    // What changed is about to be drawn: a unit may change what depends on it.
    virtual void follow(unsigned /*changes*/) {}
    // How each row of the listing shown stands by what this unit knows.
    virtual void look(const OnScreen& /*listing*/, std::vector<RowLook>& /*rows*/) const {}
    // How every row stands, as all the units see it, once they looked.
    virtual void looked(const OnScreen& /*listing*/, const std::vector<RowLook>& /*rows*/) {}
    // What a row's menu says of its player, by what this unit knows.
    virtual void describe(const Subject& /*subject*/, RowFacts& /*facts*/) const {}

  protected:
    Session& session;

    // The session's parts that units share.
    Jobs& jobs() const;
    Notice& notice() const;
    // Tells the windows, once the workflow under way ends.
    void changed(unsigned what) const;
    // Asks the windows for what the user chose.
    void ask(Ask what) const;
    const std::filesystem::path& folder() const;
    // The listing shown; it stays the same object until the next Load or Clear.
    const std::shared_ptr<const OnScreen>& on_screen() const;
};
