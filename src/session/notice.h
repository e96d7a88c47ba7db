// The notice above the table: lines that units of the session tell, each unit in places of its
// own. A place's lines are replaced or cleared through that place, never found by their text.
// Each line is one kind of news (what the lists say of the listing, who was met before, a file
// that could not be read) and names what it is about as items, so that a window shows as many of
// them as its width holds, then how many more. The places come by rank, then in the order they
// were made. Lines the user closed stay closed: only news brings the notice back.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

// One line of the notice: a head, the things it names (players, files), each whole, and what
// follows them.
struct NoticeLine {
    std::string head;                // "On your lists: ", or the whole of a plain line
    std::vector<std::string> items;  // each whole: "#412 Scout Main (cheater, Example list)"
    std::size_t count = 0;           // how many there are in all, named here or not
    std::string separator = "; ";
    // After the items named, for the rest of the count: "; and 3 more".
    std::string (*more)(std::size_t rest) = nullptr;
    std::string tail;  // after it all: ")"

    NoticeLine() = default;
    // A plain line of text.
    NoticeLine(std::string text) : head(std::move(text)) {}  // NOLINT: a line is its text

    bool empty() const { return head.empty() && items.empty(); }
    // The line naming the first `named` of its items, then how many more of the count.
    std::string text(std::size_t named) const;
    // Every item it holds named.
    std::string text() const { return text(items.size()); }
    // The line as a few lines of text hold it: the first few items, within a budget of
    // characters.
    std::string short_text() const;
};

// Something the notice offers to do, as a button: "&Follow" the game's console.
struct Offer {
    std::string label;  // with its mnemonic's "&"
    std::function<void()> action;
};

class Notice {
  public:
    // Which lines come first: the answer to what the user just did, then what is said of the
    // listing's players, then the rest.
    enum class Rank { Answer, Listing, Players, Met, Problems, Other };

    class Place {
      public:
        Place() = default;

      private:
        friend class Notice;
        explicit Place(std::size_t at) : at(at) {}
        std::size_t at = 0;
    };

    // A place for lines of this rank. `kept`: once closed, they stay closed until they change;
    // else (the answer to a paste) they are shown each time they are told.
    Place place(Rank rank = Rank::Other, bool kept = true);

    // Adds a line (an empty one is passed over).
    void add(Place place, NoticeLine line);
    // The place's lines, in place of those it had.
    void set(Place place, std::vector<NoticeLine> lines);
    void set(Place place, NoticeLine line) { set(place, std::vector<NoticeLine>{std::move(line)}); }
    // Its lines and offers go.
    void clear(Place place);
    // Every place's lines and offers; what the user closed stays closed.
    void clear();
    // Offered while the place has lines.
    void offer(Place place, Offer offer);

    // The user closed the notice: what it says now is not shown again, nor anything it named.
    void close();
    // What the user closed may show again (the table was cleared).
    void forget_closed();

    // What the notice shows: the lines that have news, by rank; none hides it.
    std::vector<NoticeLine> visible() const;
    // Their text, a few items each.
    std::vector<std::string> lines() const;
    // What it offers, while it shows; the labels once each.
    std::vector<Offer> offers() const;
    bool offers(const std::string& label) const;

  private:
    struct Lines {
        Rank rank = Rank::Other;
        bool kept = true;
        std::vector<NoticeLine> lines;
        std::vector<Offer> offers;
    };
    // The places by rank, then in the order they were made.
    std::vector<std::size_t> ranked() const;
    // Whether the line says what the user has not closed.
    bool news(const Lines& place, const NoticeLine& line) const;
    void remember(const std::string& key);

    std::vector<Lines> places;
    // What the user closed: lines and the things they named, the oldest forgotten first.
    std::unordered_set<std::string> closed;
    std::deque<std::string> closed_order;
};
