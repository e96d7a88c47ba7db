// The session's units, in the order every workflow runs through them: a unit comes after those
// it reaches. A Load records its sightings in the marks, tells what the lists say and reads them
// again, records it in the history and gives back who was met before, asks Steam, takes the
// game's chat, and matches the rules against what it knows of each player; then who is friends
// with whom, and who shares a picture. The trust comes before what it vetoes.
#include "columns_unit.h"
#include "console_unit.h"
#include "faces_unit.h"
#include "friends_unit.h"
#include "history_unit.h"
#include "lists_unit.h"
#include "marks_unit.h"
#include "online_unit.h"
#include "preferences_unit.h"
#include "rules_unit.h"
#include "session.h"
#include "trust_unit.h"

void attach_units(Session& session) {
    attach<ColumnsUnit>(session);
    attach<PreferencesUnit>(session);
    attach<MarksUnit>(session);
    attach<TrustUnit>(session);
    attach<ListsUnit>(session);
    attach<HistoryUnit>(session);
    attach<OnlineUnit>(session);
    attach<ConsoleUnit>(session);
    attach<RulesUnit>(session);
    attach<FriendsUnit>(session);
    attach<FacesUnit>(session);
}
