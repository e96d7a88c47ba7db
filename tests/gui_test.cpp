// Drives the real main window under X: real mouse and key events (XTest), the real X
// clipboard (through xclip), and the settings file on disk.
#include <gtest/gtest.h>

#include "default_settings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "add_column.h"
#include "lystrel.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Runs the event loop until `done` holds or the time is up.
bool pump_until(const std::function<bool()>& done, int ms = 5000) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_ALL);
        if (done()) {
            return true;
        }
        wxMilliSleep(5);
    }
    return done();
}

void pump(int ms) {
    pump_until([] { return false; }, ms);
}

// Runs `command` on a thread while this one keeps serving X events (the command may ask this
// process for the clipboard it owns); returns its standard output.
std::string run(const std::string& command) {
    auto result = std::async(std::launch::async, [command] {
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buf[4096];
            std::size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
                out.append(buf, n);
            }
            pclose(p);
        }
        return out;
    });
    pump_until(
        [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        20000);
    return result.get();
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void put_clipboard(const std::string& text) {
    const fs::path tmp = fs::temp_directory_path() / "lystrel-clip.txt";
    std::ofstream(tmp, std::ios::binary) << text;
    run("xclip -selection clipboard -i '" + tmp.string() + "' >/dev/null 2>&1");
    fs::remove(tmp);
}

std::string read_clipboard() {
    return run("xclip -selection clipboard -o 2>/dev/null");
}

// Sends real input through the X server (XTest), without waiting: the events reach this process
// through its event loop like a person's would.
// Several commands run one after another; `type` takes the rest of its command as text.
void xdo(std::initializer_list<std::string> commands) {
    std::string line = "(";
    for (const std::string& c : commands) {
        line += "xdotool " + c + "; ";
    }
    ASSERT_EQ(std::system((line + ") >/dev/null 2>&1 &").c_str()), 0);
}

void xdo(const std::string& command) {
    xdo({command});
}

std::string at(const wxPoint& p) {
    return "mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " sleep 0.1";
}

// Gives the keyboard focus to the top-level window with this title (there is no window manager).
std::string focus(const std::string& title) {
    return "search --sync --name '^" + title + "$' windowfocus sleep 0.2";
}

// Steps run one after another from a timer, so that they also run inside the nested event loops
// of pop-up menus and modal dialogs.
class Script : public wxTimer {
  public:
    Script& then(std::function<void()> step, int delay_ms = 300) {
        steps.push_back({std::move(step), delay_ms});
        return *this;
    }
    void start() { StartOnce(steps.front().second); }
    bool finish() {
        return pump_until([this] { return steps.empty(); }, 20000);
    }

    void Notify() override {
        auto step = std::move(steps.front().first);
        steps.pop_front();
        step();
        if (!steps.empty()) {
            StartOnce(steps.front().second);
        }
    }

  private:
    std::deque<std::pair<std::function<void()>, int>> steps;
};

const char* const LISTING =
    "hostname: Test Server\n"
    "# userid name                uniqueid            connected ping loss state\n"
    "#    412 \"Alpha\"             [U:1:111111111]     05:32       67    0 active\r\n"
    "#      3 \"Bravo \"the\" Long\" STEAM_0:0:21        1:02:11     45    0 active\r\n"
    "#      9 \"Charlie\"           BOT                                     active\n"
    "#     17 \"Delta\"             STEAM_ID_PENDING    00:12       80    0 spawning\n";

const std::string ALPHA_URL = "https://steamcommunity.com/profiles/76561198071376839";

class Window : public testing::Test {
  protected:
    void SetUp() override {
        home = fs::current_path();
        dir = fs::temp_directory_path() /
              ("lystrel-gui-" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
    }

    void TearDown() override {
        // Input still waiting for a window must not reach the next test's.
        std::system("pkill -x xdotool");
        if (frame) {
            frame->Destroy();
            pump(100);
        }
        fs::current_path(home);
        fs::remove_all(dir);
    }

    void open() {
        frame = open_main_window();
        ASSERT_TRUE(pump_until([&] { return frame->IsShownOnScreen(); }));
        // Typing in an earlier test may leave a modifier down in the X server.
        xdo({"keyup Shift_L Shift_R Control_L Control_R Alt_L", focus("Lystrel 1.1.0")});
        pump(400);
        // Keys for a menu are pressed once it is open. A pop-up that did not get the keyboard
        // grab misses them; they are pressed again while it stays open.
        frame->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
            ++menus_opened;
            menu_open = true;
            if (!menu_keys.empty()) {
                xdo("sleep 0.3 key --delay 100 " + menu_keys);
                retries = 3;
                retry.Start(1500);
            }
            e.Skip();
        });
        frame->Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& e) {
            menu_open = false;
            retry.Stop();
            e.Skip();
        });
        retry.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (menu_open && retries-- > 0) {
                xdo("key --delay 100 " + menu_keys);
            } else {
                retry.Stop();
            }
        });
    }

    std::vector<std::string> headers() const {
        std::vector<std::string> out;
        for (int i = 0; i < frame->ListCtrl->GetColumnCount(); ++i) {
            wxListItem item;
            item.SetMask(wxLIST_MASK_TEXT);
            frame->ListCtrl->GetColumn(i, item);
            out.push_back(item.GetText().utf8_string());
        }
        return out;
    }

    std::vector<std::vector<std::string>> cells() const {
        std::vector<std::vector<std::string>> out;
        for (long r = 0; r < frame->ListCtrl->GetItemCount(); ++r) {
            out.emplace_back();
            for (int c = 0; c < frame->ListCtrl->GetColumnCount(); ++c) {
                out.back().push_back(frame->ListCtrl->GetItemText(r, c).utf8_string());
            }
        }
        return out;
    }

    // Screen position of a point in a cell (by default its middle): the row from the table's
    // item rectangle, the column from the widths of the columns before it, less the scrolling.
    wxPoint cell_point(long row, long col, double across = 0.5) const {
        wxRect rect;
        EXPECT_TRUE(frame->ListCtrl->GetItemRect(row, rect));
        int x = -frame->ListCtrl->CalcUnscrolledPosition(wxPoint(0, 0)).x;
        for (long c = 0; c < col; ++c) {
            x += frame->ListCtrl->GetColumnWidth(c);
        }
        x += static_cast<int>(frame->ListCtrl->GetColumnWidth(col) * across);
        return frame->ListCtrl->ClientToScreen(wxPoint(x, rect.y + rect.height / 2));
    }

    // Screen position of the middle of a column's header (the table not scrolled).
    wxPoint header_point(long col) const {
        int x = 0;
        for (long c = 0; c < col; ++c) {
            x += frame->ListCtrl->GetColumnWidth(c);
        }
        x += frame->ListCtrl->GetColumnWidth(col) / 2;
        const int header_height = frame->rows_window()->GetPosition().y;
        return frame->ListCtrl->ClientToScreen(wxPoint(x, header_height / 2));
    }

    void click(const wxPoint& p, int button = 1) {
        xdo(at(p) + " click " + std::to_string(button));
        pump(400);
    }
    void double_click(const wxPoint& p) {
        xdo(at(p) + " click --repeat 2 --delay 80 1");
        pump(600);
    }
    void key(const std::string& keys) {
        xdo(focus("Lystrel 1.1.0") + " key " + keys);
        pump(400);
    }
    void press_load() { click(frame->ButtonLoad->GetScreenRect().GetPosition() + wxPoint(20, 15)); }

    // Loads the listing through the clipboard and the Load button.
    void load(const std::string& text) {
        put_clipboard(text);
        press_load();
        pump(200);
    }

    // A plain click on the how-to text, which does nothing, so that no earlier press is still
    // held by a window when a menu opens.
    void settle() { click(frame->StaticTip0->GetScreenRect().GetPosition() + wxPoint(5, 5)); }

    // Right-clicks at `p` and, once the menu is open, presses `keys`.
    void menu_at(const wxPoint& p, const std::string& keys) {
        settle();
        menu_keys = keys;
        click(p, 3);
        pump(600);
        menu_keys.clear();
        retry.Stop();
    }

    fs::path home;
    fs::path dir;
    frameMain* frame = nullptr;
    int menus_opened = 0;
    std::string menu_keys;  // pressed when the next menu opens
    bool menu_open = false;
    int retries = 0;
    wxTimer retry;
};

TEST_F(Window, FirstStartShowsDefaultColumnsAndWritesTheSettings) {
    open();
    EXPECT_EQ(frame->GetTitle(), "Lystrel 1.1.0");
    EXPECT_EQ(headers(), (std::vector<std::string>{"UserID", "Name", "Steam64", "Profile"}));
    EXPECT_EQ(frame->ListCtrl->GetItemCount(), 0);
    EXPECT_EQ(read_file("lystrel.json"), DEFAULT_TEXT);
    EXPECT_TRUE(frame->app_icon.IsOk());
    EXPECT_EQ(frame->app_icon.GetWidth(), 256);
    EXPECT_GE(frame->GetSize().x, 640);
    EXPECT_GE(frame->GetSize().y, 480);
}

TEST_F(Window, LoadReplacesRowsAndClearKeepsColumns) {
    open();
    load(LISTING);
    const std::vector<std::vector<std::string>> expected{
        {"3", "Bravo \"the\" Long", "76561197960265770", "[Link]"},
        {"17", "Delta", "0", "[Link]"},
        {"412", "Alpha", "76561198071376839", "[Link]"}};
    EXPECT_EQ(cells(), expected);
    ASSERT_EQ(frame->real_data.size(), 3u);
    EXPECT_EQ(frame->real_data[2][3], ALPHA_URL);
    EXPECT_EQ(frame->real_data[1][3], std::nullopt);

    // Every column fits its header and its widest cell.
    for (int c = 0; c < frame->ListCtrl->GetColumnCount(); ++c) {
        int widest = frame->ListCtrl->GetTextExtent(wxString::FromUTF8(headers()[c])).x;
        for (const auto& row : expected) {
            widest = std::max(widest, frame->ListCtrl->GetTextExtent(wxString::FromUTF8(row[c])).x);
        }
        EXPECT_GE(frame->ListCtrl->GetColumnWidth(c), widest) << headers()[c];
    }

    // Text without player lines leaves the table as it was, by button and by Ctrl+V.
    load("status\nno players here\n# userid name uniqueid\n");
    EXPECT_EQ(cells(), expected);
    put_clipboard("");
    key("ctrl+v");
    EXPECT_EQ(cells(), expected);

    // Ctrl+V replaces the table, it never appends.
    put_clipboard("# 5 \"Echo\" [U:1:5] 00:01\n");
    key("ctrl+v");
    EXPECT_EQ(
        cells(),
        (std::vector<std::vector<std::string>>{{"5", "Echo", "76561197960265733", "[Link]"}}));

    click(frame->ButtonClear->GetScreenRect().GetPosition() + wxPoint(20, 15));
    EXPECT_EQ(frame->ListCtrl->GetItemCount(), 0);
    EXPECT_TRUE(frame->real_data.empty());
    EXPECT_EQ(headers(), (std::vector<std::string>{"UserID", "Name", "Steam64", "Profile"}));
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
    EXPECT_TRUE(pump_until([&] { return frame->ListCtrl->GetItemCount() == 100; }, 20000));
    EXPECT_EQ(frame->ListCtrl->GetItemText(99, 0), "100");
}

TEST_F(Window, RowMenuCopiesCellsAndTheKickCommand) {
    open();
    load(LISTING);
    frame->ListCtrl->Select(0);

    // Right-click on a name: "&Copy" copies the name.
    menu_at(cell_point(2, 1), "c");
    EXPECT_EQ(menus_opened, 1);
    EXPECT_EQ(frame->StatusMenu->GetLabel(STATUS_COPY), "&Copy");
    EXPECT_TRUE(frame->ListCtrl->IsSelected(2));
    EXPECT_EQ(read_clipboard(), "Alpha");

    // On a profile cell: "&Copy URL" copies the full URL, not what the cell shows.
    menu_at(cell_point(2, 3), "c");
    EXPECT_EQ(frame->StatusMenu->GetLabel(STATUS_COPY), "&Copy URL");
    EXPECT_EQ(read_clipboard(), ALPHA_URL);

    // The vote-kick command, from any column of the row.
    menu_at(cell_point(0, 2), "k");
    EXPECT_EQ(read_clipboard(), "callvote kick 3");
    EXPECT_TRUE(frame->ListCtrl->IsSelected(0));

    // A link cell without a URL copies nothing.
    put_clipboard("unchanged");
    menu_at(cell_point(1, 3), "c");
    EXPECT_EQ(read_clipboard(), "unchanged");
    EXPECT_EQ(menus_opened, 4);

    // Below the last row and right of the last column there is no cell and no menu.
    const wxPoint last = cell_point(2, 3);
    wxRect rect;
    frame->ListCtrl->GetSubItemRect(2, 3, rect);
    click(last + wxPoint(0, 3 * rect.height), 3);
    click(last + wxPoint(rect.width, 0), 3);
    pump(300);
    EXPECT_EQ(menus_opened, 4);
    EXPECT_TRUE(frame->ListCtrl->IsSelected(1));
}

class Browser : public Window {
  protected:
    void SetUp() override {
        Window::SetUp();
        // A stand-in browser launcher that records its arguments, one per line.
        const fs::path bin = dir / "bin";
        fs::create_directories(bin);
        args = dir / "browser-args";
        std::ofstream(bin / "xdg-open")
            << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << args.string()
            << ".tmp'\nmv '" << args.string() << ".tmp' '" << args.string() << "'\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        old_path = std::getenv("PATH");
        setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", old_path.c_str(), 1);
        Window::TearDown();
    }

    fs::path args;
    std::string old_path;
};

TEST_F(Browser, DoubleClickOpensLinksAsOneArgument) {
    std::ofstream("lystrel.json") << R"({"columns": {"steam64": true, "profile": true, "custom": [
        {"name": "Search", "format": "https://example.com/?q=${name}"}]}})";
    open();
    load(
        "# 1 \"a b'; touch pwned; $(touch pwned2) `touch pwned3` \" [U:1:111111111] 00:01\n"
        "# 2 \"Bob\" [U:1:5] 00:02\n");
    frame->ListCtrl->Select(1);

    // A non-link cell only selects its row.
    double_click(cell_point(0, 1));
    EXPECT_TRUE(frame->ListCtrl->IsSelected(0));
    pump(500);
    EXPECT_FALSE(fs::exists(args));

    double_click(cell_point(1, 3));
    ASSERT_TRUE(pump_until([&] { return fs::exists(args); }));
    EXPECT_EQ(read_file(args), "https://steamcommunity.com/profiles/76561197960265733\n");
    EXPECT_TRUE(frame->ListCtrl->IsSelected(1));
    fs::remove(args);

    double_click(cell_point(0, 4));
    ASSERT_TRUE(pump_until([&] { return fs::exists(args); }));
    EXPECT_EQ(read_file(args),
              "https://example.com/?q=a b'; touch pwned; $(touch pwned2) `touch pwned3` \n");
    for (const char* f : {"pwned", "pwned2", "pwned3"}) {
        EXPECT_FALSE(fs::exists(f)) << f;
    }
}

TEST_F(Window, FindsTheCellAfterHorizontalScrolling) {
    std::ofstream("lystrel.json") << R"({"columns": {"steam64": true, "steam2": true,
        "steam3": true, "connected": true, "profile": true, "custom": [
        {"name": "Wide 1", "format": "${name}${name}${name}${name}${name}${name}${name}"},
        {"name": "Wide 2", "format": "${name}${name}${name}${name}${name}${name}${name}"},
        {"name": "Last", "format": "last ${userid}"}]}})";
    open();
    load("# 7 \"A rather long player name for scrolling\" [U:1:5] 00:01\n");
    const int last = frame->ListCtrl->GetColumnCount() - 1;
    // Scroll right as a person would, with the wheel's horizontal buttons.
    xdo(at(cell_point(0, 1)) + " click --repeat 100 --delay 10 7");
    pump(2000);
    ASSERT_GT(frame->ListCtrl->CalcUnscrolledPosition(wxPoint(0, 0)).x, 0);

    menu_at(cell_point(0, last), "Escape");
    EXPECT_EQ(menus_opened, 1);
    EXPECT_EQ(frame->attached_row, 0);
    EXPECT_EQ(frame->attached_col, last);
    menu_at(cell_point(0, last - 1, 0.98), "c");
    EXPECT_EQ(frame->attached_col, last - 1);
    EXPECT_EQ(read_clipboard(), *frame->real_data[0][static_cast<std::size_t>(last - 1)]);
}

TEST_F(Window, ColumnMenuTogglesBuiltInColumns) {
    open();
    load(LISTING);
    // Steam64 is the first item of the menu.
    menu_at(header_point(2), "Down Return");
    EXPECT_EQ(headers(), (std::vector<std::string>{"UserID", "Name", "Profile"}));
    EXPECT_NE(read_file("lystrel.json").find("\"steam64\": false"), std::string::npos);
    EXPECT_EQ(frame->ListCtrl->GetItemCount(), 3);
    EXPECT_EQ(frame->ListCtrl->FindItem(-1, "[Link]"), -1);  // first column holds user ids

    menu_at(header_point(0), "Down Return");
    EXPECT_EQ(headers(), (std::vector<std::string>{"UserID", "Name", "Steam64", "Profile"}));
    EXPECT_EQ(read_file("lystrel.json"), DEFAULT_TEXT);
    EXPECT_EQ(frame->ColMenu->FindItem(COL_REMOVE), nullptr);

    // Connected is the fourth item.
    menu_at(header_point(1), "Down Down Down Down Return");
    EXPECT_EQ(headers(),
              (std::vector<std::string>{"UserID", "Name", "Steam64", "Connected", "Profile"}));
    EXPECT_EQ(cells()[2][3], "05:32");
}

TEST_F(Window, RemovesExactlyTheClickedCustomColumn) {
    std::ofstream("lystrel.json") << R"({"columns": {"steam64": false, "profile": false,
        "custom": [{"name": "Dup", "format": "first"}, {"name": "Dup", "format": "second"},
                   {"name": "Other", "format": "third"}]}})";
    open();
    load(LISTING);
    EXPECT_EQ(headers(), (std::vector<std::string>{"UserID", "Name", "Dup", "Dup", "Other"}));

    menu_at(header_point(3), "Up Return");  // the last item
    EXPECT_EQ(menus_opened, 1);
    EXPECT_EQ(frame->attached_col, 3);
    EXPECT_EQ(frame->options.columns.custom,
              (std::vector<option::CustomDef>{{"Dup", "first"}, {"Other", "third"}}));
    EXPECT_EQ(cells()[0], (std::vector<std::string>{"3", "Bravo \"the\" Long", "first", "third"}));
    EXPECT_EQ(option::load_options().columns.custom, frame->options.columns.custom);

    // Built-in columns offer no removal.
    menu_at(header_point(1), "Escape");
    EXPECT_EQ(frame->ColMenu->FindItem(COL_REMOVE), nullptr);
    menu_at(header_point(2), "Escape");
    EXPECT_NE(frame->ColMenu->FindItem(COL_REMOVE), nullptr);
}

TEST_F(Window, UnreadableSettingsAreKeptUntilTheUserChangesColumns) {
    std::ofstream("lystrel.json") << "{ this is not json";
    open();
    EXPECT_EQ(headers(), (std::vector<std::string>{"UserID", "Name", "Steam64", "Profile"}));
    EXPECT_EQ(read_file("lystrel.json"), "{ this is not json");

    menu_at(header_point(0), "Down Down Return");  // Steam2 on
    EXPECT_EQ(read_file("lystrel.json.bak"), "{ this is not json");
    EXPECT_TRUE(option::is_on(option::load_options().columns.steam2));
}

// Finds the open custom column dialog.
dialogCustom* open_dialog() {
    for (wxWindow* w : wxTopLevelWindows) {
        if (auto* d = dynamic_cast<dialogCustom*>(w); d && d->IsModal()) {
            return d;
        }
    }
    return nullptr;
}

// Runs last: after its modal dialogs, pop-up menus of later tests here stop taking keys.
TEST_F(Window, CustomColumnsAreAddedAndRemoved) {
    open();
    load(LISTING);

    // A name of spaces only is refused with a warning; the dialog stays open.
    bool still_open = false;
    Script script;
    menu_keys = "a";
    script.then([] { xdo(focus("Add custom column") + " type '   '"); }, 1300)
        .then([] { xdo("key Return"); }, 600)
        .then([] { xdo(focus("Warning") + " key Return"); }, 800)
        .then(
            [&] {
                dialogCustom* d = open_dialog();
                still_open = d != nullptr;
                if (d) {
                    const wxPoint field =
                        d->EditName->GetScreenRect().GetPosition() + wxPoint(10, 10);
                    xdo({focus("Add custom column") + " " + at(field) + " click 1",
                         "type --delay 20 '  Who (id)  '", "key Tab",
                         "type --delay 20 '  ${name} (${userid})  '", "key Return"});
                }
            },
            800)
        .then([] {}, 3000);
    settle();
    script.start();
    click(header_point(1), 3);
    ASSERT_TRUE(script.finish());
    pump(300);
    EXPECT_TRUE(still_open);
    EXPECT_EQ(open_dialog(), nullptr);
    EXPECT_EQ(headers(),
              (std::vector<std::string>{"UserID", "Name", "Steam64", "Profile", "Who (id)"}));
    EXPECT_EQ(cells()[0][4], "Bravo \"the\" Long (3)");
    EXPECT_EQ(frame->options.columns.custom,
              (std::vector<option::CustomDef>{{"Who (id)", "${name} (${userid})"}}));
    EXPECT_NE(read_file("lystrel.json").find(R"x("format": "${name} (${userid})")x"),
              std::string::npos);

    // Cancel, Escape and closing the dialog change nothing.
    const std::string saved = read_file("lystrel.json");
    const auto saved_time = fs::last_write_time("lystrel.json");
    for (int how : {2, 0, 1}) {
        Script cancel;
        menu_keys = "a";
        cancel.then([] { xdo(focus("Add custom column") + " type Nope"); }, 1300)
            .then(
                [how] {
                    dialogCustom* d = open_dialog();
                    if (!d) {
                        return;
                    }
                    if (how == 0) {
                        xdo(at(d->ButtonNo->GetScreenRect().GetPosition() + wxPoint(5, 5)) +
                            " click 1");
                    } else if (how == 1) {
                        xdo(focus("Add custom column") + " key Escape");
                    } else {
                        d->Close();
                    }
                },
                600)
            .then([] {}, 800);
        settle();
        cancel.start();
        click(header_point(0), 3);
        ASSERT_TRUE(cancel.finish());
        pump(300);
        EXPECT_EQ(open_dialog(), nullptr) << how;
    }
    EXPECT_EQ(read_file("lystrel.json"), saved);
    EXPECT_EQ(fs::last_write_time("lystrel.json"), saved_time);
    EXPECT_EQ(headers().size(), 5u);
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
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start the GUI (is DISPLAY set?)\n");
        return 1;
    }
    wxGUIEventLoop loop;
    wxEventLoopActivator activate(&loop);
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
