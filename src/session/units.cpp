// The session's units, in the order every workflow runs through them: a unit comes after those
// it reaches. A Load records its sightings in the marks, tells what the lists say and reads them
// again, records it in the history and gives back who was met before, then asks Steam.
#include "columns_unit.h"
#include "history_unit.h"
#include "lists_unit.h"
#include "marks_unit.h"
#include "online_unit.h"
#include "session.h"

void attach_units(Session& session) {
    attach<ColumnsUnit>(session);
    attach<MarksUnit>(session);
    attach<ListsUnit>(session);
    attach<HistoryUnit>(session);
    attach<OnlineUnit>(session);
}
