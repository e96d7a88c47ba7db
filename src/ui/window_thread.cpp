#include "window_thread.h"

#include <utility>

#include <wx/app.h>

void on_window_thread(std::function<void()> f) {
    // Queued as an event of the application, safely from any thread; dropped with the
    // application's events when it is gone.
    if (wxApp* app = wxTheApp) {
        app->CallAfter(std::move(f));
    }
}
