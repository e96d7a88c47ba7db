#include "notice_text.h"

#include <algorithm>
#include <functional>

#include "legible.h"
#include "row_text.h"
#include "words.h"

std::string and_more(std::size_t count) {
    return "; and " + legible::count(count) + " more";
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
    line.more = and_more;
    for (std::size_t i = 0; i < named; ++i) {
        const auto [p, words] = of(i);
        line.items.push_back("#" + std::to_string(p->userid) + " " +
                             legible::cut(p->name, legible::NAME) + " (" + words + ")");
    }
    return line;
}

}  // namespace

NoticeLine on_your_lists(const std::vector<KnownPlayer>& named, std::size_t known) {
    constexpr std::size_t SAID = 120;
    return players_line("On your lists: ", named.size(), known, [&named](std::size_t i) {
        std::string said;
        for (std::size_t j = 0; j < named[i].listed.size() && said.size() <= SAID; ++j) {
            said += (j > 0 ? "; " : "") + listed_text(named[i].listed[j]);
        }
        return std::make_pair(named[i].player, legible::cut(said, SAID));
    });
}

std::string cut_short(std::size_t humans, std::size_t loaded) {
    if (loaded >= humans) {
        return {};
    }
    return "This listing holds " + std::to_string(loaded) + " of the " + std::to_string(humans) +
           " players the server counts: the game cuts long status listings short, so some "
           "players are missing from the table.";
}

std::string no_player_lines(NoPlayers why, bool table_has_rows) {
    std::string notice = "The clipboard held no player lines";
    notice += table_has_rows ? ", so the table still shows the previous listing." : ".";
    if (why == NoPlayers::Timestamps) {
        notice +=
            " The lines have a timestamp before the #, as console.log writes them: copy them "
            "from the game's console instead.";
    } else if (why == NoPlayers::OtherGame) {
        notice +=
            " The lines are another game's status listing (Counter-Strike's), which "
            "Lystrel does not read.";
    } else if (why == NoPlayers::NoText) {
        notice += " It held no text at all.";
    }
    return notice;
}

std::string settings_kept(const std::string& file) {
    return file +
           " could not be read: it is kept as it is, and the default columns are shown. When you "
           "change the columns, it is backed up first.";
}

std::string marks_kept(const std::string& problem) {
    return "Your marks could not be read (" + legible::cut(problem, 2 * legible::LINE) +
           "): the file is kept as it is, and backed up before you next mark a player.";
}

std::string rule_marks_kept(const std::string& problem) {
    return "The marks rules gave could not be read (" + legible::cut(problem, 2 * legible::LINE) +
           "): the file is kept as it is, and backed up before a rule next marks a player.";
}

std::string rule_marks_not_saved(const std::string& why) {
    return "The marks rules gave could not be saved: " + why + ".";
}

std::string trusted_kept(const std::string& problem) {
    return "The players you trust could not be read (" + legible::cut(problem, 2 * legible::LINE) +
           "): the file is kept as it is, and backed up before you next trust a player.";
}

std::string trusted_not_saved(const std::string& why) {
    return "The players you trust could not be saved: " + why + ".";
}

std::string columns_not_saved(const std::string& why) {
    return "Your columns could not be saved: " + why +
           ". They stay as they are until Lystrel closes.";
}

std::string marks_not_saved(const std::string& why) {
    return "Your marks could not be saved: " + why + ".";
}

NoticeLine lists_unread(const std::vector<std::string>& problems, std::size_t count) {
    NoticeLine line;
    if (count == 0) {
        return line;
    }
    const bool one = count == 1;
    line.head =
        one ? "A list could not be read: " : legible::count(count) + " lists could not be read: ";
    for (const std::string& problem : problems) {
        if (line.items.size() < NAMED_KNOWN) {
            line.items.push_back(legible::cut(problem, 2 * legible::LINE));
        }
    }
    line.count = count;
    line.more = and_more;
    line.tail = one ? ". The file is left as it is." : ". The files are left as they are.";
    return line;
}

NoticeLine rules_unusable(const std::string& file, const std::vector<std::string>& problems) {
    NoticeLine line;
    if (problems.empty()) {
        return line;
    }
    line.head =
        (problems.size() == 1 ? "A rule of " : legible::count(problems.size()) + " rules of ") +
        legible::cut(file, legible::TITLE) + " could not be used: ";
    for (const std::string& problem : problems) {
        if (line.items.size() < NAMED_KNOWN) {
            line.items.push_back(legible::cut(problem, 2 * legible::LINE));
        }
    }
    line.count = problems.size();
    line.more = and_more;
    line.tail = ". Its other rules work.";
    return line;
}

namespace {

std::string ellipsis(std::size_t) {
    return ", \xE2\x80\xA6";
}

}  // namespace

NoticeLine same_name(const std::string& name, const std::vector<const Player*>& players) {
    NoticeLine line;
    line.head = "Same name " + legible::count(players.size()) +
                " times: " + legible::cut(name, legible::NAME) + " (";
    for (const Player* p : players) {
        if (line.items.size() == NAMED_KNOWN) {
            break;
        }
        line.items.push_back("#" + std::to_string(p->userid));
    }
    line.count = players.size();
    line.separator = ", ";
    line.more = ellipsis;
    line.tail = ")";
    return line;
}

std::string first_start_players() {
    return "Lystrel keeps everyone you play with: Ctrl+F opens the Players window, to find them "
           "and mark them.";
}

std::string first_start_console(bool game_found) {
    return game_found ? "Lystrel can follow the game's console: each status typed in the game "
                        "then shows here, with no copy and paste."
                      : "Lystrel can follow the game's console, with no copy and paste: Game > "
                        "Follow the game's console in the Players window.";
}

std::string sentence(std::string clause) {
    if (!clause.empty()) {
        clause += ".";
    }
    return clause;
}

NoticeLine met_before(const std::vector<MetPlayer>& named, std::size_t count) {
    return players_line("Met before: ", named.size(), count, [&named](std::size_t i) {
        const Player& p = *named[i].player;
        const Met& met = named[i].met;
        std::string words = legible::count(met.times) + (met.times == 1 ? " time" : " times");
        if (met.before) {
            words += ", last " + legible::date(*met.before);
            if (met.name_before != p.name) {
                words += " as \"" + legible::cut(met.name_before, legible::NAME) + "\"";
            }
        }
        return std::make_pair(&p, words);
    });
}

NoticeLine banned_players(const std::vector<std::pair<const Player*, std::string>>& named,
                          std::size_t count) {
    return players_line(BANS_HEAD, named.size(), count,
                        [&named](std::size_t i) { return named[i]; });
}

NoticeLine rules_marked(const std::vector<std::pair<const Player*, std::string>>& named,
                        std::size_t count) {
    return players_line("Rules: ", named.size(), count,
                        [&named](std::size_t i) { return named[i]; });
}

NoticeLine friends_of_marked(const std::vector<std::pair<const Player*, std::string>>& named,
                             std::size_t count) {
    return players_line("Friends of marked players: ", named.size(), count,
                        [&named](std::size_t i) { return named[i]; });
}

std::string friend_of_words(const std::string& first, std::size_t more) {
    return "friend of " + first + (more > 0 ? " and " + legible::count(more) + " more" : "");
}

std::string updating_lists(std::size_t lists) {
    return "Updating " + legible::count(lists) + (lists == 1 ? " list\u2026" : " lists\u2026");
}

std::string adding_list(const std::string& url) {
    return "Adding the list at " + legible::cut(http::readable_url(url), 2 * legible::LINE) +
           "\u2026";
}

std::string download_waits() {
    return "Another download is under way: this one follows once it has ended.";
}

std::string online_made_private(const std::string& file) {
    return file +
           " holds your Steam Web API key, and other users of this computer could read it: "
           "it is now readable by you alone.";
}

std::string preferences_moved(const std::string& from, const std::string& to) {
    return "Your choices beyond the columns moved from " + from + " to " + to + ".";
}

std::string nothing_to_update() {
    return "None of your lists says where it is published (its file_info's update_url).";
}

std::string list_fetched(const Fetched& fetched) {
    const std::string title =
        legible::cut(fetched.title.empty() ? fetched.file : fetched.title, legible::TITLE);
    switch (fetched.what) {
        case Fetched::What::Replaced:
            return "Updated " + title + ": " + words::said(fetched.count) + ".";
        case Fetched::What::Unchanged:
            return title + " is up to date.";
        case Fetched::What::Added:
        case Fetched::What::NotAdded:
            return sentence(legible::cut(words::said(fetched.message), 3 * legible::LINE));
        case Fetched::What::Failed:
            break;
    }
    return title + " could not be updated: " +
           legible::cut(words::said(fetched.message), 2 * legible::LINE) + ".";
}

std::string key_refused() {
    return "Steam refused your Web API key (HTTP 401 or 403): Lystrel asks Steam nothing more "
           "until you change the key.";
}

std::string steam_not_asked(const std::string& why) {
    return legible::cut(why, 2 * legible::LINE) + ".";
}

std::string steam_asked_to_wait(std::chrono::seconds wait, bool stopped) {
    const long long s = wait.count();
    const std::string how_long =
        s < 120      ? legible::count(static_cast<std::size_t>(s)) + " s"
        : s < 7200   ? legible::count(static_cast<std::size_t>(s / 60)) + " minutes"
        : s < 172800 ? legible::count(static_cast<std::size_t>(s / 3600)) + " hours"
                     : legible::count(static_cast<std::size_t>(s / 86400)) + " days";
    return "Steam asked Lystrel to wait " + how_long + " before asking it again" +
           (stopped ? ": it is asked nothing more until then." : ".");
}

std::string online_readable(const std::string& file) {
    return file + " holds your Steam Web API key and other users of this computer can read it; " +
           "\"chmod 600 " + file + "\" keeps it to you.";
}

std::string online_unreadable(const std::string& problem) {
    return legible::cut(problem, 2 * legible::LINE) +
           ": it is kept as it is, and nothing online is turned on.";
}

std::string online_not_saved(const std::string& why) {
    return "Your online settings could not be saved: " + legible::cut(why, 2 * legible::LINE) + ".";
}

std::string history_locked() {
    return "Another program holds your history (" + HISTORY_FILE.u8string() +
           "): your Loads are kept, and recorded once it lets go.";
}

std::string history_off(const std::string& problem) {
    return legible::cut(problem, 2 * legible::LINE) +
           ": it is kept as it is, and no history is kept until Lystrel starts again.";
}

std::string not_recorded(const std::string& why) {
    return "This listing was not recorded in your history: " +
           legible::cut(why, 2 * legible::LINE) + ".";
}

std::string too_many_to_record(std::size_t players, std::size_t most) {
    return "This listing of " + legible::count(players) +
           " players was not recorded in your history: a game's server holds at most " +
           std::to_string(most) + ".";
}

std::string console_offered() {
    return "The game wrote its console.log today: Lystrel can follow it, so that each status "
           "typed in the game shows here with no paste.";
}

std::string waiting_for_status(const std::string& file) {
    return "Following " + legible::cut(file, legible::TITLE) + ": type status in the game";
}

std::string following_console(const std::string& file) {
    return "Following " + legible::cut(file, legible::TITLE) +
           ": type status in the game to refresh";
}

std::string console_no_steam(const std::string& problem) {
    return "Steam was not found" + (problem.empty() ? "" : " (" + problem + ")") +
           ": choose the game's console.log in Game > Choose console.log.";
}

std::string console_no_game(const std::string& problem) {
    return "Team Fortress 2 was not found in Steam's libraries" +
           (problem.empty() ? "" : " (" + problem + ")") +
           ": choose its console.log in Game > Choose console.log.";
}

std::string console_how_to() {
    return "The game writes no console.log yet: add -condebug to its launch options (in "
           "Steam, the game's Properties), and bind status to a key in its console, as in "
           "bind TAB \"+showscores; status\".";
}

std::string console_stopped(const std::string& why) {
    return "The game's console is no longer followed: " + why + ".";
}
