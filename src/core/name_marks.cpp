#include "name_marks.h"

#include <algorithm>

#include "lookalike.h"
#include "seeded_hash.h"
#include "utf8.h"

namespace {

// Both ends belong to the range, so a single code point is written twice.
struct Range {
    char32_t first;
    char32_t last;
};

// Binary search for the last range that starts at or before cp, the only one that can hold it.
// This needs the table sorted by first and free of overlaps. In HIDDEN, 0x200D and 0x2010 both
// land on 0x200B to 0x200F: the first lies within its end, the second past it.
template <std::size_t N>
bool in(const Range (&ranges)[N], char32_t cp) {
    const Range* r = std::upper_bound(std::begin(ranges), std::end(ranges), cp,
                                      [](char32_t c, const Range& x) { return c < x.first; });
    return r != std::begin(ranges) && cp <= (r - 1)->last;
}

// Default_Ignorable_Code_Point, Unicode 15.
constexpr Range HIDDEN[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C}, {0x115F, 0x1160}, {0x17B4, 0x17B5},
    {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164},
    {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

// Extended_Pictographic, Unicode 15: what an emoji sequence joins.
constexpr Range PICTOGRAPHIC[] = {
    {0x00A9, 0x00A9},   {0x00AE, 0x00AE},   {0x203C, 0x203C},   {0x2049, 0x2049},
    {0x2122, 0x2122},   {0x2139, 0x2139},   {0x2194, 0x2199},   {0x21A9, 0x21AA},
    {0x231A, 0x231B},   {0x2328, 0x2328},   {0x2388, 0x2388},   {0x23CF, 0x23CF},
    {0x23E9, 0x23F3},   {0x23F8, 0x23FA},   {0x24C2, 0x24C2},   {0x25AA, 0x25AB},
    {0x25B6, 0x25B6},   {0x25C0, 0x25C0},   {0x25FB, 0x25FE},   {0x2600, 0x2605},
    {0x2607, 0x2612},   {0x2614, 0x2685},   {0x2690, 0x2705},   {0x2708, 0x2712},
    {0x2714, 0x2714},   {0x2716, 0x2716},   {0x271D, 0x271D},   {0x2721, 0x2721},
    {0x2728, 0x2728},   {0x2733, 0x2734},   {0x2744, 0x2744},   {0x2747, 0x2747},
    {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},
    {0x2763, 0x2767},   {0x2795, 0x2797},   {0x27A1, 0x27A1},   {0x27B0, 0x27B0},
    {0x27BF, 0x27BF},   {0x2934, 0x2935},   {0x2B05, 0x2B07},   {0x2B1B, 0x2B1C},
    {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x3030, 0x3030},   {0x303D, 0x303D},
    {0x3297, 0x3297},   {0x3299, 0x3299},   {0x1F000, 0x1F0FF}, {0x1F10D, 0x1F10F},
    {0x1F12F, 0x1F12F}, {0x1F16C, 0x1F171}, {0x1F17E, 0x1F17F}, {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A}, {0x1F1AD, 0x1F1E5}, {0x1F201, 0x1F20F}, {0x1F21A, 0x1F21A},
    {0x1F22F, 0x1F22F}, {0x1F232, 0x1F23A}, {0x1F23C, 0x1F23F}, {0x1F249, 0x1F3FA},
    {0x1F400, 0x1F53D}, {0x1F546, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F774, 0x1F77F},
    {0x1F7D5, 0x1F7FF}, {0x1F80C, 0x1F80F}, {0x1F848, 0x1F84F}, {0x1F85A, 0x1F85F},
    {0x1F888, 0x1F88F}, {0x1F8AE, 0x1F8FF}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945},
    {0x1F947, 0x1FAFF}, {0x1FC00, 0x1FFFD},
};

constexpr char32_t ZWJ = 0x200D;
constexpr char32_t KEYCAP = 0x20E3;

// Only the text and emoji selectors; the others from 0xFE00 on are hidden even after an emoji.
bool is_variation_selector(char32_t cp) {
    return cp == 0xFE0E || cp == 0xFE0F;
}

// What may stand between an emoji and the joiner after it: variation selectors and skin tones.
bool is_emoji_modifier(char32_t cp) {
    return is_variation_selector(cp) || (cp >= 0x1F3FB && cp <= 0x1F3FF);
}

// Whether the hidden character at `i` belongs to the emoji around it.
bool part_of_emoji(const std::vector<utf8::Char>& chars, std::size_t i) {
    const char32_t cp = chars[i].cp;
    if (cp == ZWJ) {
        // A joiner needs a pictograph on both sides. The one before may carry a skin tone or
        // selector, so those are stepped over: in 0x1F44D 0x1F3FD 0x200D 0x1F4BB the walk goes
        // from the joiner back to 0x1F44D. The character after must be the pictograph itself.
        std::size_t before = i;
        while (before > 0 && is_emoji_modifier(chars[before - 1].cp)) {
            --before;
        }
        return before > 0 && in(PICTOGRAPHIC, chars[before - 1].cp) && i + 1 < chars.size() &&
               in(PICTOGRAPHIC, chars[i + 1].cp);
    }
    if (is_variation_selector(cp)) {
        // The base of a keycap can be a plain digit, which is not in PICTOGRAPHIC, so there the
        // selector is known by the 0x20E3 after it.
        return (i > 0 && in(PICTOGRAPHIC, chars[i - 1].cp)) ||
               (i + 1 < chars.size() && chars[i + 1].cp == KEYCAP);
    }
    return false;
}

// How many other user ids the row menu names before it says how many more there are.
constexpr std::size_t NAMED = 3;

}  // namespace

bool is_hidden_char(char32_t cp) {
    return in(HIDDEN, cp);
}

std::string without_hidden(std::string_view name) {
    // Most names are plain ASCII: no character of it joins an emoji, so each stands alone.
    if (std::all_of(name.begin(), name.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x80 && !is_hidden_char(byte);
        })) {
        return std::string(name);
    }
    // The whole name is decoded first because part_of_emoji looks at neighbours on both sides, as
    // they were before anything was removed. The byte offsets let kept characters be copied from
    // the name unchanged.
    std::vector<utf8::Char> chars;
    std::vector<std::size_t> at;
    for (std::size_t pos = 0; pos < name.size();) {
        chars.push_back(utf8::decode(name, pos));
        at.push_back(pos);
        pos += chars.back().len;
    }
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (!is_hidden_char(chars[i].cp) || part_of_emoji(chars, i)) {
            out.append(name, at[i], chars[i].len);
        }
    }
    return out;
}

NameMarks::NameMarks(const std::vector<Player>& players)
    : hidden(players.size()), group(players.size(), NO_GROUP), look(players.size(), NO_GROUP) {
    // The first row of each name, until a second one makes it a group.
    SeededMap<std::string, std::size_t> first;
    first.reserve(players.size());
    // Each distinct name's skeleton, once: the first row of each skeleton.
    SeededMap<std::string, std::size_t> first_look;
    std::vector<std::size_t> look_of_name;  // per distinct name, in the order first seen
    std::vector<std::size_t> name_of(players.size());
    for (std::size_t i = 0; i < players.size(); ++i) {
        const std::string visible = without_hidden(players[i].name);
        hidden[i] = visible.size() != players[i].name.size();
        const auto [it, added] = first.try_emplace(utf8::trim(visible), i);
        if (added) {
            continue;
        }
        const std::size_t earlier = it->second;
        if (group[earlier] == NO_GROUP) {
            group[earlier] = groups.size();
            groups.push_back({earlier});
        }
        group[i] = group[earlier];
        groups[group[i]].push_back(i);
    }
    // Names that look alike: one skeleton a distinct name, made only when a listing holds two
    // names or more.
    if (first.size() < 2) {
        return;
    }
    first_look.reserve(first.size());
    for (const auto& [name, row] : first) {
        // A name longer than the game allows is no player's: ICU's skeleton of a crafted one
        // takes time out of proportion to its length.
        if (name.size() > LONGEST_NAME_LOOKED_AT) {
            continue;
        }
        std::optional<std::string> key = skeleton(name);
        if (!key) {
            return;  // no ICU here: exact copies only
        }
        const auto [it, added] = first_look.try_emplace(std::move(*key), row);
        if (added) {
            continue;
        }
        const std::size_t earlier = it->second;
        if (look[earlier] == NO_GROUP) {
            look[earlier] = looks.size();
            looks.push_back({earlier});
        }
        look[row] = look[earlier];
        looks[look[row]].push_back(row);
    }
    // Every row of a name takes its first row's skeleton group, in the rows' order.
    for (std::vector<std::size_t>& rows : looks) {
        std::vector<std::size_t> all;
        for (const std::size_t row : rows) {
            if (group[row] == NO_GROUP) {
                all.push_back(row);
            } else {
                all.insert(all.end(), groups[group[row]].begin(), groups[group[row]].end());
            }
        }
        std::sort(all.begin(), all.end());
        rows = std::move(all);
    }
    for (std::size_t g = 0; g < looks.size(); ++g) {
        for (const std::size_t row : looks[g]) {
            look[row] = g;
        }
    }
}

const std::vector<std::size_t>& NameMarks::same_name(std::size_t row) const {
    // The result is a reference, so the empty answer needs a vector that outlives the call.
    static const std::vector<std::size_t> none;
    return group[row] == NO_GROUP ? none : groups[group[row]];
}

std::size_t NameMarks::lookalikes(std::size_t row) const {
    if (look.empty() || look[row] == NO_GROUP) {
        return 0;
    }
    // A look lists the row and its exact copies too, so they are taken off. For rows 0, 1, 3 where
    // 0 and 3 share a name, row 0 gets 3 - 2 = 1 and row 1 gets 3 - 1 = 2.
    const std::size_t same = group[row] == NO_GROUP ? 1 : groups[group[row]].size();
    return looks[look[row]].size() - same;
}

std::vector<std::vector<std::size_t>> NameMarks::crowds(std::size_t least) const {
    std::vector<std::vector<std::size_t>> out;
    for (const std::vector<std::size_t>& rows : looks) {
        if (rows.size() >= least) {
            out.push_back(rows);
        }
    }
    for (const std::vector<std::size_t>& rows : groups) {
        // A name in a group of lookalikes is counted there.
        const bool looked = !look.empty() && look[rows.front()] != NO_GROUP;
        if (rows.size() >= least && !looked) {
            out.push_back(rows);
        }
    }
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.front() < b.front(); });
    return out;
}

namespace {

// One, two or three items as a list: what the row menu names of a row is never more.
Message items(std::vector<Message> all) {
    switch (all.size()) {
        case 0:
            return {};
        case 1:
            return std::move(all[0]);
        case 2:
            return Message(Code::TwoItems, {std::move(all[0]), std::move(all[1])});
        default:
            return Message(Code::ThreeItems,
                           {std::move(all[0]), std::move(all[1]), std::move(all[2])});
    }
}

// "#7, #30, #32 and 5 more": a few of the rows' user ids, then how many more there are.
Message user_ids(const std::vector<std::size_t>& rows, std::size_t count,
                 const std::vector<Player>& players) {
    std::vector<Message> ids;
    for (const std::size_t row : rows) {
        // The game's id as it writes it, no count to group into thousands.
        ids.emplace_back(Code::UserIdTag, std::vector<Arg>{std::to_string(players[row].userid)});
    }
    Message list = items(std::move(ids));
    if (count > rows.size()) {
        return Message(Code::ItemsAndMore, {std::move(list), count - rows.size()});
    }
    return list;
}

}  // namespace

Message NameMarks::text(std::size_t row, const std::vector<Player>& players) const {
    if (!marked(row)) {
        return {};
    }
    std::vector<Message> why;
    if (hidden[row]) {
        why.emplace_back(Code::NameHidden);
    }
    if (const std::vector<std::size_t>& same = same_name(row); !same.empty()) {
        std::vector<std::size_t> named;
        for (std::size_t i = 0; i < same.size() && named.size() < NAMED; ++i) {
            if (same[i] != row) {
                named.push_back(same[i]);
            }
        }
        why.emplace_back(Code::NameSameAs,
                         std::vector<Arg>{user_ids(named, same.size() - 1, players)});
    }
    if (const std::size_t count = lookalikes(row); count > 0) {
        std::vector<std::size_t> named;
        for (const std::size_t other : looks[look[row]]) {
            if (named.size() == NAMED) {
                break;
            }
            const bool same =
                other == row || (group[row] != NO_GROUP && group[other] == group[row]);
            if (!same) {
                named.push_back(other);
            }
        }
        why.emplace_back(Code::NameLooksLike,
                         std::vector<Arg>{user_ids(named, count, players), count});
    }
    return Message(Code::NameMarked, {items(std::move(why))});
}
