// Drives the real main window under X: real mouse and key events (XTest), the real X
// clipboard (through xclip), and the settings file on disk.
#include <gtest/gtest.h>

#include "default_settings.h"
#include "gui_harness.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>

#include <random>

#include "alerts_unit.h"
#include "bot_wave.h"
#include "column.h"
#include "columns_unit.h"
#include "console_unit.h"
#include "faces.h"
#include "history_unit.h"
#include "http_server.h"
#include "icu.h"
#include "legible.h"
#include "list_updates_unit.h"
#include "marks_file.h"
#include "marks_unit.h"
#include "picture_files.h"
#include "player_info.h"
#include "players_unit.h"
#include "preferences.h"
#include "preferences_unit.h"
#include "row_menu.h"
#include "session.h"
#include "steam_unit.h"
#include "table_words.h"
#include "text_widths.h"
#include "translation.h"
#include "window_place.h"
#include "window_thread.h"
#include "words.h"

namespace fs = std::filesystem;
using namespace gui;

namespace {

const std::string TITLE = std::string("Lystrel ") + VERSION;

const char* const LISTING =
    "hostname: Test Server\n"
    "# userid name                uniqueid            connected ping loss state\n"
    "#    412 \"Alpha\"             [U:1:111111111]     05:32       67    0 active\r\n"
    "#      3 \"Bravo \"the\" Long\" STEAM_0:0:21        1:02:11     45    0 active\r\n"
    "#      9 \"Charlie\"           BOT                                     active\n"
    "#     17 \"Delta\"             STEAM_ID_PENDING    00:12       80    0 spawning\n";

const std::string ALPHA_URL = "https://steamcommunity.com/profiles/76561198071376839";

using Cells = std::vector<std::vector<std::string>>;

// Every cell of a list, row by row, as it shows them.
Cells cells_of(const wxListCtrl* list) {
    Cells out;
    for (long r = 0; r < list->GetItemCount(); ++r) {
        out.emplace_back();
        for (int c = 0; c < list->GetColumnCount(); ++c) {
            out.back().push_back(list->GetItemText(r, c).utf8_string());
        }
    }
    return out;
}
using Texts = std::vector<std::string>;

class Window : public testing::Test {
  protected:
    void SetUp() override {
        home = fs::current_path();
        // A test of a table of cases is named "Test/case": one folder all the same.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir = fs::temp_directory_path() / ("lystrel-gui-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
    }

    void TearDown() override {
        end_spawned();
        close();
        fs::current_path(home);
        fs::remove_all(dir);
    }

    // The program's session in the test's folder and its window, as the program starts them.
    void open() {
        before_session();
        session = std::make_unique<Session>(std::filesystem::path(), on_window_thread);
        frame = new frameMain(*session);
        frame->Show();
        window = std::make_unique<frameMainProbe>(frame);
        ASSERT_TRUE(pump_until([&] { return frame->IsShownOnScreen(); }));
        // The lists, read on a thread of their own once the window shows.
        ASSERT_TRUE(pump_until([&] { return window->lists_read(); }));
        xdo({focus(TITLE)});
        ASSERT_TRUE(pump_until([&] { return frame->IsActive(); }));
        watch_menus(frame);
        retry.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (menu_open && retries-- > 0) {
                xdo_async({"key --delay 80 " + menu_keys});
            } else {
                retry.Stop();
            }
        });
    }

    // A list file, "Made-up list", of these players (JSON objects, comma-separated).
    void made_up_list(const std::string& players) const {
        fs::create_directories(dir / "lystrel-lists");
        std::ofstream(dir / "lystrel-lists" / "made-up.json")
            << R"({"file_info": {"title": "Made-up list"}, "players": [)" << players << "]}";
    }

    // Follows a console.log of the test's own (open() first); append_log writes what the game
    // writes next.
    void follow_log() {
        std::ofstream(log) << "\n";
        ConsoleUnit& console = session->units().console;
        console.choose_log(log);
        ASSERT_TRUE(pump_until([&] { return console.reading_log(); }));
    }
    void append_log(const std::string& text) const {
        std::ofstream(log, std::ios::app | std::ios::binary) << text;
    }

    // What the program does before its session, for a test that does it too.
    virtual void before_session() {}

    // Keys for a window's menus are pressed once one is open. A pop-up that did not get the
    // keyboard grab misses them; they are pressed again while it stays open.
    void watch_menus(wxWindow* w) {
        // Only the pop-up menu itself counts: a submenu that opens or closes has a parent.
        auto popup = [](const wxMenuEvent& e) { return e.GetMenu() && !e.GetMenu()->GetParent(); };
        w->Bind(wxEVT_MENU_OPEN, [this, popup](wxMenuEvent& e) {
            e.Skip();
            if (!popup(e)) {
                return;
            }
            ++menus_opened;
            menu_open = true;
            last_menu = menu_entries(*e.GetMenu());
            if (!menu_keys.empty()) {
                xdo_async({"sleep 0.2 key --delay 80 " + menu_keys});
                retries = 3;
                retry.Start(1500);
            }
        });
        w->Bind(wxEVT_MENU_CLOSE, [this, popup](wxMenuEvent& e) {
            e.Skip();
            if (popup(e)) {
                menu_open = false;
                retry.Stop();
            }
        });
    }

    listMain* list() const { return window->list(); }

    // The labels of the last menu's items, or of one of its submenus.
    // The entries of the last menu's submenu of that label (none when it has none).
    const MenuEntries& submenu_of(const std::string& label) const {
        static const MenuEntries none;
        for (const MenuEntry& e : last_menu) {
            if (e.label == label) {
                return e.submenu;
            }
        }
        return none;
    }
    Texts menu_labels(const std::string& submenu = "") const {
        const MenuEntries* items = &last_menu;
        for (const MenuEntry& e : last_menu) {
            if (!submenu.empty() && e.label == submenu) {
                items = &e.submenu;
            }
        }
        Texts out;
        for (const MenuEntry& e : *items) {
            out.push_back(e.label);
        }
        return out;
    }
    bool offers(const std::string& label) const {
        const Texts labels = menu_labels();
        return std::find(labels.begin(), labels.end(), label) != labels.end();
    }
    // The row menu's first line of why, which says why a name is marked; else empty.
    std::string mark_line() const {
        const Texts lines = menu_lines();
        return !lines.empty() && lines[0].rfind("Name: ", 0) == 0 ? lines[0] : "";
    }
    // The lines of the row menu's last submenus: why the row stands out, then what else is
    // known of the player. Each is an item of its own, to copy.
    Texts menu_lines() const {
        Texts out;
        for (const MenuEntry& e : last_menu) {
            if (e.label == "&Why this colour" || e.label == "&What Lystrel knows" ||
                e.label == "&About this player") {
                for (const MenuEntry& line : e.submenu) {
                    EXPECT_TRUE(line.enabled) << line.label;
                    out.push_back(line.label);
                }
            }
        }
        return out;
    }

    Texts headers() const {
        Texts out;
        for (int i = 0; i < list()->GetColumnCount(); ++i) {
            wxListItem item;
            item.SetMask(wxLIST_MASK_TEXT);
            list()->GetColumn(i, item);
            out.push_back(item.GetText().utf8_string());
        }
        return out;
    }

    Cells cells() const { return cells_of(list()); }

    // Screen position of a point in a cell (by default its middle): the row from the table's
    // item rectangle, the column from the widths of the columns before it, less the scrolling.
    wxPoint cell_point(long row, long col, double across = 0.5) const {
        wxRect rect;
        EXPECT_TRUE(list()->GetItemRect(row, rect));
        int x = -list()->CalcUnscrolledPosition(wxPoint(0, 0)).x;
        for (long c = 0; c < col; ++c) {
            x += list()->GetColumnWidth(c);
        }
        x += static_cast<int>(list()->GetColumnWidth(col) * across);
        return list()->ClientToScreen(wxPoint(x, rect.y + rect.height / 2));
    }

    // Screen position of the middle of a column's header (the table not scrolled).
    wxPoint header_point(long col) const {
        int x = 0;
        for (long c = 0; c < col; ++c) {
            x += list()->GetColumnWidth(c);
        }
        x += list()->GetColumnWidth(col) / 2;
        const int header_height = window->rows()->GetPosition().y;
        return list()->ClientToScreen(wxPoint(x, header_height / 2));
    }

    static wxPoint middle(const wxWindow* w) {
        const wxRect r = w->GetScreenRect();
        return r.GetPosition() + wxPoint(r.width / 2, r.height / 2);
    }
    static wxPoint inside(const wxWindow* w) {
        return w->GetScreenRect().GetPosition() + wxPoint(10, w->GetSize().y / 2);
    }

    void click(const wxPoint& p, int button = 1) {
        xdo({at(p) + " click " + std::to_string(button)});
    }
    void double_click(const wxPoint& p) { xdo({at(p) + " click --repeat 2 --delay 80 1"}); }
    void key(const std::string& keys) { xdo({focus(TITLE) + " key --delay 60 " + keys}); }
    void press_load() { click(inside(window->load_button())); }

    // Loads the listing through the clipboard and the Load button.
    void load(const std::string& text) {
        put_clipboard(text);
        press_load();
    }

    // The background a person sees in a row: right in its last cell, where no text is.
    wxColour row_colour(long row) {
        const wxRect window = frame->GetScreenRect();
        const wxImage shot = grab(window);
        const wxPoint p = cell_point(row, list()->GetColumnCount() - 1, 0.9) - window.GetPosition();
        return wxColour(shot.GetRed(p.x, p.y), shot.GetGreen(p.x, p.y), shot.GetBlue(p.x, p.y));
    }

    // Closes the window, and ends the session as the program does once its windows are gone.
    void close() {
        if (frame) {
            frame->Destroy();
            pump_idle();
            frame = nullptr;
        }
        session.reset();
    }

    // Closes the window and opens it again, as a new start of the program in the same folder.
    void restart() {
        close();
        open();
    }

    // The notice as drawn holds all its text: nothing of it runs into its top or bottom edge
    // (a line pushed out of view would), and no band of the window's own background crosses it
    // where it grew.
    void expect_whole_notice() {
        pump_until([] { return false; }, 300);
        const wxRect r = window->notice_bar()->GetScreenRect();
        const wxImage shot = grab(r);
        const auto at = [&shot](int x, int y) {
            return wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y));
        };
        const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        for (int y = 2; y < r.height - 2; ++y) {
            int same = 0;
            for (int x = 0; x < r.width; ++x) {
                same += at(x, y) == face;
            }
            EXPECT_LT(same, r.width / 2)
                << "row " << y << " of the notice is the window's background";
        }
        // Left of the buttons, the bar's first and last rows are of one colour: no glyph there.
        for (const int y : {1, 2, r.height - 3, r.height - 2}) {
            for (int x = 0; x < r.width / 2; ++x) {
                ASSERT_EQ(at(x, y), at(0, y)) << "text at the notice's edge, row " << y;
            }
        }
    }

    // Closes the notice with Esc, as a person would.
    void press_clear_notice() {
        key("Escape");
        EXPECT_TRUE(pump_until([&] { return !window->notice_bar()->IsShown(); }));
    }

    // A plain click on the how-to text, which does nothing, so that no earlier press is still
    // held by a window when a menu opens.
    void settle() { click(window->tip()->GetScreenRect().GetPosition() + wxPoint(5, 5)); }

    // Right-clicks at `p` and, once the menu is open, presses `keys`; returns when the menu
    // has closed again.
    void menu_at(const wxPoint& p, const std::string& keys) {
        settle();
        const int before = menus_opened;
        menu_keys = keys;
        const pid_t input = xdo_async({at(p) + " click 3"});
        EXPECT_TRUE(pump_until([&] { return menus_opened > before && !menu_open; }, 10000))
            << "no menu opened and closed for " << keys;
        wait_exit(input);
        menu_keys.clear();
        retry.Stop();
        pump_idle();
    }

    fs::path home;
    fs::path dir;
    fs::path log = "console.log";  // in `dir`, once a test follows it
    std::unique_ptr<Session> session;
    frameMain* frame = nullptr;
    std::unique_ptr<frameMainProbe> window;
    MenuEntries last_menu;  // what the last pop-up menu held
    int menus_opened = 0;
    std::string menu_keys;  // pressed when the next menu opens
    bool menu_open = false;
    int retries = 0;
    wxTimer retry;
};

TEST_F(Window, FirstStartShowsDefaultColumnsAndWritesTheSettings) {
    open();
    EXPECT_EQ(frame->GetTitle(), TITLE);
    EXPECT_EQ(headers(), (Texts{"UserID", "Name", "Steam64", "Profile"}));
    EXPECT_EQ(list()->GetItemCount(), 0);
    EXPECT_EQ(read_file("lystrel.json"), DEFAULT_TEXT);
    EXPECT_TRUE(window->icon().IsOk());
    EXPECT_EQ(window->icon().GetWidth(), 256);
    EXPECT_GE(frame->GetSize().x, 640);
    EXPECT_GE(frame->GetSize().y, 480);
}

TEST_F(Window, LoadReplacesRowsAndClearKeepsColumns) {
    open();
    load(LISTING);
    const Cells expected{{"3", "Bravo \"the\" Long", "76561197960265770", "[Link]"},
                         {"17", "Delta", "0", "[Link]"},
                         {"412", "Alpha", "76561198071376839", "[Link]"}};
    EXPECT_EQ(cells(), expected);
    ASSERT_EQ(list()->row_count(), 3u);
    EXPECT_EQ(list()->real_data(2, 3), ALPHA_URL);
    EXPECT_EQ(list()->real_data(1, 3), std::nullopt);

    // Every column fits its header and its widest cell.
    for (int c = 0; c < list()->GetColumnCount(); ++c) {
        int widest = list()->GetTextExtent(wxString::FromUTF8(headers()[c])).x;
        for (const auto& row : expected) {
            widest = std::max(widest, list()->GetTextExtent(wxString::FromUTF8(row[c])).x);
        }
        EXPECT_GE(list()->GetColumnWidth(c), widest) << headers()[c];
    }

    // Text without player lines leaves the table as it was, by button and by Ctrl+V; the
    // notice says the Load ran.
    const std::string no_lines = "The clipboard held no player lines";
    load("status\nno players here\n# userid name uniqueid\n");
    EXPECT_EQ(cells(), expected);
    ASSERT_EQ(window->notice().size(), 1u);
    EXPECT_EQ(window->notice()[0].rfind(no_lines, 0), 0u) << window->notice()[0];
    press_clear_notice();
    put_clipboard("");
    key("ctrl+v");
    EXPECT_EQ(cells(), expected);
    ASSERT_EQ(window->notice().size(), 1u);
    EXPECT_EQ(window->notice()[0].rfind(no_lines, 0), 0u) << window->notice()[0];

    // Ctrl+V replaces the table, it never appends.
    put_clipboard("# 5 \"Echo\" [U:1:5] 00:01\n");
    key("ctrl+v");
    EXPECT_EQ(cells(), (Cells{{"5", "Echo", "76561197960265733", "[Link]"}}));

    click(inside(window->clear_button()));
    EXPECT_EQ(list()->GetItemCount(), 0);
    EXPECT_EQ(list()->row_count(), 0u);
    EXPECT_EQ(headers(), (Texts{"UserID", "Name", "Steam64", "Profile"}));
}

TEST_F(Window, HugePasteLoads) {
    open();
    std::string text;
    text.reserve(10 << 20);
    const std::string noise(99, 'x');
    for (int i = 0; text.size() < (10u << 20); ++i) {
        if (i % 1000 == 0 && i / 1000 < 100) {
            text += "#  " + std::to_string(i / 1000 + 1) + " \"Player " + std::to_string(i) +
                    "\" [U:1:" + std::to_string(i) + "] 00:01 50 0 active\n";
        } else {
            text += noise + "\n";
        }
    }
    load(text);
    EXPECT_TRUE(pump_until([&] { return list()->GetItemCount() == 100; }, 20000));
    EXPECT_EQ(list()->GetItemText(99, 0), "100");
}

// A raid of bots that all copied one name: the window takes it, marks every row, and its row
// menu opens; the marks take memory in proportion to the players, not to their pairs.
TEST_F(Window, TwentyThousandPlayersOfOneName) {
    open();
    std::string text;
    for (int i = 1; i <= 20000; ++i) {
        text += "#  " + std::to_string(i) + " \"Scout\" [U:1:" + std::to_string(100000 + i) +
                "] 00:01 50 0 active\n";
    }
    put_clipboard(text);
    key("ctrl+v");
    ASSERT_TRUE(pump_until([&] { return list()->GetItemCount() == 20000; }, 20000));
    menu_at(cell_point(0, 1), "Escape");
    EXPECT_EQ(menus_opened, 1);
    EXPECT_EQ(mark_line(), "Name: same name as #2, #3, #4 and 19,996 more");
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss, 1024 * 1024) << "peak memory in KiB";
}

TEST_F(Window, IllFormedBytesSpoilOnlyTheirOwnCharacters) {
    open();
    // A Cyrillic name cut inside its last character by the game's byte limit, and a name in
    // Latin-1: neither is UTF-8, and both still load.
    put_clipboard(
        "#  2 \"\xD0\x90\xD0\xBB\xD0\xB5\xD0\xBA\xD1\x81\xD0\" [U:1:2] 00:02 50 0 active\n"
        "#  4 \"Ren\xE9\" [U:1:4] 00:04 50 0 active\n"
        "#  1 \"Plain\" [U:1:1] 00:01 50 0 active\n"
        "#  3 \"\xCE\xA3niper \xE2\x98\x82\" [U:1:3] 00:03 50 0 active\n");
    key("ctrl+v");
    ASSERT_EQ(list()->GetItemCount(), 4);
    Texts names;
    for (long r = 0; r < 4; ++r) {
        names.push_back(list()->GetItemText(r, 1).utf8_string());
    }
    EXPECT_EQ(names, (Texts{"Plain", "\xD0\x90\xD0\xBB\xD0\xB5\xD0\xBA\xD1\x81\xEF\xBF\xBD",
                            "\xCE\xA3niper \xE2\x98\x82", "Ren\xEF\xBF\xBD"}));
}

TEST_F(Window, RowMenuCopiesCellsAndTheKickCommand) {
    open();
    load(LISTING);
    list()->Select(0);

    // Right-click on a name: "&Copy" copies the name.
    menu_at(cell_point(2, 1), "c");
    EXPECT_EQ(menus_opened, 1);
    EXPECT_EQ(menu_labels().at(0), "&Copy");
    EXPECT_TRUE(list()->IsSelected(2));
    EXPECT_EQ(read_clipboard(), "Alpha");

    // On a profile cell: "&Copy URL" copies the full URL, not what the cell shows.
    menu_at(cell_point(2, 3), "c");
    EXPECT_EQ(menu_labels().at(0), "&Copy URL");
    EXPECT_EQ(read_clipboard(), ALPHA_URL);

    // The vote-kick command, from any column of the row.
    menu_at(cell_point(0, 2), "k");
    EXPECT_EQ(read_clipboard(), "callvote kick 3");
    EXPECT_TRUE(list()->IsSelected(0));

    // A link cell without a URL copies nothing.
    put_clipboard("unchanged");
    menu_at(cell_point(1, 3), "c");
    EXPECT_EQ(read_clipboard(), "unchanged");
    EXPECT_EQ(menus_opened, 4);

    // Below the last row and right of the last column there is no cell and no menu.
    const wxPoint last = cell_point(2, 3);
    wxRect rect;
    list()->GetSubItemRect(2, 3, rect);
    click(last + wxPoint(0, 3 * rect.height), 3);
    click(last + wxPoint(rect.width, 0), 3);
    EXPECT_EQ(menus_opened, 4);
    EXPECT_TRUE(list()->IsSelected(1));
}

// Copy player's report for admins, through the row menu to the X clipboard: the server and the
// listing's time, the three IDs and the profile, why the row is marked, and the chat heard from
// the game's console.
TEST_F(Window, RowMenuCopiesTheReportForAdmins) {
    open();
    follow_log();
    ConsoleUnit& console = session->units().console;
    const auto append = [this](const std::string& text) { append_log(text); };
    append(
        "hostname: Made-up Server\nudp/ip  : 203.0.113.5:27015\n"
        "map     : pl_upward at: 0 x, 0 y, 0 z\n"
        "# userid name                uniqueid            connected ping loss state\n"
        "#    412 \"Scout Main\"  [U:1:1001]  05:32  67  0 active\n");
    ASSERT_TRUE(pump_until([&] { return list()->GetItemCount() == 1; }));
    append("Scout Main :  join my discord for free hats\n");
    ASSERT_TRUE(pump_until([&] { return !session->row_facts(0).chat.empty(); }));
    session->units().marks.set_mark(session->on_screen()->players[0], "cheater", true,
                                    session->on_screen()->time);

    put_clipboard("unchanged");
    menu_at(cell_point(0, 1), "p a");
    const std::string report = read_clipboard();
    for (const std::string& part :
         {std::string("Server: Made-up Server\nAddress: 203.0.113.5:27015\nMap: pl_upward\n"
                      "Status listing written by the game at "),
          std::string("Player: Scout Main\nSteam2: STEAM_1:1:500\nSteam3: [U:1:1001]\n"
                      "Steam64: 76561197960266729\n"
                      "Profile: https://steamcommunity.com/profiles/76561197960266729\n"
                      "Why Lystrel marks this player:\n  Your marks: cheater\n"
                      "Said in this game:\n  ["),
          std::string("UTC] join my discord for free hats\n")}) {
        EXPECT_NE(report.find(part), std::string::npos) << part << "\nnot in\n" << report;
    }
    console.set_follow(false);
}

// A desktop's notification server on a session bus of the test's own, which writes down each
// notification it is given and clicks the latest when asked.
class Alerts : public Window {
  protected:
    void before_session() override {
        const fs::path conf = dir / "bus.conf";
        const fs::path socket = dir / "bus";
        std::ofstream(conf)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
               "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:path="
            << socket.string()
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy></busconfig>\n";
        spawn("exec dbus-daemon --nofork --config-file='" + conf.string() + "'");
        ASSERT_TRUE(pump_until([&] { return fs::exists(socket); }));
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket.string()).c_str(), 1);
        spawn("exec /usr/bin/python3 '" LYSTREL_NOTIFICATION_DAEMON "' '" + shown.string() + "' " +
              capabilities);
        ASSERT_TRUE(pump_until([&] { return fs::exists(shown.string() + ".ready"); }, 20000));
    }

    void TearDown() override {
        // GIO ends a process whose session bus goes, as the test's bus does now.
        std::signal(SIGTERM, SIG_IGN);
        Window::TearDown();
    }

    // The notifications the server was given, in order.
    std::vector<nlohmann::json> notifications() const {
        std::vector<nlohmann::json> all;
        std::ifstream in(shown);
        for (std::string line; std::getline(in, line);) {
            all.push_back(nlohmann::json::parse(line));
        }
        return all;
    }

    const fs::path shown = dir / "notifications";
    // What the server says it can do.
    std::string capabilities = "actions,body,body-markup";
};

// A listed cheater who arrives through the console makes one notification, which names them; the
// next block of the same players makes none. A click on it brings the window up with the player
// selected. A name is text to the server, never markup.
TEST_F(Alerts, AListedCheaterThroughTheConsoleMakesOneNotification) {
    made_up_list(R"({"steamid": "[U:1:1001]", "attributes": ["cheater"]},
               {"steamid": "[U:1:1003]", "attributes": ["bot"]},
               {"steamid": "[U:1:1005]", "attributes": ["cheater"]})");
    open();
    follow_log();
    ConsoleUnit& console = session->units().console;
    const auto append = [this](const std::string& text) { append_log(text); };
    const std::string block =
        "hostname: Made-up Server\n"
        "# userid name                uniqueid            connected ping loss state\n"
        "#    412 \"Zorblax Cheater\"  [U:1:1001]  05:32  67  0 active\n"
        "#    413 \"Plain\"  [U:1:1002]  05:32  67  0 active\n"
        "#    414 \"<a href='x'>Hats</a> & co\"  [U:1:1003]  05:32  67  0 active\n";
    append(block);
    ASSERT_TRUE(pump_until([&] { return notifications().size() == 1; }, 10000));
    const nlohmann::json first = notifications()[0];
    EXPECT_EQ(first["summary"], "2 players to look at have joined");
    EXPECT_EQ(first["body"],
              "Zorblax Cheater: cheater, Made-up list\n"
              "&lt;a href='x'&gt;Hats&lt;/a&gt; &amp; co: bot, Made-up list");
    EXPECT_EQ(first["actions"], nlohmann::json::array({"1", "Show"}));

    // The next block, once its answers are in (the alert would have been made then).
    const auto settled = [&](const std::shared_ptr<const OnScreen>& before) {
        return session->on_screen() != before && session->units().history.answered() &&
               session->units().steam.settled();
    };
    const auto before = session->on_screen();
    append(block);
    ASSERT_TRUE(pump_until([&] { return settled(before); }));
    pump_idle(300);
    EXPECT_EQ(notifications().size(), 1u);
    EXPECT_EQ(session->units().alerts.latest()->serial, 1u);

    // Clicked: the main window comes up, Zorblax selected, the table focused.
    for (long row = 0; row < list()->GetItemCount(); ++row) {
        list()->SetItemState(row, 0, wxLIST_STATE_SELECTED);
    }
    framePlayers* players = window->open_players();
    ASSERT_TRUE(pump_until([&] { return players->IsShownOnScreen(); }));
    std::ofstream(dir / "click") << "1";
    ASSERT_TRUE(pump_until([&] { return list()->GetFirstSelected() >= 0; }));
    EXPECT_EQ(list()->GetItemText(list()->GetFirstSelected(), 1), "Zorblax Cheater");
    EXPECT_EQ(list()->GetSelectedItemCount(), 1);

    // Turned off in the Players window's Game menu: a cheater who comes next is not told.
    wxMenuBar* bar = players->GetMenuBar();
    const int id = bar->FindMenuItem("Game", "Desktop notifications");
    ASSERT_NE(id, wxNOT_FOUND);
    wxCommandEvent chosen(wxEVT_MENU, id);
    chosen.SetInt(0);
    players->ProcessWindowEvent(chosen);
    EXPECT_EQ(Preferences("lystrel-preferences.json").notifications(), false);
    const auto second = session->on_screen();
    append(
        "hostname: Made-up Server\n"
        "# userid name                uniqueid            connected ping loss state\n"
        "#    415 \"Late Cheater\"  [U:1:1005]  00:32  67  0 active\n");
    ASSERT_TRUE(pump_until([&] { return settled(second); }));
    pump_idle(300);
    EXPECT_EQ(notifications().size(), 1u);
    EXPECT_EQ(session->units().alerts.latest()->serial, 1u);
    console.set_follow(false);
}

// Five fresh accounts, never met, that joined within a minute: the notice's first words say it is
// a bot wave, and names them.
TEST_F(Window, TheNoticeTellsABotWave) {
    open();
    // Accounts made this month, by the estimate of their numbers: the Load is now.
    std::uint32_t fresh = month_starts().back().first;
    while (month_made(fresh) < month_of(std::time(nullptr))) {
        fresh += 1000000;
    }
    std::string text = "hostname: Made-up Server\n";
    for (int i = 0; i < 5; ++i) {
        text += "#  " + std::to_string(300 + i) + " \"Wave " + std::to_string(i) +
                "\" [U:1:" + std::to_string(fresh + 1000 * i) + "] 02:1" + std::to_string(i) +
                " 60 0 active\n";
    }
    text += "#  400 \"Regular\" [U:1:1001] 40:00 60 0 active\n";
    load(text);
    ASSERT_TRUE(pump_until([&] {
        const Texts shown = window->notice_shown();
        return !shown.empty() && shown[0].rfind("Bot wave: #300 Wave 0; #301 Wave 1", 0) == 0;
    }));
    const std::string shown = window->notice_shown()[0];
    EXPECT_NE(shown.find("(5 new accounts, made about "), std::string::npos) << shown;
    if (const char* shots = std::getenv("LYSTREL_SCREENSHOTS")) {
        fs::create_directories(shots);
        grab(frame->GetScreenRect()).SaveFile(std::string(shots) + "/bot-wave.png");
    }
}

// A server that reads no markup is given the names as they are.
TEST_F(Alerts, AServerThatReadsNoMarkupIsGivenTheNamesAsTheyAre) {
    capabilities = "actions,body";
    made_up_list(R"({"steamid": "[U:1:1003]", "attributes": ["bot"]})");
    open();
    ASSERT_TRUE(session->units().alerts.set_on(true));
    load("#    414 \"<b>Hats</b> & co\"  [U:1:1003]  05:32  67  0 active\n");
    ASSERT_TRUE(pump_until([&] { return notifications().size() == 1; }, 10000));
    EXPECT_EQ(notifications()[0]["body"], "<b>Hats</b> & co: bot, Made-up list");
}

// Without a notification service (the tests' bus is none), alerts fail nothing and show nothing
// else: the notice says what there is to say, once.
TEST_F(Window, AlertsWithoutANotificationServiceFailNothing) {
    made_up_list(R"({"steamid": "[U:1:1001]", "attributes": ["cheater"]})");
    open();
    ASSERT_TRUE(session->units().alerts.set_on(true));
    load("#    412 \"Zorblax Cheater\"  [U:1:1001]  05:32  67  0 active\n");
    ASSERT_TRUE(pump_until([&] { return session->units().alerts.latest() != nullptr; }));
    pump_idle(300);
    EXPECT_EQ(wxTopLevelWindows.GetCount(), 1u);
    EXPECT_EQ(
        session->notice().lines(),
        std::vector<std::string>{"On your lists: #412 Zorblax Cheater (cheater, Made-up list)"});
    EXPECT_TRUE(frame->IsShown());
}

// The chat warning from the row menu, alone or after the vote to kick: a say line that names
// the player, whose name, quotes and semicolons and all, stays within the line's quotes.
TEST_F(Window, RowMenuCopiesAChatWarningThatStaysWithinItsQuotes) {
    open();
    ASSERT_TRUE(session->units().preferences.change(
        [](Preferences& p) { return p.set_chat_warnings({"Watch {name} (#{userid})"}, false); }));
    load(
        "#  412 \"Alpha\"             [U:1:111111111] 05:32 67 0 active\n"
        "#    5 \"x\"; quit; say \"\"   [U:1:5]         00:12 80 0 active\n");
    ASSERT_TRUE(pump_until([&] { return list()->GetItemCount() == 2; }));
    const auto row_of = [&](const std::string& name) {
        for (long r = 0; r < list()->GetItemCount(); ++r) {
            if (list()->GetItemText(r, 1).utf8_string() == name) {
                return r;
            }
        }
        ADD_FAILURE() << name << " not shown";
        return 0L;
    };
    const long alpha = row_of("Alpha");
    const long hostile = row_of("x\"; quit; say \"");

    menu_at(cell_point(alpha, 2), "h");
    EXPECT_EQ(read_clipboard(), "say \"Watch Alpha (#412)\"");
    menu_at(cell_point(hostile, 1), "h");
    EXPECT_EQ(read_clipboard(), "say \"Watch x', quit, say ' (#5)\"");
    menu_at(cell_point(hostile, 1), "r w");
    EXPECT_EQ(read_clipboard(), "callvote kick \"5 cheating\"; say \"Watch x', quit, say ' (#5)\"");
    EXPECT_EQ(menu_labels("Vote-kick with &reason").back(), "Kick and &warn");

    // To the team, as the user chose.
    ASSERT_TRUE(session->units().preferences.change(
        [](Preferences& p) { return p.set_chat_warnings({"{name} cheats"}, true); }));
    menu_at(cell_point(alpha, 1), "h");
    EXPECT_EQ(read_clipboard(), "say_team \"Alpha cheats\"");
}

// Keep on top, from the Players window's Game menu, keeps the main window above the others,
// and again at the next start.
TEST_F(Window, KeepOnTopKeepsTheMainWindowAboveTheOthers) {
    open();
    EXPECT_FALSE(frame->GetWindowStyleFlag() & wxSTAY_ON_TOP);
    const auto choose = [&](bool on) {
        framePlayers* players = window->open_players();
        wxMenuBar* bar = players->GetMenuBar();
        const int id = bar->FindMenuItem("Game", "Keep on top");
        ASSERT_NE(id, wxNOT_FOUND);
        ASSERT_TRUE(bar->FindItem(id)->IsCheckable());
        wxCommandEvent chosen(wxEVT_MENU, id);
        chosen.SetInt(on ? 1 : 0);
        players->ProcessWindowEvent(chosen);
    };
    choose(true);
    EXPECT_TRUE(frame->GetWindowStyleFlag() & wxSTAY_ON_TOP);
    EXPECT_TRUE(Preferences("lystrel-preferences.json").keep_on_top());
    restart();
    EXPECT_TRUE(frame->GetWindowStyleFlag() & wxSTAY_ON_TOP);
    choose(false);
    EXPECT_FALSE(frame->GetWindowStyleFlag() & wxSTAY_ON_TOP);
    restart();
    EXPECT_FALSE(frame->GetWindowStyleFlag() & wxSTAY_ON_TOP);
}

class Browser : public Window {
  protected:
    void SetUp() override {
        Window::SetUp();
        // A stand-in browser launcher that records its arguments, one per line, and then, as a
        // careless launcher would, hands them to a shell unquoted.
        const fs::path bin = dir / "bin";
        fs::create_directories(bin);
        args = dir / "browser-args";
        launches = dir / "browser-launches";
        std::ofstream(bin / "xdg-open")
            << "#!/bin/sh\necho launched >> '" << launches.string()
            << "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << args.string()
            << ".tmp'\nsh -c \"true $*\" 2>/dev/null\nmv '" << args.string() << ".tmp' '"
            << args.string() << "'\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        old_path = std::getenv("PATH");
        setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", old_path.c_str(), 1);
        Window::TearDown();
    }

    // The arguments the browser got, once it has been started.
    std::string browser_args() {
        if (!pump_until([&] { return fs::exists(args); })) {
            return "(not started)";
        }
        const std::string got = read_file(args);
        fs::remove(args);
        return got;
    }

    // How many times the browser was started.
    std::size_t launched() const {
        const std::string log = read_file(launches);
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n'));
    }

    fs::path args;
    fs::path launches;
    std::string old_path;
};

TEST_F(Browser, DoubleClickOpensLinksAsOneArgument) {
    std::ofstream("lystrel.json") << R"({"columns": {"steam64": true, "profile": true, "custom": [
        {"name": "Search", "format": "https://example.com/?q=${name}"}]}})";
    open();
    load(
        "# 1 \"a b; touch pwned; $(touch pwned2) `touch pwned3` \" [U:1:111111111] 00:01\n"
        "# 2 \"Bob\" [U:1:5] 00:02\n"
        "# 3 \"a\" b<\xC3\xA9\" [U:1:6] 00:03\n");
    list()->Select(1);

    // A non-link cell only selects its row: the link's launch that follows is the first.
    double_click(cell_point(0, 1));
    EXPECT_TRUE(list()->IsSelected(0));

    double_click(cell_point(1, 3));
    EXPECT_EQ(browser_args(), "https://steamcommunity.com/profiles/76561197960265733\n");
    EXPECT_EQ(launched(), 1u);
    EXPECT_TRUE(list()->IsSelected(1));

    // What a player's name brings into a link is percent-encoded: one argument, and nothing run
    // even by a launcher that passes it through a shell.
    double_click(cell_point(0, 4));
    EXPECT_EQ(browser_args(),
              "https://example.com/?q=a%20b;%20touch%20pwned;%20$(touch%20pwned2)%20%60touch%20"
              "pwned3%60%20\n");
    for (const char* f : {"pwned", "pwned2", "pwned3"}) {
        EXPECT_FALSE(fs::exists(f)) << f;
    }
    double_click(cell_point(2, 4));
    EXPECT_EQ(browser_args(), "https://example.com/?q=a%22%20b%3C%C3%A9\n");

    // Copy URL still copies the text as the table has it.
    menu_at(cell_point(2, 4), "c");
    EXPECT_EQ(read_clipboard(), "https://example.com/?q=a\" b<\xC3\xA9");
}

// With no browser to start, a link's double-click says so, with the link and a Copy URL
// button that copies it; the toolkit's own error is not shown.
TEST_F(Window, WithNoBrowserTheLinkCanBeCopied) {
    for (const char* launcher : {"xdg-open"}) {
        if (!run(std::string("command -v ") + launcher).empty()) {
            GTEST_SKIP() << launcher << " is there: a browser can be started here";
        }
    }
    const char* browser = std::getenv("BROWSER");
    const std::string browser_was = browser ? browser : "";
    unsetenv("BROWSER");
    open();
    load(LISTING);
    put_clipboard("before");
    Script script;
    script
        .then([] { return shown_window("Open link") != nullptr; },
              [] { xdo_async({focus("Open link") + " key Return"}); })
        .then([] { return shown_window("Open link") == nullptr; }, [] {});
    script.start();
    double_click(cell_point(2, 3));
    EXPECT_TRUE(script.finish());
    EXPECT_TRUE(pump_until([] { return read_clipboard() == ALPHA_URL; })) << read_clipboard();
    if (browser) {
        setenv("BROWSER", browser_was.c_str(), 1);
    }
}

TEST_F(Window, RowMenuKicksWithAReasonAndCopiesThePlayer) {
    open();
    load(LISTING);
    // Alpha, user id 412, is the last row; the default columns hide Steam2 and Steam3.
    const std::vector<std::pair<std::string, std::string>> reasons{
        {"c", "callvote kick \"412 cheating\""},
        {"i", "callvote kick \"412 idle\""},
        {"s", "callvote kick \"412 scamming\""},
        {"o", "callvote kick \"412 other\""}};
    for (const auto& [key, command] : reasons) {
        put_clipboard("unchanged");
        menu_at(cell_point(2, 0), "r " + key);
        EXPECT_EQ(read_clipboard(), command);
    }
    const std::vector<std::pair<std::string, std::string>> values{
        {"n", "Alpha"},
        {"6", "76561198071376839"},
        {"2", "STEAM_1:1:55555555"},
        {"3", "[U:1:111111111]"},
        {"f", "111111111"},
        {"u", ALPHA_URL},
        {"r", "Alpha\t[U:1:111111111]\tSTEAM_1:1:55555555\t76561198071376839\t" + ALPHA_URL}};
    for (const auto& [key, value] : values) {
        put_clipboard("unchanged");
        menu_at(cell_point(2, 1), "p " + key);
        EXPECT_EQ(read_clipboard(), value) << key;
    }
    // No profile, no "Profile URL".
    menu_at(cell_point(1, 1), "Escape");
    EXPECT_EQ(menu_labels("Copy &player"),
              (Texts{"&Name", "Steam&64", "Steam&2", "Steam&3", "&Friend code", "&Report line",
                     "Copy report for &admins"}));
    EXPECT_EQ(mark_line(), "");
}

// The listing of the marked-rows screenshots: a name with a zero-width space, and a real
// player's name copied with a zero-width joiner added.
const char* const STEALERS =
    "#  412 \"Alpha\"                 [U:1:111111111] 05:32 67 0 active\n"
    "#    3 \"Bravo\xE2\x80\x8B\"      [U:1:21]        1:02:11 45 0 active\n"
    "#   17 \"Al\xE2\x80\x8Dpha\"       [U:1:5]         00:12 80 0 active\n"
    "#   20 \"Charlie \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x92\xBB\" [U:1:77] 09:12 50 0 "
    "active\n"
    "#   25 \"Delta\"                 [U:1:78]        10:00 40 0 active\n";

TEST_F(Window, MarksHiddenCharactersAndNameStealers) {
    std::ofstream("lystrel.json") << R"({"columns": {"steam64": false, "steam3": true,
        "connected": true, "profile": true}})";
    open();
    load(STEALERS);
    ASSERT_EQ(list()->GetItemCount(), 5);

    // Rows in user-id order: 3 Bravo, 17 Alpha (copy), 20 Charlie, 25 Delta, 412 Alpha.
    EXPECT_EQ(list()->GetItemText(0, 1).utf8_string(), "Bravo\xE2\x80\x8B");
    EXPECT_EQ(list()->GetItemText(1, 1).utf8_string(), "Al\xE2\x80\x8Dpha");
    const wxColour plain = list()->GetItemBackgroundColour(2);
    for (const long row : {0, 1, 4}) {
        EXPECT_NE(list()->GetItemBackgroundColour(row), plain) << row;
    }
    EXPECT_EQ(list()->GetItemBackgroundColour(3), plain);

    const char* shots = std::getenv("LYSTREL_SCREENSHOTS");
    const char* theme = std::getenv("GTK_THEME");
    const std::string suffix = theme ? "-dark" : "";
    // The copy's menu, with the line that names the other user id; captured while it is open.
    menu_keys = "Escape";
    if (shots) {
        const std::string out = std::string(shots) + "/marked-rows" + suffix + ".png";
        menu_keys.clear();
        // The window and room for the menu beside it.
        const wxRect r = frame->GetScreenRect();
        const std::string crop = std::to_string(r.width + 200) + "x" +
                                 std::to_string(r.height + 100) + "+" + std::to_string(r.x) + "+" +
                                 std::to_string(r.y);
        frame->Bind(wxEVT_MENU_OPEN, [out, crop, taken = false](wxMenuEvent& e) mutable {
            if (!taken) {
                taken = true;
                spawn("sleep 0.5; import -window root -crop " + crop + " '" + out +
                      "'; xdotool key Escape");
            }
            e.Skip();
        });
    }
    settle();
    const int before = menus_opened;
    const pid_t input = xdo_async({at(cell_point(1, 1)) + " click 3"});
    EXPECT_TRUE(pump_until([&] { return menus_opened > before && !menu_open; }, 15000));
    wait_exit(input);
    EXPECT_EQ(mark_line(), "Name: hidden characters, same name as #412");
    // The copied name is the name, hidden character and all.
    put_clipboard("unchanged");
    menu_at(cell_point(1, 1), "c");
    EXPECT_EQ(read_clipboard(), "Al\xE2\x80\x8Dpha");
    menu_at(cell_point(4, 1), "Escape");
    EXPECT_EQ(mark_line(), "Name: same name as #17");
    menu_at(cell_point(2, 1), "Escape");
    EXPECT_EQ(mark_line(), "");
}

// Relative luminance and contrast ratio, as the web's accessibility guidelines define them.
double luminance(const wxColour& c) {
    auto channel = [](unsigned char v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.Red()) + 0.7152 * channel(c.Green()) + 0.0722 * channel(c.Blue());
}
double contrast(const wxColour& a, const wxColour& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The hue of a colour in degrees, or -1 for a grey.
double hue(const wxColour& c) {
    const double r = c.Red() / 255.0;
    const double g = c.Green() / 255.0;
    const double b = c.Blue() / 255.0;
    const double hi = std::max({r, g, b});
    const double lo = std::min({r, g, b});
    if (hi - lo < 0.02) {
        return -1;
    }
    double h = hi == r   ? (g - b) / (hi - lo)
               : hi == g ? 2 + (b - r) / (hi - lo)
                         : 4 + (r - g) / (hi - lo);
    h *= 60;
    return h < 0 ? h + 360 : h;
}

double hue_apart(double a, double b) {
    const double d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

// Every kind of row at once: names worth a second look (3, 17, 412), a player the user marked
// as a cheater (20), one a list calls suspicious (25), and plain ones (30, 31).
const char* const KINDS =
    "#  412 \"Alpha\"            [U:1:111111111] 05:32 67 0 active\n"
    "#    3 \"Bravo\xE2\x80\x8B\" [U:1:21]        1:02:11 45 0 active\n"
    "#   17 \"Al\xE2\x80\x8Dpha\"  [U:1:5]         00:12 80 0 active\n"
    "#   20 \"Charlie\"          [U:1:77]        09:12 50 0 active\n"
    "#   25 \"Delta\"            [U:1:78]        10:00 40 0 active\n"
    "#   30 \"Echo\"             [U:1:79]        10:01 40 0 active\n"
    "#   31 \"Foxtrot\"          [U:1:80]        10:02 40 0 active\n";

// What a person sees of the rows, in the theme the desktop asks for (CTest's gui.DarkTheme
// runs this with GTK_THEME=Adwaita:dark): a colour for each kind of mark, none of them the
// plain rows' or the selected row's, under text that still reads.
TEST_F(Window, RowsShowWhatKindOfMarkTheyHave) {
    MarksFile("lystrel-players.json")
        .set_attribute(Player(20, "Charlie", "[U:1:77]", ""), CHEATER, true, 1765800000);
    fs::create_directory("lystrel-lists");
    std::ofstream("lystrel-lists/example.json") << R"({"file_info": {"title": "Example list"},
              "players": [{"steamid": "[U:1:78]", "attributes": ["suspicious"]}]})";
    open();
    load(KINDS);
    ASSERT_EQ(list()->GetItemCount(), 7);
    // Rows in user-id order: 3 and 17 (names), 20 (cheater), 25 (suspicious), 30 and 31
    // (plain), 412 (name).
    list()->Select(4);  // Echo
    pump_idle();
    const wxColour name = row_colour(0);
    const wxColour bad = row_colour(2);
    const wxColour suspicious = row_colour(3);
    const wxColour selected = row_colour(4);
    const wxColour plain = row_colour(5);
    EXPECT_EQ(row_colour(1), name);
    EXPECT_EQ(row_colour(6), name);

    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT);
    const struct {
        const char* kind;
        wxColour colour;
        double low, high;  // its band of hues
    } kinds[] = {
        {"bad", bad, -20, 20}, {"suspicious", suspicious, 30, 65}, {"name", name, 260, 320}};
    for (const auto& k : kinds) {
        const std::string shown = k.colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
        const double h = hue(k.colour);
        EXPECT_TRUE(h >= 0 && (hue_apart(h, (k.low + k.high) / 2) <= (k.high - k.low) / 2))
            << k.kind << " " << shown << " hue " << h;
        EXPECT_NE(k.colour, plain) << k.kind;
        EXPECT_GE(hue_apart(h, hue(selected)), 40) << k.kind << " looks selected: " << shown;
        EXPECT_GE(contrast(text, k.colour), 4.5) << k.kind << " " << shown;
    }
    const char* theme = std::getenv("GTK_THEME");
    const bool dark = theme && std::string(theme).find("dark") != std::string::npos;
    EXPECT_EQ(luminance(plain) < 0.3, dark) << plain.GetAsString(wxC2S_HTML_SYNTAX);

    if (const char* shots = std::getenv("LYSTREL_SCREENSHOTS")) {
        const std::string out = std::string(shots) + "/row-kinds" + (dark ? "-dark" : "") + ".png";
        const wxRect r = frame->GetScreenRect();
        run("mkdir -p '" + std::string(shots) + "' && import -window root -crop " +
            std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
            "+" + std::to_string(r.y) + " '" + out + "'");
    }

    // Another column shown: the rows are the same, and so are their colours.
    menu_at(header_point(0), "Down Down Return");  // Steam2
    ASSERT_EQ(list()->GetColumnCount(), 5);
    list()->Select(4, false);
    pump_idle();
    EXPECT_EQ(row_colour(0), name);
    EXPECT_EQ(row_colour(2), bad);
    EXPECT_EQ(row_colour(3), suspicious);
}

// Marking with the keyboard alone: the mark is in the file at once, in the format, with the
// name and the time; at the next start the same listing shows it.
TEST_F(Window, AMarkMadeWithTheKeyboardIsThereAtTheNextStart) {
    open();
    put_clipboard(LISTING);
    key("ctrl+v");
    for (int tabs = 0; tabs < 4 && !window->rows()->HasFocus(); ++tabs) {
        key("Tab");
    }
    key("Home Down Down");  // Alpha, 412
    ASSERT_EQ(list()->GetFirstSelected(), 2);
    const auto before = std::time(nullptr);
    const int opened = menus_opened;
    menu_keys = "m c";  // Mark player, Cheater
    key("Menu");
    ASSERT_TRUE(pump_until([&] { return menus_opened > opened && !menu_open; }, 10000));
    menu_keys.clear();
    pump_until([] { return fs::exists("lystrel-players.json"); });
    const auto doc = nlohmann::json::parse(read_file("lystrel-players.json"));
    EXPECT_EQ(doc["$schema"], PLAYER_LIST_SCHEMA);
    ASSERT_EQ(doc["players"].size(), 1u);
    const auto& mark = doc["players"][0];
    EXPECT_EQ(mark["steamid"], "[U:1:111111111]");
    EXPECT_EQ(mark["attributes"], nlohmann::json::array({"cheater"}));
    EXPECT_EQ(mark["last_seen"]["player_name"], "Alpha");
    EXPECT_GE(mark["last_seen"]["time"].get<std::int64_t>(), before);
    EXPECT_LE(mark["last_seen"]["time"].get<std::int64_t>(), std::time(nullptr));

    restart();
    load(LISTING);
    const double h = hue(row_colour(2));
    EXPECT_TRUE(h >= 0 && hue_apart(h, 0) <= 20) << "hue " << h;
    menu_at(cell_point(2, 1), "Escape");
    EXPECT_EQ(menu_lines(), (Texts{"Your marks: cheater", "Account made about 2012-09"}));
    // The Mark player submenu shows the mark, and offers to remove it.
    const Texts marked = menu_labels("&Mark player");
    EXPECT_EQ(marked, (Texts{"&Cheater", "&Suspicious", "&Exploiter", "&Racist", "&Note...",
                             "Remo&ve mark", "", "&Trusted"}));
    EXPECT_TRUE(submenu_of("&Mark player").at(0).checked);

    // Trusted, from the same submenu: kept in a file of its own, and the row has no colour.
    menu_at(cell_point(2, 1), "m t");
    ASSERT_TRUE(pump_until([] { return fs::exists("lystrel-trusted.json"); }));
    EXPECT_EQ(nlohmann::json::parse(read_file("lystrel-trusted.json")),
              nlohmann::json::parse(R"({"players": [{"steamid": "[U:1:111111111]"}]})"));
    EXPECT_EQ(session->tints().at(2), Tint::None);
    menu_at(cell_point(2, 1), "Escape");
    EXPECT_EQ(menu_lines(),
              (Texts{"Trusted", "Your marks: cheater", "Account made about 2012-09"}));
    EXPECT_TRUE(submenu_of("&Mark player").at(7).checked);
}

// A note is a mark too: the row menu's Note... asks for one line, kept as the mark's proof.
TEST_F(Window, ANoteMarksAPlayer) {
    open();
    load(LISTING);
    Script script;
    script
        .then(
            [] { return shown_window("Note") != nullptr; },
            [] {
                xdo_async({focus("Note"), "type --delay 20 '  aimbot & wallhack  '", "key Return"});
            })
        .then([] { return shown_window("Note") == nullptr; }, [] {});
    menu_keys = "m n";
    settle();
    script.start();
    click(cell_point(2, 1), 3);
    ASSERT_TRUE(script.finish());
    pump_idle();
    const auto doc = nlohmann::json::parse(read_file("lystrel-players.json"));
    EXPECT_EQ(doc["players"][0]["proof"], nlohmann::json::array({"aimbot & wallhack"}));
    EXPECT_EQ(doc["players"][0]["attributes"], nlohmann::json::array());

    menu_at(cell_point(2, 1), "Escape");
    // The label shows the "&" as it is.
    EXPECT_EQ(menu_lines(),
              (Texts{"Your marks: note: aimbot && wallhack", "Account made about 2012-09"}));
    list()->Select(0);  // so that the row shows its own colour, not the selection's
    pump_idle();
    const double h = hue(row_colour(2));
    EXPECT_TRUE(h >= 30 && h <= 65) << "hue " << h;
}

// A list in the folder marks its players: the row takes the list's colour, its menu ends with
// what the list says, and the notice names the list's player until Esc closes it.
TEST_F(Window, ListsMarkTheirPlayers) {
    fs::create_directory("lystrel-lists");
    std::ofstream("lystrel-lists/example.json")
        << R"({"file_info": {"title": "Example list"}, "players": [
              {"steamid": 76561198071376839, "attributes": ["suspicious"],
               "last_seen": {"player_name": "Sniper", "time": 1764547200}}]})";
    open();
    load(LISTING);
    ASSERT_EQ(window->notice().size(), 1u);
    EXPECT_EQ(window->notice()[0].rfind("On your lists: #412 Alpha", 0), 0u);

    const double h = hue(row_colour(2));
    EXPECT_TRUE(h >= 30 && h <= 65) << "hue " << h;
    setenv("TZ", "UTC", 1);
    tzset();
    menu_at(cell_point(2, 1), "Escape");
    EXPECT_EQ(menu_lines(), (Texts{"Example list: suspicious", "Seen as \"Sniper\" on 2025-12-01",
                                   "Account made about 2012-09"}));

    // Esc closes the notice.
    press_clear_notice();
}

// Why a row is coloured, on the row itself: the mouse resting on it shows a tooltip with the
// reasons, a plain row shows none, and the row menu's "Why this colour" copies a reason whole.
TEST_F(Window, AColouredRowSaysWhy) {
    fs::create_directory("lystrel-lists");
    std::ofstream("lystrel-lists/example.json")
        << R"({"file_info": {"title": "Example list"}, "players": [
              {"steamid": 76561198071376839, "attributes": ["cheater"]}]})";
    open();
    load(LISTING);
    // Alpha is the last row, by user id; Bravo the first.
    ASSERT_EQ(cells()[2][1], "Alpha");
    xdo({at(cell_point(0, 1)) + " mousemove_relative 1 0"});
    pump_until([] { return false; }, 200);
    EXPECT_EQ(list()->tip(), wxString());
    xdo({at(cell_point(2, 1))});
    xdo({"mousemove_relative 2 0"});
    ASSERT_TRUE(pump_until([&] { return !list()->tip().empty(); }));
    EXPECT_EQ(list()->tip(), "Example list: cheater");
    // GTK shows it once the mouse has rested a moment.
    pump_until([] { return false; }, 1500);
    if (const char* shots = std::getenv("LYSTREL_SCREENSHOTS")) {
        fs::create_directories(shots);
        const wxRect r = frame->GetScreenRect();
        grab(wxRect(r.GetPosition(), r.GetSize() + wxSize(200, 60)))
            .SaveFile(std::string(shots) + "/row-tooltip.png");
    }
    // The menu's reason, an item that copies it.
    put_clipboard("before");
    menu_at(cell_point(2, 1), "w Return");
    EXPECT_EQ(menu_labels("&Why this colour"), Texts{"Example list: cheater"});
    EXPECT_TRUE(pump_until([] { return read_clipboard() == "Example list: cheater"; }))
        << read_clipboard();
}

// A list whose title is 4 MiB, and players of long names: the rows show, and the notice says
// what it has to say in a few lines, at the desktop's scale (CTest's gui.HighDpi runs this at
// twice the size); the screenshot shows it.
// A notice that gains lines while it shows grows to hold them: every line whole, the first
// one too, below the how-to text. And one of long lines beside two buttons, each line whole.
TEST_F(Window, ANoticeThatGrowsShowsEveryLineWhole) {
    open();
    load("hostname: x\nplayers : 21 humans, 0 bots (24 max)\n# 7 \"One\" [U:1:7] 00:01\n");
    ASSERT_EQ(window->notice().size(), 1u);
    pump_idle();
    const int one_line = window->notice_bar()->GetSize().y;
    // Asked for updates when no list says where it is published: a second line, then a third.
    session->units().updates.update_lists(true);
    session->units().updates.update_lists(true);
    ASSERT_EQ(window->notice().size(), 3u);
    pump_idle();
    wxWindow* bar = window->notice_bar();
    EXPECT_GT(bar->GetSize().y, one_line);
    // Tall enough for what it holds, and nothing of it above the bar or over the how-to text.
    EXPECT_GE(bar->GetSize().y, bar->GetBestSize().y);
    EXPECT_GE(bar->GetPosition().y, window->last_tip()->GetRect().GetBottom());
    expect_whole_notice();
    if (const char* shots = std::getenv("LYSTREL_SCREENSHOTS")) {
        run("mkdir -p '" + std::string(shots) + "' && import -window \"$(xdotool search --name '^" +
            TITLE + "$' | head -n 1)\" '" + std::string(shots) + "/notice-grown.png'");
    }
}

TEST_F(Window, ALongTitleGivesAFewLinesOfNotice) {
    fs::create_directory("lystrel-lists");
    const std::string huge(4 << 20, 'L');
    std::ofstream("lystrel-lists/long.json")
        << R"({"file_info": {"title": "A list of the longest title )" << huge << R"("},
              "players": [{"steamid": "[U:1:111111111]", "attributes": ["cheater", ")"
        << huge << R"("]}, {"steamid": "[U:1:21]", "attributes": ["suspicious"]},
                  {"steamid": "[U:1:5]", "attributes": ["racist"]}]})";
    std::ofstream("lystrel-lists/second.json")
        << R"({"file_info": {"title": "Another list whose title goes on and on and on and on"},
              "players": [{"steamid": "[U:1:111111111]", "attributes": ["bot"]}]})";
    open();
    // The keyboard, which finds the window at any scale.
    put_clipboard(LISTING);
    key("ctrl+v");
    EXPECT_EQ(list()->GetItemCount(), 3);
    ASSERT_EQ(window->notice().size(), 1u);
    EXPECT_LT(window->notice()[0].size(), 400u);
    pump_idle();
    // A few lines of text: no more than a quarter of the window's height.
    EXPECT_LT(window->notice_bar()->GetSize().y, frame->GetSize().y / 4);
    if (const char* shots = std::getenv("LYSTREL_SCREENSHOTS")) {
        const char* scale = std::getenv("GDK_SCALE");
        const std::string out = std::string(shots) + "/notice-long-titles" +
                                (scale ? std::string("-x") + scale : std::string()) + ".png";
        // The window as X has it, in the screen's own pixels at any scale.
        run("mkdir -p '" + std::string(shots) + "' && import -window \"$(xdotool search --name '^" +
            TITLE + "$' | head -n 1)\" '" + out + "'");
        if (!scale) {
            // The row menu too, with the window and room beside it, while it is open.
            const wxRect r = frame->GetScreenRect();
            const std::string crop = std::to_string(r.width + 300) + "x" +
                                     std::to_string(r.height + 100) + "+" + std::to_string(r.x) +
                                     "+" + std::to_string(r.y);
            frame->Bind(wxEVT_MENU_OPEN, [shots, crop, taken = false](wxMenuEvent& e) mutable {
                if (!taken) {
                    taken = true;
                    spawn("sleep 0.5; import -window root -crop " + crop + " '" +
                          std::string(shots) + "/menu-long-titles.png'; xdotool key Escape");
                }
                e.Skip();
            });
            settle();
            const int before = menus_opened;
            const pid_t input = xdo_async({at(cell_point(2, 1)) + " click 3"});
            EXPECT_TRUE(pump_until([&] { return menus_opened > before && !menu_open; }, 15000));
            wait_exit(input);
        }
    }
    // The menu's lines are a few, and short. (The mouse finds the cell at the desktop's scale
    // alone.)
    if (!std::getenv("GDK_SCALE")) {
        menu_at(cell_point(2, 1), "Escape");
        ASSERT_GE(last_menu.size(), 3u);
        for (const MenuEntry& e : last_menu) {
            EXPECT_LE(wxString::FromUTF8(e.label).length(), legible::LINE + 10) << e.label;
        }
    }
}

// The notice bar: shown with what a Load has to say, closed by its button, by Clear and by the
// next Load that has nothing to say; the table keeps its place below it.
TEST_F(Window, TheNoticeBarComesAndGoes) {
    open();
    load(LISTING);
    EXPECT_EQ(window->notice(), std::vector<std::string>{});
    EXPECT_FALSE(window->notice_bar()->IsShown());
    const int table_top = list()->GetScreenPosition().y;

    const char* const cut_short =
        "hostname: Test Server\nplayers : 21 humans, 3 bots (64 max)\n"
        "#  7 \"One\" [U:1:7] 00:01 50 0 active\n#  8 \"Two\" [U:1:8] 00:01 50 0 active\n";
    load(cut_short);
    EXPECT_EQ(list()->GetItemCount(), 2);
    EXPECT_EQ(window->notice().size(), 1u);
    EXPECT_TRUE(window->notice_bar()->IsShown());
    EXPECT_GT(list()->GetScreenPosition().y, table_top);

    // Its button closes it, and the same listing again brings nothing back.
    click(middle(window->notice_bar()->close_button()));
    EXPECT_TRUE(pump_until([&] { return !window->notice_bar()->IsShown(); }));
    EXPECT_EQ(window->notice(), std::vector<std::string>{});
    load(cut_short);
    pump_idle();
    EXPECT_FALSE(window->notice_bar()->IsShown());

    // Clear takes it away too, and starts anew: the listing's news shows again.
    click(inside(window->clear_button()));
    load(cut_short);
    EXPECT_TRUE(window->notice_bar()->IsShown());
    click(inside(window->clear_button()));
    EXPECT_TRUE(pump_until([&] { return !window->notice_bar()->IsShown(); }));

    // A Load with nothing to say hides it, and the table is back in its place.
    load(cut_short);
    EXPECT_TRUE(window->notice_bar()->IsShown());
    load(LISTING);
    EXPECT_TRUE(pump_until([&] { return !window->notice_bar()->IsShown(); }));
    pump_idle();
    EXPECT_EQ(list()->GetScreenPosition().y, table_top);
}

// The keyboard works whatever the notice did: after a start notice with buttons goes at the
// first Load, after Esc closes a notice, and after Close. Ctrl+V loads each time, the arrows
// move the selection, and Ctrl+C copies the row.
TEST_F(Window, TheKeyboardOutlastsTheNotice) {
    const std::string api_key = "0123456789abcdef0123456789ABCDEF";
    std::ofstream("lystrel-online.json") << R"({"steam_api_key": ")" << api_key << "\"}";
    fs::permissions("lystrel-online.json", fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    const char* const cut_short =
        "players : 21 humans, 3 bots (64 max)\n"
        "#  7 \"One\" [U:1:7] 00:01 50 0 active\n#  8 \"Two\" [U:1:8] 00:01 50 0 active\n";
    const auto load_by_key = [&](const std::string& text, long rows) {
        put_clipboard(text);
        key("ctrl+v");
        return pump_until([&] { return list()->GetItemCount() == rows; });
    };
    for (const bool first_start : {false, true}) {
        SCOPED_TRACE(first_start ? "a first start" : "an earlier Lystrel's choices");
        open();
        ASSERT_TRUE(window->notice_bar()->IsShown());
        ASSERT_TRUE(load_by_key(LISTING, 3));
        ASSERT_TRUE(load_by_key(cut_short, 2));
        ASSERT_TRUE(window->notice_bar()->IsShown());
        key("Escape");
        ASSERT_TRUE(pump_until([&] { return !window->notice_bar()->IsShown(); }));
        ASSERT_TRUE(load_by_key(LISTING, 3));
        key("Down");
        key("ctrl+c");
        EXPECT_TRUE(pump_until([] { return read_clipboard().rfind("17\tDelta", 0) == 0; }))
            << read_clipboard();
        // Closed by its button, which took the keyboard with the click.
        click(inside(window->clear_button()));
        ASSERT_TRUE(load_by_key(cut_short, 2));
        click(middle(window->notice_bar()->close_button()));
        ASSERT_TRUE(pump_until([&] { return !window->notice_bar()->IsShown(); }));
        ASSERT_TRUE(load_by_key(LISTING, 3));
        close();
        fs::remove("lystrel.json");
        fs::remove("lystrel-preferences.json");
        fs::remove_all("lystrel-history.sqlite3");
    }
}

// A list dropped on the window joins the lists: copied into their folder, and its players
// marked once it is read. One whose name the folder would not read as a list is copied under a
// ".json" name.
TEST_F(Window, ADroppedListJoinsTheLists) {
    open();
    load(LISTING);
    const std::string list = R"({"players": [{"steamid": "[U:1:111111111]", "attributes":
        ["cheater"]}]})";
    std::ofstream("notes.txt") << list;
    window->drop({(dir / "notes.txt").string()});
    EXPECT_EQ(window->notice(), std::vector<std::string>{"Added notes.txt to your lists as "
                                                         "notes.txt.json: 1 player."});
    ASSERT_TRUE(pump_until([&] { return window->lists_read(); }));
    EXPECT_EQ(read_file("lystrel-lists/notes.txt.json"), list);
    EXPECT_FALSE(fs::exists("lystrel-lists/notes.txt"));
    pump_until([&] { return hue(row_colour(2)) >= 0; }, 2000);
    const double h = hue(row_colour(2));
    EXPECT_TRUE(h >= 0 && hue_apart(h, 0) <= 20) << "hue " << h;
}

// With the keyboard alone, and no mouse event at all: load, reach the table, select the third
// row, open its menu and copy the kick command, open its profile, copy its line.
TEST_F(Browser, KeyboardAlone) {
    open();
    put_clipboard(LISTING);
    key("ctrl+v");
    ASSERT_EQ(list()->GetItemCount(), 3);

    for (int tabs = 0; tabs < 4 && !window->rows()->HasFocus(); ++tabs) {
        key("Tab");
    }
    ASSERT_TRUE(window->rows()->HasFocus());
    key("Home Down Down");
    EXPECT_EQ(list()->GetFirstSelected(), 2);
    EXPECT_EQ(list()->GetSelectedItemCount(), 1);

    // The Menu key opens the row's menu on its Name cell: Copy copies the name.
    const int before = menus_opened;
    menu_keys = "c";
    key("Menu");
    EXPECT_TRUE(pump_until([&] { return menus_opened > before && !menu_open; }, 10000));
    EXPECT_EQ(read_clipboard(), "Alpha");

    // Shift+F10 opens it as well.
    menu_keys = "k";
    key("shift+F10");
    EXPECT_TRUE(pump_until([&] { return menus_opened > before + 1 && !menu_open; }, 10000));
    menu_keys.clear();
    EXPECT_EQ(read_clipboard(), "callvote kick 412");

    key("Return");
    EXPECT_EQ(browser_args(), ALPHA_URL + "\n");

    key("ctrl+c");
    EXPECT_EQ(read_clipboard(), "412\tAlpha\t76561198071376839\t" + ALPHA_URL);
    EXPECT_EQ(list()->GetFirstSelected(), 2);
}

TEST_F(Window, FindsTheCellAfterHorizontalScrolling) {
    std::ofstream("lystrel.json") << R"({"columns": {"steam64": true, "steam2": true,
        "steam3": true, "connected": true, "profile": true, "custom": [
        {"name": "Wide 1", "format": "1 ${name}${name}${name}${name}${name}${name}${name}"},
        {"name": "Wide 2", "format": "2 ${name}${name}${name}${name}${name}${name}${name}"},
        {"name": "Last", "format": "last ${userid}"}]}})";
    open();
    load("# 7 \"A rather long player name for scrolling\" [U:1:5] 00:01\n");
    const int last = list()->GetColumnCount() - 1;
    // Scroll right as a person would, with the wheel's horizontal buttons.
    xdo({at(cell_point(0, 1)) + " click --repeat 100 --delay 10 7"});
    ASSERT_TRUE(pump_until([&] { return list()->CalcUnscrolledPosition(wxPoint(0, 0)).x > 0; }));

    menu_at(cell_point(0, last), "c");
    EXPECT_EQ(menus_opened, 1);
    EXPECT_EQ(read_clipboard(), "last 7");
    // The right edge of Wide 2, whose text differs from its neighbour's.
    menu_at(cell_point(0, last - 1, 0.98), "c");
    EXPECT_EQ(read_clipboard().substr(0, 2), "2 ");
    EXPECT_EQ(read_clipboard(), *list()->real_data(0, last - 1));
}

TEST_F(Window, ColumnMenuTogglesBuiltInColumns) {
    open();
    load(LISTING);
    // Steam64 is the first item of the menu.
    menu_at(header_point(2), "Down Return");
    EXPECT_EQ(headers(), (Texts{"UserID", "Name", "Profile"}));
    EXPECT_NE(read_file("lystrel.json").find("\"steam64\": false"), std::string::npos);
    EXPECT_EQ(list()->GetItemCount(), 3);
    EXPECT_EQ(list()->FindItem(-1, "[Link]"), -1);  // first column holds user ids

    menu_at(header_point(0), "Down Return");
    EXPECT_EQ(headers(), (Texts{"UserID", "Name", "Steam64", "Profile"}));
    EXPECT_EQ(read_file("lystrel.json"), DEFAULT_TEXT);
    EXPECT_FALSE(offers("&Remove column"));

    // Connected is the fourth item.
    menu_at(header_point(1), "Down Down Down Down Return");
    EXPECT_EQ(headers(), (Texts{"UserID", "Name", "Steam64", "Connected", "Profile"}));
    EXPECT_EQ(cells()[2][3], "05:32");
}

TEST_F(Window, RemovesExactlyTheClickedCustomColumn) {
    std::ofstream("lystrel.json") << R"({"columns": {"steam64": false, "profile": false,
        "custom": [{"name": "Dup", "format": "first"}, {"name": "Dup", "format": "second"},
                   {"name": "Other", "format": "third"}]}})";
    open();
    load(LISTING);
    EXPECT_EQ(headers(), (Texts{"UserID", "Name", "Dup", "Dup", "Other"}));

    menu_at(header_point(3), "Up Return");  // the last item
    EXPECT_EQ(menus_opened, 1);
    EXPECT_EQ(window->columns().custom,
              (std::vector<option::CustomDef>{{"Dup", "first"}, {"Other", "third"}}));
    EXPECT_EQ(cells()[0], (Texts{"3", "Bravo \"the\" Long", "first", "third"}));
    EXPECT_EQ(option::load_options().options.columns.custom, window->columns().custom);

    // Built-in columns offer no removal.
    menu_at(header_point(1), "Escape");
    EXPECT_FALSE(offers("&Remove column"));
    menu_at(header_point(2), "Escape");
    EXPECT_TRUE(offers("&Remove column"));
}

// The open custom column dialog.
dialogCustom* open_dialog() {
    for (wxWindow* w : wxTopLevelWindows) {
        if (auto* d = dynamic_cast<dialogCustom*>(w); d && d->IsModal()) {
            return d;
        }
    }
    return nullptr;
}

TEST_F(Window, CustomColumnsAreAddedAndRemoved) {
    open();
    load(LISTING);

    // A name of spaces only is refused with a warning; the dialog stays open.
    pid_t warning = -1;
    bool still_open = false;
    Script script;
    menu_keys = "a";
    script
        .then(open_dialog,
              [&] {
                  // The warning is GTK's own dialog: xdotool waits for it to appear.
                  warning = xdo_async({focus("Add custom column"), "type '   '", "key Return",
                                       focus("Warning") + " key Return"});
              })
        .then([&] { return finished(warning); },
              [&] {
                  still_open = open_dialog() != nullptr;
                  const wxPoint field = inside(dialogCustomProbe(open_dialog()).name_field());
                  xdo_async({focus("Add custom column") + " " + at(field) + " click 1",
                             "type --delay 20 '  Who (id)  '", "key Tab",
                             "type --delay 20 '  ${name} (${userid})  '", "key Return"});
              })
        .then([] { return open_dialog() == nullptr; }, [] {});
    settle();
    script.start();
    click(header_point(1), 3);
    ASSERT_TRUE(script.finish());
    pump_idle();
    EXPECT_TRUE(still_open);
    EXPECT_EQ(headers(), (Texts{"UserID", "Name", "Steam64", "Profile", "Who (id)"}));
    EXPECT_EQ(cells()[0][4], "Bravo \"the\" Long (3)");
    EXPECT_EQ(window->columns().custom,
              (std::vector<option::CustomDef>{{"Who (id)", "${name} (${userid})"}}));
    EXPECT_NE(read_file("lystrel.json").find(R"x("format": "${name} (${userid})")x"),
              std::string::npos);

    // Cancel, Escape and closing the dialog change nothing.
    const std::string saved = read_file("lystrel.json");
    const auto saved_time = fs::last_write_time("lystrel.json");
    for (int how : {2, 0, 1}) {
        Script cancel;
        menu_keys = "a";
        cancel.then(open_dialog, [] { xdo_async({focus("Add custom column") + " type Nope"}); })
            .then(
                [] {
                    return open_dialog() &&
                           dialogCustomProbe(open_dialog()).name_field()->GetValue() == "Nope";
                },
                [how] {
                    dialogCustom* d = open_dialog();
                    if (how == 0) {
                        xdo_async({at(inside(dialogCustomProbe(d).cancel_button())) + " click 1"});
                    } else if (how == 1) {
                        xdo_async({focus("Add custom column") + " key Escape"});
                    } else {
                        d->Close();
                    }
                })
            .then([] { return open_dialog() == nullptr; }, [] {});
        settle();
        cancel.start();
        click(header_point(0), 3);
        ASSERT_TRUE(cancel.finish()) << how;
        pump_idle();
    }
    EXPECT_EQ(read_file("lystrel.json"), saved);
    EXPECT_EQ(fs::last_write_time("lystrel.json"), saved_time);
    EXPECT_EQ(headers().size(), 5u);
}

class PlayersWindow : public Window {
  protected:
    void SetUp() override {
        Window::SetUp();
        // The dates the history shows are the local ones.
        setenv("TZ", "UTC", 1);
        tzset();
    }

    // Opens the main window, once its history is open.
    void open_with_history() {
        open();
        ASSERT_TRUE(pump_until([&] { return window->history_on(); }));
    }

    // Ctrl+F in the main window: the Players window opens, its search box focused, and the
    // keyboard goes to it.
    void find() {
        // The window that opens takes the keyboard: the keys go to whichever has it, so that
        // the key-ups reach the X server too.
        xdo({focus(TITLE), "key ctrl+f"});
        ASSERT_TRUE(
            pump_until([&] { return window->players() && window->players()->IsShownOnScreen(); }));
        players = std::make_unique<framePlayersProbe>(window->players());
        if (!watched) {
            watch_menus(window->players());
            watched = true;
        }
        // xdotool does not read a title beyond Latin-1 ("Players — 3"); xwininfo does. The
        // title as the window has it, in the language of the test.
        ASSERT_TRUE(pump_until([&] { return window->players()->GetTitle().Find(' ') > 0; }));
        const std::string title = window->players()->GetTitle().utf8_string();
        players_id = run("xwininfo -root -tree | awk -v t='\"" + title.substr(0, title.find(' ')) +
                         " ' 'index($0, t) {print $1; exit}'");
        players_id = players_id.substr(0, players_id.find('\n'));
        ASSERT_FALSE(players_id.empty());
        xdo({focus_players()});
        ASSERT_TRUE(pump_until([&] { return window->players()->IsActive(); }));
        ASSERT_TRUE(players->search()->HasFocus());
    }
    std::string focus_players() const { return "windowfocus --sync " + players_id; }
    void type(const std::string& text) { xdo({focus_players(), "type --delay 30 '" + text + "'"}); }
    void players_key(const std::string& keys) { xdo({focus_players(), "key --delay 60 " + keys}); }

    listAccounts* rows() const { return players->list(); }
    Cells shown_cells() const { return cells_of(rows()); }
    Texts column(std::size_t c) const {
        Texts out;
        for (const auto& row : shown_cells()) {
            out.push_back(row[c]);
        }
        return out;
    }
    wxPoint row_point(long row) const {
        wxRect rect;
        EXPECT_TRUE(rows()->GetItemRect(row, rect));
        return rows()->ClientToScreen(wxPoint(20, rect.y + rect.height / 2));
    }
    wxPoint players_header(std::size_t c) const {
        int x = 0;
        for (long i = 0; i < static_cast<long>(c); ++i) {
            x += rows()->GetColumnWidth(i);
        }
        x += rows()->GetColumnWidth(static_cast<long>(c)) / 2;
        const int header_height = rows()->rows_window()->GetPosition().y;
        return rows()->ClientToScreen(wxPoint(x, header_height / 2));
    }

    // A click on a header; the next one comes after the double-click time, as a second click
    // and not a double-click.
    void sort_by(std::size_t c) {
        click(players_header(c));
        pump_until([] { return false; }, 500);
    }

    static std::string today() {
        char text[16];
        const std::time_t now = std::time(nullptr);
        std::strftime(text, sizeof text, "%Y-%m-%d", std::gmtime(&now));
        return text;
    }

    std::unique_ptr<framePlayersProbe> players;
    std::string players_id;  // its X window
    bool watched = false;
};

// Load, restart, Load again with the player renamed and under a new user id: the notice and the
// row menu say when they were met, under which name; the notice's button and Ctrl+F open the
// Players window, where the old name finds them.
TEST_F(PlayersWindow, AnEarlierGameIsRemembered) {
    open_with_history();
    load(LISTING);
    restart();
    ASSERT_TRUE(pump_until([&] { return window->history_on(); }));
    load(
        "hostname: Another Server\n"
        "#  500 \"Zulu\"   [U:1:111111111] 00:05 50 0 active\n"
        "#  501 \"Yankee\" [U:1:222]       00:01 50 0 active\n");
    const std::string day = today();
    EXPECT_EQ(window->notice(),
              Texts{"Met before: #500 Zulu (2 times, last " + day + " as \"Alpha\")"});
    menu_at(cell_point(0, 1), "Escape");
    EXPECT_EQ(menu_lines(),
              (Texts{"Met 2 times since " + day + ", last on " + day + " on Test Server",
                     "Also named: Alpha", "Account made about 2012-09"}));
    EXPECT_EQ(menu_labels()[7], "&Show in Players");
    menu_at(cell_point(1, 1), "Escape");
    EXPECT_EQ(menu_lines(), Texts{"Account made before 2003-10"});

    // The notice's button opens the Players window: everyone met, newest meeting first.
    xdo({focus(TITLE), "key alt+p"});
    ASSERT_TRUE(pump_until([&] { return window->players() && window->players()->IsShown(); }));
    players = std::make_unique<framePlayersProbe>(window->players());
    // Two Loads of one second have their players in either order.
    Texts names = column(PlayersColumn::Name);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[2], "Bravo \"the\" Long");
    EXPECT_EQ(window->players()->GetTitle().utf8_string(), "Players \xE2\x80\x94 3");

    // Ctrl+F in the main window, and the old name: that player is the row shown.
    find();
    type("alph");
    ASSERT_TRUE(pump_until([&] { return rows()->GetItemCount() == 1; }));
    EXPECT_EQ(shown_cells()[0],
              (Texts{"Zulu", "[U:1:111111111]", "", "", "", "2", day, day, "about 2012-09", ""}));
    // Down moves to the row; Esc goes back to the box and clears it, and then closes.
    players_key("Down");
    EXPECT_TRUE(rows()->HasFocus());
    EXPECT_TRUE(rows()->IsSelected(0));
    players_key("Escape");
    EXPECT_TRUE(pump_until([&] { return rows()->GetItemCount() == 3; }));
    EXPECT_TRUE(players->search()->IsEmpty());
    players_key("Escape");
    EXPECT_TRUE(pump_until([&] { return !window->players(); }));
}

// An ID no one has met is one row, "not met", and is marked from its menu: a listing that holds
// it shows it as a cheater. IDs pasted a line each give a row each.
TEST_F(PlayersWindow, APlayerIsMarkedByTheirId) {
    open_with_history();
    find();
    type("STEAM_0:1:4999");
    ASSERT_TRUE(pump_until([&] { return rows()->GetItemCount() == 1; }));
    EXPECT_EQ(shown_cells()[0],
              (Texts{"", "[U:1:9999]", "", "", "", "not met", "", "", "before 2003-10", ""}));
    menu_at(row_point(0), "m c");
    EXPECT_EQ(menu_labels(),
              (Texts{"&Copy", "", "Copy c&hat warning", "Copy &player", "&Mark player", "",
                     "&Open profile", "", "&About this player"}));
    EXPECT_EQ(menu_lines(), Texts{"Account made before 2003-10"});
    ASSERT_TRUE(pump_until([] { return fs::exists("lystrel-players.json"); }));
    const auto doc = nlohmann::json::parse(read_file("lystrel-players.json"));
    ASSERT_EQ(doc["players"].size(), 1u);
    EXPECT_EQ(doc["players"][0]["steamid"], "[U:1:9999]");
    EXPECT_EQ(doc["players"][0]["attributes"], nlohmann::json::array({"cheater"}));
    EXPECT_EQ(column(PlayersColumn::Said), Texts{"cheater, your marks"});

    // Two IDs pasted, a line each.
    put_clipboard("https://steamcommunity.com/profiles/76561197960265733\r\n[U:1:9999]\n");
    players_key("ctrl+f ctrl+v");
    ASSERT_TRUE(pump_until([&] { return rows()->GetItemCount() == 2; }));
    EXPECT_EQ(column(PlayersColumn::Steam3), (Texts{"[U:1:5]", "[U:1:9999]"}));

    players_key("Escape Escape");
    ASSERT_TRUE(pump_until([&] { return !window->players(); }));
    load("#  9 \"Whoever\" [U:1:9999] 00:01\n");
    const double h = hue(row_colour(0));
    EXPECT_TRUE(h >= 0 && hue_apart(h, 0) <= 20) << "hue " << h;
}

// A click on a header sorts by its column, a second one the other way; the screenshots show
// the window (CTest's gui.DarkTheme runs this in the dark theme).
TEST_F(PlayersWindow, SortsByAnyColumnBothWays) {
    {
        // Echo met once, Delta twice, Charlie three times; Charlie last.
        const std::int64_t day = std::time(nullptr) - 3 * 86400;
        Session history({}, on_window_thread);
        history.start(day);
        history.load(
            "hostname: Test Server\n"
            "#  1 \"Charlie\" [U:1:301] 10:00\n#  2 \"Delta\" [U:1:302] 10:00\n"
            "#  3 \"Echo\" [U:1:303] 10:00\n",
            day);
        history.load("#  4 \"Charlie\" [U:1:301] 10:00\n#  5 \"Delta\" [U:1:302] 10:00\n",
                     day + 86400);
        history.load("#  6 \"Charlie\" [U:1:301] 10:00\n", day + 2 * 86400);
        ASSERT_TRUE(pump_until([&] { return history.idle(); }));
    }
    open_with_history();
    find();
    EXPECT_EQ(column(PlayersColumn::Name), (Texts{"Charlie", "Delta", "Echo"}));
    sort_by(PlayersColumn::TimesMet);
    EXPECT_EQ(column(PlayersColumn::TimesMet), (Texts{"1", "2", "3"}));
    sort_by(PlayersColumn::TimesMet);
    EXPECT_EQ(column(PlayersColumn::TimesMet), (Texts{"3", "2", "1"}));
    sort_by(PlayersColumn::Name);
    EXPECT_EQ(column(PlayersColumn::Name), (Texts{"Charlie", "Delta", "Echo"}));
    sort_by(PlayersColumn::Name);
    EXPECT_EQ(column(PlayersColumn::Name), (Texts{"Echo", "Delta", "Charlie"}));

    if (const char* shots = std::getenv("LYSTREL_SCREENSHOTS")) {
        const std::string out =
            std::string(shots) + "/players" + (std::getenv("GTK_THEME") ? "-dark" : "") + ".png";
        rows()->Select(1);
        pump_idle();
        run("mkdir -p '" + std::string(shots) + "' && import -window " + players_id + " '" + out +
            "'");
    }
}

// Export writes the rows shown, in their order, through the toolkit's file dialog: quoted
// where a field needs it.
TEST_F(PlayersWindow, ExportWritesTheRowsShown) {
    open_with_history();
    load(
        "#  1 \"Comma, \"quoted\"\" [U:1:11] 00:01\n#  2 \"Plain\" [U:1:12] 00:01\n"
        "#  3 \"Commander\" [U:1:13] 00:01\n");
    find();
    type("comma");
    ASSERT_TRUE(pump_until([&] { return rows()->GetItemCount() == 2; }));
    sort_by(PlayersColumn::Steam3);
    sort_by(PlayersColumn::Steam3);  // [U:1:13] first
    const fs::path out = dir / "shown.csv";
    // GTK's own file chooser: found by xdotool, as wx does not know its title.
    const pid_t typist =
        xdo_async({focus("Export shown players"), "sleep 0.5", "key --delay 40 ctrl+a",
                   "type --delay 20 '" + out.string() + "'", "key Return"});
    players_key("ctrl+e");
    ASSERT_TRUE(wait_exit(typist));
    ASSERT_TRUE(pump_until([&] { return fs::exists(out); }));
    const std::string day = today();
    EXPECT_EQ(read_file(out),
              "Name,Steam3,Steam name,Marks and lists,Bans,Times met,First met,Last met,Account "
              "made,Steam level\r\n"
              "Commander,[U:1:13],,,,1," +
                  day + "," + day +
                  ",before 2003-10,\r\n"
                  "\"Comma, \"\"quoted\"\"\",[U:1:11],,,,1," +
                  day + "," + day + ",before 2003-10,\r\n");
}

// Lystrel connects nowhere until the user turns the online side on: not at start, not at a
// Load, not in the Players window, though a list says where it is published. Then Update lists
// now brings the stub list whole, and a key entered in its dialog (kept readable by the user
// alone) makes the next Load ask Steam.
TEST_F(PlayersWindow, GoesOnlineOnlyWhenAsked) {
    const std::string key = "0123456789abcdef0123456789ABCDEF";
    // The player's picture, as Steam's image servers send it.
    std::string face;
    {
        install_face_handlers();
        wxImage image(32, 32);
        image.SetRGB(wxRect(0, 0, 32, 32), 30, 120, 200);
        wxMemoryOutputStream out;
        ASSERT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_JPEG));
        face.resize(out.GetSize());
        out.CopyTo(face.data(), face.size());
    }
    std::string face_url;
    testing_http::Server server([&](const testing_http::Request& r) {
        testing_http::Response out;
        if (r.target == "/example.json") {
            out.body = R"({"file_info": {"title": "Example list"}, "players": [)"
                       R"({"steamid": "[U:1:11]", "attributes": ["cheater"]}]})";
        } else if (r.target.find("GetPlayerBans") != std::string::npos) {
            out.body = R"({"players": [{"SteamId": "76561197960265739", "NumberOfVACBans": 2,)"
                       R"( "DaysSinceLastBan": 120, "NumberOfGameBans": 0}]})";
        } else if (r.target.find("GetFriendList") != std::string::npos) {
            out.status = 401;  // a private list
        } else if (r.target == "/face.jpg") {
            out.body = face;
        } else {
            out.body = R"({"response": {"players": [{"steamid": "76561197960265739",)"
                       R"( "communityvisibilitystate": 3, "profilestate": 1,)"
                       R"( "personaname": "Real Scout", "timecreated": 1511827200,)"
                       R"( "avatarhash": "0123456789abcdef0123456789abcdef01234567",)"
                       R"( "avatar": ")" +
                       face_url + R"("}]}})";
        }
        return out;
    });
    face_url = server.url("/face.jpg");
    setenv("LYSTREL_STEAM_API", server.url("").c_str(), 1);
    fs::create_directories("lystrel-lists");
    std::ofstream("lystrel-lists/example.json")
        << R"({"file_info": {"title": "Example list", "update_url": ")"
        << server.url("/example.json") << R"("}, "players": []})";
    const std::string listing = "#  412 \"Scout Main\" [U:1:11] 00:01\n";

    open_with_history();
    load(listing);
    ASSERT_NO_FATAL_FAILURE(find());
    // Everything the Load and the Players window asked for has been done, offline.
    ASSERT_TRUE(pump_until([&] { return window->idle(); }));
    EXPECT_EQ(server.connections(), 0u);

    const auto notice_has = [&](const std::string& line) {
        return pump_until([&] {
            const auto lines = window->notice();
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        });
    };
    // The Online menu from the keyboard; its item's key once the menu is open.
    menu_keys = "u";
    players_key("alt+o");
    EXPECT_TRUE(notice_has("Updated Example list: 1 player."));
    ASSERT_TRUE(pump_until([&] { return window->lists_read(); }));

    Script script;
    script
        .then([] { return shown_window("Steam Web API key") != nullptr; },
              [&] {
                  if (const char* shots = std::getenv("LYSTREL_SCREENSHOTS")) {
                      run("mkdir -p '" + std::string(shots) + "'");
                      run("import -window \"$(xdotool search --name '^Steam Web API key$' | "
                          "head -n 1)\" '" +
                          std::string(shots) + "/api-key.png'");
                  }
                  xdo_async(
                      {focus("Steam Web API key"), "type --delay 20 '" + key + "'", "key Return"});
              })
        .then([] { return shown_window("Steam Web API key") == nullptr; }, [] {});
    script.start();
    menu_keys = "k";
    players_key("alt+o");
    ASSERT_TRUE(script.finish());
    EXPECT_EQ(nlohmann::json::parse(read_file("lystrel-preferences.json")),
              nlohmann::json::parse(R"({"steam_api_key": ")" + key + "\"}"));
    EXPECT_EQ(fs::status("lystrel-preferences.json").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Update lists at start, a check item kept beside the key.
    menu_keys = "s";
    players_key("alt+o");
    ASSERT_TRUE(pump_until([] {
        return read_file("lystrel-preferences.json").find("\"update_lists_at_start\": true") !=
               std::string::npos;
    }));

    load(listing);
    EXPECT_TRUE(notice_has("Bans: #412 Scout Main (2 VAC bans, 120 days ago)"));
    // The picture comes for the row on screen, with Steam's name and bans beside it.
    ASSERT_TRUE(pump_until([&] {
        wxListItem item;
        item.SetId(0);
        item.SetColumn(0);
        item.SetMask(wxLIST_MASK_IMAGE);
        return rows()->GetItemCount() > 0 && rows()->GetItem(item) && item.GetImage() >= 0;
    }));
    EXPECT_EQ(column(PlayersColumn::SteamName), Texts{"Real Scout"});
    EXPECT_EQ(column(PlayersColumn::Bans), Texts{"2 VAC bans, 120 days ago"});
    std::vector<testing_http::Request> asked;
    for (const testing_http::Request& r : server.requests()) {
        // The key goes to the Web API alone; the picture is fetched without it.
        const bool web_api = r.target.rfind("/ISteamUser/", 0) == 0 ||
                             r.target.rfind("/IPlayerService/GetSteamLevel/", 0) == 0;
        EXPECT_EQ(r.target.find(key) != std::string::npos, web_api) << r.target;
        if (r.target != "/face.jpg") {
            asked.push_back(r);
        }
    }
    ASSERT_EQ(asked.size(), 5u);  // the list, bans, profiles, the friend list, the level
    EXPECT_NE(asked[1].target.find("key=" + key), std::string::npos);
    // The key is in no line the user sees.
    for (const std::string& line : window->notice()) {
        EXPECT_EQ(line.find(key), std::string::npos) << line;
    }
    unsetenv("LYSTREL_STEAM_API");
}

// The game's console, in a made-up home with Steam where Flatpak puts it and the game in a second
// library: off (the log not even opened) until the notice's Follow is pressed; then each status
// the game writes is the table with no paste, chat fires a chat rule on its speaker's row, an
// emptied log and a run of 64 MiB with no line end are followed on, and at the next start what
// came before is history. The preferences of an earlier Lystrel move to their new file first.
TEST_F(Window, FollowsTheGamesConsole) {
    const fs::path home_dir = dir / "home";
    const fs::path steam = home_dir / ".var/app/com.valvesoftware.Steam/.local/share/Steam";
    const fs::path library = home_dir / "games";
    const fs::path log = library / "steamapps/common/Team Fortress 2/tf/console.log";
    fs::create_directories(steam / "steamapps");
    fs::create_directories(log.parent_path());
    std::ofstream(steam / "steamapps/libraryfolders.vdf")
        << "\"libraryfolders\" { \"0\" { \"path\" \"" << steam.string()
        << "\" \"apps\" { } } \"1\" { \"path\" \"" << library.string()
        << "\" \"apps\" { \"440\" \"1\" } } }";
    const std::string was_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home_dir.c_str(), 1);
    // Steam is asked nowhere but at a closed port on this computer.
    setenv("LYSTREL_STEAM_API",
           ("http://127.0.0.1:" + std::to_string(testing_http::closed_port())).c_str(), 1);
    const std::string api_key = "0123456789abcdef0123456789ABCDEF";
    std::ofstream("lystrel-online.json") << R"({"steam_api_key": ")" << api_key << "\"}";
    fs::permissions("lystrel-online.json", fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    fs::create_directory("lystrel-lists");
    std::ofstream("lystrel-lists/bots.json")
        << R"({"file_info": {"title": "Bot rules"}, "rules": [{"description": "Spam bot",
              "triggers": {"chatmsg_text_match": {"mode": "contains",
                                                  "patterns": ["join my discord"]}},
              "actions": {"transient_mark": ["cheater"]}}]})";
    const auto status = [](const std::vector<std::string>& players) {
        std::string out =
            "hostname: Made-up Server\nmap     : pl_upward at: 0 x, 0 y, 0 z\n"
            "# userid name                uniqueid            connected ping loss state\n";
        for (const std::string& p : players) {
            out += p + "\n";
        }
        return out;
    };
    const std::string scout = "#    412 \"Scout Main\"  [U:1:1001]  05:32  67  0 active";
    const std::string sniper = "#    413 \"Sniper\"      [U:1:1002]  01:02  40  0 active";
    const std::string pyro = "#    414 \"Pyro\"        [U:1:1003]  00:12  80  0 active";
    const auto append = [&log](const std::string& text) {
        std::ofstream(log, std::ios::app | std::ios::binary) << text;
    };
    const auto names = [this] {
        Texts out;
        for (const auto& row : cells()) {
            out.push_back(row[1]);
        }
        return out;
    };
    const auto log_open = [&log] {
        for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            if (fs::read_symlink(fd.path(), ec) == log) {
                return true;
            }
        }
        return false;
    };
    append(status({scout}));

    open();
    // Moved with its key and its mode, and said.
    EXPECT_FALSE(fs::exists("lystrel-online.json"));
    EXPECT_EQ(nlohmann::json::parse(read_file("lystrel-preferences.json"))["steam_api_key"],
              api_key);
    EXPECT_EQ(fs::status("lystrel-preferences.json").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const Texts offered = window->notice();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0],
              "Your choices beyond the columns moved from lystrel-online.json to "
              "lystrel-preferences.json.");
    // Offered, and nothing read: the log is not even open.
    EXPECT_NE(offered[1].find("console.log"), std::string::npos);
    EXPECT_FALSE(log_open());
    EXPECT_TRUE(cells().empty());

    if (const char* shots = std::getenv("LYSTREL_SCREENSHOTS")) {
        fs::create_directories(shots);
        grab(frame->GetScreenRect()).SaveFile(std::string(shots) + "/console-offered.png");
    }
    // The notice's Follow, from the keyboard.
    key("alt+f");
    ConsoleUnit& console = session->units().console;
    ASSERT_TRUE(pump_until([&] { return console.reading_log(); }));
    EXPECT_TRUE(log_open());
    EXPECT_EQ(nlohmann::json::parse(read_file("lystrel-preferences.json"))["follow_console"], true);
    // The offer has gone with its button; what else the notice said stays.
    EXPECT_EQ(window->notice(), Texts{offered[0]});
    // The block before was history; the empty table says what to do.
    pump_until([] { return false; }, 300);
    EXPECT_TRUE(cells().empty());
    EXPECT_EQ(list()->empty_text(), "Following console.log: type status in the game");
    if (const char* shots = std::getenv("LYSTREL_SCREENSHOTS")) {
        grab(frame->GetScreenRect()).SaveFile(std::string(shots) + "/console-waiting.png");
    }

    append(status({scout, sniper}));
    ASSERT_TRUE(pump_until([&] { return names() == Texts{"Scout Main", "Sniper"}; }));
    EXPECT_EQ(window->notice().back(), "Following console.log: type status in the game to refresh");
    EXPECT_EQ(list()->empty_text(), wxString());
    append(status({sniper, pyro}));
    ASSERT_TRUE(pump_until([&] { return names() == Texts{"Sniper", "Pyro"}; }));

    const wxColour plain = row_colour(1);
    append("*DEAD*(TEAM) Sniper :  join my discord for free hats\n");
    ASSERT_TRUE(pump_until([&] { return row_colour(0) != plain; }));
    const double h = hue(row_colour(0));
    EXPECT_TRUE(h <= 15 || h >= 345) << "hue " << h;
    EXPECT_EQ(row_colour(1), plain);
    if (const char* shots = std::getenv("LYSTREL_SCREENSHOTS")) {
        fs::create_directories(shots);
        grab(frame->GetScreenRect()).SaveFile(std::string(shots) + "/console-followed.png");
    }

    // The game started again, into an emptied log.
    fs::resize_file(log, 0);
    append(status({pyro}));
    ASSERT_TRUE(pump_until([&] { return names() == Texts{"Pyro"}; }));

    // 64 MiB without a line end is passed over in bounded memory, and the next block shows.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    {
        std::ofstream out(log, std::ios::app | std::ios::binary);
        const std::string mib(1 << 20, 'x');
        for (int i = 0; i < 64; ++i) {
            out << mib;
        }
        out << "\n";
    }
    append(status({scout}));
    ASSERT_TRUE(pump_until([&] { return names() == Texts{"Scout Main"}; }, 60000));
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 * 1024) << "KiB more at most";

    // At the next start it is followed again, from the end: what came before is history.
    append(status({sniper}));
    ASSERT_TRUE(pump_until([&] { return names() == Texts{"Sniper"}; }));
    restart();
    ASSERT_TRUE(pump_until([&] { return session->units().console.reading_log(); }));
    EXPECT_TRUE(cells().empty());
    append(status({pyro, scout}));
    ASSERT_TRUE(pump_until([&] { return names() == Texts{"Scout Main", "Pyro"}; }));

    setenv("HOME", was_home.c_str(), 1);
    unsetenv("LYSTREL_STEAM_API");
}

// The Players window's first place: beside the main window on the side with room, as wide as
// the room allows; with room on neither side the main window moves to the screen's left edge.
// A place is kept within the screen's work area.
TEST(WindowPlace, BesideTheMainWindowAndWithinTheScreen) {
    const wxSize wanted(860, 520);
    const wxSize least(480, 320);
    const struct {
        const char* what;
        wxRect main;
        wxRect area;
        wxRect players;
        std::optional<wxPoint> moved;
    } cases[] = {
        {"room on the right", {920, 530, 720, 540}, {0, 0, 2560, 1600}, {1640, 530, 860, 520}, {}},
        {"room on the left alone",
         {1800, 100, 720, 540},
         {0, 0, 2560, 1600},
         {940, 100, 860, 520},
         {}},
        {"room once the main window moves",
         {400, 100, 720, 540},
         {0, 0, 1600, 1200},
         {720, 100, 860, 520},
         wxPoint(0, 100)},
        {"a narrow room on the right",
         {0, 0, 720, 540},
         {0, 0, 1280, 1024},
         {720, 0, 560, 520},
         {}},
        {"no room on either side",
         {323, 114, 720, 540},
         {0, 0, 1366, 768},
         {720, 114, 646, 520},
         wxPoint(0, 114)},
        {"a low screen", {0, 400, 720, 540}, {0, 0, 1600, 600}, {720, 80, 860, 520}, {}},
    };
    for (const auto& c : cases) {
        std::optional<wxPoint> moved;
        EXPECT_EQ(beside(c.main, wanted, least, c.area, moved), c.players) << c.what;
        EXPECT_EQ(moved, c.moved) << c.what;
    }
    EXPECT_EQ(within({3000, -50, 900, 700}, {0, 0, 1920, 1040}), wxRect(1020, 0, 900, 700));
    EXPECT_EQ(within({10, 10, 3000, 2000}, {0, 30, 1920, 1040}), wxRect(0, 30, 1920, 1040));
}

// The table fits its columns to estimates of ASCII texts' widths: sums of each character's
// width, with room for rounding, which the desktop's font must never lay out narrower than the
// text itself.
TEST(TextWidths, AnAsciiTextFitsInItsEstimate) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Widths");
    frame->Show();
    pump_until([&] { return frame->IsShownOnScreen(); });
    wxClientDC dc(frame);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    TextWidths widths(dc);
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> printable(0x20, 0x7E);
    std::uniform_int_distribution<int> length(1, 300);
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n) {
            text += static_cast<char>(printable(random));
        }
        // Pairs that kerning pulls together, and wide letters, among the rest.
        text += i % 2 ? "AVAWATToYoff" : "WWWMMM";
        EXPECT_GE(widths.fitting(text), widths.exact(text)) << text;
    }
    // A non-ASCII text is measured whole.
    EXPECT_EQ(widths.fitting("\xD0\x90\xD0\xBB\xD1\x8C\xD1\x84\xD0\xB0"),
              widths.exact("\xD0\x90\xD0\xBB\xD1\x8C\xD1\x84\xD0\xB0"));
    frame->Destroy();
    pump_idle();
}

// Pictures decode with wxImage to at most 32 pixels a side, their pixels and alpha whole; what
// is no picture decodes to none, and says nothing.
TEST(Faces, DecodeToTheirSide) {
    install_face_handlers();
    const auto saved = [](wxBitmapType type, int side, bool alpha) {
        wxImage image(side, side);
        image.SetRGB(wxRect(0, 0, side, side), 200, 10, 10);
        if (alpha) {
            image.InitAlpha();
            image.SetAlpha(0, 0, 0);  // a corner seen through
        }
        wxMemoryOutputStream out;
        EXPECT_TRUE(image.SaveFile(out, type));
        std::string bytes(out.GetSize(), '\0');
        out.CopyTo(bytes.data(), bytes.size());
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
        int side;
        bool alpha;
    } cases[] = {
        {"a 32-pixel JPEG", saved(wxBITMAP_TYPE_JPEG, 32, false), 32, false},
        {"a 184-pixel JPEG", saved(wxBITMAP_TYPE_JPEG, 184, false), 32, false},
        {"a 64-pixel PNG with alpha", saved(wxBITMAP_TYPE_PNG, 64, true), 32, true},
        {"a PNG cut short", saved(wxBITMAP_TYPE_PNG, 64, false).substr(0, 60), 0, false},
        // Within the bounds its header may claim, data that inflate to 10 MB: only the rows
        // its header claims are inflated.
        {"a PNG bomb of 184 pixels", testing_pictures::png_bomb(184), 32, false},
        {"text", "<html>no picture</html>", 0, false},
    };
    for (const auto& c : cases) {
        const std::optional<Face> face = decode_face(c.bytes);
        ASSERT_EQ(face.has_value(), c.side > 0) << c.what;
        if (face) {
            EXPECT_EQ(face->width, c.side) << c.what;
            EXPECT_EQ(face->rgb.size(), 3u * c.side * c.side) << c.what;
            EXPECT_EQ(face->alpha.size(), c.alpha ? std::size_t(c.side * c.side) : 0u) << c.what;
            EXPECT_TRUE(face_bitmap(*face, 32).IsOk()) << c.what;
        }
    }
    // A face of the wrong size for its pixels draws nothing.
    EXPECT_FALSE(face_bitmap(Face{32, 32, std::vector<std::uint8_t>(5), {}}, 32).IsOk());
}

// The dialog at the desktop's text size: at least 400 x 250 and wide enough for each line of
// its text (with GDK_DPI_SCALE=1.25, CTest's gui.LargerText, it has to grow).
TEST(Dialog, ShowsItsWholeText) {
    auto* parent = new wxFrame(nullptr, wxID_ANY, "Parent");
    parent->Show();
    auto* dialog = new dialogCustom(parent);
    dialog->Show();
    pump_until([&] { return dialog->IsShownOnScreen(); });
    pump_idle();
    const wxSize size = dialog->GetSize();
    EXPECT_GE(size.x, dialog->FromDIP(400));
    EXPECT_GE(size.y, dialog->FromDIP(250));
    const wxRect client(dialog->GetClientSize());
    int widest = 0;
    for (wxWindow* child : dialog->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child)) {
            const int need = text->GetTextExtent(text->GetLabel()).x;
            widest = std::max(widest, need);
            const wxRect r = text->GetRect();
            EXPECT_GE(r.width, need) << text->GetLabel();
            EXPECT_TRUE(client.Contains(r)) << text->GetLabel();
        }
    }
    const char* scale = std::getenv("GDK_DPI_SCALE");
    if (const char* shots = std::getenv("LYSTREL_SCREENSHOTS")) {
        const std::string out =
            std::string(shots) + (scale ? "/dialog-larger-text.png" : "/dialog.png");
        run("mkdir -p '" + std::string(shots) + "' && import -window \"$(xdotool search --name " +
            "'^Add custom column$' | head -n 1)\" '" + out + "'");
    }
    if (scale && std::atof(scale) >= 1.2) {
        // The example line alone no longer fits in 400 pixels: the dialog grew.
        EXPECT_GT(widest, 400 - 10);
        EXPECT_GT(size.x, 400);
    }
    dialog->Destroy();
    parent->Destroy();
    pump_idle();
}

// The program itself, started in the test's folder and closed as a person closes it, while
// its background work is under way: it ends soon, whatever the work was doing. A program that
// does not end within a generous bound fails; no time is asserted beyond that.
class Closing : public Window {
  protected:
    // Starts the program, with the environment's assignments in `env`, once its window shows.
    void start(const std::string& env = {}) {
        program = spawn(env + " exec '" LYSTREL_PROGRAM "'");
        ASSERT_TRUE(pump_until(
            [&] { return !run("xdotool search --name '^" + TITLE + "$'").empty(); }, 20000));
    }
    // Closes its window as its close button does; whether the program then ended. How long
    // it took is printed, for the record, and asserted nowhere.
    bool closes() {
        const auto asked = std::chrono::steady_clock::now();
        close_window(TITLE);
        const bool ended = wait_exit(program, 30000);
        std::printf("closed in %lld ms\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - asked)
                                               .count()));
        return ended;
    }
    // Pastes a listing into it, as Ctrl+V does.
    void paste(const std::string& listing) {
        put_clipboard(listing);
        xdo({focus(TITLE), "key ctrl+v"});
    }

    pid_t program = -1;
};

// The windows keep their size and place: the first start centres the main window at its first
// size and opens the Players window beside it; both, moved and sized, and closed as a person
// closes them, come back there at the next start. A place on no screen now comes onto one.
TEST_F(Closing, WindowsKeepTheirPlaces) {
    struct Box {
        int x, y, width, height;
    };
    const auto box = [](const std::string& id) {
        const std::string shell = run("xdotool getwindowgeometry --shell " + id);
        const auto value = [&shell](const std::string& name) {
            const std::size_t at = shell.find(name + "=");
            return at == std::string::npos ? -1 : std::atoi(shell.c_str() + at + name.size() + 1);
        };
        return Box{value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
    };
    const auto main_id = [&] {
        const std::string id = run("xdotool search --name '^" + TITLE + "$' | head -n 1");
        return id.substr(0, id.find('\n'));
    };
    const auto players_id = [&] {
        std::string id;
        pump_until(
            [&] {
                id =
                    run("xwininfo -root -tree | awk '/ \"Players \xE2\x80\x94 / {print $1; exit}'");
                return !id.empty();
            },
            20000);
        return id.substr(0, id.find('\n'));
    };
    const auto settle_for = [](int ms) { pump_until([] { return false; }, ms); };
    start();
    settle_for(500);
    const Box first = box(main_id());
    const wxRect screen = wxDisplay(0u).GetGeometry();
    EXPECT_EQ(first.width, 720);
    EXPECT_EQ(first.height, 540);
    EXPECT_NEAR(first.x, (screen.width - 720) / 2, 2);
    EXPECT_NEAR(first.y, (screen.height - 540) / 2, 2);
    xdo({focus(TITLE), "key ctrl+f"});
    const std::string players = players_id();
    ASSERT_FALSE(players.empty());
    settle_for(500);
    const Box beside = box(players);
    const Box main_then = box(main_id());  // moved aside where the room needs it
    EXPECT_TRUE(beside.x >= main_then.x + main_then.width || beside.x + beside.width <= main_then.x)
        << "over the main window";
    EXPECT_LE(beside.x + beside.width, screen.width);
    EXPECT_LE(beside.y + beside.height, screen.height);

    xdo({"windowmove " + main_id() + " 100 150", "windowsize " + main_id() + " 900 650",
         "windowmove " + players + " 1200 300", "windowsize " + players + " 700 500"});
    settle_for(500);
    ASSERT_TRUE(closes());
    const nlohmann::json kept = nlohmann::json::parse(read_file("lystrel-preferences.json"));
    EXPECT_EQ(kept["windows"]["main"],
              nlohmann::json::parse(
                  R"({"x": 100, "y": 150, "width": 900, "height": 650, "maximized": false})"));

    start();
    settle_for(500);
    const Box again = box(main_id());
    EXPECT_EQ((std::vector<int>{again.x, again.y, again.width, again.height}),
              (std::vector<int>{100, 150, 900, 650}));
    xdo({focus(TITLE), "key ctrl+f"});
    const std::string players_again = players_id();
    settle_for(500);
    const Box there = box(players_again);
    EXPECT_EQ((std::vector<int>{there.x, there.y, there.width, there.height}),
              (std::vector<int>{1200, 300, 700, 500}));
    ASSERT_TRUE(closes());

    // The screen it was on is gone.
    nlohmann::json moved = nlohmann::json::parse(read_file("lystrel-preferences.json"));
    moved["windows"]["main"]["x"] = 20000;
    moved["windows"]["main"]["y"] = -9000;
    std::ofstream("lystrel-preferences.json") << moved.dump(2);
    start();
    settle_for(500);
    const Box back = box(main_id());
    EXPECT_GE(back.x, 0);
    EXPECT_GE(back.y, 0);
    EXPECT_LE(back.x + back.width, screen.width);
    EXPECT_LE(back.y + back.height, screen.height);
    EXPECT_EQ(back.width, 900);
    ASSERT_TRUE(closes());
}

// While the lists folder's 300 MiB of lists are read.
TEST_F(Closing, WhileTheListsAreRead) {
    std::string list = R"({"players": [)";
    for (int i = 0; list.size() < (std::size_t{60} << 20); ++i) {
        list += std::string(i ? "," : "") + R"({"steamid": "[U:1:)" + std::to_string(1000 + i) +
                R"(]", "attributes": ["cheater"]})";
    }
    list += "]}";
    fs::create_directories("lystrel-lists");
    for (int i = 0; i < 5; ++i) {
        std::ofstream("lystrel-lists/big" + std::to_string(i) + ".json") << list;
    }
    start();
    EXPECT_TRUE(closes());
}

// While a list is brought up to date from a server that answers a byte a second.
TEST_F(Closing, WhileAListComesAByteASecond) {
    testing_http::Server server([](const testing_http::Request&) {
        testing_http::Response out;
        out.body = R"({"players": []})";
        out.trickle = std::chrono::seconds(1);
        return out;
    });
    fs::create_directories("lystrel-lists");
    std::ofstream("lystrel-lists/example.json")
        << R"({"file_info": {"update_url": ")" << server.url("/example.json")
        << R"("}, "players": []})";
    std::ofstream("lystrel-preferences.json") << R"({"update_lists_at_start": true})";
    start();
    ASSERT_TRUE(pump_until([&] { return server.connections() > 0; }, 20000));
    EXPECT_TRUE(closes());
}

// While Steam holds the asking back: HTTP 429, and a minute to wait.
TEST_F(Closing, WhileSteamHoldsBack) {
    testing_http::Server server([](const testing_http::Request&) {
        testing_http::Response out;
        out.status = 429;
        out.headers = {{"Retry-After", "60"}};
        return out;
    });
    std::ofstream("lystrel-preferences.json")
        << R"({"steam_api_key": "0123456789abcdef0123456789ABCDEF"})";
    fs::permissions("lystrel-preferences.json", fs::perms::owner_read | fs::perms::owner_write);
    start("LYSTREL_STEAM_API='" + server.url("") + "'");
    paste("#  412 \"Scout Main\" [U:1:11] 00:01\n");
    ASSERT_TRUE(pump_until([&] { return server.connections() > 0; }, 20000));
    EXPECT_TRUE(closes());
}

// While Steam's answer trickles in a byte a second, with two busy loops keeping the machine's
// cores busy: the close ends the program every time.
TEST_F(Closing, WhileSteamsAnswerTricklesOnABusyMachine) {
    testing_http::Server server([](const testing_http::Request&) {
        testing_http::Response out;
        out.body = R"({"players": []})";
        out.trickle = std::chrono::seconds(1);
        return out;
    });
    std::ofstream("lystrel-preferences.json")
        << R"({"steam_api_key": "0123456789abcdef0123456789ABCDEF"})";
    fs::permissions("lystrel-preferences.json", fs::perms::owner_read | fs::perms::owner_write);
    spawn("while :; do :; done");
    spawn("while :; do :; done");
    for (int run = 0; run < 20; ++run) {
        const std::size_t asked = server.connections();
        start("LYSTREL_STEAM_API='" + server.url("") + "'");
        paste("#  412 \"Scout Main\" [U:1:11] 00:01\n");
        ASSERT_TRUE(pump_until([&] { return server.connections() > asked; }, 20000)) << run;
        ASSERT_TRUE(closes()) << "run " << run << " of 20 did not end";
    }
}

// Another program holds the history until the test has seen what it waits for: the window
// shows, a Load shows its rows, the notice says the history is held; once it lets go, the
// Loads are recorded.
TEST_F(PlayersWindow, AHistoryHeldByAnotherProgram) {
    open_with_history();  // makes it
    close();
    // sqlite3 runs each statement as it comes: the file "held" says the lock is taken.
    const pid_t holder = spawn(
        "{ echo 'PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; DELETE FROM loads WHERE id < "
        "0;'; echo '.shell touch held'; while [ ! -e let-go ]; do sleep 0.1; done; "
        "echo 'COMMIT;'; } | exec sqlite3 lystrel-history.sqlite3");
    ASSERT_TRUE(pump_until([] { return fs::exists("held"); }));
    open();
    load(LISTING);
    EXPECT_EQ(list()->GetItemCount(), 3);
    const std::string held =
        "Another program holds your history (lystrel-history.sqlite3): your Loads are kept, and "
        "recorded once it lets go.";
    const auto notice_has = [&](const std::string& line) {
        const auto lines = window->notice();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    ASSERT_TRUE(pump_until([&] { return notice_has(held); }, 30000));
    EXPECT_FALSE(window->history_on());
    std::ofstream("let-go");
    ASSERT_TRUE(wait_exit(holder));
    ASSERT_TRUE(pump_until([&] { return window->history_on() && window->idle(); }, 30000));
    // The Load made while it was held is in the Players window.
    find();
    EXPECT_EQ(framePlayersProbe(window->players()).list()->GetItemCount(), 2);
}

// Esc on an open menu closes the menu alone: the Players window stays open after Esc on a menu
// of its menu bar, and the main window's notice after Esc on a row menu.
TEST_F(PlayersWindow, EscOnAMenuClosesOnlyTheMenu) {
    open_with_history();
    load("players : 21 humans, 3 bots (64 max)\n#  7 \"One\" [U:1:7] 00:01 50 0 active\n");
    ASSERT_TRUE(window->notice_bar()->IsShown());
    menu_at(cell_point(0, 1), "Escape");
    pump_until([] { return false; }, 300);
    EXPECT_TRUE(window->notice_bar()->IsShown());

    find();
    for (const char* menu : {"alt+f", "alt+o", "alt+g"}) {
        const int before = menus_opened;
        menu_keys = "Escape";
        players_key(menu);
        EXPECT_TRUE(pump_until([&] { return menus_opened > before && !menu_open; })) << menu;
        pump_until([] { return false; }, 300);
        ASSERT_TRUE(window->players() && window->players()->IsShown()) << menu;
    }
    // The menu bar's File menu opened with the mouse.
    {
        const int before = menus_opened;
        menu_keys = "Escape";
        click(window->players()->GetScreenPosition() + wxPoint(15, 10));
        EXPECT_TRUE(pump_until([&] { return menus_opened > before && !menu_open; }));
        pump_until([] { return false; }, 300);
        ASSERT_TRUE(window->players() && window->players()->IsShown());
    }
    menu_keys.clear();
    // Esc outside a menu still closes it.
    players_key("Escape");
    EXPECT_TRUE(pump_until([&] { return !window->players() || !window->players()->IsShown(); }));
}

// The windows in the user's language, under a German environment, as the program starts them:
// the system's language, or the one the Language menu keeps, which it changes for the next
// start. The language starts once a program: each test is a process of its own.
class Language : public PlayersWindow {
  protected:
    void SetUp() override {
        PlayersWindow::SetUp();
        for (const char* name : {"LANGUAGE", "LANG", "LC_ALL"}) {
            if (const char* value = std::getenv(name)) {
                was[name] = value;
            }
        }
        setenv("LANGUAGE", "de", 1);
        setenv("LANG", "de_DE.UTF-8", 1);
        setenv("LC_ALL", "de_DE.UTF-8", 1);
        boxes.Register();
    }
    // English again for the tests after, when they run in this process too.
    void TearDown() override {
        boxes.Unregister();
        PlayersWindow::TearDown();
        wxTranslations::Set(nullptr);
        words::install({});
        for (const char* name : {"LANGUAGE", "LANG", "LC_ALL"}) {
            if (was.count(name)) {
                setenv(name, was[name].c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
        std::setlocale(LC_ALL, "C");
    }
    void before_session() override { start_language(Preferences::language_in(PREFERENCES_FILE)); }

    // The message boxes the windows show, by caption and text, each answered with OK at once.
    class Boxes : public wxModalDialogHook {
      public:
        std::vector<Texts> said;

      protected:
        int Enter(wxDialog* dialog) override {
            if (const auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
                said.push_back({box->GetCaption().utf8_string(), box->GetMessage().utf8_string()});
                return wxID_OK;
            }
            return wxID_NONE;
        }
        void Exit(wxDialog*) override {}
    } boxes;
    std::map<std::string, std::string> was;  // the environment's language before

    // The Players window's Language menu, the last of its bar: its label, and its items with
    // the one checked marked "*".
    Texts language_menu() const {
        const wxMenuBar* bar = window->players()->GetMenuBar();
        const std::size_t last = bar->GetMenuCount() - 1;
        Texts out{bar->GetMenuLabel(last).utf8_string()};
        for (const MenuEntry& e : menu_entries(*bar->GetMenu(last))) {
            out.push_back(e.label + (e.checked ? " *" : ""));
        }
        return out;
    }

    // Opens the Language menu by its key, takes a screenshot of the Players window with it open
    // and presses `keys` in it; returns once it has closed.
    void in_language_menu(const std::string& alt, const std::string& keys,
                          const std::string& shot) {
        players_key(alt);
        ASSERT_TRUE(pump_until([&] { return menu_open; }));
        pump_until([] { return false; }, 300);
        // The menu hangs from the window's bar, within the window.
        screenshot(window->players()->GetScreenRect(), shot);
        const pid_t input = xdo_async({"key --delay 80 " + keys});
        EXPECT_TRUE(pump_until([&] { return !menu_open; }));
        wait_exit(input);
        pump_idle();
    }

    // What the screen shows there, into the build's screenshots.
    void screenshot(const wxRect& r, const std::string& name) {
        if (const char* shots = std::getenv("LYSTREL_SCREENSHOTS")) {
            run("mkdir -p '" + std::string(shots) + "' && import -window root -crop " +
                std::to_string(r.width) + "x" + std::to_string(r.height) + "+" +
                std::to_string(r.x) + "+" + std::to_string(r.y) + " '" + shots + "/" + name + "'");
        }
    }

    // The main window with the listing loaded by Ctrl+V, its row menu opened and closed, and a
    // screenshot of it.
    void paste_and_shoot(const std::string& shot) {
        put_clipboard(LISTING);
        key("ctrl+v");
        EXPECT_EQ(cells(), (Cells{{"3", "Bravo \"the\" Long", "76561197960265770", "[Link]"},
                                  {"17", "Delta", "0", "[Link]"},
                                  {"412", "Alpha", "76561198071376839", "[Link]"}}));
        menu_at(cell_point(2, 1), "Escape");
        EXPECT_EQ(menus_opened, 1);
        screenshot(frame->GetScreenRect(), shot);
    }

    static constexpr std::int64_t DECEMBER_FIRST = 1796126400;  // 2026-12-01, noon UTC
};

TEST_F(Language, TheSystemsLanguage) {
    open_with_history();
    EXPECT_EQ(language_in_use(), "de");
    EXPECT_EQ(words::number(1234567), "1.234.567");
    EXPECT_EQ(words::date(DECEMBER_FIRST), "01.12.2026");
    paste_and_shoot("main-german.png");

    find();
    EXPECT_EQ(language_menu(),
              (Texts{"Sp&rache", "Systemsprache *", "Deutsch", "English", "Español", "Français",
                     "Polski", "Português (Brasil)", "Русский", "Türkçe", "简体中文"}));
    in_language_menu("alt+r", "Down Down Return", "language-menu-german.png");
    EXPECT_EQ(
        boxes.said,
        (std::vector<Texts>{{"Sprache", "Lystrel erscheint ab dem nächsten Start auf English."}}));
    EXPECT_EQ(nlohmann::json::parse(read_file("lystrel-preferences.json"))["language"], "en");
    EXPECT_EQ(language_menu()[3], "English *");
}

// English, kept from an earlier start, outranks the system's German; numbers and dates are
// English's too.
TEST_F(Language, TheLanguageKeptOutranksTheSystems) {
    std::ofstream("lystrel-preferences.json") << R"({"language": "en"})";
    open_with_history();
    EXPECT_EQ(language_in_use(), "en");
    EXPECT_EQ(words::number(1234567), "1,234,567");
    EXPECT_EQ(words::date(DECEMBER_FIRST), "2026-12-01");
    paste_and_shoot("main-english.png");

    find();
    const Texts menu = language_menu();
    EXPECT_EQ(Texts(menu.begin(), menu.begin() + 4),
              (Texts{"&Language", "System language", "Deutsch", "English *"}));
    in_language_menu("alt+l", "Down Return", "language-menu-english.png");
    EXPECT_EQ(
        boxes.said,
        (std::vector<Texts>{{"Language", "Lystrel will be in Deutsch from its next start."}}));
    EXPECT_EQ(nlohmann::json::parse(read_file("lystrel-preferences.json"))["language"], "de");
}

// Everything the notice can say at once (lists, rules, met before, a broken list, six players
// of one name) at the window's first size: three lines at most, across the window's width, and
// at least 12 rows of the table in view; at a larger size the lines are fitted anew and name
// more. More shows the whole notice. The screenshots show both sizes.
TEST_F(PlayersWindow, TheNoticeNeverHidesTheTable) {
    fs::create_directory("lystrel-lists");
    std::string listed;
    for (int i = 0; i < 10; ++i) {
        listed += std::string(i ? "," : "") + R"({"steamid": "[U:1:)" + std::to_string(7100 + i) +
                  R"(]", "attributes": ["cheater"]})";
    }
    std::ofstream("lystrel-lists/made-up.json")
        << R"({"file_info": {"title": "Made-up list"}, "players": [)" << listed << "]}";
    std::ofstream("lystrel-lists/rules.json")
        << R"({"file_info": {"title": "Made-up rules"}, "rules": [{"description": "Lag bots",
              "triggers": {"username_text_match": {"mode": "starts_with", "patterns": ["Lag"]}},
              "actions": {"transient_mark": ["cheater"]}}]})";
    const auto listing = [](int first_id) {
        std::string out = "hostname: Made-up Server\nplayers : 24 humans, 0 bots (24 max)\n";
        for (int i = 0; i < 24; ++i) {
            const std::string name = i < 6    ? "OMEGATRONIC BOT"
                                     : i < 10 ? "Lag " + std::to_string(i)
                                              : "Player " + std::to_string(i);
            out += "# " + std::to_string(first_id + i) + " \"" + name +
                   "\" [U:1:" + std::to_string(7100 + i) + "] 00:0" + std::to_string(i % 10) +
                   " 50 0 active\n";
        }
        return out;
    };
    open_with_history();
    load(listing(400));
    ASSERT_TRUE(pump_until([&] { return window->idle(); }));
    // Another game with the same players: met before.
    restart();
    ASSERT_TRUE(pump_until([&] { return window->history_on() && window->idle(); }));
    // A list that breaks off, put there meanwhile: read after the Load, and told with it.
    std::ofstream("lystrel-lists/broken.json") << R"({"players": [)";
    load(listing(500));
    ASSERT_TRUE(pump_until([&] {
        const auto lines = session->notice().lines();
        return window->idle() && std::any_of(lines.begin(), lines.end(), [](const auto& l) {
                   return l.rfind("Met before: ", 0) == 0;
               });
    }));
    pump_idle();
    const Texts said = session->notice().lines();
    ASSERT_EQ(said.size(), 6u);
    EXPECT_EQ(said[5].rfind("A list could not be read: broken.json", 0), 0u) << said[5];
    // The rule's four players, told as one wave.
    EXPECT_NE(std::find(said.begin(), said.end(),
                        "Bot wave: #506 Lag 6; #507 Lag 7; #508 Lag 8; #509 Lag 9 (4 players the "
                        "rule \"Lag bots\" matches)"),
              said.end());
    EXPECT_EQ(said[0].rfind("On your lists: #500 OMEGATRONIC BOT (cheater, Made-up list)", 0), 0u);
    EXPECT_NE(std::find(said.begin(), said.end(),
                        "Same name 6 times: OMEGATRONIC BOT (#500, #501, #502, #503, #504, #505)"),
              said.end());
    EXPECT_EQ(frame->GetSize(), frame->FromDIP(wxSize(720, 540)));

    const auto check = [&](const std::string& shot) {
        const Texts lines = window->notice_shown();
        EXPECT_EQ(lines.size(), panelNotice::LINES);
        EXPECT_GE(list()->GetCountPerPage(), 12);
        // The first line reaches across the window, short of the buttons beside it.
        const panelNotice* bar = window->notice_bar();
        const wxWindow* more = bar->more_button();
        EXPECT_TRUE(more->IsShown());
        const int text_right = bar->GetPosition().x + frame->FromDIP(28) +
                               bar->GetTextExtent(wxString::FromUTF8(lines[0])).x;
        EXPECT_GT(text_right, frame->GetClientSize().x * 55 / 100) << lines[0];
        EXPECT_LT(text_right, more->GetPosition().x + bar->GetPosition().x) << lines[0];
        // Nothing over the table: the bar ends above it.
        EXPECT_LE(bar->GetScreenRect().GetBottom(), list()->GetScreenPosition().y);
        if (const char* shots = std::getenv("LYSTREL_SCREENSHOTS")) {
            fs::create_directories(shots);
            grab(frame->GetScreenRect()).SaveFile(std::string(shots) + "/" + shot);
        }
        return lines;
    };
    const Texts small = check("notice-all-at-once.png");
    frame->SetSize(frame->FromDIP(wxSize(1400, 800)));
    pump_until([] { return false; }, 300);
    const Texts large = check("notice-all-at-once-wide.png");
    EXPECT_GT(large[0].size(), small[0].size()) << "fitted anew: more players named";

    // More shows everything the notice says, every player named.
    const std::string whole = window->notice_bar()->whole_text();
    for (const std::string& line : said) {
        EXPECT_NE(whole.find(line.substr(0, 20)), std::string::npos) << line;
    }
    EXPECT_NE(whole.find("#509 Lag 9"), std::string::npos);
    const auto whole_shown = [] {
        for (const wxWindow* w : wxTopLevelWindows) {
            if (w->GetLabel() == "Notice" && w->IsShown()) {
                return true;
            }
        }
        return false;
    };
    bool dialog_shown = false;
    Script script;
    script
        .then(whole_shown,
              [&] {
                  dialog_shown = true;
                  xdo_async({focus("Notice") + " key Escape"});
              })
        .then([&] { return !whole_shown(); }, [] {});
    script.start();
    click(middle(window->notice_bar()->more_button()));
    EXPECT_TRUE(script.finish());
    EXPECT_TRUE(dialog_shown);
    // Closed, the notice keeps to its three lines.
    EXPECT_EQ(window->notice_shown().size(), panelNotice::LINES);
}

// A notice of long lines beside its two buttons (Show players, Close): every line whole,
// whatever the lines' lengths (names a character longer each time).
TEST_F(PlayersWindow, ANoticeBesideTwoButtonsShowsEveryLineWhole) {
    open_with_history();
    int userid = 100;
    for (int longer = 0; longer < 8; ++longer) {
        std::string first;
        std::string again;
        for (int i = 0; i < 12; ++i) {
            const std::string who =
                " \"Player " + std::string(static_cast<std::size_t>(longer), 'x') +
                std::to_string(i) + "\" [U:1:" + std::to_string(4000 + 100 * longer + i) +
                "] 00:01\n";
            first += "# " + std::to_string(userid++) + who;
            again += "# " + std::to_string(userid++) + who;
        }
        load(first);
        ASSERT_TRUE(pump_until([&] { return window->idle(); }));
        load(again);
        ASSERT_TRUE(pump_until([&] {
            const auto lines = window->notice();
            return !lines.empty() && lines[0].rfind("Met before: ", 0) == 0;
        }));
        SCOPED_TRACE(window->notice()[0]);
        expect_whole_notice();
    }
}

// A catalog as msgfmt writes one (.mo): each English text with its translation, a plural's
// forms apart by a null, and the header that gives the language's plural rule.
std::string mo_catalog(std::map<std::string, std::string> entries, const std::string& plurals) {
    entries[""] = "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + plurals + "\n";
    const auto n = static_cast<std::uint32_t>(entries.size());
    std::string out;
    const auto word = [&out](std::size_t w) {
        for (int i = 0; i < 4; ++i) {
            out += static_cast<char>((w >> (8 * i)) & 0xFF);
        }
    };
    for (const std::size_t w :
         {std::size_t{0x950412de}, std::size_t{0}, std::size_t{n}, std::size_t{28},
          std::size_t{28 + 8 * n}, std::size_t{0}, std::size_t{28 + 16 * n}}) {
        word(w);
    }
    // The two tables of lengths and offsets, then the texts, each ending in a null.
    std::string texts;
    std::string tables[2];
    const std::size_t start = 28 + 16 * n;
    for (const int side : {0, 1}) {
        std::swap(out, tables[side]);
        for (const auto& [english, translated] : entries) {
            const std::string& text = side == 0 ? english : translated;
            word(text.size());
            word(start + texts.size());
            texts += text + '\0';
        }
        std::swap(out, tables[side]);
    }
    return out + tables[0] + tables[1] + texts;
}

// The translations of one language, from memory.
class MemoryCatalogs : public wxTranslationsLoader {
  public:
    MemoryCatalogs(const wxString& language, std::string mo)
        : language(language), mo(std::move(mo)) {}

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& lang) override {
        return lang == language
                   ? wxMsgCatalog::CreateFromData(
                         wxScopedCharBuffer::CreateNonOwned(mo.data(), mo.size()), domain)
                   : nullptr;
    }
    wxArrayString GetAvailableTranslations(const wxString&) const override {
        wxArrayString all;
        all.push_back(language);
        return all;
    }

  private:
    const wxString language;
    const std::string mo;
};

// In a language with a catalog (a few of the windows' texts, and three plural forms as Polish
// has them) the windows show its words: the buttons, the how-to text with the button's own
// name, the built-in columns' headers and link cells (a custom column's name stays the user's),
// the row menu and its vote-kick reasons, the Players window's menus, and its title, whose
// number picks the language's form.
TEST_F(Window, ShowsTheInstalledLanguagesWords) {
    const std::string many =
        std::string("Players \xE2\x80\x94 %1$s") + '\0' + "Players \xE2\x80\x94 %1$s";
    const std::string forms = std::string("Gracz \xE2\x80\x94 %1$s") + '\0' +
                              "Gracze \xE2\x80\x94 %1$s" + '\0' + "Graczy \xE2\x80\x94 %1$s";
    const std::string link = std::string("[\xC5\x81\xC4\x85") + "cze]";
    auto* translations = new wxTranslations;
    translations->SetLoader(new MemoryCatalogs(
        "pl", mo_catalog({{"&Load from clipboard", "&Wczytaj ze schowka"},
                          {"3. Click \"%1$s\" button.",
                           "3. Kliknij przycisk \xE2\x80\x9E%1$s\xE2\x80\x9D."},
                          {"Name", "Nazwa"},
                          {"Profile", "Profil"},
                          {"[Link]", link},
                          {"&Copy", "&Kopiuj"},
                          {"Vote-kick with &reason", "Wyrzu\xC4\x87 z &powodem"},
                          {"&Cheating", "&Oszustwo"},
                          {"&File", "&Plik"},
                          {"&Close\tCtrl+W", "&Zamknij\tCtrl+W"},
                          {many, forms}},
                         "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
                         "n%100>=20) ? 1 : 2);")));
    translations->SetLanguage("pl");
    wxTranslations::Set(translations);
    ASSERT_TRUE(translations->AddCatalog("lystrel"));
    use_translations();
    struct English {
        ~English() {
            wxTranslations::Set(nullptr);
            use_translations();
        }
    } after;

    std::ofstream("lystrel.json")
        << R"({"columns": {"steam64": true, "profile": true, "custom": [{"name": "Profile",
        "format": "x${userid}"}]}})";
    open();
    ASSERT_TRUE(pump_until([&] { return window->history_on(); }));
    EXPECT_EQ(window->load_button()->GetLabel().utf8_string(), "&Wczytaj ze schowka");
    EXPECT_EQ(static_cast<wxStaticText*>(window->last_tip())->GetLabel().utf8_string(),
              "3. Kliknij przycisk \xE2\x80\x9EWczytaj ze schowka\xE2\x80\x9D.");

    load(LISTING);
    ASSERT_TRUE(pump_until([&] { return list()->GetItemCount() > 0; }));
    EXPECT_EQ(headers(), (Texts{"UserID", "Nazwa", "Steam64", "Profil", "Profile"}));
    for (const Texts& row : cells()) {
        EXPECT_EQ(row[3], link);
    }
    EXPECT_EQ(cells()[0][4], "x3");
    menu_at(cell_point(0, 1), "Escape");
    ASSERT_FALSE(menu_labels().empty());
    EXPECT_EQ(menu_labels()[0], "&Kopiuj");
    const Texts reasons = menu_labels("Wyrzu\xC4\x87 z &powodem");
    ASSERT_FALSE(reasons.empty());
    EXPECT_EQ(reasons[0], "&Oszustwo");

    key("ctrl+f");
    ASSERT_TRUE(
        pump_until([&] { return window->players() && window->players()->IsShownOnScreen(); }));
    framePlayers* players = window->players();
    const wxMenuBar* bar = players->GetMenuBar();
    EXPECT_EQ(bar->GetMenuLabel(0).utf8_string(), "&Plik");
    EXPECT_EQ(bar->GetMenu(0)->FindItemByPosition(2)->GetItemLabel().utf8_string(),
              "&Zamknij\tCtrl+W");
    const auto titled = [&](const std::string& title) {
        const bool is = pump_until([&] { return players->GetTitle().utf8_string() == title; });
        EXPECT_TRUE(is) << players->GetTitle() << " is not " << title;
    };
    titled("Gracze \xE2\x80\x94 2");
    // Three more met: another of the language's forms. The Players window may be over the Load
    // button; the listing goes in as Load puts it.
    window->load_text(
        "#  1 \"Echo\" [U:1:12] 00:01\n#  2 \"Foxtrot\" [U:1:13] 00:01\n"
        "#  3 \"Golf\" [U:1:14] 00:01\n");
    titled("Graczy \xE2\x80\x94 5");
}

// The key a label gives Alt (or a menu's own letter): the character after its one "&" ("&&" is
// an ampersand), folded, since the key chooses it whatever the case; empty when it has none.
// What follows a tab is the item's shortcut.
std::string mnemonic(const wxString& label) {
    const wxString text = label.BeforeFirst('\t');
    for (std::size_t i = 0; i + 1 < text.length(); ++i) {
        if (text[i] != '&') {
            continue;
        }
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        const wxString key(text[i + 1]);
        return icu_fold_case(key.utf8_string()).value_or(key.Lower().utf8_string());
    }
    return "";
}

// Labels one key press chooses among: a menu's items, or the buttons of one window.
struct Keys {
    std::string name;  // in English: "menu File", "buttons of the main window"
    Texts labels;      // a separator's is empty
};
using KeySets = std::vector<Keys>;

// A menu's items, then each of its submenus', named after it.
void add_keys(KeySets& out, const std::string& name, const MenuEntries& menu) {
    out.push_back({name, {}});
    for (const MenuEntry& e : menu) {
        out.back().labels.push_back(e.label);
    }
    for (const MenuEntry& e : menu) {
        if (!e.submenu.empty()) {
            add_keys(out,
                     name + " > " + wxStripMenuCodes(to_wx(e.label), wxStrip_Menu).utf8_string(),
                     e.submenu);
        }
    }
}

// What is wrong with the keys the windows give in `language`, against English's: two labels of
// one set on one key, or a label without the key its English has. Each said once.
Texts key_problems(const std::string& language, const KeySets& english, const KeySets& shown) {
    Texts out;
    const auto say = [&out](const std::string& problem) {
        if (std::find(out.begin(), out.end(), problem) == out.end()) {
            out.push_back(problem);
        }
    };
    if (shown.size() != english.size()) {
        say(language + ": the windows have other menus than in English");
        return out;
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Texts& en = english[i].labels;
        const Texts& in = shown[i].labels;
        const std::string where = language + ": " + english[i].name + ": ";
        if (in.size() != en.size()) {
            say(where + "other items than in English");
            continue;
        }
        for (std::size_t j = 0; j < in.size(); ++j) {
            const std::string key = mnemonic(to_wx(in[j]));
            if (key.empty() && !mnemonic(to_wx(en[j])).empty()) {
                say(where + in[j] + " has no key (" + en[j] + " has)");
            }
            for (std::size_t k = 0; !key.empty() && k < j; ++k) {
                if (mnemonic(to_wx(in[k])) == key) {
                    say(where + in[k] + " / " + in[j]);
                }
            }
        }
    }
    return out;
}

// The languages Lystrel has catalogs of, as po/LINGUAS lists them, and English.
std::vector<std::string> catalog_languages() {
    std::vector<std::string> out{"en"};
    std::istringstream listed(LYSTREL_LANGUAGES);
    for (std::string language; listed >> language;) {
        out.push_back(language);
    }
    return out;
}

// In every language, each menu of the windows and the main window's buttons with its notice's
// give each of their labels a key of its own, and a label with a key in English has one.
// Every menu as it is built when it opens: the Players window's bar and its menus, the row
// menu of either table in each of its forms and its submenus, and the column menu with a custom
// column's Remove; the buttons with what a first start with the game offers, and each of the
// notice's forms of More. A language's catalog is the one the build made of po/<language>.po.
class Mnemonics : public Window, public testing::WithParamInterface<std::string> {
  protected:
    void SetUp() override {
        Window::SetUp();
        // A made-up home with Steam and the game, whose console a first start offers to follow.
        const fs::path steam = dir / "home/.local/share/Steam";
        fs::create_directories(steam / "steamapps/common/Team Fortress 2/tf");
        std::ofstream(steam / "steamapps/libraryfolders.vdf")
            << "\"libraryfolders\" { \"0\" { \"path\" \"" << steam.string()
            << "\" \"apps\" { \"440\" \"1\" } } }";
        std::ofstream(steam / "steamapps/common/Team Fortress 2/tf/console.log") << "\n";
        if (const char* was = std::getenv("HOME")) {
            home_was = was;
        }
        setenv("HOME", (dir / "home").c_str(), 1);
        wxTranslations::Set(nullptr);
        use_translations();
    }
    void TearDown() override {
        Window::TearDown();
        setenv("HOME", home_was.c_str(), 1);
        wxTranslations::Set(nullptr);
        use_translations();
    }

    // The windows' words from now on in `language`, from the catalog the build compiled.
    void use_catalog(const std::string& language) {
        const fs::path locale =
            fs::path(wxStandardPaths::Get().GetExecutablePath().utf8_string()).parent_path() /
            "locale";
        const fs::path catalog = locale / language / "LC_MESSAGES/lystrel.mo";
        ASSERT_TRUE(fs::is_regular_file(catalog)) << catalog;
        static bool looked = false;
        if (!looked) {
            wxFileTranslationsLoader::AddCatalogLookupPathPrefix(
                wxString::FromUTF8(locale.string()));
            looked = true;
        }
        auto* translations = new wxTranslations;
        wxTranslations::Set(translations);
        translations->SetLanguage(wxString::FromUTF8(language));
        // As the program has them: wxWidgets' own words beneath Lystrel's.
        translations->AddStdCatalog();
        ASSERT_TRUE(translations->AddCatalog("lystrel")) << catalog;
        use_translations();
        ASSERT_EQ(language_in_use(), language);
    }

    // Every button of the main window.
    Texts buttons() const {
        Texts out;
        std::function<void(const wxWindow*)> add = [&](const wxWindow* w) {
            for (const wxWindow* child : w->GetChildren()) {
                if (const auto* b = dynamic_cast<const wxButton*>(child);
                    b && !b->GetLabel().empty()) {
                    out.push_back(b->GetLabel().utf8_string());
                }
                add(child);
            }
        };
        add(frame);
        return out;
    }

    // The keys of the windows of a first start, in the language in use. The folder is left as
    // it was, for another first start.
    KeySets key_sets() {
        KeySets out;
        open();
        if (HasFatalFailure()) {
            return out;
        }
        // Once the game is found, the notice offers to follow it, besides the Players window.
        ConsoleUnit& console = session->units().console;
        EXPECT_TRUE(pump_until([&] { return !console.log_file().empty(); }));
        const std::vector<Offer> offers = session->notice().offers();
        EXPECT_TRUE(pump_until([&] {
            const Texts shown = buttons();
            return std::all_of(offers.begin(), offers.end(), [&](const Offer& o) {
                return std::find(shown.begin(), shown.end(), o.label) != shown.end();
            });
        }));
        out.push_back({"buttons of the main window", buttons()});
        // More, as it says how many lines of the notice are not shown: the language's every form.
        for (std::size_t hidden = 1; hidden <= 30; ++hidden) {
            std::vector<NoticeLine> lines(panelNotice::LINES + hidden, NoticeLine("A line"));
            window->notice_bar()->show(std::move(lines), session->notice().offers());
            out.push_back({"buttons of the main window", buttons()});
        }

        // The row menu of either table, in its every form: with the player marked, for a link's
        // cell or another's, with and without a colour.
        Player player(412, "Alpha", "[U:1:111111111]", "05:32");
        RowMenu row;
        row.account = player.steamid.as_64();
        row.name = player.name;
        row.cell = "Alpha";
        row.facts.marked_as.assign(std::size(MARK_ATTRIBUTES), false);
        row.facts.marked = true;
        row.facts.lines = {"Name: Alpha", "Met before"};
        row.facts.why = 1;
        for (const bool main : {true, false}) {
            row.player.reset();
            if (main) {
                row.player = player;
            }
            for (const bool link : {false, true}) {
                for (const bool tinted : {false, true}) {
                    row.link = link;
                    row.tinted = tinted;
                    wxMenu menu;
                    build_row_menu(menu, row, session->units().marks, session->units().trust,
                                   session->units().preferences, [] { return std::int64_t{0}; });
                    add_keys(
                        out,
                        main ? "row menu of the main window" : "row menu of the Players window",
                        menu_entries(menu));
                }
            }
        }

        // The column menu of a custom column's header.
        session->units().columns.add_custom({"Who", "${name}"});
        EXPECT_TRUE(pump_until([&] { return headers().back() == "Who"; }));
        menu_at(header_point(static_cast<long>(headers().size()) - 1), "Escape");
        add_keys(out, "column menu of the main window", last_menu);

        // The Players window's bar, and each of its menus.
        const wxMenuBar* bar = window->open_players()->GetMenuBar();
        out.push_back({"menu bar of the Players window", {}});
        for (std::size_t i = 0; i < bar->GetMenuCount(); ++i) {
            out.back().labels.push_back(bar->GetMenuLabel(i).utf8_string());
        }
        for (std::size_t i = 0; i < bar->GetMenuCount(); ++i) {
            add_keys(out, "menu " + bar->GetMenuLabelText(i).utf8_string(),
                     menu_entries(*bar->GetMenu(i)));
        }
        close();
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
            if (e.path().filename() != "home") {
                fs::remove_all(e.path());
            }
        }
        return out;
    }

    std::string home_was;
};

TEST_P(Mnemonics, EachLabelHasAKeyOfItsOwn) {
    const KeySets english = key_sets();
    ASSERT_FALSE(HasFatalFailure());
    KeySets shown = english;
    if (GetParam() != "en") {
        use_catalog(GetParam());
        ASSERT_FALSE(HasFatalFailure());
        shown = key_sets();
    }
    const Texts problems = key_problems(GetParam(), english, shown);
    std::string said;
    for (const std::string& problem : problems) {
        said += "\n  " + problem;
    }
    EXPECT_TRUE(problems.empty()) << said;
}

INSTANTIATE_TEST_SUITE_P(Languages, Mnemonics, testing::ValuesIn(catalog_languages()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

// Every label the windows take from a lower layer's table is listed for the translators: the
// columns, their link cells, the kinds of mark, the vote-kick's reasons and what Copy player
// copies.
TEST(TableWords, EveryEntryOfTheLowerLayersTablesIsListed) {
    std::vector<std::string> entries = {ColumnUserID().name, ColumnName().name, LINK_TEXT};
    for (const OptionalColumn& column : OPTIONAL_COLUMNS) {
        entries.emplace_back(column.label);
        entries.push_back(column.make()->name);
    }
    for (const MarkAttribute& mark : MARK_ATTRIBUTES) {
        entries.emplace_back(mark.label);
    }
    for (const std::string& entry : entries) {
        EXPECT_TRUE(has_table_words(entry)) << entry;
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    // A failed wx assertion fails the test instead of opening a dialog that nobody closes.
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                          const wxString& cond, const wxString& msg) {
        ADD_FAILURE() << "wx assertion " << cond << " in " << func << " at " << file << ":" << line
                      << ": " << msg;
    });
    // GTK's file chooser keeps its settings in memory, not in a dconf that CI lacks.
    setenv("GSETTINGS_BACKEND", "memory", 0);
    // No desktop's bus: the tests' alerts reach no notification server of the desktop the
    // tests run on. The test of them starts a bus and a server of its own.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lystrel-tests-bus", 1);
    const gui::Toolkit session(argc, argv);
    if (!session.ok()) {
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    gui::end_spawned();
    return result;
}
