// How work done off the window's thread comes back to it: the session's jobs hand their results
// through this.
#pragma once

#include <functional>

// Runs `f` on the window's thread, soon; may be called from any thread.
void on_window_thread(std::function<void()> f);
