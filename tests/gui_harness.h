// What the GUI tests drive the real window with: the event loop, real X input sent through
// xdotool (XTest), the real X clipboard through xclip, and a narrow view of the window's parts.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/timer.h>

#include "event_loop.h"
#include "probe.h"

namespace gui {

// Starts `command` (a shell command line) in a process group of its own, which the test ends
// at the latest in its tear-down.
pid_t spawn(const std::string& command);
// Whether the process has ended (and been reaped).
bool finished(pid_t pid);
// Runs the event loop until the process has ended; false after `ms`.
bool wait_exit(pid_t pid, int ms = 20000);
// Ends every process group spawn started that is still running.
void end_spawned();

// Runs `command` to its end while this thread keeps serving X events (it may ask this process
// for the clipboard it owns); returns its standard output.
std::string run(const std::string& command);

void put_clipboard(const std::string& bytes);
std::string read_clipboard();

// xdotool commands run one after another (`type` takes the rest of its command as text). The
// events reach this process through its event loop, as a person's would.
std::string xdo_line(std::initializer_list<std::string> commands);
// Sends and returns at once: for input meant for a pop-up menu or modal dialog that will run
// its own event loop.
pid_t xdo_async(std::initializer_list<std::string> commands);
// Sends, waits until the X server has taken all of it, and lets the window handle it.
void xdo(std::initializer_list<std::string> commands);

std::string at(const wxPoint& p);
// Asks the top-level window with this title to close, as a window manager does when its close
// button is pressed (WM_DELETE_WINDOW).
void close_window(const std::string& title);
// Gives the keyboard focus to the top-level window with this title (there is no window
// manager), once it exists.
std::string focus(const std::string& title);

std::string read_file(const std::filesystem::path& p);

// Steps run from a timer, each once its condition holds, so that they also run inside the
// nested event loops of pop-up menus and modal dialogs.
class Script : public wxTimer {
  public:
    Script& then(std::function<bool()> ready, std::function<void()> step);
    void start() { Start(50); }
    // Runs the event loop until every step has run; false when one's condition never held.
    bool finish(int ms = 30000);
    void Notify() override;

  private:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> run;
    };
    std::vector<Step> steps;
    std::size_t next = 0;
};

// What the screen shows in a rectangle of it, as X has it.
wxImage grab(const wxRect& screen_rect);

// The top-level window with this title that is shown, if any.
wxTopLevelWindow* shown_window(const wxString& title);

}  // namespace gui
