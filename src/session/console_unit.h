// The game's console followed: with -condebug the game writes all its console shows to
// tf/console.log. Lystrel reads what is new in it on a job of its own, and every "status" typed
// in the game becomes a Load as a paste would be; chat is told in the row menu and matched by the
// rules, and names the game says were changed are kept in the history. Off until the user turns
// it on; the file is never opened before.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console_follow.h"
#include "game_folder.h"
#include "jobs.h"
#include "safe_file.h"
#include "seeded_hash.h"
#include "unit.h"

class ColumnsUnit;
class HistoryUnit;
class PreferencesUnit;

class ConsoleUnit : public Unit {
  public:
    // The messages of a player kept for the rules; the row menu shows the last few.
    static constexpr std::size_t KEPT_MESSAGES = 20;
    static constexpr std::size_t SHOWN_MESSAGES = 3;
    // Players whose chat is kept at most, in one game.
    static constexpr std::size_t KEPT_SPEAKERS = 256;

    ConsoleUnit(Session& session, const ColumnsUnit& columns, PreferencesUnit& preferences,
                HistoryUnit& history);
    ~ConsoleUnit() override;

    // Following on or off, as the user chose; saved at once.
    void set_follow(bool on);
    // The console.log the user chose by hand, followed from now on; saved at once.
    void choose_log(const std::filesystem::path& file);
    bool following() const { return static_cast<bool>(job); }
    // The log is open: what the game writes from now on is read.
    bool reading_log() const { return reading; }
    // The file followed, or that would be: the one chosen, else the game's.
    std::filesystem::path log_file() const;

    // The account last signed in to the user's Steam, as Steam's folder says; 0 when unknown.
    std::uint64_t own_account() const { return found.own_account; }

    // What the rules see of a player's chat: none while the console is not followed.
    std::optional<std::vector<std::string_view>> chat_of(std::uint64_t account) const;

    void start(std::int64_t now) override;
    void loaded(const std::shared_ptr<const OnScreen>& shown) override;
    void describe(const Subject& subject, RowFacts& facts) const override;

  private:
    // Looks for the game, and follows its log (or the one chosen) when the user turned it on.
    void begin();
    void stop();
    void took(Heard heard);
    void hear_chat(const std::string& name, const std::string& message, std::int64_t now);
    void hear_name(const std::string& old_name, const std::string& new_name);
    // The one account of the listing shown with this exact name; 0 when none, or when more
    // than one player has it (`shared`).
    std::uint64_t account_named(std::string_view name, bool& shared) const;

    void found_game(game_folder::Found game, std::int64_t now);

    const ColumnsUnit& columns;
    PreferencesUnit& preferences;
    HistoryUnit& history;
    game_folder::Found found;
    bool searched = false;  // `found` is known
    Jobs::Handle job;
    bool reading = false;
    bool told_following = false;  // since following began
    // The names of the listing shown, for the job to split chat lines by.
    struct Names {
        std::mutex lock;
        std::shared_ptr<const std::vector<std::string>> names;  // sorted
    };
    std::shared_ptr<Names> names = std::make_shared<Names>();
    // What each player said in this game, newest last.
    SeededMap<std::uint64_t, std::deque<ChatHeard>> chat;
    // Names two players of the listing share, whose chat was heard and went to neither.
    SeededSet<std::string> ambiguous;
    std::string hostname;  // the server of the game the chat is of
    Notice::Place place;
    Notice::Place welcome;  // at the first start: what else there is
};
