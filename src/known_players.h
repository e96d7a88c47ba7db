// Who the players of a listing are, as far as the user's marks and the community's lists know:
// per account, what each list says of it, and what that comes to for the table and the menus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player.h"
#include "player_list.h"
#include "seeded_hash.h"

// What one list (or the user's marks) says of an account: its entries for it added up.
struct Listed {
    const std::string* source;  // the list's title (kept by its KnownPlayers), or "your marks"
    std::vector<std::string> attributes;
    std::optional<std::int64_t> seen_time;
    std::optional<std::string> seen_name;
    std::string note;  // the user's note, for their own marks
    bool own = false;  // the user's own marks

    // Adds an entry of the same list: its attributes, and its sighting when it is the later.
    void add(ListEntry entry);
};

inline const std::string YOUR_MARKS = "your marks";

// The lists merged, looked up by account in constant time.
class KnownPlayers {
  public:
    KnownPlayers() = default;
    // What it finds points into its titles, which a move keeps in place and a copy would not.
    KnownPlayers(KnownPlayers&&) = default;
    KnownPlayers& operator=(KnownPlayers&&) = default;
    KnownPlayers(const KnownPlayers&) = delete;
    KnownPlayers& operator=(const KnownPlayers&) = delete;

    // Takes a list's entries under its title; two entries for one account add up.
    void add(PlayerList list);
    // A list whose entries come one by one, and whose title may come after them: its number,
    // for the two calls below. `expected` entries are made room for at once.
    std::size_t begin_list(std::size_t expected = 0);
    void add(std::size_t list, ListEntry entry);
    void name_list(std::size_t list, std::string title);
    // Takes the entries of the list begun last out again: it turned out to be no list after
    // all. In time linear in that list's entries, however many the other lists hold.
    void drop_list(std::size_t list);
    // What each list says of the account, in the order the lists were added; nothing when none
    // names it.
    const std::vector<Listed>* find(std::uint64_t account) const;
    std::size_t accounts() const { return by_account.size(); }

  private:
    std::deque<std::string> titles;  // a deque, so that none moves as more come
    SeededMap<std::uint64_t, std::vector<Listed>> by_account;
    // The accounts the list begun last names, so that it can be dropped again.
    std::vector<std::uint64_t> last_list_accounts;
};

// A player of the listing that marks or lists know, and what each of them says.
struct KnownPlayer {
    const Player* player;
    std::vector<Listed> listed;
};

// What a player's row shows of the lists: the worst of what they say.
enum class Standing { None, Suspicious, Bad };

// Cheater, exploiter, racist (and bot, as lists use it) are bad; any other mark, attributes or
// none, asks for an eye on the player.
Standing standing_of(const std::vector<std::string>& attributes);
inline Standing standing_of(const Listed& listed) {
    return standing_of(listed.attributes);
}

// What the row menu's last lines say of a player: each list's attributes (and the user's note),
// then, when the name last seen differs from the name now, `seen as "Sniper" on 2026-12-01`.
std::vector<std::string> known_lines(const Player& player, const std::vector<Listed>& listed);

// "cheater, your marks": a list's attributes, then where they come from.
std::string listed_text(const Listed& listed);

// A date as the user's calendar has it: "2026-12-01".
std::string local_date(std::int64_t seconds_since_1970);
