// Lystrel's online side, off until the user turns it on: the lists brought up to date from where
// they are published (at start, when asked), lists added from an address, and what Steam's Web
// API says of the players of each listing, with the user's own key: bans (a VAC or game ban
// colours the row), profiles and friend lists. Every connection is made on a job; Steam's
// answers are kept beside the history and read back from it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "http.h"
#include "list_update.h"
#include "preferences.h"
#include "seeded_hash.h"
#include "steam_api.h"
#include "unit.h"

class OnlineUnit : public Unit {
  public:
    explicit OnlineUnit(Session& session);

    // The choices as the file says now.
    const Preferences& preferences();
    void set_update_lists_at_start(bool on);
    // What was asked with the key before goes no further.
    void set_steam_api_key(const std::string& key);

    // Downloads of the lists that say where they are published (`asked`: by the user, who
    // hears when there are none), or of a list to add; none while one is under way. The lists
    // that came join once the folder is read again.
    void update_lists(bool asked);
    void add_list_from(const std::string& url);
    bool fetching() const { return under_way; }
    // What Steam said of an account last, if it was asked.
    const SteamFacts* facts(std::uint64_t account) const;
    // The friend list of a player of the listing shown (or of a listing since), if Steam gave
    // one: kept or asked once the history has given back what it kept.
    const FriendList* friends(std::uint64_t account) const;
    bool asking_steam() const { return asking; }

    // How the downloads and Steam are bounded and paced; the tests make them quick.
    void set_limits(const http::Limits& limits, const Pace& pace);

    void start(std::int64_t now) override;
    void loaded(const std::shared_ptr<const Shown>& shown) override;
    void look(const Shown& shown, std::vector<RowLook>& rows) const override;
    void describe(const Subject& subject, RowFacts& facts) const override;

  private:
    void fetch(bool adding, std::function<Fetched(const std::atomic<bool>&)> one,
               std::size_t count);
    void fetched(const Fetched& fetched, bool adding);
    void ask_steam();
    void answered(SteamAnswers answers, const std::string& key);
    void tell_bans();

    const std::filesystem::path validators_file;
    http::Limits limits;
    Pace pace;
    bool under_way = false;  // a download
    // Downloads asked for while one was under way, in their order.
    std::deque<std::function<void()>> after_download;
    bool updated_at_start = false;
    // Steam: every answer kept, by account, once the history has been read.
    SeededMap<std::uint64_t, SteamFacts> known;
    // The friend lists of the players of the listings since the last Load, from the history
    // or Steam.
    SeededMap<std::uint64_t, FriendList> lists;
    bool keeps_answers = false;
    Jobs::Handle steam;
    bool asking = false;
    std::shared_ptr<const Shown> asked_for;  // the listing Steam is asked about
    std::string refused_key;                 // asked no more until it changes
    std::int64_t held_until = 0;             // Steam asked to wait until then
    std::string told_wait;                   // the last wait Steam asked for, as told
    std::string told_failure;  // Steam could not be asked: as told since the last Load
    Notice::Place place;
    Notice::Place bans;  // one line, anew as answers come
};
