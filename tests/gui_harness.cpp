/*
 * Runs shell commands, simulated input and screen captures for the GUI tests while the calling
 * thread keeps turning its event loop. Commands go two ways: spawn starts one and records its pid
 * for finished, wait_exit and end_spawned, while run collects output on a worker thread and
 * returns it. The clipboard, window-closing and grab helpers build on run, and the xdo functions
 * build on spawn. Script needs neither, as its timer ticks advance it through a queue of steps.
 * The list of pids is shared without a lock, so the functions that touch it belong on one thread.
 */
#include "gui_harness.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <sstream>

#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <X11/Xlib.h>

// Handed to each spawned shell, so variables a test changed with setenv, such as PATH, reach the
// command.
extern char** environ;

namespace fs = std::filesystem;

namespace gui {

namespace {

using Clock = std::chrono::steady_clock;

// Children started and not yet seen to end; each pid is also the id of its process group.
std::vector<pid_t> spawned;

// Polls without blocking: waitpid gives 0 while the child runs and its pid once it is reaped.
// ECHILD, meaning there is no such child left to wait for, counts as ended too, or a caller would
// poll until its timeout.
bool ended(pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
}

void forget(pid_t pid) {
    for (auto it = spawned.begin(); it != spawned.end(); ++it) {
        if (*it == pid) {
            spawned.erase(it);
            return;
        }
    }
}

}  // namespace

pid_t spawn(const std::string& command) {
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // With group id 0 the child leads a new group numbered like its own pid, so a signal to -pid
    // reaches the shell and what it started.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid = -1;
    const int err = posix_spawn(&pid, "/bin/sh", &files, &attr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    if (err != 0) {
        ADD_FAILURE() << "cannot start: " << command;
        return -1;
    }
    spawned.push_back(pid);
    return pid;
}

bool finished(pid_t pid) {
    if (pid < 0) {
        return false;
    }
    // A pid no longer listed was reaped by an earlier call. Answering here keeps repeated calls
    // true and avoids waiting on a number the system may have reused.
    if (std::find(spawned.begin(), spawned.end(), pid) == spawned.end()) {
        return true;
    }
    if (ended(pid)) {
        forget(pid);
        return true;
    }
    return false;
}

bool wait_exit(pid_t pid, int ms) {
    // A failed spawn gives -1, for which finished stays false; returning now saves pumping for the
    // whole timeout.
    if (pid < 0) {
        return false;
    }
    return pump_until([pid] { return finished(pid); }, ms);
}

void end_spawned() {
    for (pid_t pid : spawned) {
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    spawned.clear();
}

std::string run(const std::string& command) {
    auto result = std::async(std::launch::async, [command] {
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buf[65536];
            std::size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
                out.append(buf, n);
            }
            pclose(p);
        }
        return out;
    });
    // The limit bounds only the pumping: get() below still blocks until the command ends, with no
    // events served meanwhile.
    pump_until(
        [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        60000);
    return result.get();
}

void put_clipboard(const std::string& bytes) {
    const fs::path tmp = fs::temp_directory_path() / ("lystrel-clip-" + std::to_string(getpid()));
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // xclip opens the file.
    std::ofstream(tmp, std::ios::binary) << bytes;
    // xclip stays behind to serve the text until another owner takes the clipboard over.
    run("xclip -selection clipboard -i '" + tmp.string() + "' >/dev/null 2>&1");
    fs::remove(tmp);
}

std::string read_clipboard() {
    return run("xclip -selection clipboard -o 2>/dev/null");
}

// Each command gets an xdotool process of its own: {"key a", "type b"} becomes "xdotool key a;
// xdotool type b; ". The semicolons let later commands run even if one fails.
std::string xdo_line(std::initializer_list<std::string> commands) {
    std::string line;
    for (const std::string& c : commands) {
        line += "xdotool " + c + "; ";
    }
    return line;
}

pid_t xdo_async(std::initializer_list<std::string> commands) {
    return spawn(xdo_line(commands));
}

void xdo(std::initializer_list<std::string> commands) {
    EXPECT_TRUE(wait_exit(xdo_async(commands)));
    pump_idle();
}

std::string at(const wxPoint& p) {
    // The pause lets the window see the pointer arrive before a button is pressed.
    return "mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " sleep 0.05";
}

// Only builds text, so callers can append more, as in focus(t) + " key Return". The title lands
// inside an anchored regular expression and shell quotes, so characters special to either change
// what is matched.
std::string focus(const std::string& title) {
    return "search --sync --name '^" + title + "$' windowfocus --sync";
}

void close_window(const std::string& title) {
    const std::string found = run("xdotool search --name '^" + title + "$' | head -n 1");
    Display* display = XOpenDisplay(nullptr);
    if (!display || found.empty()) {
        ADD_FAILURE() << "no window titled " << title;
        return;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = static_cast<Window>(std::stoul(found));
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // An empty event mask sends the message to the client that created the window. XCloseDisplay
    // then flushes it, so no separate flush is needed.
    XSendEvent(display, e.xclient.window, False, NoEventMask, &e);
    XCloseDisplay(display);
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Script& Script::then(std::function<bool()> ready, std::function<void()> step) {
    steps.push_back({std::move(ready), std::move(step)});
    return *this;
}

void Script::Notify() {
    if (next < steps.size() && steps[next].ready()) {
        // Runs at most one step a tick. The index moves on before the step runs, so if the step
        // opens a nested event loop, ticks inside it look at the following step instead of
        // starting this one again.
        steps[next++].run();
    }
    if (next == steps.size()) {
        Stop();
    }
}

bool Script::finish(int ms) {
    const bool done = pump_until([this] { return next == steps.size(); }, ms);
    // Also stops after a timeout, so that no later tick runs a step whose captured test variables
    // are gone.
    Stop();
    return done;
}

wxImage grab(const wxRect& r) {
    const fs::path file =
        fs::temp_directory_path() / ("lystrel-grab-" + std::to_string(getpid()) + ".png");
    // The crop geometry is WIDTHxHEIGHT+X+Y: a 640 by 480 rectangle at (10, 20) gives
    // "640x480+10+20".
    run("import -window root -crop " + std::to_string(r.width) + "x" + std::to_string(r.height) +
        "+" + std::to_string(r.x) + "+" + std::to_string(r.y) + " png:'" + file.string() + "'");
    // wxImage cannot read PNG without this handler, and the check keeps repeated grabs from adding
    // it again.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    wxImage image(file.string(), wxBITMAP_TYPE_PNG);
    fs::remove(file);
    return image;
}

wxTopLevelWindow* shown_window(const wxString& title) {
    for (wxWindow* w : wxTopLevelWindows) {
        auto* tlw = dynamic_cast<wxTopLevelWindow*>(w);
        if (tlw && tlw->IsShown() && tlw->GetTitle() == title) {
            return tlw;
        }
    }
    return nullptr;
}

}  // namespace gui
