// The session's units, each made with the units it uses, in an order the compiler checks: a
// unit can only be given those made before it. The windows reach the units they draw and change
// through these references.
#pragma once

class Session;
class ColumnsUnit;
class PreferencesUnit;
class MarksUnit;
class TrustUnit;
class ListsUnit;
class HistoryUnit;
class ListUpdatesUnit;
class SteamUnit;
class PlayersUnit;
class ConsoleUnit;
class RulesUnit;
class FriendsUnit;
class FacesUnit;
class WavesUnit;
class AlertsUnit;

struct Units {
    ColumnsUnit& columns;
    PreferencesUnit& preferences;
    MarksUnit& marks;
    TrustUnit& trust;
    ListsUnit& lists;
    HistoryUnit& history;
    ListUpdatesUnit& updates;
    SteamUnit& steam;
    PlayersUnit& players;
    ConsoleUnit& console;
    RulesUnit& rules;
    FriendsUnit& friends;
    FacesUnit& faces;
    WavesUnit& waves;
    AlertsUnit& alerts;
};

// Makes the units and attaches them to the session, in the order every workflow runs through
// them.
Units attach_units(Session& session);
