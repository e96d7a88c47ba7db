/*
 * Starts wxWidgets by hand, without its usual main loop, and keeps an event loop active while a
 * Toolkit lives. The pump functions run whatever loop is active, so they need a started Toolkit.
 */
#include "event_loop.h"

#include <chrono>
#include <cstdio>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

namespace gui {

namespace {
using Clock = std::chrono::steady_clock;
}

struct Toolkit::Loop {
    wxGUIEventLoop loop;
    // Declared after the loop, so it is destroyed first and the loop is no longer active when it
    // goes.
    wxEventLoopActivator activate{&loop};
};

Toolkit::Toolkit(int& argc, char** argv) {
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start the GUI (is DISPLAY set?)\n");
        return;
    }
    loop = std::make_unique<Loop>();
    started = true;
}

Toolkit::~Toolkit() {
    if (started) {
        loop.reset();
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
}

bool pump_until(const std::function<bool()>& done, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_ALL);
        if (done()) {
            return true;
        }
        wxMilliSleep(1);
    }
    // A last look, for when the time runs out during the sleep or was zero.
    return done();
}

void pump_idle(int quiet_ms) {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    auto last = Clock::now();
    const auto give_up = last + std::chrono::seconds(10);
    while (Clock::now() - last < std::chrono::milliseconds(quiet_ms) && Clock::now() < give_up) {
        // Asked before YieldFor, which would have taken the events away.
        if (loop->Pending()) {
            last = Clock::now();
        }
        loop->YieldFor(wxEVT_CATEGORY_ALL);
        wxMilliSleep(5);
    }
}

}  // namespace gui
