// Running the window's event loop from a program of its own (the GUI tests, the paste
// benchmark), which drives the window from outside.
#pragma once

#include <functional>
#include <memory>

namespace gui {

// The GUI for such a program: the application object, the toolkit on the display, and an
// active event loop, for as long as it lives.
class Toolkit {
  public:
    Toolkit(int& argc, char** argv);
    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    // False when the toolkit could not start (no display); the reason has been printed.
    bool ok() const { return started; }

  private:
    struct Loop;
    std::unique_ptr<Loop> loop;
    bool started = false;
};

// Runs the event loop until `done` holds or the time is up; returns whether it held.
bool pump_until(const std::function<bool()>& done, int ms = 5000);
// Runs the event loop until no event has come for `quiet_ms`.
void pump_idle(int quiet_ms = 60);

}  // namespace gui
