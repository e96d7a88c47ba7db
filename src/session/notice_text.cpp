#include "notice_text.h"

#include <algorithm>
#include <functional>

#include "legible.h"
#include "row_text.h"
#include "tr.h"
#include "words.h"

static_assert(std::string_view(BANS_HEAD) == "Bans: ", "the head banned_players translates");

namespace {

std::string counted(std::size_t n) {
    return words::number(static_cast<std::int64_t>(n));
}

}  // namespace

std::string and_more(std::size_t count) {
    // TRANSLATORS: After the players or problems a line of the notice names, each after "; ":
    // how many more there are (%1$s).
    return words::format(P_("; and %1$s more", "; and %1$s more", count), {counted(count)});
}

namespace {

// "<head>#412 Scout Main (<words>); #5 ...; and 3 more": the first `named` of the `count` players
// with their words.
NoticeLine players_line(
    std::string head, std::size_t named, std::size_t count,
    const std::function<std::pair<const Player*, std::string>(std::size_t)>& of) {
    NoticeLine line;
    if (count == 0) {
        return line;
    }
    line.head = std::move(head);
    line.count = count;
    // TRANSLATORS: Between the players, or the problems, that a line of the notice names.
    line.separator = _("; ");
    line.more = and_more;
    for (std::size_t i = 0; i < named; ++i) {
        const auto [p, said] = of(i);
        line.items.push_back(with_words(player_named(*p), said));
    }
    return line;
}

}  // namespace

NoticeLine on_your_lists(const std::vector<KnownPlayer>& named, std::size_t known) {
    constexpr std::size_t SAID = 120;
    // TRANSLATORS: Starts a line of the notice that names the players of the listing the user's
    // marks or lists know, each with what they say.
    return players_line(_("On your lists: "), named.size(), known, [&named](std::size_t i) {
        std::string said;
        for (std::size_t j = 0; j < named[i].listed.size() && said.size() <= SAID; ++j) {
            const std::string listed = listed_text(named[i].listed[j]);
            said = j > 0 ? semicolon_list(said, listed) : listed;
        }
        return std::make_pair(named[i].player, legible::cut(said, SAID));
    });
}

std::string cut_short(std::size_t humans, std::size_t loaded) {
    if (loaded >= humans) {
        return {};
    }
    // TRANSLATORS: %1$s how many players the listing pasted holds, %2$s how many the server
    // counts in its "players :" line.
    return words::format(P_("This listing holds %1$s of the %2$s players the server counts: the "
                            "game cuts long status listings short, so some players are missing "
                            "from the table.",
                            "This listing holds %1$s of the %2$s players the server counts: the "
                            "game cuts long status listings short, so some players are missing "
                            "from the table.",
                            humans),
                         // Digits only, as the game's own line writes them.
                         {std::to_string(loaded), std::to_string(humans)});
}

std::string no_player_lines(NoPlayers why, bool table_has_rows) {
    // Each whole, with or without the table's rows kept: the why is a sentence after it.
    switch (why) {
        case NoPlayers::Timestamps:
            return table_has_rows
                       // TRANSLATORS: A text pasted held no player lines of a status listing:
                       // "#" starts a player's line in it, and console.log writes a timestamp
                       // before each line.
                       ? _("The clipboard held no player lines, so the table still shows the "
                           "previous listing. The lines have a timestamp before the #, as "
                           "console.log writes them: copy them from the game's console instead.")
                       // TRANSLATORS: A text pasted held no player lines of a status listing:
                       // "#" starts a player's line in it, and console.log writes a timestamp
                       // before each line.
                       : _("The clipboard held no player lines. The lines have a timestamp "
                           "before the #, as console.log writes them: copy them from the game's "
                           "console instead.");
        case NoPlayers::OtherGame:
            return table_has_rows
                       ? _("The clipboard held no player lines, so the table still shows the "
                           "previous listing. The lines are another game's status listing "
                           "(Counter-Strike's), which Lystrel does not read.")
                       : _("The clipboard held no player lines. The lines are another game's "
                           "status listing (Counter-Strike's), which Lystrel does not read.");
        case NoPlayers::NoText:
            return table_has_rows
                       ? _("The clipboard held no player lines, so the table still shows the "
                           "previous listing. It held no text at all.")
                       : _("The clipboard held no player lines. It held no text at all.");
        case NoPlayers::Unknown:
            break;
    }
    return table_has_rows ? _("The clipboard held no player lines, so the table still shows the "
                              "previous listing.")
                          : _("The clipboard held no player lines.");
}

std::string settings_kept(const std::string& file) {
    // TRANSLATORS: %1$s the settings file's name.
    return words::format(_("%1$s could not be read: it is kept as it is, and the default columns "
                           "are shown. When you change the columns, it is backed up first."),
                         {file});
}

namespace {

std::string problem_words(const std::string& problem) {
    return legible::cut(problem, 2 * legible::LINE);
}

}  // namespace

std::string marks_kept(const std::string& problem) {
    // TRANSLATORS: %1$s why the user's marks could not be read.
    return words::format(_("Your marks could not be read (%1$s): the file is kept as it is, and "
                           "backed up before you next mark a player."),
                         {problem_words(problem)});
}

std::string rule_marks_kept(const std::string& problem) {
    // TRANSLATORS: %1$s why the marks that rules gave could not be read.
    return words::format(_("The marks rules gave could not be read (%1$s): the file is kept as "
                           "it is, and backed up before a rule next marks a player."),
                         {problem_words(problem)});
}

std::string rule_marks_not_saved(const std::string& why) {
    // TRANSLATORS: %1$s why the file could not be saved.
    return words::format(_("The marks rules gave could not be saved: %1$s."), {why});
}

std::string trusted_kept(const std::string& problem) {
    // TRANSLATORS: %1$s why the file of the players the user trusts could not be read.
    return words::format(_("The players you trust could not be read (%1$s): the file is kept as "
                           "it is, and backed up before you next trust a player."),
                         {problem_words(problem)});
}

std::string trusted_not_saved(const std::string& why) {
    // TRANSLATORS: %1$s why the file could not be saved.
    return words::format(_("The players you trust could not be saved: %1$s."), {why});
}

std::string columns_not_saved(const std::string& why) {
    // TRANSLATORS: %1$s why the settings could not be saved.
    return words::format(_("Your columns could not be saved: %1$s. They stay as they are until "
                           "Lystrel closes."),
                         {why});
}

std::string marks_not_saved(const std::string& why) {
    // TRANSLATORS: %1$s why the user's marks could not be saved.
    return words::format(_("Your marks could not be saved: %1$s."), {why});
}

NoticeLine lists_unread(const std::vector<std::string>& problems, std::size_t count) {
    NoticeLine line;
    if (count == 0) {
        return line;
    }
    line.head = words::format(
        // TRANSLATORS: Starts a line of the notice that names why each list file could not be
        // read; %1$s how many could not.
        P_("A list could not be read: ", "%1$s lists could not be read: ", count),
        {counted(count)});
    for (const std::string& problem : problems) {
        if (line.items.size() < NAMED_KNOWN) {
            line.items.push_back(problem_words(problem));
        }
    }
    line.count = count;
    line.separator = _("; ");
    line.more = and_more;
    // TRANSLATORS: Ends the line of the notice that names the lists that could not be read: a
    // sentence of its own after the last.
    line.tail = P_(". The file is left as it is.", ". The files are left as they are.", count);
    return line;
}

NoticeLine rules_unusable(const std::string& file, const std::vector<std::string>& problems) {
    NoticeLine line;
    if (problems.empty()) {
        return line;
    }
    // TRANSLATORS: Starts a line of the notice that names why each rule could not be used: %1$s
    // the rules file's title, %2$s how many of its rules.
    line.head = words::format(P_("A rule of %1$s could not be used: ",
                                 "%2$s rules of %1$s could not be used: ", problems.size()),
                              {legible::cut(file, legible::TITLE), counted(problems.size())});
    for (const std::string& problem : problems) {
        if (line.items.size() < NAMED_KNOWN) {
            line.items.push_back(problem_words(problem));
        }
    }
    line.count = problems.size();
    line.separator = _("; ");
    line.more = and_more;
    // TRANSLATORS: Ends the line of the notice that names the rules of a file that could not be
    // used: a sentence of its own after the last.
    line.tail = _(". Its other rules work.");
    return line;
}

namespace {

std::string ellipsis(std::size_t) {
    // TRANSLATORS: After the user ids that "Same name %1$s times: %2$s (" names, when there are
    // more.
    return _(", \xE2\x80\xA6");
}

}  // namespace

NoticeLine same_name(const std::string& name, const std::vector<const Player*>& players) {
    NoticeLine line;
    line.head = words::format(
        // TRANSLATORS: Starts a line of the notice that names the players of the listing who
        // have the same name: %1$s how many, %2$s the name; their user ids follow ("#410, #411"),
        // then ")".
        P_("Same name %1$s times: %2$s (", "Same name %1$s times: %2$s (", players.size()),
        {counted(players.size()), legible::cut(name, legible::NAME)});
    for (const Player* p : players) {
        if (line.items.size() == NAMED_KNOWN) {
            break;
        }
        // TRANSLATORS: A player's user id (%1$s), as the game's status listing gives it.
        line.items.push_back(words::format(_("#%1$s"), {std::to_string(p->userid)}));
    }
    line.count = players.size();
    // TRANSLATORS: Between the user ids that "Same name %1$s times: %2$s (" names.
    line.separator = _(", ");
    line.more = ellipsis;
    // TRANSLATORS: Closes what "Same name %1$s times: %2$s (" opened, after the user ids.
    line.tail = _(")");
    return line;
}

std::string first_start_players() {
    return _(
        // TRANSLATORS: Ctrl+F is the key of the main window's menu item for the Players window.
        "Lystrel keeps everyone you play with: Ctrl+F opens the Players window, to find "
        "them and mark them.");
}

std::string first_start_console(bool game_found) {
    // TRANSLATORS: "status" is the game's command, which lists its players.
    return game_found ? _("Lystrel can follow the game's console: each status typed in the game "
                          "then shows here, with no copy and paste.")
                      // TRANSLATORS: "Game > Follow the game's console" is the Players window's
                      // menu item, as your language names it there.
                      : _("Lystrel can follow the game's console, with no copy and paste: Game > "
                          "Follow the game's console in the Players window.");
}

std::string sentence(std::string clause) {
    if (!clause.empty()) {
        // TRANSLATORS: A sentence of a clause (%1$s): as your language ends a sentence.
        clause = words::format(_("%1$s."), {clause});
    }
    return clause;
}

NoticeLine met_before(const std::vector<MetPlayer>& named, std::size_t count) {
    // TRANSLATORS: Starts a line of the notice that names the players of the listing whom the
    // history met before, each with how often and when.
    return players_line(_("Met before: "), named.size(), count, [&named](std::size_t i) {
        const Player& p = *named[i].player;
        const Met& met = named[i].met;
        const std::string times = counted(met.times);
        const std::string last = met.before ? words::date(*met.before) : std::string();
        std::string said;
        if (!met.before) {
            // TRANSLATORS: How often the history met a player before.
            said = words::format(P_("%1$s time", "%1$s times", met.times), {times});
        } else if (met.name_before == p.name) {
            // TRANSLATORS: How often the history met a player before (%1$s), and the day of the
            // last time (%2$s).
            said = words::format(P_("%1$s time, last %2$s", "%1$s times, last %2$s", met.times),
                                 {times, last});
        } else {
            // TRANSLATORS: How often the history met a player before (%1$s), the day of the last
            // time (%2$s), and the name the player had then (%3$s).
            said = words::format(P_("%1$s time, last %2$s as \"%3$s\"",
                                    "%1$s times, last %2$s as \"%3$s\"", met.times),
                                 {times, last, legible::cut(met.name_before, legible::NAME)});
        }
        return std::make_pair(&p, said);
    });
}

NoticeLine banned_players(const std::vector<std::pair<const Player*, std::string>>& named,
                          std::size_t count) {
    // TRANSLATORS: Starts a line of the notice that names the players of the listing Steam knows
    // bans of, each with the bans.
    return players_line(_("Bans: "), named.size(), count,
                        [&named](std::size_t i) { return named[i]; });
}

NoticeLine rules_marked(const std::vector<std::pair<const Player*, std::string>>& named,
                        std::size_t count) {
    // TRANSLATORS: Starts a line of the notice that names the players of the listing that rules
    // marked, each with what the rules say.
    return players_line(_("Rules: "), named.size(), count,
                        [&named](std::size_t i) { return named[i]; });
}

NoticeLine friends_of_marked(const std::vector<std::pair<const Player*, std::string>>& named,
                             std::size_t count) {
    // TRANSLATORS: Starts a line of the notice that names the players of the listing who are
    // Steam friends of marked players, each with the marked friends.
    return players_line(_("Friends of marked players: "), named.size(), count,
                        [&named](std::size_t i) { return named[i]; });
}

std::string friend_of_words(const std::string& first, std::size_t more) {
    // TRANSLATORS: Of a player of the listing: the marked player (%1$s) the player is friends
    // with on Steam.
    return more == 0 ? words::format(_("friend of %1$s"), {first})
                     : words::format(
                           // TRANSLATORS: Of a player of the listing: the marked player (%1$s)
                           // the player is friends with on Steam, and how many more (%2$s).
                           P_("friend of %1$s and %2$s more", "friend of %1$s and %2$s more", more),
                           {first, counted(more)});
}

std::string updating_lists(std::size_t lists) {
    // TRANSLATORS: %1$s how many lists are downloaded anew from where they are published.
    return words::format(P_("Updating %1$s list\u2026", "Updating %1$s lists\u2026", lists),
                         {counted(lists)});
}

std::string adding_list(const std::string& url) {
    const Arg address = http::readable_address(url);
    const std::string shown =
        address.kind() == Arg::Kind::Said ? words::said(address.said()) : address.text();
    // TRANSLATORS: %1$s the address a list is downloaded from.
    return words::format(_("Adding the list at %1$s\u2026"),
                         {legible::cut(shown, 2 * legible::LINE)});
}

std::string download_waits() {
    return _("Another download is under way: this one follows once it has ended.");
}

std::string online_made_private(const std::string& file) {
    // TRANSLATORS: %1$s the name of the file of the online settings.
    return words::format(_("%1$s holds your Steam Web API key, and other users of this computer "
                           "could read it: it is now readable by you alone."),
                         {file});
}

std::string preferences_moved(const std::string& from, const std::string& to) {
    // TRANSLATORS: %1$s the file an earlier Lystrel kept the user's choices in, %2$s the file
    // now.
    return words::format(_("Your choices beyond the columns moved from %1$s to %2$s."), {from, to});
}

std::string nothing_to_update() {
    // TRANSLATORS: "file_info" and "update_url" are names of a list file's JSON: keep them as
    // they are.
    return _("None of your lists says where it is published (its file_info's update_url).");
}

std::string list_fetched(const Fetched& fetched) {
    const std::string title =
        legible::cut(fetched.title.empty() ? fetched.file : fetched.title, legible::TITLE);
    switch (fetched.what) {
        case Fetched::What::Replaced:
            // TRANSLATORS: %1$s a list's title, %2$s what the download holds ("12 players").
            return words::format(_("Updated %1$s: %2$s."), {title, words::said(fetched.count)});
        case Fetched::What::Unchanged:
            // TRANSLATORS: %1$s a list's title.
            return words::format(_("%1$s is up to date."), {title});
        case Fetched::What::Added:
        case Fetched::What::NotAdded:
            return sentence(legible::cut(words::said(fetched.message), 3 * legible::LINE));
        case Fetched::What::Failed:
            break;
    }
    // TRANSLATORS: %1$s a list's title, %2$s why it could not be downloaded anew.
    return words::format(_("%1$s could not be updated: %2$s."),
                         {title, problem_words(words::said(fetched.message))});
}

std::string key_refused() {
    return _(
        "Steam refused your Web API key (HTTP 401 or 403): Lystrel asks Steam nothing "
        "more until you change the key.");
}

std::string steam_not_asked(const std::string& why) {
    return words::format(_("%1$s."), {problem_words(why)});
}

std::string steam_asked_to_wait(std::chrono::seconds wait, bool stopped) {
    const long long s = wait.count();
    // How long, as "Steam asked Lystrel to wait %1$s before asking it again" says it.
    const std::string how_long =
        s < 120
            // TRANSLATORS: A wait of so many seconds.
            ? words::format(P_("%1$s s", "%1$s s", s), {words::number(s)})
            : s < 7200
                  // TRANSLATORS: A wait of so many minutes.
                  ? words::format(P_("%1$s minute", "%1$s minutes", s / 60),
                                  {words::number(s / 60)})
                  : s < 172800
                        // TRANSLATORS: A wait of so many hours.
                        ? words::format(P_("%1$s hour", "%1$s hours", s / 3600),
                                        {words::number(s / 3600)})
                        // TRANSLATORS: A wait of so many days.
                        : words::format(P_("%1$s day", "%1$s days", s / 86400),
                                        {words::number(s / 86400)});
    return words::format(
        stopped
            // TRANSLATORS: %1$s how long Steam asked to wait ("5 minutes").
            ? _("Steam asked Lystrel to wait %1$s before asking it again: it is asked nothing "
                "more until then.")
            // TRANSLATORS: %1$s how long Steam asked to wait ("5 minutes").
            : _("Steam asked Lystrel to wait %1$s before asking it again."),
        {how_long});
}

std::string online_readable(const std::string& file) {
    // TRANSLATORS: %1$s the name of the file of the online settings; "chmod 600" is a command.
    return words::format(_("%1$s holds your Steam Web API key and other users of this computer "
                           "can read it; \"chmod 600 %1$s\" keeps it to you."),
                         {file});
}

std::string online_unreadable(const std::string& problem) {
    // TRANSLATORS: %1$s why the file of the online settings could not be read.
    return words::format(_("%1$s: it is kept as it is, and nothing online is turned on."),
                         {problem_words(problem)});
}

std::string online_not_saved(const std::string& why) {
    // TRANSLATORS: %1$s why the online settings could not be saved.
    return words::format(_("Your online settings could not be saved: %1$s."), {problem_words(why)});
}

std::string history_locked() {
    // TRANSLATORS: %1$s the history's file; a Load is a status listing shown in the table.
    return words::format(_("Another program holds your history (%1$s): your Loads are kept, and "
                           "recorded once it lets go."),
                         {HISTORY_FILE.u8string()});
}

std::string history_off(const std::string& problem) {
    // TRANSLATORS: %1$s why the history's file could not be opened.
    return words::format(_("%1$s: it is kept as it is, and no history is kept until Lystrel "
                           "starts again."),
                         {problem_words(problem)});
}

std::string not_recorded(const std::string& why) {
    // TRANSLATORS: %1$s why the listing could not be recorded.
    return words::format(_("This listing was not recorded in your history: %1$s."),
                         {problem_words(why)});
}

std::string too_many_to_record(std::size_t players, std::size_t most) {
    // TRANSLATORS: %1$s how many players the listing holds, %2$s how many a game's server holds
    // at most.
    return words::format(P_("This listing of %1$s player was not recorded in your history: a "
                            "game's server holds at most %2$s.",
                            "This listing of %1$s players was not recorded in your history: a "
                            "game's server holds at most %2$s.",
                            players),
                         {counted(players), counted(most)});
}

std::string console_offered() {
    return _(
        // TRANSLATORS: "status" is the game's command, which lists its players.
        "The game wrote its console.log today: Lystrel can follow it, so that each status "
        "typed in the game shows here with no paste.");
}

std::string waiting_for_status(const std::string& file) {
    // TRANSLATORS: %1$s the game's console log file; "status" is the game's command, which lists
    // its players.
    return words::format(_("Following %1$s: type status in the game"),
                         {legible::cut(file, legible::TITLE)});
}

std::string following_console(const std::string& file) {
    // TRANSLATORS: %1$s the game's console log file; "status" is the game's command, which lists
    // its players.
    return words::format(_("Following %1$s: type status in the game to refresh"),
                         {legible::cut(file, legible::TITLE)});
}

std::string console_no_steam(const std::string& problem) {
    return problem.empty()
               // TRANSLATORS: "Game > Choose console.log" is the Players window's menu item, as
               // your language names it there.
               ? _("Steam was not found: choose the game's console.log in Game > Choose "
                   "console.log.")
               // TRANSLATORS: "Game > Choose console.log" is the Players window's menu item, as
               // your language names it there; %1$s why Steam's files could not be read.
               : words::format(_("Steam was not found (%1$s): choose the game's console.log in "
                                 "Game > Choose console.log."),
                               {problem});
}

std::string console_no_game(const std::string& problem) {
    return problem.empty()
               // TRANSLATORS: "Game > Choose console.log" is the Players window's menu item, as
               // your language names it there.
               ? _("Team Fortress 2 was not found in Steam's libraries: choose its console.log in "
                   "Game > Choose console.log.")
               // TRANSLATORS: "Game > Choose console.log" is the Players window's menu item, as
               // your language names it there; %1$s why Steam's libraries could not be read.
               : words::format(_("Team Fortress 2 was not found in Steam's libraries (%1$s): "
                                 "choose its console.log in Game > Choose console.log."),
                               {problem});
}

std::string console_how_to() {
    return _(
        // TRANSLATORS: "-condebug" is the game's launch option and "bind TAB "+showscores;
        // status"" a command of its console: keep them as they are.
        "The game writes no console.log yet: add -condebug to its launch options (in "
        "Steam, the game's Properties), and bind status to a key in its console, as in "
        "bind TAB \"+showscores; status\".");
}

std::string console_stopped(const std::string& why) {
    // TRANSLATORS: %1$s why the game's console log could not be read.
    return words::format(_("The game's console is no longer followed: %1$s."), {why});
}
