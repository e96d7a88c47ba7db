// Opening the Players window with a history of 1,024 accounts: from the window's making to its
// rows' first paint, without pictures and with a picture kept for each account, and then to the
// last paint, once the pictures of the rows on screen have been read from the history and
// decoded on jobs.
// Run on an X display:
//   RUNS=9 players_window_bench
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/mstream.h>

#include "event_loop.h"
#include "faces.h"
#include "frame_players.h"
#include "history.h"
#include "probe.h"
#include "session.h"
#include "steam_cache.h"
#include "window_thread.h"

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

namespace {

// The two multiply to 32 * 32 = 1,024 accounts. The labels that main prints spell that total out,
// so a change here needs one there too.
constexpr int LOADS = 32;
constexpr int PLAYERS = 32;

double ms_since(Steady::time_point t) {
    return std::chrono::duration<double, std::milli>(Steady::now() - t).count();
}

// Takes a copy because it sorts. The list must not be empty: an even size reads the element before
// the middle. Nine times give the fifth smallest, and four give the mean of the second and third.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Only the red channel follows the seed, cut to its low 8 bits, so seeds 1 and 257 give the same
// image. wxImage can write JPEG only once a handler for that format is registered.
std::string picture(int seed) {
    wxImage image(32, 32);
    image.SetRGB(wxRect(0, 0, 32, 32), static_cast<unsigned char>(seed), 80, 160);
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_JPEG);
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// A history of LOADS Loads of PLAYERS players each; with `pictures`, Steam's profiles and a
// picture kept for every account.
void make_history(const fs::path& dir, bool pictures) {
    History history(dir / HISTORY_FILE);
    ready_steam_tables(*history.database(), false);
    ready_picture_tables(*history.database(), false);
    std::vector<SteamFacts> facts;
    for (int l = 0; l < LOADS; ++l) {
        std::vector<Sighting> players;
        for (int p = 0; p < PLAYERS; ++p) {
            // Runs on across the Loads, from 0 to 1023, so that no account comes twice: player 0
            // of Load 1 gets 32.
            const int n = l * PLAYERS + p;
            const std::uint64_t account = 76561197960265728u + 1000u + static_cast<unsigned>(n);
            players.push_back({account, "player " + std::to_string(n),
                               static_cast<std::uint64_t>(p + 1), "00:01"});
            // Room for 40 hex digits and the closing zero. The number is padded with zeros, so n =
            // 9 ends in "0a". The same text goes into the profile and keys the kept picture, which
            // ties the two together.
            char hash[41];
            std::snprintf(hash, sizeof hash, "%040x", n + 1);
            facts.push_back({account, 1765800000, Bans{},
                             Profile{true, std::nullopt, "player", hash, "", true}});
            if (pictures) {
                keep_picture(*history.database(), hash, picture(n), 1765800000);
            }
        }
        history.record(1765800000 + l * 1800, {}, players);
    }
    if (pictures) {
        keep_steam(*history.database(), facts);
    }
}

struct Opened {
    double first_paint;
    double pictures;
};

Opened open_once(const fs::path& dir) {
    fs::current_path(dir);
    Session session(dir, on_window_thread);
    session.start(0);
    // The work the session starts with ends before the clock is read, so the times cover the
    // window alone.
    gui::pump_until([&] { return session.idle(); }, 60000);
    const Steady::time_point t = Steady::now();
    auto* frame = new framePlayers(nullptr, session);
    const framePlayersProbe probe(frame);
    double painted = -1;
    double last = -1;
    probe.list()->rows_window()->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        // Paints of a still empty list don't count. The time is taken as a paint begins, before
        // the list draws.
        if (probe.list()->GetItemCount() > 0) {
            last = ms_since(t);
            if (painted < 0) {
                painted = last;
            }
        }
        // Passes the event on to the list's own painting, without which no rows would appear.
        e.Skip();
    });
    frame->Show();
    gui::pump_until([&] { return painted >= 0; }, 60000);
    // Waits for the jobs to end, then lets the paints they led to arrive, since each one moves the
    // last time on.
    gui::pump_until([&] { return session.idle(); }, 60000);
    gui::pump_idle(100);
    frame->Destroy();
    // Destroy puts off deleting a top-level window until the loop is idle. Pumping here lets that
    // happen while the session and the locals the paint handler refers to still exist.
    gui::pump_idle();
    return {painted, last};
}

}  // namespace

int main(int argc, char** argv) {
    const char* runs_text = std::getenv("RUNS");
    // A text that is no number reads as 0 and becomes 1, so there is a time to take the median of.
    const int runs = runs_text ? std::max(1, std::atoi(runs_text)) : 9;
    const gui::Toolkit toolkit(argc, argv);
    if (!toolkit.ok()) {
        return 1;
    }
    install_face_handlers();
    const fs::path top =
        fs::temp_directory_path() / ("lystrel-players-" + std::to_string(getpid()));
    std::printf("%-28s %14s %24s\n", "history", "first paint", "last paint");
    for (const bool pictures : {false, true}) {
        const fs::path dir = top / (pictures ? "pictures" : "plain");
        fs::create_directories(dir);
        // Made once for each kind; every run then opens the same history anew.
        make_history(dir, pictures);
        std::vector<double> paint;
        std::vector<double> drawn;
        for (int r = 0; r < runs; ++r) {
            const Opened o = open_once(dir);
            paint.push_back(o.first_paint);
            drawn.push_back(o.pictures);
        }
        std::printf("%-28s %11.1f ms %21.1f ms\n",
                    pictures ? "1,024 accounts, pictures" : "1,024 accounts, none", median(paint),
                    median(drawn));
    }
    // The last run left the working directory inside the tree about to be removed.
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(top);
    return 0;
}
