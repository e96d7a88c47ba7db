// Who the players of a listing are, as far as the user's marks and the community's lists know:
// per account, what each list says of it, and what that comes to for the table and the menus.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "list_file.h"
#include "player.h"
#include "seeded_hash.h"

// Where what is said of an account comes from: a list, or the user's own marks.
struct Source {
    std::string title;            // as shown
    std::string order;            // the list file's name, which orders the lists
    std::string update_url = {};  // where the list is published, when it says
};

// The user's own marks: the session names them in its words (Listed::own).
inline const Source YOUR_MARKS{{}, {}};

// What one list (or the user's marks) says of an account: its entries for it added up, its
// texts as far as they are shown (legible::cut).
struct Listed {
    const Source* source = nullptr;  // kept by its ListIndex, or YOUR_MARKS
    std::vector<std::string> attributes;
    std::optional<std::int64_t> seen_time;
    std::optional<std::string> seen_name;
    std::string note;  // the user's note, for their own marks
    bool own = false;  // the user's own marks

    // Adds an entry of the same list: its attributes, and its sighting when it is the later.
    void add(ListEntry entry);
};

// What one list says, by account: its entries for each account added up. Built from a list
// as read, off the window's thread, in time linear in its entries.
class ListIndex {
  public:
    // `order` is the list file's name, which orders the lists.
    ListIndex(PlayerList list, std::string order);
    ListIndex(const ListIndex&) = delete;
    ListIndex& operator=(const ListIndex&) = delete;

    const Source& source() const { return source_; }
    const Listed* find(std::uint64_t account) const;
    std::size_t accounts() const { return by_account.size(); }

  private:
    Source source_;  // what its Listed point to: the index never moves (see KnownPlayers)
    SeededMap<std::uint64_t, Listed> by_account;
};

// The lists, each looked up by account in constant time. A list comes in and goes out whole,
// in constant time, when its file is added, changed or removed; what the lists say of an
// account comes in the order of their files' names.
// The indexes of the folder's files of one kind, one a file, in the order of the files' names;
// an index comes in and goes out whole, as its file changes. `Index` has source().
template <class Index>
class ByFile {
  public:
    // Takes an index in, in place of one of the same file.
    void add(std::shared_ptr<const Index> index) {
        remove(index->source().order);
        const auto at = std::upper_bound(
            indexes.begin(), indexes.end(), index->source().order,
            [](const std::string& order, const auto& x) { return order < x->source().order; });
        indexes.insert(at, std::move(index));
    }
    // Takes the index of this file out.
    void remove(const std::string& order) {
        indexes.erase(std::remove_if(indexes.begin(), indexes.end(),
                                     [&](const auto& x) { return x->source().order == order; }),
                      indexes.end());
    }
    const std::vector<std::shared_ptr<const Index>>& all() const { return indexes; }
    // The files that say where they are published, in their order.
    std::vector<Source> published() const {
        std::vector<Source> found;
        for (const auto& index : indexes) {
            if (!index->source().update_url.empty()) {
                found.push_back(index->source());
            }
        }
        return found;
    }

  private:
    std::vector<std::shared_ptr<const Index>> indexes;
};

class KnownPlayers : public ByFile<ListIndex> {
  public:
    // What each list says of the account, in the lists' order; empty when none names it.
    std::vector<const Listed*> find(std::uint64_t account) const;
    std::size_t lists() const { return all().size(); }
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
// The attributes say cheater, or bot.
bool cheater_or_bot(const std::vector<std::string>& attributes);
