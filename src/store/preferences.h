// The user's choices beyond the columns, in a file of their own beside the settings
// ("lystrel-preferences.json"): list updates at start, the Steam Web API key, following the
// game's console and the console.log chosen by hand. With no file, or a member missing, that
// part is off: Lystrel opens no connection, and reads no console, for it.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "safe_file.h"

inline const std::filesystem::path PREFERENCES_FILE{"lystrel-preferences.json"};
// Where an earlier Lystrel kept them: moved, not copied, so that the key is written nowhere else.
inline const std::filesystem::path OLD_PREFERENCES_FILE{"lystrel-online.json"};

// Where a window was on the screen and how large, when it last closed.
struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
    bool operator==(const WindowPlace& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height &&
               maximized == o.maximized;
    }
    bool operator!=(const WindowPlace& o) const { return !(*this == o); }
};

// A Steam Web API key: 32 hexadecimal digits.
bool is_api_key(std::string_view text);

class Preferences {
  public:
    // Reads the file; one of an earlier Lystrel's name beside it, when there is no file yet, is
    // moved to it first.
    explicit Preferences(std::filesystem::path file = PREFERENCES_FILE);

    bool update_lists_at_start() const { return update_at_start; }
    bool follow_console() const { return follow; }
    // The console.log chosen by hand; empty when none was.
    const std::filesystem::path& console_log() const { return log; }
    // Where the window of this name ("main", "players") was when it last closed.
    std::optional<WindowPlace> window_place(const std::string& window) const;
    // The file of an earlier name was moved to this one at start: its name then, else empty.
    const std::string& moved_from() const { return moved; }
    // Empty when none is set.
    const std::string& steam_api_key() const { return key; }
    // The language chosen for the windows, as its catalog is named ("de", "pt_BR"); empty for
    // the system's.
    const std::string& language() const { return lang; }
    // The language chosen, as the file holds it, read alone: the program starts its language
    // with it before anything makes a text (or reads the rest of the file).
    static std::string language_in(const std::filesystem::path& file);
    // The user's templates of a warning said in the game's chat, one each; empty while the user
    // has none (the defaults are the session's, in the user's language).
    const std::vector<std::string>& chat_warnings() const { return warnings; }
    // The warning is said to the team alone (say_team), not to everyone.
    bool warn_team() const { return team; }
    // The main window stays above the other windows.
    bool keep_on_top() const { return on_top; }
    // Whether the desktop is told of players to look at, as the user chose; none while the user
    // has not chosen (the session's default then).
    std::optional<bool> notifications() const { return notify; }
    // Only of cheaters and bots.
    bool notify_cheaters_only() const { return cheaters_only; }
    // The file exists and people other than the user may read it (and so the key).
    bool others_can_read() const;
    // Why the file could not be read, when it could not; it is left alone until a change.
    const Message& problem() const { return why; }
    const std::filesystem::path& path() const { return file; }
    // Reads the file again when another copy of the program changed it.
    void pick_up();

    // Each change is made to the file as it is on disk, under a lock, and saved at once,
    // readable by the user alone when the file is new.
    Outcome set_update_lists_at_start(bool on);
    // An empty key removes it; anything but a key is refused.
    Outcome set_steam_api_key(const std::string& new_key);
    Outcome set_follow_console(bool on);
    // An empty path forgets the choice.
    Outcome set_console_log(const std::filesystem::path& path);
    Outcome set_window_place(const std::string& window, const WindowPlace& place);
    // An empty code goes back to the system's language.
    Outcome set_language(const std::string& code);
    // Templates of more than the file keeps (MAX_WARNINGS, each of MAX_WARNING bytes) are cut;
    // blank ones are left out. None goes back to the defaults.
    Outcome set_chat_warnings(const std::vector<std::string>& forms, bool to_team);
    Outcome set_keep_on_top(bool on);
    Outcome set_notifications(bool on);
    Outcome set_notify_cheaters_only(bool on);

    static constexpr std::size_t MAX_WARNINGS = 32;
    static constexpr std::size_t MAX_WARNING = 512;

  private:
    void read();
    template <class Change>
    Outcome change(Change apply);

    std::filesystem::path file;
    bool update_at_start = false;
    bool follow = false;
    std::filesystem::path log;
    std::map<std::string, WindowPlace> places;
    std::string moved;
    std::string key;
    std::string lang;
    std::vector<std::string> warnings;
    bool team = false;
    bool on_top = false;
    std::optional<bool> notify;
    bool cheaters_only = false;
    Message why;
    safe_file::Stamp seen;  // the file as last read
};
