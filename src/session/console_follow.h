// Following the game's console.log on a job: what is new in it is read as it is written, and
// what is of note (the blocks of status, chat, name changes) is handed back in batches.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console_lines.h"
#include "jobs.h"
#include "message.h"

// The console's lines of note since the last batch.
struct Heard {
    std::vector<std::string> blocks;                         // each a listing
    std::vector<std::pair<std::string, std::string>> said;   // a name, its message
    std::vector<std::pair<std::string, std::string>> named;  // an old name, the new one
    bool opened = false;        // the log was opened: what comes from now on is read
    bool started_over = false;  // the game started a new log
    Message problem;            // the file cannot be followed: the following has ended
};

// How long the lines of a block may pause before the block is taken as whole.
inline constexpr std::chrono::milliseconds QUIET{30};
// Lines of note handed back at most at a time: a flood of chat keeps its latest.
inline constexpr std::size_t HANDED_AT_MOST = 512;

// The names of the listing shown, sorted, by which chat lines are split; none before a listing.
using NamesNow = std::function<std::shared_ptr<const std::vector<std::string>>()>;

// Follows `file` from its end until `job` is cancelled or the file cannot be followed, handing
// each batch to `hand` (on the job's thread), which takes it (moving from it) and returns true
// unless the window has yet to take the batch before: then it waits, and what comes meanwhile
// joins it. `notify`: the system tells of changes; else every wait is a poll. Chat is read in the
// forms the game writes it in its language.
void follow_log(const std::filesystem::path& file, bool notify, const NamesNow& names_now,
                const Jobs::Job& job, const std::function<bool(Heard&)>& hand,
                const ChatForms& forms = english_chat());
