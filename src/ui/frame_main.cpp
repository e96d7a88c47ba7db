#include "frame_main.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <utility>

#include <wx/app.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/textdlg.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "add_column.h"
#include "alerts_unit.h"
#include "clipboard.h"
#include "columns_unit.h"
#include "console_unit.h"
#include "icon.h"
#include "legible.h"
#include "lists_unit.h"
#include "marks_unit.h"
#include "menus.h"
#include "notice_text.h"
#include "player_info.h"
#include "preferences_unit.h"
#include "row_menu.h"
#include "table_words.h"
#include "trust_unit.h"
#include "utf8.h"

namespace {

// The main window's name among the windows' places.
const std::string MAIN_PLACE = "main";

std::int64_t time_now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// Files dropped on the window go to its lists.
class dropLists : public wxFileDropTarget {
  public:
    explicit dropLists(frameMain* frame) : frame(frame) {}

    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
        std::vector<std::string> files;
        for (const wxString& name : names) {
            files.push_back(name.utf8_string());
        }
        frame->add_lists(files);
        return true;
    }

  private:
    frameMain* frame;
};

}  // namespace

frameMain::frameMain(Session& session)
    : wxFrame(nullptr, wxID_ANY, wxString("Lystrel ") + VERSION, wxDefaultPosition,
              wxWindow::FromDIP(wxSize(720, 540), nullptr),
              wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL),
      session(session),
      app_icon(make_app_icon()),
      alerts(*this, [this](std::uint64_t account) { show_player(account); }) {
    SetIcon(app_icon);
    build_layout();
    bind_events();
    // Where it was when it last closed; at the first start, centred at its first size.
    place = std::make_unique<keptPlace>(*this);
    if (const auto was = session.units().preferences.preferences().window_place(MAIN_PLACE)) {
        place->restore(*was);
    }
    keep_on_top(*this, session.units().preferences.preferences().keep_on_top());
    watching = session.watch(*this);
    // The settings saved and the columns shown before the window shows; the lists and the
    // history are read in the background.
    session.start(time_now());
}

frameMain::~frameMain() {
    watching.reset();
}

void frameMain::build_layout() {
    SetMinSize(FromDIP(wxSize(640, 480)));
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    const int border = FromDIP(5);

    SizerMain = new wxBoxSizer(wxVERTICAL);
    SizerTip = new wxBoxSizer(wxVERTICAL);
    // TRANSLATORS: The main window's button; its mnemonic (&) unique with "&Clear".
    const wxString load_label = _("&Load from clipboard");
    const std::string load_name = wxStripMenuCodes(load_label, wxStrip_Menu).utf8_string();
    const wxString texts[] = {
        _("How to use:"),
        // TRANSLATORS: %1$s is the game's command, typed as it is.
        wx_format(_("1. Execute \"%1$s\" command in TF2 developer console,"), {"status"}),
        _("2. Copy the user list part,"),
        // TRANSLATORS: %1$s is the button "&Load from clipboard", as it is labelled.
        wx_format(_("3. Click \"%1$s\" button."), {load_name}),
    };
    wxStaticText** tips[] = {&StaticTip0, &StaticTip1, &StaticTip2, &StaticTip3};
    for (std::size_t i = 0; i < std::size(tips); ++i) {
        *tips[i] = new wxStaticText(this, wxID_ANY, texts[i]);
        SizerTip->Add(*tips[i], wxSizerFlags(1).Expand());
    }
    SizerMain->Add(SizerTip, wxSizerFlags(0).Expand().Border(wxLEFT | wxRIGHT | wxTOP, border));

    // Hidden until it has something to say.
    PanelNotice = new panelNotice(this, [this] { session.dismiss_notice(); });
    SizerMain->Add(PanelNotice, wxSizerFlags(0).Expand().Border(wxLEFT | wxRIGHT | wxTOP, border));

    SizerTop = new wxBoxSizer(wxHORIZONTAL);
    ListCtrl = new listMain(this);
    SizerTop->Add(ListCtrl, wxSizerFlags(1).Expand().Border(wxALL, border));
    SizerMain->Add(SizerTop, wxSizerFlags(1).Expand());

    SizerBottom = new wxBoxSizer(wxHORIZONTAL);
    const wxSize button_size(-1, FromDIP(35));
    ButtonLoad = new wxButton(this, wxID_ANY, load_label, wxDefaultPosition, button_size);
    // TRANSLATORS: The main window's button that empties the table.
    ButtonClear = new wxButton(this, wxID_ANY, _("&Clear"), wxDefaultPosition, button_size);
    SizerBottom->Add(ButtonLoad, wxSizerFlags(3).Expand().Border(wxLEFT, border));
    SizerBottom->Add(ButtonClear, wxSizerFlags(2).Expand().Border(wxRIGHT, border));
    SizerMain->Add(SizerBottom, wxSizerFlags(0).Expand().Border(wxBOTTOM, border));

    SetSizer(SizerMain);
    Layout();
    Centre(wxBOTH);
}

void frameMain::bind_events() {
    ButtonLoad->Bind(wxEVT_BUTTON, &frameMain::OnLoad, this);
    ButtonClear->Bind(wxEVT_BUTTON, &frameMain::OnClear, this);
    ListCtrl->Bind(EVT_ROW_MENU, &frameMain::OnRowMenu, this);
    ListCtrl->set_tip([this](std::size_t row) { return why_tip(session.row_facts(row)); });
    ListCtrl->Bind(wxEVT_LIST_COL_RIGHT_CLICK, &frameMain::OnColRightClick, this);
    SetDropTarget(new dropLists(this));
    // The window is deleted when the event loop next goes idle: that is made to happen at once,
    // whatever else comes or does not come meanwhile, and the program ends.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        keep_places();
        e.Skip();
        wxWakeUpIdle();
    });
    // Esc closes the notice, as its button does; on an open menu it closes the menu alone.
    watch_menus(*this, menus);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE && !e.HasAnyModifiers() && PanelNotice->IsShown() &&
            !menus.open()) {
            session.dismiss_notice();
            return;
        }
        e.Skip();
    });

    // Ctrl+V anywhere in the window acts as the Load button; Ctrl+C copies the selected row;
    // Ctrl+F opens the Players window at its search.
    const int copy_row = wxWindow::NewControlId();
    const int find = wxWindow::NewControlId();
    Bind(wxEVT_MENU, &frameMain::OnLoad, this, ButtonLoad->GetId());
    Bind(wxEVT_MENU, &frameMain::OnCopyRow, this, copy_row);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { open_players()->focus_search(); }, find);
    wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, 'V', ButtonLoad->GetId()},
                                 {wxACCEL_CTRL, 'C', copy_row},
                                 {wxACCEL_CTRL, 'F', find}};
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
}

void frameMain::changed(unsigned what) {
    if (what & COLUMNS) {
        ListCtrl->set_columns(session.units().columns.column_set());
    }
    if (what & ROWS) {
        ListCtrl->set_rows(session.on_screen());
    }
    if (what & (ROWS | TINTS)) {
        ListCtrl->set_tints(session.tints());
    }
    if (what & NOTICE) {
        if (IsShown()) {
            show_notice();
        } else if (!notice_waits) {
            // What the start has to say comes once the window is up: the notice's icon and
            // buttons cost its first showing a few milliseconds.
            notice_waits = true;
            CallAfter([this] {
                notice_waits = false;
                show_notice();
            });
        }
    }
    if (what & ALERT) {
        if (const Alert* alert = session.units().alerts.latest()) {
            alerts.show(*alert);
        }
    }
    // While the console is followed and nothing came yet, the empty table says so.
    const ConsoleUnit& console = session.units().console;
    ListCtrl->set_empty_text(
        console.following() ? to_wx(waiting_for_status(console.log_file().filename().u8string()))
                            : wxString());
}

void frameMain::show_player(std::uint64_t account) {
    if (IsIconized()) {
        Iconize(false);
    }
    Show();
    Raise();
    for (long row = 0; row < ListCtrl->GetItemCount(); ++row) {
        const bool it = ListCtrl->player(row).steamid.as_64() == account;
        ListCtrl->SetItemState(row, it ? wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED : 0,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        if (it) {
            ListCtrl->EnsureVisible(row);
        }
    }
    ListCtrl->SetFocus();
}

void frameMain::asked(Ask what) {
    switch (what) {
        case Ask::ShowPlayers:
            open_players();
            break;
    }
}

framePlayers* frameMain::open_players() {
    if (!players) {
        players = new framePlayers(this, session);
        if (!players->placed()) {
            // Beside this window, within its screen, never over the table.
            std::optional<wxPoint> moved;
            const wxRect r = beside(GetRect(), players->GetSize(), players->GetMinSize(),
                                    screen_area(GetRect()), moved);
            if (moved) {
                Move(*moved);
            }
            players->SetSize(r);
        }
    }
    players->Show();
    players->Raise();
    return players;
}

void frameMain::keep_places() {
    PreferencesUnit& preferences = session.units().preferences;
    const WindowPlace now = place->place();
    if (preferences.preferences().window_place(MAIN_PLACE) != now) {
        preferences.change([&now](Preferences& p) { return p.set_window_place(MAIN_PLACE, now); });
    }
    if (players) {
        players->keep_place();
    }
}

void frameMain::show_notice() {
    wxWindow* focus = FindFocus();
    const bool had_keyboard = focus && (focus == PanelNotice || PanelNotice->IsDescendant(focus));
    const bool taken = PanelNotice->show(session.notice().visible(), session.notice().offers());
    // Laid out anew at once, so that nothing is drawn over the table.
    Layout();
    Refresh();
    // A button that had the keyboard is gone: the table takes it, so that the window's keys
    // (Ctrl+V, Ctrl+F) and the arrows work on.
    if (had_keyboard && (taken || !PanelNotice->IsShown())) {
        ListCtrl->SetFocus();
    }
}

void frameMain::edit_note(long row) {
    if (row < 0 || static_cast<std::size_t>(row) >= ListCtrl->row_count()) {
        return;
    }
    const Player player = ListCtrl->player(row);
    // TRANSLATORS: %1$s is a player's name.
    const wxString form = _("Note on %1$s:");
    const wxString prompt = wx_format(form, {legible::cut(player.name, legible::NAME)});
    wxTextEntryDialog dialog(this, prompt, _("Note"),
                             to_wx(session.row_facts(static_cast<std::size_t>(row)).note));
    dialog.SetIcon(app_icon);
    if (dialog.ShowModal() == wxID_OK) {
        session.units().marks.set_note(player, utf8::field_text(dialog.GetValue().utf8_string()),
                                       time_now());
    }
}

void frameMain::add_lists(const std::vector<std::string>& files) {
    std::vector<std::filesystem::path> paths;
    for (const std::string& file : files) {
        paths.push_back(std::filesystem::u8path(file));
    }
    session.units().lists.drop(paths);
}

void frameMain::load(std::string_view text) {
    session.load(text, time_now());
}

void frameMain::OnLoad(wxCommandEvent&) {
    load(clipboard_text());
}

void frameMain::OnClear(wxCommandEvent&) {
    session.clear();
}

void frameMain::OnCopyRow(wxCommandEvent&) {
    const std::string line = ListCtrl->selected_line();
    if (!line.empty()) {
        set_clipboard(line);
    }
}

void frameMain::OnRowMenu(wxListEvent& event) {
    const long row = event.GetIndex();
    const auto col = static_cast<std::size_t>(event.GetColumn());
    const std::size_t at = static_cast<std::size_t>(row);
    // The cell as it was clicked, whatever the columns become below.
    const bool link = ListCtrl->columns().is_link(col);
    const std::optional<std::string> cell = ListCtrl->real_data(row, event.GetColumn());
    const Player player = ListCtrl->player(row);
    // What another copy of the program saved since counts in this menu.
    session.pick_up();
    const RowFacts facts = session.row_facts(at);

    RowMenu of_row;
    of_row.player = player;
    of_row.account = player.steamid.as_64();
    of_row.name = player.name;
    of_row.cell = cell;
    of_row.link = link;
    of_row.facts = facts;
    // Why the row stands out, in words, when it does: its name, what the marks and lists say,
    // and what the history knows.
    of_row.tinted = at < session.tints().size() && session.tints()[at] != Tint::None;
    // The dialog runs once the pop-up menu has closed and let go of the keyboard.
    of_row.edit_note = [this, row] { CallAfter([this, row] { edit_note(row); }); };
    of_row.show = [this, account = of_row.account] { open_players()->select(account); };
    wxMenu menu;
    build_row_menu(menu, of_row, session.units().marks, session.units().trust,
                   session.units().preferences, time_now);
    PopupMenu(&menu, ScreenToClient(ListCtrl->ClientToScreen(event.GetPoint())));
}

void frameMain::OnColRightClick(wxListEvent& event) {
    const long col = event.GetColumn();
    // The column as it was clicked, whatever the columns become below. A click right of the
    // last column has no column: the menu then offers no removal.
    const ColumnManager& columns = ListCtrl->columns();
    const int idx = col >= 0 && static_cast<std::size_t>(col) < columns.count()
                        ? columns.custom_idx(static_cast<std::size_t>(col))
                        : -1;
    std::optional<option::CustomDef> custom;
    if (idx >= 0) {
        custom = session.units().columns.options().custom.at(static_cast<std::size_t>(idx));
    }
    // What another copy of the program saved since counts in this menu.
    session.pick_up();
    ColumnsUnit& columns_unit = session.units().columns;
    const option::ColumnOptions& shown = columns_unit.options();

    wxMenu menu;
    for (std::size_t i = 0; i < OPTIONAL_COLUMNS.size(); ++i) {
        const bool on = shown.is_shown(i);
        add_item(
            menu, table_words(OPTIONAL_COLUMNS[i].label),
            [&columns_unit, i, on] { columns_unit.show_column(i, !on); }, wxITEM_CHECK)
            ->Check(on);
    }
    menu.AppendSeparator();
    // The dialog runs once the pop-up menu has closed and let go of the keyboard.
    // TRANSLATORS: The menu of the table's headers, after the columns' names; its mnemonic (&)
    // unique with "&Remove column".
    add_item(menu, _("&Add custom column..."),
             [this] { CallAfter(&frameMain::add_custom_column); });
    if (custom) {
        menu.AppendSeparator();
        // TRANSLATORS: The menu of a custom column's header: removes that column.
        add_item(menu, _("&Remove column"), [&columns_unit, idx, def = *custom] {
            columns_unit.remove_custom(static_cast<std::size_t>(idx), def);
        });
    }
    PopupMenu(&menu);
}

void frameMain::add_custom_column() {
    auto* dialog = new dialogCustom(this);
    dialog->SetIcon(app_icon);
    const bool save = dialog->ShowModal() == wxID_OK;
    const option::CustomDef def = dialog->get_custom();
    dialog->Destroy();
    if (save) {
        session.units().columns.add_custom(def);
    }
}
