// What the game's console lines are, as its log (-condebug) holds them: the "status" listing
// typed in the game, chat, and name changes.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The line without the time the game puts before each line under "con_timestamp 1"
// ("12/14/2026 - 20:13:45: "); the line itself when it has none.
std::string_view without_timestamp(std::string_view line);

// Whether a text is the name of a player the caller knows (one of the listing's).
using IsName = std::function<bool(std::string_view)>;

// A player line as the game's status writes it, every field there: "#    412 "Scout Main"
// [U:1:1001]  05:32  67  0 active", and the address after the state where the game adds it.
bool is_status_row(std::string_view line);

struct ChatForms;
const ChatForms& english_chat();

// Gathers the listings of "status" from the console's lines as they come. A block is the
// listing's server lines ("hostname: ...", "map     : ..."), when they come just before it, the
// game's column line ("# userid name ...") that opens it, and the player lines after that; it is
// done when a line that is no player line follows its player lines, or when the lines stop
// coming. Its text is its lines joined with "\n", so that it reads exactly as a pasted listing
// does (read_listing). Player lines are taken only in a block the column line opened, only
// with every field of the game's status row, and never when the line reads as chat (a name of
// the listing, or of the block, then " :  "): a line a player's chat printed never becomes one.
// A block without a player line is none; each block is given once.
class StatusBlocks {
  public:
    // Chat, which is no part of a listing, as the game writes it in its language.
    explicit StatusBlocks(const ChatForms& forms = english_chat()) : forms(&forms) {}

    // A block grows no larger than this: past it, it is given and the next one starts. A
    // listing of a full server is some 10 KB.
    static constexpr std::size_t MAX_BLOCK = 256 * 1024;
    // Lines of the console that may come between the column line and the player lines before
    // the block is given up.
    static constexpr std::size_t MAX_STRAY = 8;
    // A block whose server counts more players than came waits this long for the rest, the
    // game having paused between its lines.
    static constexpr std::chrono::milliseconds SPLIT_WAIT{500};

    // Takes the console's next line, without its line end; a CR left before it and the game's
    // time (con_timestamp) are taken off. `listed` tells the names of the listing shown. The
    // block this line ends, when it ends one.
    std::optional<std::string> add(std::string_view line, const IsName& listed = {});

    // The lines stopped coming `quiet_for` ago: the block with player lines being gathered, when
    // there is one, unless its server counts more players than came and it may still wait.
    std::optional<std::string> quiet(std::chrono::milliseconds quiet_for = SPLIT_WAIT);
    // A block's player lines came, and more may follow.
    bool gathering() const { return state == State::Players; }

  private:
    enum class State { Idle, Server, Columns, Players };
    std::optional<std::string> finish();
    void start();
    void append(std::string_view line);
    // Whether the line is chat in a name of the listing shown or of the block.
    bool reads_as_chat(std::string_view line, const IsName& listed) const;

    const ChatForms* forms;
    State state = State::Idle;
    std::string text;
    bool has_player = false;
    std::size_t stray = 0;
    unsigned header_keys = 0;           // a bit for each server line's key the block has
    std::optional<std::size_t> humans;  // the players its server counts
    std::size_t players = 0;            // the player lines it has
    std::vector<std::string> names;     // theirs
};

// How the game writes what players say, and a change of name, in the language it runs in: each
// form as the game's localisation has it, "%s1" standing for the name and "%s2" for what follows
// ("*DEAD* %s1 :  %s2", "%s1 changed name to %s2").
struct ChatForms {
    struct Said {
        std::string before;   // "*DEAD* "; empty for chat to all
        std::string between;  // " :  "
        bool dead = false;
        bool team = false;
        bool spectator = false;
    };
    // Chat to all first, then the rest, the longest `before` first.
    std::vector<Said> said;
    std::string renamed_before;  // before the old name; most languages have none
    std::string renamed;         // between the names: " changed name to "
};

// The game's own keys of the forms, in the order of ChatForms::said, then the change of name.
inline constexpr std::string_view CHAT_FORM_KEYS[] = {
    "TF_Chat_All",     "TF_Chat_Team", "TF_Chat_AllDead",         "TF_Chat_Team_Dead",
    "TF_Chat_AllSpec", "TF_Chat_Spec", "game_player_changed_name"};

// The forms a localisation gives by those keys (`form` of a key: its text, or none). A form it
// lacks, or one that is no "<before>%s1<between>%s2" (the name first, each once, something
// between them), is English's.
ChatForms chat_forms(const std::function<std::optional<std::string>(std::string_view key)>& form);

// A chat line: "Name :  message" (one space, a colon and two spaces), after "*DEAD* ",
// "(TEAM) ", "*DEAD*(TEAM) ", "*SPEC* " or "(Spectator) " when the game puts one.
struct ChatLine {
    std::string_view name;  // views into the line read
    std::string_view message;
    bool dead = false;
    bool team = false;
    bool spectator = false;
    // Whether `name` is one the caller knows. When none of the ways to split the line gives a
    // known name, the first one is taken; when two or more do (one player may be speaking in
    // another's name), the line is `ambiguous` and credited to nobody.
    bool known = false;
    bool ambiguous = false;
};

// Names longer than this are never tried: the game's are at most 32 bytes. It keeps reading a
// line linear in its length, whatever `is_name` costs per byte.
inline constexpr std::size_t MAX_NAME_TRIED = 128;

// The chat line, or nothing when the line is none. A name may hold " :  " itself: each place
// it occurs is tried from the left; the one that leaves a known name wins, when only one does. A CR
// at the line's end and the game's time before it are no part of it.
std::optional<ChatLine> read_chat(std::string_view line, const IsName& is_name,
                                  const ChatForms& forms = english_chat());

// "Old Name changed name to New Name".
struct NameChange {
    std::string_view old_name;
    std::string_view new_name;
    bool known = false;      // whether `old_name` is known, as in ChatLine
    bool ambiguous = false;  // two known names split it: nobody is credited
};

std::optional<NameChange> read_name_change(std::string_view line, const IsName& is_name,
                                           const ChatForms& forms = english_chat());
