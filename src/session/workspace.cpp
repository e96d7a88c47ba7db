/*
 * Carries out the user's actions on the state: a workflow changes the marks, settings, lists or
 * history, queues lines with tell(), and passes the notice on through told(), which fills it in
 * only if it changed. load() swaps in a whole new listing, and colours, met-before lines and ban
 * lines are then worked out from `shown`. Slow work runs in the jobs held by `reading`, `fetching`
 * and `asking`: a non-null pointer means one is under way, and the matching take_ method collects
 * its results and drops it once it is done. The Workspace has no lock of its own, so its methods
 * belong on one thread; a job's results are what crosses between threads.
 */
#include "workspace.h"

#include <algorithm>
#include <utility>

#include "notice.h"
#include "steam_cache.h"
#include "shown.h"

namespace {

// What the user's marks, then each list, say of an account; empty when nothing does.
std::vector<Listed> known_of(std::uint64_t account, const MarksFile& marks,
                             const KnownPlayers& lists) {
    // The user's own mark goes in first, so whoever reads the result in order meets it before what
    // the lists say.
    std::vector<Listed> known;
    if (auto mine = marks.listed(account)) {
        known.push_back(std::move(*mine));
    }
    for (const Listed* listed : lists.find(account)) {
        known.push_back(*listed);
    }
    return known;
}

// What the marks and lists make of a listing: each row's standing, and the rows they know.
// Only the rows the notice names get what is said of them, so that no listing of many rows of
// one account copies it for each.
struct Recognised {
    // One per player given, at the same index; a row nobody knows keeps Standing::None.
    std::vector<Standing> standings;
    std::vector<KnownPlayer> named;  // the first few known rows, pointing into the players given
    // Goes on counting after `named` is full, and counts rows rather than accounts: one known
    // account on two rows adds two.
    std::size_t known = 0;           // how many rows are known
};

// `names` caps only the rows whose details are copied; standings and the count cover every row.
// With 10 known rows and `names` at 3, `named` holds 3 and `known` is 10. tints() passes 0, as it
// needs no details.
Recognised recognise(const std::vector<Player>& players, const MarksFile& marks,
                     const KnownPlayers& lists, std::size_t names) {
    Recognised r;
    r.standings.assign(players.size(), Standing::None);
    for (std::size_t i = 0; i < players.size(); ++i) {
        const std::uint64_t account = players[i].steamid.as_64();
        const ListEntry* mine = marks.find(account);
        const std::vector<const Listed*> listed = lists.find(account);
        if (!mine && listed.empty()) {
            continue;
        }
        Standing& standing = r.standings[i];
        if (mine) {
            standing = standing_of(mine->attributes);
        }
        for (const Listed* l : listed) {
            // std::max compares the enumerators by value, so this relies on Standing being
            // declared from mildest to gravest. A list can raise the standing the mark gave, but
            // not lower it.
            standing = std::max(standing, standing_of(*l));
        }
        if (r.named.size() < names) {
            r.named.push_back({&players[i], known_of(account, marks, lists)});
        }
        ++r.known;
    }
    return r;
}

// The standing outranks the name: a Suspicious player with a marked name gets Tint::Suspicious,
// and Tint::Name shows only where the standing is None.
Tint tint_of(Standing standing, bool name_marked) {
    switch (standing) {
        case Standing::Bad:
            return Tint::Bad;
        case Standing::Suspicious:
            return Tint::Suspicious;
        case Standing::None:
            break;
    }
    return name_marked ? Tint::Name : Tint::None;
}

}  // namespace

// `shown` starts as an empty listing, not null, so the other methods read shown->players without a
// check.
Workspace::Workspace(const std::filesystem::path& folder)
    : settings(folder / option::FILE),
      marks(folder / MARKS_FILE),
      lists_folder(folder / LISTS_FOLDER),
      history_file(folder / HISTORY_FILE),
      online_settings(folder / ONLINE_FILE),
      list_updates_file(folder / LIST_UPDATES_FILE),
      shown(std::make_shared<const Listing>()) {}

// Opens once. A history that fails to open stays as an object that is not on(), so a later call
// does not try again, and the other methods ask history_on() before they use it.
Outcome Workspace::open_history() {
    if (!history) {
        history = std::make_unique<History>(history_file);
        history_read = false;
        if (!history->on()) {
            tell(history_off(history->problem()));
        } else {
            // Everyone, read ahead on a connection of its own, so that the Players window opens
            // at once however long the history.
            met_ahead = std::async(std::launch::async, [file = history_file] {
                // The path was copied into the lambda, so this thread touches no member of the
                // Workspace while the window goes on using it.
                History reader(file);
                return met_rows(reader.everyone());
            });
        }
    }
    return told();
}

// The problems were found while the members were constructed, when there was no one to tell; they
// are queued here. The save comes before told(), so that its failure is in the same notice.
Outcome Workspace::start() {
    if (settings.kept_unreadable()) {
        tell(settings_kept(settings.path().u8string()));
    }
    if (!marks.problem().empty()) {
        tell(marks_kept(marks.problem()));
    }
    if (!online_settings.problem().empty()) {
        tell(online_unreadable(online_settings.problem()));
    }
    if (!online_settings.steam_api_key().empty() && online_settings.others_can_read()) {
        tell(online_readable(online_settings.path().filename().u8string()));
    }
    tell_saved(settings.save(), columns_not_saved);
    Outcome outcome = told();
    outcome.columns = column_set();
    return outcome;
}

// `ready` is called with the lock released, since it may lead straight to take_lists(), which
// takes the same lock. The last call carries no file: it lets take_lists() see `done` and end the
// reading, even when no file changed or the job was cancelled.
void ListsJob::run(const std::function<void()>& ready) {
    read_changed(
        folder, before,
        [&](ListFile&& file) {
            {
                const std::lock_guard<std::mutex> lock(handing);
                handed.push_back(std::move(file));
            }
            ready();
        },
        &cancelled);
    {
        const std::lock_guard<std::mutex> lock(handing);
        done = true;
    }
    ready();
}

std::shared_ptr<ListsJob> Workspace::lists_job() {
    if (reading) {
        return nullptr;
    }
    // The constructor is private to Workspace, which std::make_shared could not reach, hence the
    // plain new. The job gets its own copy of `lists_look`, so later changes here do not disturb
    // the thread.
    reading = std::shared_ptr<ListsJob>(new ListsJob(lists_folder, lists_look));
    return reading;
}

Outcome Workspace::take_lists() {
    if (!reading) {
        return {};
    }
    std::vector<ListFile> files;
    {
        const std::lock_guard<std::mutex> lock(reading->handing);
        // The files are moved out under the lock and taken in after it, so the reading thread is
        // not held up. `done` is set after the last file was handed over, so when it is seen here
        // `files` holds all that was left.
        files = std::move(reading->handed);
        reading->handed.clear();
        if (reading->done) {
            reading.reset();
        }
    }
    for (ListFile& file : files) {
        // The old version goes first in every case: a changed file then replaces it, and a file
        // that is gone or gave no list leaves nothing of it behind.
        lists.remove(file.name);
        if (file.look.empty()) {
            lists_look.erase(file.name);  // gone
            continue;
        }
        // Kept even when the file could not be read. The next job compares the folder with this
        // look, so the same bad version is not handed over and reported again.
        lists_look[file.name] = std::move(file.look);
        if (file.list) {
            lists.add(std::move(file.list));
        }
        if (!file.problem.empty()) {
            list_problems.push_back(list_problem(file.problem));
            // These lines do not pass through tell(), so the flag has to be set here or told()
            // would leave them out.
            notice_changed = true;
        }
    }
    Outcome outcome = told();
    if (!files.empty()) {
        outcome.tints = tints();
    }
    return outcome;
}

ColumnManager Workspace::column_set() const {
    ColumnManager columns;
    columns.register_columns(option::make_columns(settings.columns()));
    return columns;
}

std::vector<Tint> Workspace::tints() const {
    const std::vector<Player>& players = shown->players;
    const Recognised recognised = recognise(players, marks, lists, 0);
    std::vector<Tint> out(players.size());
    for (std::size_t i = 0; i < players.size(); ++i) {
        out[i] = tint_of(recognised.standings[i], shown->names.marked(i));
    }
    return out;
}

void Workspace::tell(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (!line.empty()) {
            notice.push_back(line);
            notice_changed = true;
        }
    }
}

void Workspace::clear_notice() {
    // Worked out before the clearing, while there is still something to see. Clearing an empty
    // notice leaves the flag as it was, so the window is not made to redraw for nothing.
    notice_changed = notice_changed || !notice.empty() || !list_problems.empty();
    notice.clear();
    list_problems.clear();
    notice_met = false;
}

void Workspace::tell_saved(const safe_file::Saved& saved,
                           std::string (*not_saved)(const std::string&)) {
    // A failed save changes nothing on disk; what is in use stays, and the next change tries
    // again.
    tell(saved ? sentence(saved.note) : not_saved(saved.why));
}

// Handing the notice over resets the flag, so a second call returns nothing new. A caller has to
// pass this Outcome on, or its lines stay unseen until the notice changes again.
Outcome Workspace::told() {
    Outcome outcome;
    if (!notice_changed) {
        return outcome;
    }
    notice_changed = false;
    outcome.notice_names_met = notice_met;
    // A few lines of each kind, then how many more: the notice stays readable however many
    // files could not be read, or lines a workflow has to say.
    constexpr std::size_t PROBLEMS = 3;
    constexpr std::size_t LINES = 6;
    // An empty vector set here hides the notice, while an Outcome without one leaves it alone.
    // With 5 problems and 8 lines it gets 3 problems and "2 more", then 6 lines and "2 more": 11
    // entries, the most there can be.
    std::vector<std::string>& lines = outcome.notice.emplace();
    for (std::size_t i = 0; i < list_problems.size() && i < PROBLEMS; ++i) {
        lines.push_back(list_problems[i]);
    }
    if (list_problems.size() > PROBLEMS) {
        lines.push_back(more_lists_unread(list_problems.size() - PROBLEMS));
    }
    for (std::size_t i = 0; i < notice.size() && i < LINES; ++i) {
        lines.push_back(notice[i]);
    }
    if (notice.size() > LINES) {
        lines.push_back(more_lines(notice.size() - LINES));
    }
    return outcome;
}

Outcome Workspace::load(std::string_view text, std::int64_t now) {
    std::vector<Player> found = parse_status(text);
    clear_notice();
    // What another copy of the program saved since counts for this listing too.
    const bool columns_changed = settings.pick_up();
    if (found.empty()) {
        // The table keeps its rows, and says so: they belong to the listing before.
        tell(no_player_lines(text, !shown->players.empty()));
        // Neither rows nor tints are set, which is what leaves the table as it is.
        Outcome outcome = told();
        if (columns_changed) {
            outcome.columns = column_set();
        }
        return outcome;
    }
    // Taken now because `found` is moved into the listing below, while the count is still needed
    // for cut_short() and the tints.
    const std::size_t loaded = found.size();
    tell_saved(marks.seen(found, now), marks_not_saved);
    auto listing = std::make_shared<Listing>();
    // The names are examined before the next line moves the players away.
    listing->names = NameMarks(found);
    listing->players = std::move(found);
    // The listing is replaced, never altered in place: the window and `asked_listing` may still
    // hold the one before.
    shown = listing;
    // Has to come before tell_met_before(), which hands the `recorded` set here to the history.
    record(text, now);

    const Recognised recognised = recognise(shown->players, marks, lists, NAMED_KNOWN);
    tell(on_your_lists(recognised.named, recognised.known));
    tell_met_before();
    // What Steam said within the last 12 hours; the answers for the rest come after.
    if (!online().steam_api_key().empty()) {
        tell_bans();
    }
    tell(cut_short(text, loaded));
    Outcome outcome = told();
    outcome.rows = shown;
    // Built from the standings found above rather than with tints(), which would look every player
    // up again.
    std::vector<Tint> row_tints(loaded);
    for (std::size_t i = 0; i < loaded; ++i) {
        row_tints[i] = tint_of(recognised.standings[i], shown->names.marked(i));
    }
    outcome.tints = std::move(row_tints);
    if (columns_changed) {
        outcome.columns = column_set();
    }
    return outcome;
}

void Workspace::record(std::string_view text, std::int64_t now) {
    // Reset first, so that each early return below leaves the listing marked as not recorded.
    recorded = false;
    if (!history_on()) {
        return;
    }
    const std::vector<Player>& players = shown->players;
    if (players.size() > RECORDED_AT_MOST) {
        tell(too_many_to_record(players.size(), GAME_SERVER_HOLDS));
        return;
    }
    std::vector<Sighting> sightings;
    for (const Player& p : players) {
        // A full SteamID64 has its universe and account type above the low 32 bits.
        // 76561197960265728 shifted by 32 gives 0x01100001 and is kept; an ID such as 12345 gives
        // 0 and is passed over.
        if (p.steamid.as_64() >> 32 != 0) {
            sightings.push_back({p.steamid.as_64(), shown::cut(p.name, RECORDED_NAME), p.userid,
                                 shown::cut(p.connected_str, shown::WORD)});
        }
    }
    // The history answers with the reason it failed; an empty one means the Load was written.
    const std::string why = history->record(now, parse_server(text), sightings);
    recorded = why.empty();
    if (!recorded) {
        tell(not_recorded(why));
        return;
    }
    for (const Sighting& s : sightings) {
        // Repeated Loads put the same account in again; fill_players() removes the repeats.
        met_since.push_back(s.account);
    }
    // Past a few thousand, reading them one by one costs more than reading everyone.
    if (met_since.size() > REREAD_PAST) {
        // Repeats count too: with 200 sightings a Load, the 26th brings 5200 and passes
        // REREAD_PAST. The accounts can be forgotten only because history_read is cleared with
        // them, which makes fill_players() read everyone.
        met_since.clear();
        history_read = false;
        met_ahead = {};  // read before these Loads
    }
}

void Workspace::tell_met_before() {
    if (!history_on()) {
        return;
    }
    std::vector<MetPlayer> named;
    std::size_t count = 0;
    for (const Player& p : shown->players) {
        const std::optional<Met> met = history->met(p.steamid.as_64(), p.name, recorded);
        // The history may know a player without an earlier meeting to tell of; only those with
        // `before` are counted.
        if (!met || !met->before) {
            continue;
        }
        if (named.size() < NAMED_KNOWN) {
            named.push_back({&p, *met});
        }
        ++count;
    }
    const std::string line = met_before(named, count);
    if (!line.empty()) {
        tell(line);
        // told() passes this on as notice_names_met; it holds until the notice is cleared.
        notice_met = true;
    }
}

Outcome Workspace::clear() {
    shown = std::make_shared<const Listing>();
    clear_notice();
    Outcome outcome = told();
    outcome.rows = shown;
    // An empty vector rather than none: none would mean that the colours did not change.
    outcome.tints = std::vector<Tint>();
    return outcome;
}

Outcome Workspace::dismiss_notice() {
    clear_notice();
    return told();
}

Outcome Workspace::pick_up() {
    Outcome outcome;
    if (settings.pick_up()) {
        outcome.columns = column_set();
    }
    if (marks.pick_up()) {
        outcome.tints = tints();
    }
    return outcome;
}

RowFacts Workspace::row_facts(std::size_t row) const {
    RowFacts facts;
    const Player* p = player_at(row);
    // A row past the end gives empty facts. `marked_as` then has no entries at all, not one false
    // per attribute.
    if (!p) {
        return facts;
    }
    const Player& player = *p;
    const std::uint64_t account = player.steamid.as_64();
    add_marks(facts, account);
    facts.lines = known_lines(player, known_of(account, marks, lists));
    if (std::string why = shown->names.text(row, shown->players); !why.empty()) {
        facts.lines.insert(facts.lines.begin(), std::move(why));
    }
    add_history_lines(facts, account, player.name, recorded);
    return facts;
}

void Workspace::add_history_lines(RowFacts& facts, std::uint64_t account,
                                  const std::string& name_now, bool shown_now) const {
    if (history_on()) {
        if (const std::optional<Met> met = history->met(account, name_now, shown_now)) {
            for (std::string& line : met_lines(*met)) {
                facts.lines.push_back(std::move(line));
            }
        }
    }
    // What Steam said, and the day the account was made where the profile shows it, in place
    // of the estimate.
    std::optional<SteamFacts> steam;
    // Steam's answers are kept in the history's database, so without a history there are none and
    // the account's age falls to made_of().
    if (history_on()) {
        steam = kept_steam(*history->database(), account);
    }
    if (steam) {
        for (std::string& line : steam_lines(*steam)) {
            facts.lines.push_back(std::move(line));
        }
    }
    if (steam && steam->profile && steam->profile->created) {
        facts.lines.push_back("Account made " + local_date(*steam->profile->created));
    } else if (const std::string made = made_of(account); !made.empty()) {
        facts.lines.push_back("Account made " + made);
    }
}

void Workspace::add_marks(RowFacts& facts, std::uint64_t account) const {
    const ListEntry* mine = marks.find(account);
    for (const MarkAttribute& attribute : MARK_ATTRIBUTES) {
        // One entry per attribute in the order of MARK_ATTRIBUTES, all false without a mark, so
        // the menu can match them by index.
        facts.marked_as.push_back(mine && mine->has(attribute.name));
    }
    facts.marked = mine != nullptr;
    if (mine) {
        facts.note = shown::cut(MarksFile::note_of(*mine), shown::EDIT);
        facts.note_cut = facts.note != MarksFile::note_of(*mine);
    }
}

RowFacts Workspace::account_facts(std::uint64_t account) const {
    RowFacts facts;
    add_marks(facts, account);
    const std::optional<std::size_t> row = view.find(account);
    // The name comes from the Players window's row, or is empty when the account has none there.
    // The false says that this is not about the listing shown.
    add_history_lines(facts, account, row ? view.row(*row).name : std::string(), false);
    return facts;
}

void Workspace::fill_players() {
    if (!history_read) {
        std::vector<PlayersRow> met;
        // get() waits for the reading thread and leaves the future invalid, so the read-ahead
        // serves one fill; later full reads go to the history directly.
        if (met_ahead.valid()) {
            met = met_ahead.get();
        } else if (history_on()) {
            met = met_rows(history->everyone());
        }
        view.fill(std::move(met), marks, lists);
        history_read = true;
    }
    if (met_since.empty()) {
        view.renew(marks, lists);
        return;
    }
    // std::unique drops only neighbours that are equal, so the sort has to come first: 7, 3, 7
    // becomes 3, 7, 7 and then 3, 7.
    std::sort(met_since.begin(), met_since.end());
    met_since.erase(std::unique(met_since.begin(), met_since.end()), met_since.end());
    // Needed even right after a fill from the read-ahead, which may have been read before these
    // Loads. `history` is not null here: record() adds accounts only after writing them to it.
    view.meet(met_rows(history->accounts(met_since)), marks, lists);
    met_since.clear();
}

safe_file::Saved Workspace::export_players(const std::filesystem::path& file) const {
    return safe_file::replace(file, view.csv());
}

Outcome Workspace::mark_account(std::uint64_t account, std::string_view attribute, bool on) {
    return changed(Changed::Marks, marks.set_attribute(account, attribute, on));
}

Outcome Workspace::note_account(std::uint64_t account, const std::string& note) {
    if (note_kept(account, note)) {
        return {};
    }
    return changed(Changed::Marks, marks.set_note(account, note));
}

Outcome Workspace::unmark_account(std::uint64_t account) {
    return changed(Changed::Marks, marks.unmark(account));
}

Outcome Workspace::changed(Changed what, const safe_file::Saved& saved) {
    tell_saved(saved, what == Changed::Marks ? marks_not_saved : columns_not_saved);
    Outcome outcome = told();
    if (what == Changed::Marks) {
        outcome.tints = tints();
    } else {
        outcome.columns = column_set();
    }
    return outcome;
}

const Player* Workspace::player_at(std::size_t row) const {
    // The pointer reaches into the listing shown and holds only until `shown` is replaced.
    return row < shown->players.size() ? &shown->players[row] : nullptr;
}

Outcome Workspace::set_mark(std::size_t row, std::string_view attribute, bool on,
                            std::int64_t now) {
    const Player* p = player_at(row);
    return p ? changed(Changed::Marks, marks.set_attribute(*p, attribute, on, now)) : Outcome{};
}

Outcome Workspace::set_note(std::size_t row, const std::string& note, std::int64_t now) {
    const Player* p = player_at(row);
    if (!p || note_kept(p->steamid.as_64(), note)) {
        return {};
    }
    return changed(Changed::Marks, marks.set_note(*p, note, now));
}

bool Workspace::note_kept(std::uint64_t account, const std::string& note) const {
    // A note too long to edit whole comes back as it was shown: it stays as it is.
    const ListEntry* mine = marks.find(account);
    // Both halves are needed: the text equals the note as cut for the editor, and the note itself
    // is longer. Without this check, closing the editor unchanged would save the cut text over the
    // whole note. A note that fits fails the second half and is saved as usual.
    return mine && note == shown::cut(MarksFile::note_of(*mine), shown::EDIT) &&
           note != MarksFile::note_of(*mine);
}

Outcome Workspace::unmark(std::size_t row) {
    const Player* p = player_at(row);
    return p ? changed(Changed::Marks, marks.unmark(p->steamid.as_64())) : Outcome{};
}

Outcome Workspace::drop(const std::vector<std::filesystem::path>& files) {
    clear_notice();
    for (const std::filesystem::path& file : files) {
        tell(sentence(add_list(file, lists_folder).message));
    }
    // The lists that joined count once the window has the folder read again.
    return told();
}

Outcome Workspace::show_column(std::size_t optional, bool on) {
    return changed(Changed::Columns, settings.show_column(optional, on));
}

Outcome Workspace::add_custom(option::CustomDef def) {
    return changed(Changed::Columns, settings.add_custom(std::move(def)));
}

Outcome Workspace::remove_custom(std::size_t idx, const option::CustomDef& def) {
    return changed(Changed::Columns, settings.remove_custom(idx, def));
}

Outcome Workspace::set_update_lists_at_start(bool on) {
    tell_saved(online_settings.set_update_lists_at_start(on), online_not_saved);
    return told();
}

Outcome Workspace::set_steam_api_key(const std::string& key) {
    const safe_file::Saved saved = online_settings.set_steam_api_key(key);
    tell_saved(saved, online_not_saved);
    // What is asked with the key before goes no further.
    if (saved && asking) {
        // Only asks the job to stop. `asking` stays set until take_steam() sees it done, and
        // steam_job() starts no other before that.
        asking->cancel();
    }
    return told();
}

std::shared_ptr<ListsFetch> Workspace::update_lists(bool asked, const http::Limits& limits) {
    // Updating and adding share `fetching`, so either one holds off the other.
    if (fetching) {
        return nullptr;
    }
    const ValidatorsByFile before = read_validators(list_updates_file);
    std::vector<Published> published;
    for (const Source& source : lists.published()) {
        Published p{source.order, source.title, source.update_url, {}};
        // A list without kept validators goes out with empty ones.
        if (const auto it = before.find(source.order); it != before.end()) {
            p.before = it->second;
        }
        published.push_back(std::move(p));
    }
    if (published.empty()) {
        // Having nothing to update is worth a line only when the user asked for it.
        if (asked) {
            tell(nothing_to_update());
        }
        return nullptr;
    }
    // This returns a job and no Outcome, so the line waits for the next told(), which the window
    // can reach through told_now().
    tell(updating_lists(published.size()));
    fetching = std::make_shared<ListsFetch>(lists_folder, std::move(published), limits);
    return fetching;
}

std::shared_ptr<ListsFetch> Workspace::add_list_from(const std::string& url,
                                                     const http::Limits& limits) {
    if (fetching) {
        return nullptr;
    }
    fetching = std::make_shared<ListsFetch>(lists_folder, url, limits);
    return fetching;
}

Outcome Workspace::take_fetched() {
    if (!fetching) {
        return {};
    }
    bool done = false;
    const std::vector<Fetched> fetched = fetching->take(&done);
    ValidatorsByFile validators;
    bool validators_changed = false;
    if (!fetching->adding()) {
        validators = read_validators(list_updates_file);
    }
    for (const Fetched& f : fetched) {
        tell(list_fetched(f));
        // Other results leave the validators kept before in place, since the file they belong to
        // was not replaced. A list being added has none read or written here.
        if (!fetching->adding() &&
            (f.what == Fetched::What::Replaced || f.what == Fetched::What::Unchanged)) {
            validators[f.file] = f.now;
            validators_changed = true;
        }
    }
    if (validators_changed) {
        // Only what makes the next request cheaper: a failed save asks for the whole list again.
        safe_file::replace(list_updates_file, write_validators(validators));
    }
    if (done) {
        fetching.reset();
    }
    return told();
}

std::shared_ptr<SteamJob> Workspace::steam_job(std::int64_t now, const Pace& pace) {
    const std::string& key = online().steam_api_key();
    // A listing of more players than a game's server holds is no game to ask about.
    if (key.empty() || key == refused_key || asking || !history_on() || !history->keeps_more() ||
        shown->players.size() > RECORDED_AT_MOST) {
        return nullptr;
    }
    std::vector<std::uint64_t> accounts;
    SeededSet<std::uint64_t> seen;
    for (const Player& p : shown->players) {
        const std::uint64_t account = p.steamid.as_64();
        // Skips what is no full SteamID64, as record() does, and a player listed twice, so each
        // account is asked about once.
        if (account >> 32 == 0 || !seen.insert(account).second) {
            continue;
        }
        const std::optional<SteamFacts> known = kept_steam(*history->database(), account);
        // An answer exactly STEAM_FRESH old is asked for again. So is one dated after `now`, as
        // when the clock was set back: its negative age would otherwise pass for fresh.
        if (!known || now - known->asked >= STEAM_FRESH || known->asked > now) {
            accounts.push_back(account);
        }
    }
    if (accounts.empty()) {
        return nullptr;
    }
    asking = std::make_shared<SteamJob>(steam_api_base(), key, std::move(accounts), now, pace);
    // Holding the listing also keeps its address from being used again, so the pointer comparison
    // in take_steam() cannot take a later listing for this one.
    asked_listing = shown;
    return asking;
}

Outcome Workspace::take_steam() {
    if (!asking) {
        return {};
    }
    SteamJob::Handed handed = asking->take();
    if (history_on()) {
        // Stored before tell_bans() below, which reads the answers from the database and not from
        // the job.
        keep_steam(*history->database(), handed.facts);
    }
    if (handed.key_refused) {
        // The key the job used, not the one set now: the user may have changed it meanwhile, and
        // the new key has not been refused.
        refused_key = asking->key_used();
        tell(::key_refused());
    } else if (!handed.failure.empty()) {
        tell(steam_not_asked(handed.failure));
    }
    if (handed.done) {
        asking.reset();
        // Answers for a listing shown no more wait for that listing's next Load.
        if (asked_listing == shown) {
            tell_bans();
        }
    }
    return told();
}

void Workspace::tell_bans() {
    if (!history_on() || shown->players.size() > RECORDED_AT_MOST) {
        return;
    }
    // One line, anew: the answers of a second asking join those of the first.
    const auto before = std::remove_if(notice.begin(), notice.end(), [](const std::string& line) {
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. It finds the old line only as long as banned_players() begins its line with
        // BANS_HEAD.
        return line.rfind(BANS_HEAD, 0) == 0;
    });
    // Comes before the erase, which invalidates `before`. The flag is needed even if no new line
    // follows, since a line has then gone.
    notice_changed = notice_changed || before != notice.end();
    notice.erase(before, notice.end());
    std::vector<std::pair<const Player*, std::string>> named;
    std::size_t count = 0;
    for (const Player& p : shown->players) {
        const std::optional<SteamFacts> facts = kept_steam(*history->database(), p.steamid.as_64());
        if (!facts || !facts->bans) {
            continue;
        }
        std::string words = bans_words(*facts->bans);
        // A record of bans that yields no words is nothing to report, so the player is neither
        // named nor counted.
        if (words.empty()) {
            continue;
        }
        if (named.size() < NAMED_KNOWN) {
            named.emplace_back(&p, std::move(words));
        }
        ++count;
    }
    tell(banned_players(named, count));
}
