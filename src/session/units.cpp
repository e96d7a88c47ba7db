// The session's units, in the order every workflow runs through them: a unit comes after those
// it uses, which it is given when it is made. A Load records its sightings in the marks, tells
// what the lists say and reads them again, records it in the history and gives back who was met
// before, asks Steam, takes the game's chat, and matches the rules against what it knows of each
// player; then who is friends with whom, who shares a picture, and who looks like one wave of
// bots; last, what the desktop is told of it all. The trust comes before what it vetoes.
#include "units.h"

#include "alerts_unit.h"
#include "columns_unit.h"
#include "console_unit.h"
#include "faces_unit.h"
#include "friends_unit.h"
#include "history_unit.h"
#include "list_updates_unit.h"
#include "lists_unit.h"
#include "marks_unit.h"
#include "players_unit.h"
#include "preferences_unit.h"
#include "rules_unit.h"
#include "session.h"
#include "steam_level_unit.h"
#include "steam_unit.h"
#include "trust_unit.h"
#include "waves_unit.h"

Units attach_units(Session& session) {
    ColumnsUnit& columns = attach<ColumnsUnit>(session);
    PreferencesUnit& preferences = attach<PreferencesUnit>(session);
    MarksUnit& marks = attach<MarksUnit>(session);
    TrustUnit& trust = attach<TrustUnit>(session);
    ListsUnit& lists = attach<ListsUnit>(session, marks, trust);
    HistoryUnit& history = attach<HistoryUnit>(session);
    ListUpdatesUnit& updates = attach<ListUpdatesUnit>(session, preferences, lists);
    SteamUnit& steam = attach<SteamUnit>(session, preferences, history);
    PlayersUnit& players = attach<PlayersUnit>(session, marks, trust, lists, history, steam);
    attach<SteamLevelUnit>(session, preferences, history, steam, players);
    ConsoleUnit& console = attach<ConsoleUnit>(session, columns, preferences, history);
    RulesUnit& rules = attach<RulesUnit>(session, marks, trust, lists, steam, console);
    FriendsUnit& friends = attach<FriendsUnit>(session, marks, trust, lists, history, steam);
    FacesUnit& faces = attach<FacesUnit>(session, preferences, history, steam, console);
    WavesUnit& waves = attach<WavesUnit>(session, trust, history, steam, console, rules, faces);
    AlertsUnit& alerts = attach<AlertsUnit>(session, preferences, history, steam, console, waves);
    return {columns, preferences, marks, trust,   lists, history, updates, steam,
            players, console,     rules, friends, faces, waves,   alerts};
}
