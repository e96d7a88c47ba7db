// The lists brought up to date from where they are published, at start (when the user chose so)
// and when asked, and lists added from an address: off until the user asks for it. Every
// download is made on a job; the lists that came join once the folder is read again.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include "http.h"
#include "list_update.h"
#include "unit.h"

class ListsUnit;
class PreferencesUnit;

class ListUpdatesUnit : public Unit {
  public:
    ListUpdatesUnit(Session& session, PreferencesUnit& preferences, ListsUnit& lists);

    void set_update_lists_at_start(bool on);
    // Downloads of the lists that say where they are published (`asked`: by the user, who
    // hears when there are none), or of a list to add; none while one is under way: those
    // asked meanwhile follow, in their order.
    void update_lists(bool asked);
    void add_list_from(const std::string& url);
    bool fetching() const { return under_way; }

    // How the downloads are bounded; the tests make them quick.
    void set_limits(const http::Limits& limits) { this->limits = limits; }

  private:
    void fetch(bool adding, std::function<Fetched(const std::atomic<bool>&)> one,
               std::size_t count);
    void fetched(const Fetched& fetched, bool adding);

    PreferencesUnit& preferences;
    ListsUnit& lists;
    const std::filesystem::path validators_file;
    http::Limits limits;
    bool under_way = false;
    std::deque<std::function<void()>> after_download;
    bool updated_at_start = false;
    Notice::Place place;
};
