#include "console_follow.h"

#include <algorithm>
#include <utility>

#include "console_lines.h"
#include "console_log.h"
#include "file_watch.h"
#include "shown.h"

namespace fs = std::filesystem;

namespace {

// How long the job sleeps when nothing is written and the system tells of changes: a log on a
// network disk tells of none, and is read at least this often.
constexpr std::chrono::milliseconds IDLE{1000};

// Keeps the latest of a flood as it comes, in room of its own size: the vector never grows
// to the flood's.
template <class T>
void add_latest(std::vector<T>& items, T item) {
    if (items.size() == 2 * HANDED_AT_MOST) {
        items.erase(items.begin(), items.begin() + HANDED_AT_MOST);
    }
    items.push_back(std::move(item));
}

template <class T>
void keep_latest(std::vector<T>& items) {
    if (items.size() > HANDED_AT_MOST) {
        items.erase(items.begin(), items.end() - HANDED_AT_MOST);
    }
}

}  // namespace

// Each batch of lines of note is handed back as it comes, and a block as soon as its lines stop
// coming.
void follow_log(const fs::path& file, bool notify, const NamesNow& names_now, const Jobs::Job& job,
                const std::function<void(Heard)>& hand) {
    ConsoleLog log(file);
    FileWatch watch(file, notify);
    {
        // From here on, what the game writes is read.
        Heard opened;
        opened.opened = true;
        hand(std::move(opened));
    }
    StatusBlocks blocks;
    bool gathering = false;  // a block's player lines came, and more may follow
    auto last_line = std::chrono::steady_clock::now();
    while (!job.cancelled()) {
        ConsoleLog::Update update = log.read();
        Heard heard;
        heard.started_over = update.started_over;
        if (!update.lines.empty()) {
            const auto names = names_now();
            const IsName is_name = [&names](std::string_view n) {
                return names && std::binary_search(names->begin(), names->end(), n);
            };
            for (const std::string& line : update.lines) {
                if (auto block = blocks.add(line)) {
                    heard.blocks.push_back(std::move(*block));
                }
                // Most lines are neither: what both need is looked for first.
                if (line.find(" :  ") != std::string::npos) {
                    if (auto chat = read_chat(line, is_name); chat && chat->known) {
                        // A message is kept as the menu may show it: a flood of 64 KiB lines
                        // holds no more than a flood of short ones.
                        add_latest(heard.said, {std::string(chat->name),
                                                shown::cut(chat->message, shown::EDIT)});
                    }
                } else if (line.find(" changed name to ") != std::string::npos) {
                    if (auto change = read_name_change(line, is_name); change && change->known) {
                        add_latest(heard.named,
                                   {std::string(change->old_name), std::string(change->new_name)});
                    }
                }
            }
            keep_latest(heard.said);
            keep_latest(heard.named);
            gathering = blocks.gathering();
            last_line = std::chrono::steady_clock::now();
        }
        if (!update.problem.empty()) {
            heard.problem = update.problem;
        }
        if (!heard.blocks.empty() || !heard.said.empty() || !heard.named.empty() ||
            heard.started_over || !heard.problem.empty()) {
            hand(std::move(heard));
        }
        if (!update.problem.empty()) {
            return;
        }
        if (update.more) {
            continue;
        }
        const auto quiet_at = last_line + QUIET;
        const auto now = std::chrono::steady_clock::now();
        if (gathering && now >= quiet_at) {
            gathering = false;
            if (auto block = blocks.quiet()) {
                Heard done;
                done.blocks.push_back(std::move(*block));
                hand(std::move(done));
            }
            continue;
        }
        const auto wait =
            gathering ? std::chrono::ceil<std::chrono::milliseconds>(quiet_at - now) : IDLE;
        if (watch.wait(wait, job.cancelled()) == FileWatch::Woke::Cancelled) {
            return;
        }
    }
}
