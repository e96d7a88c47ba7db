/*
 * Downloads updates of the published player and rule lists, and adds lists from an address.
 * update_lists() and add_list_from() each make a function that does one download and give it to
 * fetch(), which calls it on a job, hands each outcome to fetched() and has the lists read again
 * at the end. One such job runs at a time: what the user asks meanwhile waits in `after_download`.
 */
#include "list_updates_unit.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "lists_unit.h"
#include "notice_text.h"
#include "preferences_unit.h"
#include "safe_file.h"

ListUpdatesUnit::ListUpdatesUnit(Session& session, PreferencesUnit& preferences, ListsUnit& lists)
    : Unit(session),
      preferences(preferences),
      lists(lists),
      validators_file(folder() / LIST_UPDATES_FILE),
      place(notice().place()) {
    // After the first reading of the lists, the updates at start, when on.
    lists.after_reading([this] {
        if (!updated_at_start) {
            // Set even when the preference is off, so turning it on later downloads nothing until
            // the next start. The reading at the end of fetch() also finds it set, and does not
            // begin another round.
            updated_at_start = true;
            if (this->preferences.preferences().update_lists_at_start()) {
                update_lists(false);
            }
        }
    });
}

void ListUpdatesUnit::set_update_lists_at_start(bool on) {
    preferences.change([on](Preferences& p) { return p.set_update_lists_at_start(on); });
}

void ListUpdatesUnit::update_lists(bool asked) {
    if (under_way) {
        // Asked for while another download runs: after it, once.
        if (asked) {
            after_download.push_back([this] { update_lists(true); });
            notice().add(place, download_waits());
            changed(NOTICE);
        }
        return;
    }
    const ValidatorsByFile before = read_validators(validators_file);
    auto published = std::make_shared<std::vector<Published>>();
    for (const bool rules : {false, true}) {
        for (const Source& source : rules ? lists.rules().published() : lists.known().published()) {
            Published p{source.order, source.title, source.update_url, {}, rules};
            if (const auto it = before.find(source.order); it != before.end()) {
                p.before = it->second;
            }
            published->push_back(std::move(p));
        }
    }
    // In the files' order, as the folder has them.
    std::stable_sort(published->begin(), published->end(),
                     [](const Published& a, const Published& b) { return a.file < b.file; });
    if (published->empty()) {
        if (asked) {
            notice().add(place, nothing_to_update());
            changed(NOTICE);
        }
        return;
    }
    notice().add(place, updating_lists(published->size()));
    changed(NOTICE);
    // `next` lives in the function itself, so call i takes entry i; this needs fetch() to call
    // that one function in turn, at most `count` times.
    fetch(
        false,
        [published, folder = lists.lists_folder(), limits = limits,
         next = std::size_t{0}](const std::atomic<bool>& cancel) mutable {
            return update_list(folder, (*published)[next++], cancel, limits);
        },
        published->size());
}

void ListUpdatesUnit::add_list_from(const std::string& url) {
    if (under_way) {
        after_download.push_back([this, url] { add_list_from(url); });
        notice().add(place, download_waits());
        changed(NOTICE);
        return;
    }
    notice().add(place, adding_list(url));
    changed(NOTICE);
    fetch(
        true,
        [url, folder = lists.lists_folder(), limits = limits](const std::atomic<bool>& cancel) {
            // The `::` picks the free function, which the member of the same name would otherwise
            // hide.
            return ::add_list_from(folder, url, cancel, limits);
        },
        1);
}

void ListUpdatesUnit::fetch(bool adding, std::function<Fetched(const std::atomic<bool>&)> one,
                            std::size_t count) {
    under_way = true;
    jobs().start([this, adding, one = std::move(one), count](const Jobs::Job& job) mutable {
        for (std::size_t i = 0; i < count && !job.cancelled(); ++i) {
            // one() runs in the capture, so the download is done on the job and only its outcome
            // is handed over.
            job.hand([this, adding, f = one(job.cancelled())] { fetched(f, adding); });
        }
        job.hand([this] {
            // Lowered before next() runs, or next() would find a download under way and put itself
            // back in the queue.
            under_way = false;
            lists.read();
            if (!after_download.empty()) {
                const std::function<void()> next = std::move(after_download.front());
                after_download.pop_front();
                next();
            }
        });
    });
}

void ListUpdatesUnit::fetched(const Fetched& f, bool adding) {
    notice().add(place, list_fetched(f));
    changed(NOTICE);
    if (!adding && (f.what == Fetched::What::Replaced || f.what == Fetched::What::Unchanged)) {
        // Read afresh, so that only this list's entry changes. An added list saves none here, and
        // after any other outcome the earlier validators stay.
        ValidatorsByFile validators = read_validators(validators_file);
        validators[f.file] = f.now;
        // Only what makes the next request cheaper: a failed save asks for the whole list
        // again.
        safe_file::replace(validators_file, write_validators(validators));
    }
}
