#include "session.h"

#include <algorithm>
#include <utility>

#include "listing.h"
#include "notice_text.h"
#include "report_text.h"
#include "steamid.h"
#include "words.h"

// Workflows nest (a unit's change inside a Load): the windows are told once, at the end of the
// outermost.
class Session::Batch {
  public:
    explicit Batch(Session& s) : s(s) { ++s.batches; }
    ~Batch() {
        if (--s.batches == 0) {
            s.flush();
        }
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

  private:
    Session& s;
};

Session::Session(const std::filesystem::path& folder, Jobs::Post post)
    : dir(folder), background(std::move(post)), listing(std::make_shared<const OnScreen>()) {
    parts = std::make_unique<const Units>(attach_units(*this));
    answer_place = board.place(Notice::Rank::Answer, false);
    listing_place = board.place(Notice::Rank::Listing);
    names_place = board.place(Notice::Rank::Players);
}

Session::~Session() {
    // The units' jobs hold nothing of theirs, but a unit's own job handles go first.
    background.cancel_all();
    parts.reset();
    // Each unit may use those made before it, until its end.
    while (!attached.empty()) {
        attached.pop_back();
    }
}

void Session::start(std::int64_t now) {
    const Batch batch(*this);
    for (const auto& u : attached) {
        u->start(now);
    }
    changed(COLUMNS | NOTICE);
}

void Session::load(std::string_view text, std::int64_t now, bool from_console) {
    const Batch batch(*this);
    Listing read = read_listing(text);
    board.clear();
    changed(NOTICE);
    // What another copy of the program saved since counts for this listing too.
    for (const auto& u : attached) {
        u->pick_up();
    }
    if (read.players.empty()) {
        // The table keeps its rows, and says so: they belong to the listing before.
        board.add(answer_place, no_player_lines(read.why_none, !listing->players.empty()));
        return;
    }
    auto shown = std::make_shared<OnScreen>();
    shown->names = NameMarks(read.players);
    shown->players = std::move(read.players);
    shown->server = std::move(read.server);
    shown->time = now;
    shown->from_console = from_console;
    listing = std::move(shown);
    changed(ROWS | TINTS);
    for (const auto& u : attached) {
        u->loaded(listing);
    }
    if (read.humans) {
        board.add(listing_place, cut_short(*read.humans, listing->players.size()));
    }
    tell_names();
}

void Session::tell_names() {
    // Three players of one name are seldom chance: bots of one wave often share one.
    constexpr std::size_t CROWD = 3;
    // A few names at most: a paste may hold thousands of crowds, the notice a few lines.
    constexpr std::size_t CROWDS_TOLD = 3;
    std::vector<NoticeLine> lines;
    for (const std::vector<std::size_t>& rows : listing->names.crowds(CROWD)) {
        if (lines.size() == CROWDS_TOLD) {
            break;
        }
        std::vector<const Player*> players;
        for (const std::size_t row : rows) {
            players.push_back(&listing->players[row]);
        }
        lines.push_back(same_name(players.front()->name, players));
    }
    board.set(names_place, std::move(lines));
}

void Session::clear() {
    const Batch batch(*this);
    listing = std::make_shared<const OnScreen>();
    board.clear();
    // A new start: what the user closed of the listings before may show again.
    board.forget_closed();
    for (const auto& u : attached) {
        u->cleared();
    }
    changed(ROWS | TINTS | NOTICE);
}

void Session::dismiss_notice() {
    const Batch batch(*this);
    board.close();
    changed(NOTICE);
}

void Session::ask(Ask what) {
    // A copy: an observer may stop watching while it is told.
    const std::vector<Observer*> told = observers;
    for (Observer* o : told) {
        o->asked(what);
    }
}

void Session::pick_up() {
    const Batch batch(*this);
    for (const auto& u : attached) {
        u->pick_up();
    }
}

RowFacts Session::row_facts(std::size_t row) const {
    if (row >= listing->players.size()) {
        return {};
    }
    const Player& p = listing->players[row];
    return facts_of({p.steamid.as_64(), &p, row, p.name});
}

RowFacts Session::account_facts(std::uint64_t account, const std::string& name) const {
    return facts_of({account, nullptr, 0, name});
}

RowFacts Session::facts_of(const Subject& subject) const {
    RowFacts facts;
    // Why the name deserves a look comes first.
    if (subject.player) {
        facts.lines.push_back(words::said(listing->names.text(subject.row, listing->players)));
        if (facts.lines.back().empty()) {
            facts.lines.clear();
        }
    }
    for (const auto& u : attached) {
        u->describe(subject, facts);
    }
    facts.why = facts.lines.size();
    for (std::string& line : facts.about) {
        facts.lines.push_back(std::move(line));
    }
    facts.about.clear();
    // The server is the listing's only for one of its players.
    facts.report = report_text(
        subject.player ? listing.get() : nullptr,
        subject.player
            ? *subject.player
            : Player(0, subject.name, SteamID::of(subject.account).as_steam3(), std::string()),
        facts);
    return facts;
}

std::shared_ptr<void> Session::watch(Observer& observer) {
    observers.push_back(&observer);
    // Ends the watch when the last copy of the token goes.
    return std::shared_ptr<void>(nullptr, [this, o = &observer](void*) {
        observers.erase(std::remove(observers.begin(), observers.end(), o), observers.end());
    });
}

void Session::changed(unsigned what) {
    pending |= what;
    if (batches == 0) {
        flush();
    }
}

void Session::flush() {
    if (pending == 0) {
        return;
    }
    const Batch batch(*this);  // what the units change here comes in this flush
    for (const auto& u : attached) {
        u->follow(pending);
    }
    const unsigned what = std::exchange(pending, 0);
    if (what & (ROWS | TINTS)) {
        std::vector<RowLook> looks(listing->players.size());
        for (std::size_t i = 0; i < looks.size(); ++i) {
            looks[i].name = listing->names.marked(i);
        }
        for (const auto& u : attached) {
            u->look(*listing, looks);
        }
        row_tints.assign(looks.size(), Tint::None);
        for (std::size_t i = 0; i < looks.size(); ++i) {
            if (looks[i].trusted) {
                continue;
            }
            switch (looks[i].standing) {
                case Standing::Bad:
                    row_tints[i] = Tint::Bad;
                    break;
                case Standing::Suspicious:
                    row_tints[i] = Tint::Suspicious;
                    break;
                case Standing::None:
                    row_tints[i] = looks[i].name ? Tint::Name : Tint::None;
                    break;
            }
        }
        for (const auto& u : attached) {
            u->looked(*listing, looks);
        }
    }
    // A copy: an observer may stop watching while it is told.
    const std::vector<Observer*> told = observers;
    for (Observer* o : told) {
        o->changed(what);
    }
}

Jobs& Unit::jobs() const {
    return session.background;
}

Notice& Unit::notice() const {
    return session.board;
}

void Unit::changed(unsigned what) const {
    session.changed(what);
}

void Unit::ask(Ask what) const {
    session.ask(what);
}

const std::filesystem::path& Unit::folder() const {
    return session.dir;
}

const std::shared_ptr<const OnScreen>& Unit::on_screen() const {
    return session.listing;
}
