// Player list files in the common format the community shares them in ("player list, schema
// version 3"): accounts with attributes such as "cheater", the name they were last seen with,
// and proof. Read tolerantly, whoever wrote the file; written for the user's own marks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "message.h"

inline constexpr std::string_view PLAYER_LIST_SCHEMA =
    "https://raw.githubusercontent.com/PazerOP/tf2_bot_detector/master/schemas/v3/"
    "playerlist.schema.json";

// Far above any list in use (the largest hold a few thousand entries, some hundred kilobytes);
// a larger file is not read.
inline constexpr std::size_t MAX_LIST_SIZE = std::size_t{64} << 20;

// Far more attributes than an entry has in any list (the format names four); more are left out,
// so that no list can make a player's attributes a long search.
inline constexpr std::size_t MAX_ATTRIBUTES = 32;

// The attributes the format names.
inline constexpr std::string_view CHEATER = "cheater";
inline constexpr std::string_view SUSPICIOUS = "suspicious";
inline constexpr std::string_view EXPLOITER = "exploiter";
inline constexpr std::string_view RACIST = "racist";

// What a file holds beyond what the program reads of it, kept so that it is written back as it
// was. Only the list module reads or writes what it holds.
class Kept {
  public:
    bool empty() const { return !value; }

  private:
    friend struct KeptAccess;
    struct Value;
    std::shared_ptr<const Value> value;
};

struct ListEntry {
    // The account's 64-bit value; 0 for an entry of the user's own list that could not be
    // read, which is kept as written (`kept`).
    std::uint64_t steamid = 0;
    // As written, each once; unknown ones ("bot") included.
    std::vector<std::string> attributes;
    std::optional<std::int64_t> seen_time;  // seconds since 1970, UTC
    std::optional<std::string> seen_name;
    std::vector<std::string> proof;  // the texts among the proof

    // The entry as the file held it, when the list is one to write back: members this program
    // does not know stay as they were.
    Kept kept = {};

    bool has(std::string_view attribute) const;
    // Adds or removes an attribute; false when nothing changed, or when the entry has
    // MAX_ATTRIBUTES already.
    bool set(std::string_view attribute, bool on);
};

struct PlayerList {
    std::string title;  // "file_info"."title", else the file's name
    std::vector<ListEntry> entries;
    // The file's own members but "players", in its order, when the list is one to write back.
    Kept kept = {};
    std::string update_url = {};  // "file_info"."update_url": where the list is published
};

struct ListRead {
    std::optional<PlayerList> list;  // nothing when the file is no player list at all
    // Why the file, or an entry of it, could not be read, each naming the file and the place
    // (ListFileProblem): "cheaters.json: line 3, column 7: ..." or "cheaters.json: entry 12
    // "steamid": ...".
    std::vector<Message> problems;
    // For a list kept to be written back: what of the file cannot be written back as it was
    // (ListLossyRepeatedKey: "a key written twice in one object"); empty when all of it can.
    Message lossy = {};
};

// Reads a list. Entries that cannot be read are left out, each with its problem; the others
// are read. `keep` keeps what the file holds beyond what is read, for writing it back: the
// members it does not know, attributes past MAX_ATTRIBUTES or not texts, and the entries that
// cannot be read, each as written (steamid 0). Stops, with no list, once `cancelled` holds.
// Linear in the text's size.
ListRead read_player_list(std::string_view text, const std::string& file_name, bool keep = false,
                          const std::atomic<bool>* cancelled = nullptr);

// Where in a list's or a rules file's text the JSON reader stopped, and why (ListJsonAt).
Message json_stopped_at(std::size_t line, std::size_t column, Arg why);

// The list as a file in the format, with "$schema" first and what was kept in its place:
// compact, one entry a line. Every line feed in it is one between entries (JSON writes those
// inside a text as "\n"), so it reads the same with them all taken out.
std::string write_player_list(const PlayerList& list);
