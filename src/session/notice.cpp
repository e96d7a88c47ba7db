/*
 * Stores lines and offers in numbered slots and works out, each time it is asked, which of them
 * still have something to tell. place() hands out an index, and add, set, clear and offer write
 * through it without a check, so it must come from the same Notice. close() records the heads and
 * items of kept lines as keys; news() looks lines up among those keys, and visible(), lines() and
 * offers() filter by it without changing what is stored.
 */
#include "notice.h"

#include <algorithm>
#include <utility>

namespace {

// What a line names in a few lines of text: at most so many items, within so many bytes.
constexpr std::size_t SHORT_ITEMS = 8;
constexpr std::size_t SHORT_BUDGET = 360;
// What the user closed, remembered at most.
constexpr std::size_t CLOSED_KEPT = 4096;

std::string key_of(std::size_t place, const std::string& head) {
    // The separator keeps the parts apart: without it, place 1 with head "2x" and place 12 with
    // head "x" would both give "12x".
    return std::to_string(place) + '\x1f' + head;
}

std::string key_of(std::size_t place, const std::string& head, const std::string& item) {
    return key_of(place, head) + '\x1f' + item;
}

}  // namespace

std::string NoticeLine::text(std::size_t named) const {
    named = std::min(named, items.size());
    std::string out = head;
    for (std::size_t i = 0; i < named; ++i) {
        out += (i > 0 ? separator : std::string()) + items[i];
    }
    // count may be left at 0 or below the items held, so the larger one is the total. With 5
    // items, a count of 12 and 3 named, more is given 9.
    const std::size_t total = std::max(count, items.size());
    if (total > named && more) {
        out += more(total - named);
    }
    return out + tail;
}

std::string NoticeLine::short_text() const {
    std::size_t named = 0;
    std::size_t size = head.size();
    // The first item goes in whatever its length, and the size is checked before an item is added,
    // so the last one may pass the budget. A 10-byte head and 200-byte items with "; " give 212,
    // then 414, and stop at two.
    while (named < items.size() && named < SHORT_ITEMS && (named == 0 || size < SHORT_BUDGET)) {
        size += items[named].size() + separator.size();
        ++named;
    }
    return text(named);
}

Notice::Place Notice::place(Rank rank, bool kept) {
    places.push_back({rank, kept, {}, {}});
    // An index stays good when the vector grows; a pointer or reference would not.
    return Place(places.size() - 1);
}

void Notice::add(Place place, NoticeLine line) {
    if (!line.empty()) {
        places[place.at].lines.push_back(std::move(line));
    }
}

void Notice::set(Place place, std::vector<NoticeLine> lines) {
    // Only the lines go; the offers stay until clear().
    places[place.at].lines.clear();
    for (NoticeLine& line : lines) {
        add(place, std::move(line));
    }
}

void Notice::clear(Place place) {
    places[place.at].lines.clear();
    places[place.at].offers.clear();
}

void Notice::clear() {
    for (Lines& p : places) {
        p.lines.clear();
        p.offers.clear();
    }
}

void Notice::offer(Place place, Offer offer) {
    places[place.at].offers.push_back(std::move(offer));
}

void Notice::remember(const std::string& key) {
    // A key already there is not queued again, so the set and the queue hold the same keys. It
    // keeps its old age too.
    if (!closed.insert(key).second) {
        return;
    }
    closed_order.push_back(key);
    if (closed_order.size() > CLOSED_KEPT) {
        // The erase comes first, as front() refers to the string that pop_front() destroys.
        closed.erase(closed_order.front());
        closed_order.pop_front();
    }
}

void Notice::close() {
    for (std::size_t at = 0; at < places.size(); ++at) {
        const Lines& p = places[at];
        if (!p.kept) {
            continue;
        }
        for (const NoticeLine& line : p.lines) {
            // The head is recorded even when the line has items, so the same head told later
            // without items counts as closed.
            remember(key_of(at, line.head));
            for (const std::string& item : line.items) {
                remember(key_of(at, line.head, item));
            }
        }
    }
    // What cannot be closed for good is closed for now.
    for (Lines& p : places) {
        if (!p.kept) {
            p.lines.clear();
            p.offers.clear();
        }
    }
}

void Notice::forget_closed() {
    closed.clear();
    closed_order.clear();
}

bool Notice::news(const Lines& place, const NoticeLine& line) const {
    if (!place.kept) {
        return true;
    }
    // The index comes from the address, so the argument must be an element of places and not a
    // copy.
    const std::size_t at = static_cast<std::size_t>(&place - places.data());
    if (line.items.empty()) {
        return closed.count(key_of(at, line.head)) == 0;
    }
    // One new item brings back the whole line: after closing A and B, a line with A, B and C shows
    // all three. A changed count or tail alone does not.
    return std::any_of(line.items.begin(), line.items.end(), [&](const std::string& item) {
        return closed.count(key_of(at, line.head, item)) == 0;
    });
}

std::vector<std::size_t> Notice::ranked() const {
    std::vector<std::size_t> order(places.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Ranks sort in the order the enum declares them, and the stable sort keeps places of equal
    // rank as they were made.
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return places[a].rank < places[b].rank;
    });
    return order;
}

std::vector<NoticeLine> Notice::visible() const {
    std::vector<NoticeLine> out;
    for (const std::size_t at : ranked()) {
        for (const NoticeLine& line : places[at].lines) {
            if (news(places[at], line)) {
                out.push_back(line);
            }
        }
    }
    return out;
}

std::vector<std::string> Notice::lines() const {
    std::vector<std::string> out;
    for (const NoticeLine& line : visible()) {
        out.push_back(line.short_text());
    }
    return out;
}

std::vector<Offer> Notice::offers() const {
    std::vector<Offer> out;
    for (const std::size_t at : ranked()) {
        const Lines& p = places[at];
        // Offers show only while their place has a line with news, so closing a kept line hides
        // its buttons too.
        const bool told = std::any_of(p.lines.begin(), p.lines.end(),
                                      [&](const NoticeLine& line) { return news(p, line); });
        if (!told) {
            continue;
        }
        for (const Offer& o : p.offers) {
            // Of two offers with one label the first by rank stays, and its action is the one that
            // runs.
            const bool twice = std::any_of(out.begin(), out.end(),
                                           [&](const Offer& had) { return had.label == o.label; });
            if (!twice) {
                out.push_back(o);
            }
        }
    }
    return out;
}

bool Notice::offers(const std::string& label) const {
    const std::vector<Offer> all = offers();
    return std::any_of(all.begin(), all.end(), [&](const Offer& o) { return o.label == label; });
}
