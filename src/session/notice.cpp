/*
 * Keeps the lines of each place in a vector entry of its own and joins them when asked. A Place is
 * an index, so it stays good while the vector grows, and entries are emptied but never removed.
 * lines() goes over the entries twice: first those with a `more`, each held to its own limit, then
 * the others against one shared limit.
 */
#include "notice.h"

#include <utility>

#include "shown.h"

namespace {

// How many lines of the places counted together are shown, then how many more.
constexpr std::size_t LINES = 6;

std::string more_lines(std::size_t count) {
    return "\xE2\x80\xA6 and " + shown::count(count) + " more.";
}

}  // namespace

Notice::Place Notice::place() {
    places.emplace_back();
    return Place(places.size() - 1);
}

Notice::Place Notice::place_apart(std::size_t most, std::string (*more)(std::size_t)) {
    places.push_back({{}, most, more});
    return Place(places.size() - 1);
}

void Notice::add(Place place, std::string line) {
    if (!line.empty()) {
        places[place.at].lines.push_back(std::move(line));
    }
}

void Notice::set(Place place, std::vector<std::string> lines) {
    places[place.at].lines.clear();
    // Goes through add(), so empty lines are dropped here too.
    for (std::string& line : lines) {
        add(place, std::move(line));
    }
}

void Notice::clear() {
    for (Lines& p : places) {
        p.lines.clear();
    }
    offer = false;
    follow = false;
}

void Notice::offer_players(bool on) {
    offer = on;
}

void Notice::offer_follow(bool on) {
    follow = on;
}

std::vector<std::string> Notice::lines() const {
    std::vector<std::string> out;
    for (const Lines& p : places) {
        if (!p.more) {
            continue;
        }
        for (std::size_t i = 0; i < p.lines.size() && i < p.most; ++i) {
            out.push_back(p.lines[i]);
        }
        if (p.lines.size() > p.most) {
            out.push_back(p.more(p.lines.size() - p.most));
        }
    }
    std::size_t together = 0;
    for (const Lines& p : places) {
        if (p.more) {
            continue;
        }
        for (const std::string& line : p.lines) {
            // Counts on past the limit, so that `together` ends as the total: of 9 lines, 6 are
            // shown and the last line says 3 more.
            if (together++ < LINES) {
                out.push_back(line);
            }
        }
    }
    if (together > LINES) {
        out.push_back(more_lines(together - LINES));
    }
    return out;
}
