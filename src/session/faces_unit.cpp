#include "faces_unit.h"

#include "online_unit.h"
#include "row_text.h"
#include "session.h"
#include "ties.h"

FacesUnit::FacesUnit(Session& session) : Unit(session) {}

void FacesUnit::follow(unsigned changes) {
    if (!(changes & (ROWS | TINTS))) {
        return;
    }
    compared = shown();
    const OnlineUnit& online = session.get<OnlineUnit>();
    const std::vector<Player>& players = compared->players;
    same = same_pictures(
        players.size(),
        [&](std::size_t row) {
            const SteamFacts* f = online.facts(players[row].steamid.as_64());
            return f && f->profile ? f->profile->avatar_hash : std::string();
        },
        players);
}

void FacesUnit::look(const Shown& listing, std::vector<RowLook>& rows) const {
    if (&listing != compared.get()) {
        return;
    }
    for (std::size_t i = 0; i < rows.size() && i < same.size(); ++i) {
        if (!same[i].empty()) {
            rows[i].name = true;
        }
    }
}

void FacesUnit::describe(const Subject& subject, RowFacts& facts) const {
    if (!subject.player || compared != shown() || subject.row >= same.size() ||
        same[subject.row].empty()) {
        return;
    }
    std::vector<const Player*> others;
    for (const std::size_t r : same[subject.row]) {
        others.push_back(&compared->players[r]);
    }
    facts.lines.push_back(same_picture_line(others));
}
