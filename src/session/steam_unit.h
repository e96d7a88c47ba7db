// What Steam's Web API says of the players of each listing, with the user's own key, off until
// the user gives one: bans (a VAC or game ban colours the row), profiles and friend lists. The
// asking is made on a job; Steam's answers are kept beside the history and read back from it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "seeded_hash.h"
#include "steam_api.h"
#include "unit.h"

class HistoryUnit;
class PreferencesUnit;

class SteamUnit : public Unit {
  public:
    SteamUnit(Session& session, PreferencesUnit& preferences, HistoryUnit& history);

    // What was asked with the key before goes no further.
    void set_steam_api_key(const std::string& key);
    // What Steam said of an account last, if it was asked.
    const SteamFacts* facts(std::uint64_t account) const;
    // The friend list of a player of the listing shown (or of a listing since), if Steam gave
    // one: kept or asked once the history has given back what it kept.
    const FriendList* friends(std::uint64_t account) const;
    // The friends of any account, as the history keeps them, given to `then` on the window's
    // thread (none when none are kept).
    void kept_friends_of(std::uint64_t account,
                         std::function<void(std::vector<std::uint64_t>)> then);
    bool asking_steam() const { return asking; }
    // Steam has said what it will of the listing shown, for now: what was kept is read, and no
    // asking is under way.
    bool settled() const { return looked_up == on_screen() && !asking; }

    // How the asking is paced, for every source of what Steam says; the tests make it quick.
    void set_pace(const Pace& pace) { this->pace = pace; }
    const Pace& pacing() const { return pace; }

    void start(std::int64_t now) override;
    void loaded(const std::shared_ptr<const OnScreen>& shown) override;
    void look(const OnScreen& shown, std::vector<RowLook>& rows) const override;
    void describe(const Subject& subject, RowFacts& facts) const override;

  private:
    void read_kept();
    void ask_steam();
    void answered(SteamAnswers answers, const std::string& key);
    void tell_bans();
    const std::string& key() const;

    PreferencesUnit& preferences;
    HistoryUnit& history;
    Pace pace;
    // Every answer kept, by account, once the history has been read.
    SeededMap<std::uint64_t, SteamFacts> known;
    // The friend lists of the players of the listings since the last Load, from the history
    // or Steam.
    SeededMap<std::uint64_t, FriendList> lists;
    bool keeps_answers = false;
    Jobs::Handle steam;
    bool asking = false;
    std::shared_ptr<const OnScreen> asked_for;  // the listing Steam is asked about
    std::shared_ptr<const OnScreen> looked_up;  // the listing what was kept was read for
    std::string refused_key;                    // asked no more until it changes
    std::int64_t held_until = 0;                // Steam asked to wait until then
    std::string told_wait;                      // the last wait Steam asked for, as told
    std::string told_failure;  // Steam could not be asked: as told since the last Load
    Notice::Place place;
    Notice::Place bans;  // one line, anew as answers come
};
