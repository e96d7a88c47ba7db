#include "frame_players.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "alerts_unit.h"
#include "browser.h"
#include "clipboard.h"
#include "column.h"
#include "console_unit.h"
#include "faces.h"
#include "game_dialogs.h"
#include "language_menu.h"
#include "legible.h"
#include "list_updates_unit.h"
#include "marks_unit.h"
#include "menus.h"
#include "online_dialogs.h"
#include "players_unit.h"
#include "preferences_unit.h"
#include "row_menu.h"
#include "steam_unit.h"
#include "steamid.h"
#include "trust_unit.h"
#include "utf8.h"
#include "words.h"
#include "wx_text.h"

namespace {

// The window's name among the windows' places.
const std::string PLACE = "players";

}  // namespace

listAccounts::listAccounts(wxWindow* parent, const PlayersModel& view, FacesUnit& faces)
    : listRows(parent, wxLC_HRULES),
      view(view),
      faces(faces),
      pictures(new wxImageList(FromDIP(FACE_SIDE), FromDIP(FACE_SIDE), false)) {
    AssignImageList(pictures, wxIMAGE_LIST_SMALL);
    for (const PlayersColumn& column : view.columns()) {
        const wxString header = to_wx(column.header);
        // Room for the header and its sort arrow at any text size.
        const int width = std::max(FromDIP(column.width), GetTextExtent(header).x + FromDIP(28));
        AppendColumn(header, column.number ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT, width);
    }
}

int listAccounts::columns_width() const {
    int width = 0;
    for (int i = 0; i < GetColumnCount(); ++i) {
        width += GetColumnWidth(i);
    }
    return width;
}

void listAccounts::update() {
    // A virtual list forgets its selection only when told; the rows are new.
    DeleteAllItems();
    SetItemCount(static_cast<long>(view.size()));
    Refresh();
}

void listAccounts::mark_sorted(std::size_t column, bool descending) {
    ShowSortIndicator(static_cast<int>(column), !descending);
}

wxString listAccounts::OnGetItemText(long item, long column) const {
    if (item < 0 || static_cast<std::size_t>(item) >= view.size() || column < 0 ||
        column >= GetColumnCount()) {
        return wxString();
    }
    return to_wx(view.cell(static_cast<std::size_t>(item), static_cast<std::size_t>(column)));
}

// Returns a position in `pictures`, or -1 for no picture: in a column other than the first, for a
// player without a face, or for a face that gave no bitmap.
int listAccounts::OnGetItemColumnImage(long item, long column) const {
    if (column != 0 || item < 0 || static_cast<std::size_t>(item) >= view.size()) {
        return -1;
    }
    const Face* face = faces.face(view.row(static_cast<std::size_t>(item)).account);
    if (!face) {
        return -1;
    }
    if (drawn.size() >= FACES_KEPT) {
        // As many as the session keeps: the rows on screen add theirs again.
        pictures->RemoveAll();
        // Emptied together with `pictures`, because it holds positions in that list; old ones
        // would point at other players' pictures.
        drawn.clear();
    }
    // The key is the picture's hash, so players with the same picture share one entry. It starts
    // as -1, and a failed bitmap leaves it so, which spares later paints from decoding it again
    // until the next clearing.
    const auto [it, added] = drawn.emplace(face->hash, -1);
    if (added) {
        const wxBitmap bitmap = face_bitmap(*face, FromDIP(FACE_SIDE));
        it->second = bitmap.IsOk() ? pictures->Add(bitmap) : -1;
    }
    return it->second;
}

// Sends the list's own activation event, so that the handler in framePlayers::bind_events() opens
// the profile whichever way a row is activated.
void listAccounts::activate(long row) {
    wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, GetId());
    event.SetEventObject(this);
    event.m_itemIndex = row;
    ProcessWindowEvent(event);
}

long listAccounts::menu_column() const {
    return PlayersColumn::Name;
}

framePlayers::framePlayers(wxWindow* parent, Session& session)
    // TRANSLATORS: The title of the window of everyone met or marked.
    : wxFrame(parent, wxID_ANY, _("Players"), wxDefaultPosition,
              wxWindow::FromDIP(wxSize(860, 520), parent)),
      session(session),
      players(session.units().players),
      view(players.players()) {
    if (parent) {
        SetIcons(static_cast<wxTopLevelWindow*>(parent)->GetIcons());
    }
    build_layout();
    build_menus();
    bind_events();
    place = std::make_unique<keptPlace>(*this);
    if (const auto was = session.units().preferences.preferences().window_place(PLACE)) {
        place->restore(*was);
        was_placed = true;
    }
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        keep_place();
        e.Skip();
    });
    watching = session.watch(*this);
    show_rows();
    EditSearch->SetFocus();
}

framePlayers::~framePlayers() {
    watching.reset();
}

void framePlayers::changed(unsigned what) {
    if (what & PLAYERS) {
        players.players();
        show_rows();
    } else if (what & FACES) {
        ListAccounts->Refresh();
    }
}

void framePlayers::build_layout() {
    auto* panel = new wxPanel(this);
    EditSearch = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxTE_PROCESS_ENTER);
    // TRANSLATORS: What the Players window's search box shows while it is empty.
    EditSearch->SetHint(_("Name, Steam ID or profile link"));
    install_face_handlers();
    session.units().faces.set_decoder(decode_face);
    ListAccounts = new listAccounts(panel, view, session.units().faces);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(EditSearch, wxSizerFlags(0).Expand().Border(wxALL));
    sizer->Add(ListAccounts, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM));
    panel->SetSizer(sizer);
    // Wide enough for every column, and a scroll bar, as long as the screen allows.
    const int screen = wxDisplay(this).GetClientArea().width;
    const int wanted = ListAccounts->columns_width() + FromDIP(48);
    SetSize(std::min(wanted, screen), -1);
    SetMinSize(FromDIP(wxSize(480, 320)));
}

void framePlayers::build_menus() {
    auto* file = new wxMenu;
    add_item(*file, _("&Export shown players...\tCtrl+E"), [this] { export_shown(); });
    file->AppendSeparator();
    add_item(*file, _("&Close\tCtrl+W"), [this] { Close(); });
    // Nothing here connects until the user asks: each item is a choice to go online.
    auto* net = new wxMenu;
    ListUpdatesUnit& updates = session.units().updates;
    SteamUnit& steam = session.units().steam;
    add_item(*net, _("&Update lists now"), [&updates] { updates.update_lists(true); });
    wxMenuItem* at_start = net->AppendCheckItem(wxID_ANY, _("Update lists at &start"));
    Bind(
        wxEVT_MENU,
        [&updates](wxCommandEvent& e) { updates.set_update_lists_at_start(e.IsChecked()); },
        at_start->GetId());
    add_item(*net, _("&Add list from URL..."), [this, &updates] {
        if (const auto url = ask_list_url(this)) {
            updates.add_list_from(*url);
        }
    });
    PreferencesUnit& preferences = session.units().preferences;
    add_item(*net, _("Steam Web API &key..."), [this, &preferences, &steam] {
        if (const auto key = ask_api_key(this, preferences.preferences().steam_api_key())) {
            steam.set_steam_api_key(*key);
        }
    });
    // The game's console: read only once the user turns it on.
    auto* game = new wxMenu;
    ConsoleUnit& console = session.units().console;
    wxMenuItem* follow = game->AppendCheckItem(wxID_ANY, _("&Follow the game's console"));
    Bind(
        wxEVT_MENU, [&console](wxCommandEvent& e) { console.set_follow(e.IsChecked()); },
        follow->GetId());
    add_item(*game, _("&Choose console.log..."), [this, &console] {
        if (const auto file = ask_console_log(this, console.log_file())) {
            console.choose_log(*file);
        }
    });
    game->AppendSeparator();
    add_item(*game, _("&How to have the game write console.log..."),
             [this] { tell_console_how_to(this); });
    game->AppendSeparator();
    // TRANSLATORS: The Players window's Game menu: the templates of the row menu's "Copy c&hat
    // warning".
    add_item(*game, _("Chat &warnings..."), [this, &preferences] {
        const Preferences& now = preferences.preferences();
        if (const auto chosen = ask_chat_warnings(this, {now.chat_warnings(), now.warn_team()})) {
            preferences.change([&chosen](Preferences& p) {
                return p.set_chat_warnings(chosen->forms, chosen->team);
            });
        }
    });
    // TRANSLATORS: The Players window's Game menu: keeps the main window above other windows
    // (the game's, when it runs in a window).
    wxMenuItem* on_top = game->AppendCheckItem(wxID_ANY, _("Keep on &top"));
    Bind(
        wxEVT_MENU,
        [this, &preferences](wxCommandEvent& e) {
            const bool on = e.IsChecked();
            preferences.change([on](Preferences& p) { return p.set_keep_on_top(on); });
            if (auto* main = dynamic_cast<wxTopLevelWindow*>(GetParent())) {
                keep_on_top(*main, preferences.preferences().keep_on_top());
            }
        },
        on_top->GetId());
    AlertsUnit& alerts = session.units().alerts;
    // TRANSLATORS: The Players window's Game menu: the desktop tells of players to look at as
    // they join (on by default while the game's console is followed).
    wxMenuItem* notify = game->AppendCheckItem(wxID_ANY, _("Desktop &notifications"));
    Bind(
        wxEVT_MENU, [&alerts](wxCommandEvent& e) { alerts.set_on(e.IsChecked()); },
        notify->GetId());
    // TRANSLATORS: The Players window's Game menu: desktop notifications only of players marked
    // as cheaters or bots, and of bot waves.
    wxMenuItem* cheaters = game->AppendCheckItem(wxID_ANY, _("Only for cheaters and &bots"));
    Bind(
        wxEVT_MENU, [&alerts](wxCommandEvent& e) { alerts.set_cheaters_only(e.IsChecked()); },
        cheaters->GetId());
    // The check marks as the file says, which another copy may have changed.
    Bind(wxEVT_MENU_OPEN, [at_start, &preferences, follow, &console, on_top, notify, cheaters,
                           &alerts](wxMenuEvent& e) {
        at_start->Check(preferences.preferences().update_lists_at_start());
        follow->Check(console.following());
        on_top->Check(preferences.preferences().keep_on_top());
        notify->Check(alerts.on());
        cheaters->Check(alerts.cheaters_only());
        cheaters->Enable(alerts.on());
        e.Skip();
    });
    auto* bar = new wxMenuBar;
    bar->Append(file, _("&File"));
    bar->Append(net, _("&Online"));
    bar->Append(game, _("&Game"));
    SetMenuBar(bar);
    add_language_menu(*this, *bar, preferences);
}

void framePlayers::bind_events() {
    EditSearch->Bind(wxEVT_TEXT, &framePlayers::OnSearch, this);
    EditSearch->Bind(wxEVT_TEXT_PASTE, &framePlayers::OnPaste, this);
    EditSearch->Bind(wxEVT_KEY_DOWN, &framePlayers::OnSearchKey, this);
    // Enter in the box goes to the rows, as Down does.
    EditSearch->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
        if (view.size() > 0) {
            select_row(0);
            ListAccounts->SetFocus();
        }
    });
    ListAccounts->Bind(EVT_ROW_MENU, &framePlayers::OnRowMenu, this);
    ListAccounts->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) {
        const long row = e.GetIndex();
        if (row >= 0 && static_cast<std::size_t>(row) < view.size()) {
            open_profile(view.row(static_cast<std::size_t>(row)).account);
        }
    });
    ListAccounts->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& e) {
        const int col = e.GetColumn();
        if (col < 0 || col >= ListAccounts->GetColumnCount()) {
            return;
        }
        const auto column = static_cast<std::size_t>(col);
        players.sort_by(column);
        ListAccounts->mark_sorted(column, view.sorted_descending());
        show_rows();
    });

    // Esc clears the search, then closes the window; on an open menu it closes the menu alone.
    watch_menus(*this, menus);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() != WXK_ESCAPE || e.HasAnyModifiers() || menus.open()) {
            e.Skip();
            return;
        }
        if (EditSearch->IsEmpty()) {
            Close();
        } else {
            EditSearch->Clear();
            EditSearch->SetFocus();
        }
    });
    const int find = wxWindow::NewControlId();
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { focus_search(); }, find);
    wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, 'F', find}};
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
}

void framePlayers::keep_place() {
    PreferencesUnit& preferences = session.units().preferences;
    const WindowPlace now = place->place();
    if (preferences.preferences().window_place(PLACE) != now) {
        preferences.change([&now](Preferences& p) { return p.set_window_place(PLACE, now); });
    }
}

void framePlayers::focus_search() {
    EditSearch->SetFocus();
    EditSearch->SelectAll();
}

void framePlayers::select(std::uint64_t account) {
    if (!view.find(account) && !view.searched().empty()) {
        EditSearch->ChangeValue(wxString());
        players.search({});
    }
    if (!view.find(account)) {
        const std::string id = SteamID::of(account).as_steam3();
        EditSearch->ChangeValue(to_wx(id));
        players.search(id);
    }
    show_rows();
    if (const auto row = view.find(account)) {
        select_row(static_cast<long>(*row));
    }
}

void framePlayers::show_rows() {
    const std::uint64_t kept = selected_account();
    ListAccounts->update();
    // TRANSLATORS: The Players window's title: %1$s is the number of players it holds.
    SetTitle(wx_format(wxPLURAL(L"Players \u2014 %1$s", L"Players \u2014 %1$s",
                                static_cast<unsigned>(view.total())),
                       {words::number(static_cast<std::int64_t>(view.total()))}));
    if (kept != 0) {
        if (const auto row = view.find(kept)) {
            select_row(static_cast<long>(*row));
        }
    }
}

// 0 means that no row is selected, or that the selected index lies past the end of the view.
std::uint64_t framePlayers::selected_account() const {
    const long row = ListAccounts->GetFirstSelected();
    return row >= 0 && static_cast<std::size_t>(row) < view.size()
               ? view.row(static_cast<std::size_t>(row)).account
               : 0;
}

void framePlayers::select_row(long row) {
    // Focus() moves the keyboard's position and scrolls the row into view; Select() alone would
    // only highlight it.
    ListAccounts->Focus(row);
    ListAccounts->Select(row);
}

void framePlayers::open_profile(std::uint64_t account) {
    if (const auto url = SteamID::of(account).community_url()) {
        // Once the click or key is over: where no browser starts, a dialog says so.
        CallAfter([this, link = launchable_url(*url)] { open_in_browser(this, link); });
    }
}

void framePlayers::edit_note(std::uint64_t account, const std::string& name) {
    const std::string who = name.empty() ? SteamID::of(account).as_steam3() : name;
    // TRANSLATORS: %1$s is a player's name, or their Steam ID.
    const wxString form = _("Note on %1$s:");
    const wxString prompt = wx_format(form, {legible::cut(who, legible::NAME)});
    wxTextEntryDialog dialog(this, prompt, _("Note"),
                             to_wx(session.account_facts(account, name).note));
    dialog.SetIcons(GetIcons());
    if (dialog.ShowModal() == wxID_OK) {
        session.units().marks.set_note(account, utf8::field_text(dialog.GetValue().utf8_string()));
    }
}

void framePlayers::export_shown() {
    // The file types' descriptions are words; their patterns are not.
    const wxString types = _("CSV files (*.csv)") + "|*.csv|" + _("All files") + "|*";
    wxFileDialog dialog(this, _("Export shown players"), wxString(), "players.csv", types,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) {
        return;
    }
    const Outcome saved =
        players.export_players(std::filesystem::u8path(dialog.GetPath().utf8_string()));
    if (!saved) {
        // TRANSLATORS: %1$s says why, as a sentence's part.
        const wxString form = _("The players could not be exported: %1$s.");
        wxMessageBox(wx_format(form, {words::said(saved.why)}), _("Export"), wxOK | wxICON_ERROR,
                     this);
    }
}

void framePlayers::OnSearch(wxCommandEvent&) {
    players.search(EditSearch->GetValue().utf8_string());
    show_rows();
}

void framePlayers::OnPaste(wxClipboardTextEvent&) {
    // IDs pasted a line each search for each: the box is one line, so the lines go in apart
    // by spaces.
    std::string text = clipboard_text();
    // Each character is replaced by itself: "A\r\nB\r\n" becomes "A", two spaces, "B", two spaces,
    // and trim() below drops those at the end.
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') {
            c = ' ';
        }
    }
    // The event is not skipped, so the control's own paste does not follow and put the text in
    // twice.
    EditSearch->WriteText(to_wx(utf8::trim(text)));
}

// Down is used up here only when there is a row to go to. Everything else is skipped on to the
// box, which could not be typed in otherwise.
void framePlayers::OnSearchKey(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_DOWN && !event.HasAnyModifiers() && view.size() > 0) {
        select_row(0);
        ListAccounts->SetFocus();
        return;
    }
    event.Skip();
}

void framePlayers::OnRowMenu(wxListEvent& event) {
    const long row = event.GetIndex();
    if (row < 0 || static_cast<std::size_t>(row) >= view.size()) {
        return;
    }
    const PlayersRow& shown_row = view.row(static_cast<std::size_t>(row));
    const std::uint64_t account = shown_row.account;
    const std::string name = shown_row.name;
    const std::string cell =
        event.GetColumn() < 0
            ? std::string()
            : view.cell(static_cast<std::size_t>(row), static_cast<std::size_t>(event.GetColumn()));
    // What another copy of the program saved since counts in this menu.
    session.pick_up();
    const RowFacts facts = session.account_facts(account, name);

    RowMenu of_row;
    of_row.account = account;
    of_row.name = name;
    of_row.cell = cell;
    of_row.facts = facts;
    // The dialog runs once the pop-up menu has closed and let go of the keyboard.
    of_row.edit_note = [this, account, name] {
        CallAfter([this, account, name] { edit_note(account, name); });
    };
    of_row.show = [this, account] { open_profile(account); };
    wxMenu menu;
    build_row_menu(menu, of_row, session.units().marks, session.units().trust,
                   session.units().preferences, nullptr);
    PopupMenu(&menu, ScreenToClient(ListAccounts->ClientToScreen(event.GetPoint())));
}
