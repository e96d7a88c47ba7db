// What the user turned on of Lystrel's online side, in a file of its own beside the settings
// ("lystrel-online.json"): list updates at start, and the Steam Web API key. With no file, or
// a member missing, that part is off and Lystrel opens no connection for it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "safe_file.h"

inline const std::filesystem::path PREFERENCES_FILE{"lystrel-online.json"};

// A Steam Web API key: 32 hexadecimal digits.
bool is_api_key(std::string_view text);

class Preferences {
  public:
    explicit Preferences(std::filesystem::path file = PREFERENCES_FILE);

    bool update_lists_at_start() const { return update_at_start; }
    // Empty when none is set.
    const std::string& steam_api_key() const { return key; }
    // The file exists and people other than the user may read it (and so the key).
    bool others_can_read() const;
    // Why the file could not be read, when it could not; it is left alone until a change.
    const std::string& problem() const { return why; }
    const std::filesystem::path& path() const { return file; }
    // Reads the file again when another copy of the program changed it.
    void pick_up();

    // Each change is made to the file as it is on disk, under a lock, and saved at once,
    // readable by the user alone when the file is new.
    safe_file::Saved set_update_lists_at_start(bool on);
    // An empty key removes it; anything but a key is refused.
    safe_file::Saved set_steam_api_key(const std::string& new_key);

  private:
    void read();
    template <class Change>
    safe_file::Saved change(Change apply);

    std::filesystem::path file;
    bool update_at_start = false;
    std::string key;
    std::string why;
    safe_file::Stamp seen;  // the file as last read
};
