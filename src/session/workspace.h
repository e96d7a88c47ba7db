// The program's state and what the user does with it, without a window: the settings, the
// marks, the lists, the listing shown and the notice, all kept in one folder. Each workflow
// returns what the window has to show; the window turns events into calls, draws what comes
// back and builds its menus from what it is told.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "column.h"
#include "history.h"
#include "list_folder.h"
#include "list_update.h"
#include "marks_file.h"
#include "name_marks.h"
#include "preferences.h"
#include "player.h"
#include "players_model.h"
#include "columns_file.h"
#include "steam_api.h"

// How a row stands out: what the marks and lists make of its player, else its name.
enum class Tint { None, Name, Suspicious, Bad };

// The listing on screen: its players in the table's order, and why their names deserve a look.
struct Listing {
    std::vector<Player> players;
    NameMarks names;
};

// What the window has to show after a workflow: each part that changed.
struct Outcome {
    // New rows; the table shows them in this order.
    std::shared_ptr<const Listing> rows;
    // Each row's colour, in the rows' order.
    std::optional<std::vector<Tint>> tints;
    // New columns; the rows are rendered in them again.
    std::optional<ColumnManager> columns;
    // Every line the notice shows now; none hides it.
    std::optional<std::vector<std::string>> notice;
    // With the notice: it names players met before, whom the Players window shows.
    bool notice_names_met = false;
};

// What a row's menu says of its player beyond the cells.
struct RowFacts {
    // Per entry of MARK_ATTRIBUTES, whether the user's mark has it.
    std::vector<bool> marked_as;
    // The user has a mark on the player, which may be removed.
    bool marked = false;
    // The note to edit, and whether it is cut (when it is, the same text back changes nothing).
    std::string note;
    bool note_cut = false;
    // The menu's last lines: why the name deserves a look, what marks and lists say.
    std::vector<std::string> lines;
};

// The lists folder read off the window's thread: the files added, changed or removed since
// the lists were last read, handed over one by one. The window runs `run` on a thread of its
// own and takes each file in through Workspace::take_lists, on its own thread, when `ready`
// says there is one.
class ListsJob {
  public:
    void run(const std::function<void()>& ready);
    // Stops the reading soon: between files, or inside one.
    void cancel() { cancelled = true; }

  private:
    friend class Workspace;
    ListsJob(std::filesystem::path folder, FolderLook before)
        : folder(std::move(folder)), before(std::move(before)) {}

    const std::filesystem::path folder;
    const FolderLook before;
    std::atomic<bool> cancelled{false};
    std::mutex handing;  // guards the two below
    std::vector<ListFile> handed;
    bool done = false;
};

// A listing of more players than this is not recorded: no game's server holds so many.
inline constexpr std::size_t GAME_SERVER_HOLDS = 100;
inline constexpr std::size_t RECORDED_AT_MOST = 2 * GAME_SERVER_HOLDS;
// Accounts recorded since the Players window was filled past which it reads everyone again.
inline constexpr std::size_t REREAD_PAST = 5000;
// Characters of a name that are recorded, at most: the game allows 32 bytes.
inline constexpr std::size_t RECORDED_NAME = 128;

class Workspace {
  public:
    // The program's files in `folder` (the working folder when empty): the settings and the
    // marks are read now, the lists when asked.
    explicit Workspace(const std::filesystem::path& folder = {});

    // At start: the columns (the settings are saved, as at every column refresh) and what the
    // notice says of files that could not be read.
    Outcome start();
    // A reading of the lists folder, which the window starts once it shows (so that large
    // lists do not hold up its start) and after each Load; nothing while one is under way.
    std::shared_ptr<ListsJob> lists_job();
    // The list files read so far: the rows' colours anew, and what the notice says of files
    // that could not be read, once for each version of a file.
    Outcome take_lists();
    // A reading of the lists is under way, or has files to hand over still.
    bool reading_lists() const { return reading != nullptr; }

    // Opens the history, which the window asks for once it shows; what the notice says when
    // it cannot be used.
    Outcome open_history();
    bool history_on() const { return history && history->on(); }

    // A Load of the clipboard's text at `now` (seconds since 1970): new rows when it holds
    // player lines, else the rows stay and the notice says why.
    Outcome load(std::string_view text, std::int64_t now);
    Outcome clear();
    // The notice closed by the user.
    Outcome dismiss_notice();
    // What another copy of the program saved since: asked before a menu opens.
    Outcome pick_up();

    const Listing& listing() const { return *shown; }
    const option::ColumnOptions& columns() const { return settings.columns(); }
    RowFacts row_facts(std::size_t row) const;

    // The row menu's marks.
    Outcome set_mark(std::size_t row, std::string_view attribute, bool on, std::int64_t now);
    Outcome set_note(std::size_t row, const std::string& note, std::int64_t now);
    Outcome unmark(std::size_t row);

    // The Players window: everyone met or marked. Filling it reads the history again when a
    // Load was recorded since, and the marks and lists always.
    PlayersView& players() { return view; }
    void fill_players();
    // Writes the Players window's rows shown, as CSV.
    safe_file::Saved export_players(const std::filesystem::path& file) const;
    // What the Players window's row menu says of an account, and its marks by ID: the
    // account need not be in the listing shown, nor met at all.
    RowFacts account_facts(std::uint64_t account) const;
    Outcome mark_account(std::uint64_t account, std::string_view attribute, bool on);
    Outcome note_account(std::uint64_t account, const std::string& note);
    Outcome unmark_account(std::uint64_t account);

    // The online side, off until the user turns it on.
    // As the file says now.
    const OnlineSettings& online() {
        online_settings.pick_up();
        return online_settings;
    }
    Outcome set_update_lists_at_start(bool on);
    Outcome set_steam_api_key(const std::string& key);
    // Downloads of the lists that say where they are published, or of a list to add, which
    // the window runs on a thread of its own; none while one is under way, or when there is
    // nothing to fetch. What the notice says of them as they come, through take_fetched; once
    // done, the lists folder is read again.
    std::shared_ptr<ListsFetch> update_lists(bool asked, const http::Limits& limits = {});
    bool fetching_lists() const { return fetching != nullptr; }
    std::shared_ptr<ListsFetch> add_list_from(const std::string& url,
                                              const http::Limits& limits = {});
    Outcome take_fetched();
    // What Steam's Web API says of the listing shown, asked when a key is set (and Steam has
    // not refused it) of the players not asked within STEAM_FRESH; the window runs it on a
    // thread of its own and takes the answers in through take_steam.
    std::shared_ptr<SteamJob> steam_job(std::int64_t now, const Pace& pace = {});
    Outcome take_steam();
    bool asking_steam() const { return asking != nullptr; }
    // The listing shown, to tell one Load from the next.
    std::shared_ptr<const Listing> shown_listing() const { return shown; }
    // What the notice says now, when it changed since last shown.
    Outcome told_now() { return told(); }

    // Files dropped on the window: each that is a player list joins the lists.
    Outcome drop(const std::vector<std::filesystem::path>& files);

    // The column menu's changes.
    Outcome show_column(std::size_t optional, bool on);
    Outcome add_custom(option::CustomDef def);
    // Removes the custom column `def`, the one at definition index `idx` when the menu opened.
    Outcome remove_custom(std::size_t idx, const option::CustomDef& def);

  private:
    // Records the listing shown in the history, unless it holds more players than a game has.
    void record(std::string_view text, std::int64_t now);
    // The notice's line of the players of the listing met before.
    void tell_met_before();
    // The notice's line of the players of the listing Steam knows bans of.
    void tell_bans();
    // A note that came back from its editor as it was shown, cut: the note stays as it is.
    bool note_kept(std::uint64_t account, const std::string& note) const;
    // The row menu's marks of an account.
    void add_marks(RowFacts& facts, std::uint64_t account) const;
    // The row menu's lines of what the history says, and how old the account is.
    void add_history_lines(RowFacts& facts, std::uint64_t account, const std::string& name_now,
                           bool shown_now) const;
    // The player of a row shown, if there is such a row.
    const Player* player_at(std::size_t row) const;
    std::vector<Tint> tints() const;
    ColumnManager column_set() const;
    // The notice: more lines (empty ones are passed over), or none.
    void tell(const std::vector<std::string>& lines);
    void tell(std::string line) { tell(std::vector<std::string>{std::move(line)}); }
    void clear_notice();
    void tell_saved(const safe_file::Saved& saved, std::string (*not_saved)(const std::string&));
    Outcome told();
    // After a change of the marks or the columns: what their save says, and the rows' colours
    // or the columns anew.
    enum class Changed { Marks, Columns };
    Outcome changed(Changed what, const safe_file::Saved& saved);

    option::SettingsFile settings;
    MarksFile marks;
    std::filesystem::path lists_folder;
    KnownPlayers lists;
    FolderLook lists_look;  // the list files taken in
    std::shared_ptr<ListsJob> reading;
    std::unique_ptr<History> history;
    std::filesystem::path history_file;
    PlayersView view;
    OnlineSettings online_settings;
    std::filesystem::path list_updates_file;
    std::shared_ptr<ListsFetch> fetching;
    std::shared_ptr<SteamJob> asking;
    std::shared_ptr<const Listing> asked_listing;  // the listing `asking` is about
    std::string refused_key;  // the key Steam refused: asked no more until it changes
    // Everyone met, read on a thread since the history opened, until the view takes them.
    std::future<std::vector<PlayersRow>> met_ahead;
    bool history_read = false;  // into the view
    // The accounts of the Loads recorded since the view took the history in.
    std::vector<std::uint64_t> met_since;
    std::shared_ptr<const Listing> shown;
    // The listing shown was recorded in the history.
    bool recorded = false;
    // The notice's lines; files that could not be read apart, for only a few are named.
    std::vector<std::string> notice;
    std::vector<std::string> list_problems;
    bool notice_met = false;      // the notice names players met before
    bool notice_changed = false;  // since the window was last told
};
