// The notice above the table: lines that units of the session tell, each unit in places of its
// own. A place's lines are replaced or cleared through that place, never found by their text;
// places come in the order they were made. Bounded however much is told: a place that keeps apart
// (lists that could not be read) shows a few of its lines first, then how many more; the other
// places' lines follow, a few, then how many more.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class Notice {
  public:
    class Place {
      public:
        Place() = default;

      private:
        friend class Notice;
        explicit Place(std::size_t at) : at(at) {}
        std::size_t at = 0;
    };

    // A place for lines counted with the others.
    Place place();
    // A place shown first, of at most `most` lines, then `more(n)` for the n not shown.
    Place place_apart(std::size_t most, std::string (*more)(std::size_t));

    // Adds a line (an empty one is passed over).
    void add(Place place, std::string line);
    // The place's lines, in place of those it had.
    void set(Place place, std::vector<std::string> lines);
    void clear(Place place) { set(place, {}); }
    // Every place's lines.
    void clear();
    // Whether the notice names players met before: it offers to show them.
    void offer_players(bool on);
    bool offers_players() const { return offer; }
    // Whether the notice offers to follow the game's console.
    void offer_follow(bool on);
    bool offers_follow() const { return follow; }

    // What the notice shows, a line each; none hides it.
    std::vector<std::string> lines() const;

  private:
    struct Lines {
        std::vector<std::string> lines;
        std::size_t most = 0;  // apart: how many shown
        std::string (*more)(std::size_t) = nullptr;
    };
    std::vector<Lines> places;
    bool offer = false;
    bool follow = false;
};
