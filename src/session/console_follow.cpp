#include "console_follow.h"

#include <algorithm>
#include <utility>

#include "console_lines.h"
#include "console_log.h"
#include "file_watch.h"
#include "legible.h"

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

// What came since is added to what waits for the window: the newest listing, the latest
// chat and names, whether the log started over.
void merge(Heard& into, Heard&& more) {
    if (!more.blocks.empty()) {
        into.blocks.assign(1, std::move(more.blocks.back()));
    }
    for (auto& said : more.said) {
        add_latest(into.said, std::move(said));
    }
    for (auto& named : more.named) {
        add_latest(into.named, std::move(named));
    }
    keep_latest(into.said);
    keep_latest(into.named);
    into.opened = into.opened || more.opened;
    into.started_over = into.started_over || more.started_over;
    if (!more.problem.empty()) {
        into.problem = std::move(more.problem);
    }
}

bool any_news(const Heard& h) {
    return !h.blocks.empty() || !h.said.empty() || !h.named.empty() || h.started_over ||
           !h.problem.empty() || h.opened;
}

}  // namespace

// Each batch of lines of note is handed back as it comes, and a block as soon as its lines stop
// coming. A batch the window has not taken yet waits, and what comes meanwhile joins it: only
// the newest listing, and the latest chat, so that a flood costs the window one Load at a time
// and the memory of one batch.
void follow_log(const fs::path& file, bool notify, const NamesNow& names_now, const Jobs::Job& job,
                const std::function<bool(Heard&)>& hand, const ChatForms& forms) {
    ConsoleLog log(file);
    FileWatch watch(file, notify);
    Heard waiting;
    // From here on, what the game writes is read.
    waiting.opened = true;
    StatusBlocks blocks(forms);
    std::vector<std::string> renamed;  // names the listing's players took since
    std::shared_ptr<const std::vector<std::string>> names_then;
    bool gathering = false;  // a block's player lines came, and more may follow
    auto last_line = std::chrono::steady_clock::now();
    const auto offer = [&] {
        if (any_news(waiting) && hand(waiting)) {
            waiting = Heard();
        }
    };
    offer();
    while (!job.cancelled()) {
        ConsoleLog::Update update = log.read();
        Heard heard;
        heard.started_over = update.started_over;
        if (!update.lines.empty()) {
            const auto names = names_now();
            if (names != names_then) {
                // A new listing: its names are the names now.
                names_then = names;
                renamed.clear();
            }
            // The listing's names, and those its players took since: a player who renamed
            // speaks in the new name at once.
            const IsName is_name = [&names, &renamed](std::string_view n) {
                return (names && std::binary_search(names->begin(), names->end(), n)) ||
                       std::find(renamed.begin(), renamed.end(), n) != renamed.end();
            };
            for (const std::string& line : update.lines) {
                if (auto block = blocks.add(line, is_name)) {
                    heard.blocks.assign(1, std::move(*block));
                }
                // Most lines are neither: what both need is looked for first.
                if (auto chat = read_chat(line, is_name, forms)) {
                    if (chat->known) {
                        // A message is kept as the menu may show it: a flood of 64 KiB lines
                        // holds no more than a flood of short ones.
                        add_latest(heard.said, {std::string(chat->name),
                                                legible::cut(chat->message, legible::EDIT)});
                    }
                } else if (line.find(forms.renamed) != std::string::npos) {
                    if (auto change = read_name_change(line, is_name, forms);
                        change && change->known) {
                        if (renamed.size() < 256 && change->new_name.size() <= MAX_NAME_TRIED) {
                            renamed.emplace_back(change->new_name);
                        }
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
        merge(waiting, std::move(heard));
        offer();
        if (!update.problem.empty()) {
            // Told once the window takes it; nothing more is read.
            while (any_news(waiting) && !job.cancelled()) {
                watch.wait(QUIET, job.cancelled());
                offer();
            }
            return;
        }
        if (update.more) {
            continue;
        }
        auto now = std::chrono::steady_clock::now();
        if (gathering && now >= last_line + QUIET) {
            if (auto block = blocks.quiet(
                    std::chrono::duration_cast<std::chrono::milliseconds>(now - last_line))) {
                gathering = false;
                waiting.blocks.assign(1, std::move(*block));
                offer();
                continue;
            }
        }
        // Sooner while a batch waits for the window, or a block for its last lines.
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(IDLE);
        if (gathering) {
            const auto until =
                now < last_line + QUIET ? last_line + QUIET : last_line + StatusBlocks::SPLIT_WAIT;
            wait = std::max(std::chrono::milliseconds(1),
                            std::chrono::ceil<std::chrono::milliseconds>(until - now));
        }
        if (any_news(waiting)) {
            wait = std::min(wait, QUIET);
        }
        if (watch.wait(wait, job.cancelled()) == FileWatch::Woke::Cancelled) {
            return;
        }
    }
}
