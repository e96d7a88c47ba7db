// What came of work that can fail (a save, a write to the history): done, or why not, as a
// message the session says in words the user can act on ("the disk is full"). The one result
// type of every such work.
#pragma once

#include <string>
#include <utility>

#include "message.h"

struct Outcome {
    Message why;        // why it was not done; empty when it was
    bool busy = false;  // not done as another program held what it needs: it may work later
    Message note{};     // done, and what else was done on the way that the user should hear of

    static Outcome done(Message note = {}) { return {{}, false, std::move(note)}; }
    // `why` is never empty: an empty reason would read as done.
    static Outcome failed(Message why, bool busy = false) {
        return {why.empty() ? Message(Code::FailedUnsaid) : std::move(why), busy, {}};
    }

    explicit operator bool() const { return why.empty(); }
};
