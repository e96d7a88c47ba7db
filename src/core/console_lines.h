// What the game's console lines are, as its log (-condebug) holds them: the "status" listing
// typed in the game, chat, and name changes.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The line without the time the game puts before each line under "con_timestamp 1"
// ("12/14/2026 - 20:13:45: "); the line itself when it has none.
std::string_view without_timestamp(std::string_view line);

// Gathers the listings of "status" from the console's lines as they come. A block is the
// listing's header lines ("hostname: ...", "map     : ...", the column line "# userid name
// ...") and the player lines after them; it is done when a line that is no player line follows
// its player lines, or when the lines stop coming. Its text is its lines joined with "\n", so
// that it reads exactly as a pasted listing does (read_listing). Player lines
// with no header before them (the end of a listing) make a block too. A block without a player
// line is none; each block is given once.
class StatusBlocks {
  public:
    // A block grows no larger than this: past it, it is given and the next one starts. A
    // listing of a full server is some 10 KB.
    static constexpr std::size_t MAX_BLOCK = 256 * 1024;
    // Lines of the console that may come between the header and the player lines before the
    // header is given up.
    static constexpr std::size_t MAX_STRAY = 8;

    // Takes the console's next line, without its line end; a CR left before it and the game's
    // time (con_timestamp) are taken off. The block this line ends, when it ends one.
    std::optional<std::string> add(std::string_view line);

    // The lines stopped coming for now: the block with player lines being gathered, when there
    // is one.
    std::optional<std::string> quiet();
    // A block's player lines came, and more may follow.
    bool gathering() const { return state == State::Players; }

  private:
    enum class State { Idle, Header, Players };
    std::optional<std::string> finish();
    void start();
    void append(std::string_view line);

    State state = State::Idle;
    std::string text;
    bool has_player = false;
    std::size_t stray = 0;
    unsigned header_keys = 0;  // a bit for each header key the block has
};

// A chat line: "Name :  message" (one space, a colon and two spaces), after "*DEAD* ",
// "(TEAM) ", "*DEAD*(TEAM) ", "*SPEC* " or "(Spectator) " when the game puts one.
struct ChatLine {
    std::string_view name;  // views into the line read
    std::string_view message;
    bool dead = false;
    bool team = false;
    bool spectator = false;
    // Whether `name` is one the caller knows. When none of the ways to split the line gives a
    // known name, the first one is taken.
    bool known = false;
};

// Whether a text is the name of a player the caller knows (one of the listing's).
using IsName = std::function<bool(std::string_view)>;

// Names longer than this are never tried: the game's are at most 32 bytes. It keeps reading a
// line linear in its length, whatever `is_name` costs per byte.
inline constexpr std::size_t MAX_NAME_TRIED = 128;

// The chat line, or nothing when the line is none. A name may hold " :  " itself: each place
// it occurs is tried from the left, the first that leaves a known name wins. A CR at the line's
// end and the game's time before it are no part of it.
std::optional<ChatLine> read_chat(std::string_view line, const IsName& is_name);

// "Old Name changed name to New Name".
struct NameChange {
    std::string_view old_name;
    std::string_view new_name;
    bool known = false;  // whether `old_name` is known, as in ChatLine
};

std::optional<NameChange> read_name_change(std::string_view line, const IsName& is_name);
