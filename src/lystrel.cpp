#include "lystrel.h"

#include <iterator>
#include <utility>

#include <wx/menu.h>
#include <wx/settings.h>

#include "add_column.h"
#include "clipboard.h"
#include "icon.h"
#include "player_info.h"

namespace {

const char* const TIPS[] = {
    "How to use:",
    "1. Execute \"status\" command in TF2 developer console,",
    "2. Copy the user list part,",
    "3. Click \"Load from clipboard\" button.",
};

wxString to_wx(std::string_view s) {
    return wxString::FromUTF8(s.data(), s.size());
}

// Appends an item that runs `action` when it is chosen.
template <class Action>
wxMenuItem* add_item(wxMenu& menu, const wxString& label, Action action,
                     wxItemKind kind = wxITEM_NORMAL) {
    wxMenuItem* item = menu.Append(wxID_ANY, label, wxString(), kind);
    menu.Bind(
        wxEVT_MENU, [action](wxCommandEvent&) { action(); }, item->GetId());
    return item;
}

}  // namespace

frameMain::frameMain()
    : wxFrame(nullptr, wxID_ANY, wxString("Lystrel ") + VERSION, wxDefaultPosition,
              wxWindow::FromDIP(wxSize(720, 540), nullptr),
              wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL),
      app_icon(make_app_icon()) {
    SetIcon(app_icon);
    build_layout();
    bind_events();
    reload_columns();
}

void frameMain::build_layout() {
    SetMinSize(FromDIP(wxSize(640, 480)));
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    const int border = FromDIP(5);

    SizerMain = new wxBoxSizer(wxVERTICAL);
    SizerTip = new wxBoxSizer(wxVERTICAL);
    wxStaticText** tips[] = {&StaticTip0, &StaticTip1, &StaticTip2, &StaticTip3};
    for (std::size_t i = 0; i < std::size(tips); ++i) {
        *tips[i] = new wxStaticText(this, wxID_ANY, TIPS[i]);
        SizerTip->Add(*tips[i], wxSizerFlags(1).Expand());
    }
    SizerMain->Add(SizerTip, wxSizerFlags(0).Expand().Border(wxLEFT | wxRIGHT | wxTOP, border));

    SizerTop = new wxBoxSizer(wxHORIZONTAL);
    ListCtrl = new listPlayers(this);
    SizerTop->Add(ListCtrl, wxSizerFlags(1).Expand().Border(wxALL, border));
    SizerMain->Add(SizerTop, wxSizerFlags(1).Expand());

    SizerBottom = new wxBoxSizer(wxHORIZONTAL);
    const wxSize button_size(-1, FromDIP(35));
    ButtonLoad =
        new wxButton(this, wxID_ANY, "&Load from clipboard", wxDefaultPosition, button_size);
    ButtonClear = new wxButton(this, wxID_ANY, "&Clear", wxDefaultPosition, button_size);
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
    ListCtrl->Bind(wxEVT_LIST_COL_RIGHT_CLICK, &frameMain::OnColRightClick, this);

    // Ctrl+V anywhere in the window acts as the Load button; Ctrl+C copies the selected row.
    const int copy_row = wxWindow::NewControlId();
    Bind(wxEVT_MENU, &frameMain::OnLoad, this, ButtonLoad->GetId());
    Bind(wxEVT_MENU, &frameMain::OnCopyRow, this, copy_row);
    wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, 'V', ButtonLoad->GetId()},
                                 {wxACCEL_CTRL, 'C', copy_row}};
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
}

void frameMain::save_settings() {
    // A failed save changes nothing on disk; the settings in use stay, and the next change tries
    // again.
    settings_problem = settings.save().why;
}

void frameMain::reload_columns() {
    ColumnManager columns;
    columns.register_columns(option::make_columns(settings.columns()));
    save_settings();
    ListCtrl->set_columns(std::move(columns));
}

void frameMain::OnLoad(wxCommandEvent&) {
    std::vector<Player> found = parse_status(clipboard_text());
    if (found.empty()) {
        return;
    }
    ListCtrl->set_players(std::move(found));
}

void frameMain::OnClear(wxCommandEvent&) {
    ListCtrl->set_players({});
}

void frameMain::OnCopyRow(wxCommandEvent&) {
    const std::string line = ListCtrl->selected_line();
    if (!line.empty()) {
        set_clipboard(line);
    }
}

void frameMain::OnRowMenu(wxListEvent& event) {
    const long row = event.GetIndex();
    const long col = event.GetColumn();
    const Player& player = ListCtrl->player(row);
    const bool link = ListCtrl->columns().is_link(static_cast<std::size_t>(col));

    wxMenu menu;
    add_item(menu, link ? "&Copy URL" : "&Copy", [this, row, col] {
        // A link cell without a URL copies nothing.
        if (const auto& text = ListCtrl->real_data(row, col)) {
            set_clipboard(*text);
        }
    });
    add_item(menu, "Copy vote&kick command", [player] { set_clipboard(player.kick_cmd()); });
    menu.AppendSeparator();

    auto* reasons = new wxMenu;
    for (const KickReason& reason : KICK_REASONS) {
        add_item(*reasons, to_wx(reason.label),
                 [player, word = reason.word] { set_clipboard(kick_cmd(player, word)); });
    }
    menu.AppendSubMenu(reasons, "Vote-kick with &reason");

    auto* fields = new wxMenu;
    for (PlayerField& field : player_fields(player)) {
        add_item(*fields, to_wx(field.label),
                 [value = std::move(field.value)] { set_clipboard(value); });
    }
    menu.AppendSubMenu(fields, "Copy &player");

    if (const std::string why = ListCtrl->mark_text(row); !why.empty()) {
        menu.AppendSeparator();
        menu.Append(wxID_ANY, to_wx(why))->Enable(false);
    }
    PopupMenu(&menu, ScreenToClient(ListCtrl->ClientToScreen(event.GetPoint())));
}

void frameMain::OnColRightClick(wxListEvent& event) {
    const long col = event.GetColumn();
    const ColumnManager& columns = ListCtrl->columns();

    wxMenu menu;
    for (std::size_t i = 0; i < OPTIONAL_COLUMNS.size(); ++i) {
        add_item(
            menu, to_wx(OPTIONAL_COLUMNS[i].label),
            [this, i] {
                settings.toggle_column(i);
                reload_columns();
            },
            wxITEM_CHECK)
            ->Check(settings.columns().is_shown(i));
    }
    menu.AppendSeparator();
    // The dialog runs once the pop-up menu has closed and let go of the keyboard.
    add_item(menu, "&Add custom column...", [this] { CallAfter(&frameMain::add_custom_column); });
    // A click right of the last column has no column: the menu then offers no removal.
    const int idx = col >= 0 && static_cast<std::size_t>(col) < columns.count()
                        ? columns.custom_idx(static_cast<std::size_t>(col))
                        : -1;
    if (idx >= 0) {
        menu.AppendSeparator();
        add_item(menu, "&Remove column", [this, idx] {
            settings.remove_custom(static_cast<std::size_t>(idx));
            reload_columns();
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
        settings.add_custom(def);
        reload_columns();
    }
}
