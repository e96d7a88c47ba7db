#include "console_unit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "columns_unit.h"
#include "console_follow.h"
#include "history_unit.h"
#include "legible.h"
#include "notice_text.h"
#include "preferences_unit.h"
#include "row_text.h"
#include "session.h"
#include "tr.h"
#include "words.h"

namespace fs = std::filesystem;

namespace {

// The game wrote its log this recently: the user plays, and following is offered.
constexpr std::int64_t OFFER_WITHIN = 24 * 60 * 60;
std::int64_t seconds_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// An unset HOME gives an empty path, as Windows does: u8path must not be given a null pointer.
fs::path home_folder() {
#ifdef _WIN32
    return {};
#else
    const char* home = std::getenv("HOME");
    return home ? fs::u8path(home) : fs::path();
#endif
}

}  // namespace

ConsoleUnit::ConsoleUnit(Session& session, const ColumnsUnit& columns, PreferencesUnit& preferences,
                         HistoryUnit& history)
    : Unit(session),
      columns(columns),
      preferences(preferences),
      history(history),
      place(notice().place(Notice::Rank::Other)),
      welcome(notice().place(Notice::Rank::Listing)) {}

// The following job's callbacks hold `this`, so it is cancelled before the members go.
ConsoleUnit::~ConsoleUnit() {
    stop();
}

fs::path ConsoleUnit::log_file() const {
    const Preferences& chosen = preferences.preferences();
    return chosen.console_log().empty() ? found.log : chosen.console_log();
}

void ConsoleUnit::start(std::int64_t now) {
    if (columns.first_start()) {
        notice().add(welcome, first_start_players());
        // TRANSLATORS: A button of the notice, "&" before its mnemonic key.
        notice().offer(welcome, {_("Show &players"), [this] { ask(Ask::ShowPlayers); }});
        changed(NOTICE);
    }
    // Steam's files are read off the window's thread: a start never waits for a slow disk.
    jobs().start([this, now, home = home_folder()](const Jobs::Job& job) {
        game_folder::Found f = game_folder::find_tf2(game_folder::steam_places(home));
        job.hand([this, now, f = std::move(f)]() mutable { found_game(std::move(f), now); });
    });
}

void ConsoleUnit::found_game(game_folder::Found game, std::int64_t now) {
    found = std::move(game);
    searched = true;
    if (found.own_account != 0) {
        changed(TINTS);  // pictures the user's own account has are no sign
    }
    const Preferences& chosen = preferences.preferences();
    // TRANSLATORS: A button of the notice, that follows the game's console; "&" before its
    // mnemonic key.
    const Offer follow{_("&Follow"), [this] { set_follow(true); }};
    if (chosen.follow_console()) {
        begin();
    } else if (columns.first_start()) {
        // Where the game is, following it is offered; else where to turn it on.
        notice().add(welcome, first_start_console(!found.log.empty()));
        if (!found.log.empty()) {
            notice().offer(welcome, follow);
        }
        changed(NOTICE);
    } else if (chosen.console_log().empty() && found.log_written_within(now, OFFER_WITHIN)) {
        notice().add(place, console_offered());
        notice().offer(place, follow);
        changed(NOTICE);
    }
}

void ConsoleUnit::set_follow(bool on) {
    if (!preferences.change([on](Preferences& p) { return p.set_follow_console(on); })) {
        return;
    }
    if (on) {
        begin();
    } else {
        stop();
        notice().clear(place);
        changed(NOTICE);
    }
}

void ConsoleUnit::choose_log(const fs::path& file) {
    if (!preferences.change([&file](Preferences& p) { return p.set_console_log(file); }) ||
        !preferences.change([](Preferences& p) { return p.set_follow_console(true); })) {
        return;
    }
    begin();
}

void ConsoleUnit::begin() {
    if (!searched) {
        return;  // once the game's folder is known, the choice saved is taken up
    }
    stop();
    // The offer, or what was said of an earlier following, goes.
    notice().clear(place);
    notice().clear(welcome);
    changed(NOTICE);
    told_following = false;
    const fs::path file = log_file();
    if (file.empty()) {
        const std::string problem = words::said(found.problem);
        notice().add(place,
                     found.steam_found ? console_no_game(problem) : console_no_steam(problem));
        changed(NOTICE);
        return;
    }
    std::error_code ec;
    if (preferences.preferences().console_log().empty() && !fs::exists(file, ec)) {
        // The game is there, and writes no log: how to have it write one.
        notice().add(place, console_how_to());
        changed(NOTICE);
    }
    job = jobs().start([this, file, names = names, forms = found.chat](const Jobs::Job& j) {
        // One batch on its way to the window at a time: the next waits until it is taken.
        const auto in_flight = std::make_shared<std::atomic<bool>>(false);
        follow_log(
            file, true,
            [&names] {
                const std::lock_guard<std::mutex> held(names->lock);
                return names->names;
            },
            j,
            [this, &j, in_flight](Heard& heard) {
                if (in_flight->exchange(true)) {
                    return false;
                }
                j.hand([this, in_flight, h = std::move(heard)]() mutable {
                    in_flight->store(false);
                    took(std::move(h));
                });
                return true;
            },
            forms);
    });
    // The window says that the log is followed.
    changed(NOTICE);
}

// Also called when no job runs, as by the first begin(). The chat gathered stays; took() and
// loaded() clear it.
void ConsoleUnit::stop() {
    reading = false;
    job.cancel();
    job = Jobs::Handle();
}

void ConsoleUnit::took(Heard heard) {
    reading = reading || heard.opened;
    if (!heard.problem.empty()) {
        stop();
        notice().clear(place);
        notice().add(place, console_stopped(words::said(heard.problem)));
        changed(NOTICE);
        return;
    }
    if (heard.started_over) {
        chat.clear();
        ambiguous.clear();
        changed(TINTS);
    }
    // Chat and names before the listing that ends the batch: they are of the players before.
    // The log is followed as it is written: its lines came now.
    const std::int64_t now = seconds_now();
    for (const auto& [name, message] : heard.said) {
        hear_chat(name, message, now);
    }
    for (const auto& [old_name, new_name] : heard.named) {
        hear_name(old_name, new_name);
    }
    if (!heard.said.empty()) {
        changed(TINTS);
    }
    // Of the listings that came, the newest is the game's now.
    if (!heard.blocks.empty()) {
        session.load(heard.blocks.back(), now, true);
        if (!told_following) {
            told_following = true;
            notice().add(place, following_console(log_file().filename().u8string()));
            changed(NOTICE);
        }
    }
}

void ConsoleUnit::loaded(const std::shared_ptr<const OnScreen>& listing) {
    // Another server: the chat before is of another game.
    if (!listing->server.hostname.empty() && listing->server.hostname != hostname) {
        hostname = listing->server.hostname;
        chat.clear();
    }
    ambiguous.clear();
    auto now = std::make_shared<std::vector<std::string>>();
    for (const Player& p : listing->players) {
        now->push_back(p.name);
    }
    std::sort(now->begin(), now->end());
    const std::lock_guard<std::mutex> held(names->lock);
    names->names = std::move(now);
}

std::uint64_t ConsoleUnit::account_named(std::string_view name, bool& shared) const {
    std::uint64_t account = 0;
    shared = false;
    for (const Player& p : on_screen()->players) {
        if (p.name == name) {
            if (account != 0) {
                shared = true;
                return 0;
            }
            account = p.steamid.as_64();
        }
    }
    return account;
}

void ConsoleUnit::hear_chat(const std::string& name, const std::string& message, std::int64_t now) {
    bool shared = false;
    const std::uint64_t account = account_named(name, shared);
    if (shared && ambiguous.size() < KEPT_SPEAKERS) {
        // Two players of one name: the line could be either's, and is neither's.
        ambiguous.insert(name);
    }
    if (account == 0) {
        return;
    }
    if (chat.size() >= KEPT_SPEAKERS && chat.count(account) == 0) {
        return;
    }
    std::deque<ChatHeard>& said = chat[account];
    said.push_back({now, message});
    if (said.size() > KEPT_MESSAGES) {
        said.pop_front();
    }
}

void ConsoleUnit::hear_name(const std::string& old_name, const std::string& new_name) {
    bool shared = false;
    const std::uint64_t account = account_named(old_name, shared);
    if (account == 0 || !history.on()) {
        return;
    }
    history.queue([account, name = legible::cut(new_name, RECORDED_NAME), now = seconds_now()](
                      History* h, const Jobs::Job&) {
        if (h) {
            // Held off by another program, the name waits for the next sighting.
            h->add_name(account, name, now);
        }
    });
}

std::optional<std::vector<std::string_view>> ConsoleUnit::chat_of(std::uint64_t account) const {
    if (!following()) {
        return std::nullopt;
    }
    std::vector<std::string_view> said;
    if (const auto it = chat.find(account); it != chat.end()) {
        for (const ChatHeard& heard : it->second) {
            said.push_back(heard.text);
        }
    }
    return said;
}

void ConsoleUnit::describe(const Subject& subject, RowFacts& facts) const {
    if (!subject.player) {
        return;
    }
    if (ambiguous.count(subject.player->name) != 0) {
        facts.about.push_back(chat_ambiguous());
    }
    const auto it = chat.find(subject.account);
    if (it == chat.end()) {
        return;
    }
    const std::deque<ChatHeard>& said = it->second;
    for (std::size_t i = said.size() > SHOWN_MESSAGES ? said.size() - SHOWN_MESSAGES : 0;
         i < said.size(); ++i) {
        facts.about.push_back(chat_line(said[i].text));
    }
    facts.chat.assign(said.begin(), said.end());
}
