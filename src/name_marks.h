// Names worth a second look before a vote: names with characters that do not show, and names
// that are the same as another player's once those are gone (the commonest bot trick: copy a
// real player's name and add an invisible character).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "player.h"

// Unicode's format characters (General Category Cf): zero-width space and joiners, the bidi
// controls, word joiner, byte-order mark, soft hyphen, tag characters and the rest.
bool is_format_char(char32_t cp);

// The name without its hidden characters: every format character but a zero-width joiner
// between two emoji, which belongs to an emoji sequence that draws as one picture.
std::string without_hidden(std::string_view name);

struct NameMark {
    bool hidden = false;                 // the name holds hidden characters
    std::vector<std::uint64_t> same_as;  // user ids of the others with the same name

    bool marked() const { return hidden || !same_as.empty(); }
    bool operator==(const NameMark& o) const { return hidden == o.hidden && same_as == o.same_as; }
};

// One mark per player, in the players' order.
std::vector<NameMark> mark_names(const std::vector<Player>& players);

// Why a name is marked, for the row menu: "Marked: hidden characters, same name as #412".
std::string mark_text(const NameMark& mark);
