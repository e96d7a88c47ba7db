// What the user does with Lystrel, without a window: a thin hub that owns the listing shown,
// the notice, the background jobs and the feature units (units.cpp), and runs every workflow
// through the units in their order. The windows call it and draw what they are told changed;
// the tests run the same workflows with a queue of their own in place of the window's thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "jobs.h"
#include "notice.h"
#include "session_view.h"
#include "unit.h"
#include "units.h"

// A window that draws the session: told what changed, it reads what it draws.
class Observer {
  public:
    virtual ~Observer() = default;
    virtual void changed(unsigned what) = 0;
    // The user asked, through the notice, for what a window does.
    virtual void asked(Ask /*what*/) {}
};

class Session {
  public:
    // The program's files in `folder` (the working folder when empty); `post` runs a function
    // on the window's thread. Reads the settings and the marks at once, the rest at start.
    Session(const std::filesystem::path& folder, Jobs::Post post);
    // Ends every job, and waits for each.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Once the window shows: the columns, what could not be read, and the lists and the
    // history read in the background.
    void start(std::int64_t now);
    // A Load of the clipboard's text at `now` (seconds since 1970): new rows when it holds player
    // lines, else the rows stay and the notice says why. `from_console`: the game's console
    // wrote the text at `now`.
    void load(std::string_view text, std::int64_t now, bool from_console = false);
    void clear();
    // The notice closed by the user.
    void dismiss_notice();
    // What another copy of the program saved since: before a menu opens.
    void pick_up();

    const std::shared_ptr<const OnScreen>& on_screen() const { return listing; }
    const std::vector<Tint>& tints() const { return row_tints; }
    const Notice& notice() const { return board; }
    // What a row's menu says of the player of a row shown, or of any account.
    RowFacts row_facts(std::size_t row) const;
    RowFacts account_facts(std::uint64_t account, const std::string& name) const;

    // Tells `observer` what changes, while the returned watch lives.
    std::shared_ptr<void> watch(Observer& observer);
    // The units, for the windows that draw and change what they keep.
    const Units& units() const { return *parts; }
    // No job is under way: everything asked has been done.
    bool idle() const { return background.running() == 0; }

  private:
    friend class Unit;
    template <class U, class... Uses>
    friend U& attach(Session& session, Uses&... uses);

    // Draws what changed, once the outermost workflow under way ends.
    class Batch;
    void changed(unsigned what);
    void flush();
    void ask(Ask what);
    // The names that three or more players of the listing shown share, in the notice.
    void tell_names();
    RowFacts facts_of(const Subject& subject) const;

    const std::filesystem::path dir;
    Jobs background;
    Notice board;
    Notice::Place answer_place;   // why a paste had no players: said at each paste
    Notice::Place listing_place;  // the listing's own lines: cut short
    Notice::Place names_place;    // names that many players of the listing share
    std::shared_ptr<const OnScreen> listing;
    std::vector<Tint> row_tints;
    std::vector<std::unique_ptr<Unit>> attached;  // in their order
    std::unique_ptr<const Units> parts;
    std::vector<Observer*> observers;
    unsigned pending = 0;
    int batches = 0;
};

// Attaches a unit of type U, made from the session and the units it uses, after those attached
// before it.
template <class U, class... Uses>
U& attach(Session& session, Uses&... uses) {
    auto made = std::make_unique<U>(session, uses...);
    U& unit = *made;
    session.attached.push_back(std::move(made));
    return unit;
}
