// Names worth a second look before a vote: names with characters that do not show, and names
// that are the same as another player's once those are gone (the commonest bot trick: copy a
// real player's name and add an invisible character or a space), or that only look the same
// (a Cyrillic "с" for a Latin "c").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "message.h"
#include "player.h"

// Unicode's Default_Ignorable_Code_Point: characters that draw as nothing where a font has no
// glyph for them, among them the zero-width space and joiners, the bidi controls, the Hangul
// fillers, variation selectors, the soft hyphen and the tag characters.
bool is_hidden_char(char32_t cp);

// The name without its hidden characters, except those that belong to an emoji: a zero-width
// joiner between two emoji (a sequence that draws as one picture) and a variation selector
// after an emoji or in a keycap.
std::string without_hidden(std::string_view name);

// Why the names of a listing's rows deserve a second look, built in time and memory linear in
// the number of players.
class NameMarks {
  public:
    NameMarks() = default;
    explicit NameMarks(const std::vector<Player>& players);

    bool marked(std::size_t row) const {
        return hidden[row] || group[row] != NO_GROUP || lookalikes(row) > 0;
    }
    bool has_hidden(std::size_t row) const { return hidden[row]; }
    // The rows whose names are the same as this row's once hidden characters and the white
    // space at both ends are gone, itself included; empty when there are none.
    const std::vector<std::size_t>& same_name(std::size_t row) const;
    // How many rows have names that look like this row's without being the same (lookalike.h).
    std::size_t lookalikes(std::size_t row) const;

    // The rows of each name that `least` rows or more share, the same or looking the same, in
    // the order of their first rows.
    std::vector<std::vector<std::size_t>> crowds(std::size_t least) const;

    // Why the row is marked, for the row menu: NameMarked with NameHidden, NameSameAs and
    // NameLooksLike, as "Name: hidden characters, same name as #412" says them; a few user ids
    // are named, then how many more there are. Empty when it is not marked.
    Message text(std::size_t row, const std::vector<Player>& players) const;

  private:
    static constexpr std::size_t NO_GROUP = static_cast<std::size_t>(-1);

    std::vector<bool> hidden;
    std::vector<std::size_t> group;                // per row, its entry in groups or NO_GROUP
    std::vector<std::vector<std::size_t>> groups;  // rows of each name that two or more share
    // The same for the names' skeletons, where two or more names share one.
    std::vector<std::size_t> look;
    std::vector<std::vector<std::size_t>> looks;
};
