#include "lystrel.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "add_column.h"
#include "icon.h"

namespace {

const char* const TIPS[4] = {
    "How to use:",
    "1. Execute \"status\" command in TF2 developer console,",
    "2. Copy the user list part,",
    "3. Click \"Load from clipboard\" button.",
};

wxString to_wx(const std::string& s) {
    return wxString::FromUTF8(s.data(), s.size());
}

void set_clipboard(const std::string& text) {
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(to_wx(text)));
        wxTheClipboard->Close();
    }
}

std::string clipboard_text() {
    std::string text;
    if (wxTheClipboard->Open()) {
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) ||
            wxTheClipboard->IsSupported(wxDF_TEXT)) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data)) {
                text = data.GetText().utf8_string();
            }
        }
        wxTheClipboard->Close();
    }
    return text;
}

const char* const FLAG_LABELS[5] = {"Steam64", "Steam2", "Steam3", "Connected", "Profile"};

}  // namespace

frameMain::frameMain()
    : wxFrame(nullptr, wxID_ANY, "Lystrel", wxDefaultPosition, wxSize(720, 540),
              wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL) {
    SetMinSize(wxSize(640, 480));
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

    SizerMain = new wxBoxSizer(wxVERTICAL);
    SizerTip = new wxBoxSizer(wxVERTICAL);
    wxStaticText** tips[4] = {&StaticTip0, &StaticTip1, &StaticTip2, &StaticTip3};
    for (int i = 0; i < 4; ++i) {
        *tips[i] = new wxStaticText(this, wxID_ANY, TIPS[i]);
        SizerTip->Add(*tips[i], 1, wxEXPAND, 0);
    }
    SizerMain->Add(SizerTip, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    SizerTop = new wxBoxSizer(wxHORIZONTAL);
    ListCtrl = new wxListView(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES);
    SizerTop->Add(ListCtrl, 1, wxEXPAND | wxALL, 5);
    SizerMain->Add(SizerTop, 1, wxEXPAND, 0);

    SizerBottom = new wxBoxSizer(wxHORIZONTAL);
    ButtonLoad =
        new wxButton(this, wxID_ANY, "&Load from clipboard", wxDefaultPosition, wxSize(-1, 35));
    ButtonClear = new wxButton(this, wxID_ANY, "&Clear", wxDefaultPosition, wxSize(-1, 35));
    SizerBottom->Add(ButtonLoad, 3, wxEXPAND | wxLEFT, 5);
    SizerBottom->Add(ButtonClear, 2, wxEXPAND | wxRIGHT, 5);
    SizerMain->Add(SizerBottom, 0, wxEXPAND | wxBOTTOM, 5);

    SetSizer(SizerMain);
    Layout();
    Centre(wxBOTH);

    StatusMenu = new wxMenu;
    StatusMenu->Append(STATUS_COPY, "&Copy");
    StatusMenu->Append(STATUS_KICK, "Copy vote&kick command");
    ColMenu = new wxMenu;

    ButtonLoad->Bind(wxEVT_BUTTON, &frameMain::OnLoad, this);
    ButtonClear->Bind(wxEVT_BUTTON, &frameMain::OnClear, this);
    rows_window()->Bind(wxEVT_LEFT_DCLICK, &frameMain::OnListClick, this);
    rows_window()->Bind(wxEVT_RIGHT_DOWN, &frameMain::OnListRightClick, this);
    ListCtrl->Bind(wxEVT_LIST_COL_RIGHT_CLICK, &frameMain::OnColRightClick, this);
    Bind(wxEVT_MENU, &frameMain::OnStatusMenu, this, STATUS_COPY, STATUS_KICK);
    Bind(wxEVT_MENU, &frameMain::OnColMenu, this, COL_FIRST_FLAG, COL_REMOVE);

    // Ctrl+V anywhere in the window acts as the Load button.
    Bind(wxEVT_MENU, &frameMain::OnLoad, this, ButtonLoad->GetId());
    wxAcceleratorEntry paste(wxACCEL_CTRL, 'V', ButtonLoad->GetId());
    SetAcceleratorTable(wxAcceleratorTable(1, &paste));

    options = option::load_options(option::FILE, &settings_unreadable);
    reload_columns();
    started = true;
}

wxWindow* frameMain::rows_window() const {
#if defined(__WXMSW__) || defined(__WXQT__)
    return ListCtrl;
#else
    // The generic control draws its rows in a child window, the target of its scrolling, and
    // that window gets the mouse events.
    return ListCtrl->GetTargetWindow();
#endif
}

void frameMain::save_settings() {
    if (settings_unreadable) {
        if (!started || !option::keep_unreadable()) {
            return;
        }
        settings_unreadable = false;
    }
    option::save_options(options);
}

void frameMain::reload_columns() {
    columns.clear();
    const option::ColumnOptions& opt = options.columns;
    std::vector<std::unique_ptr<Column>> add;
    add.push_back(std::make_unique<ColumnUserID>());
    add.push_back(std::make_unique<ColumnName>());
    if (option::is_on(opt.steam64)) {
        add.push_back(std::make_unique<ColumnSteam64>());
    }
    if (option::is_on(opt.steam2)) {
        add.push_back(std::make_unique<ColumnSteam2>());
    }
    if (option::is_on(opt.steam3)) {
        add.push_back(std::make_unique<ColumnSteam3>());
    }
    if (option::is_on(opt.connected)) {
        add.push_back(std::make_unique<ColumnConnected>());
    }
    if (option::is_on(opt.profile)) {
        add.push_back(std::make_unique<ColumnProfile>());
    }
    for (std::size_t i = 0; i < opt.custom.size(); ++i) {
        add.push_back(std::make_unique<CustomColumn>(static_cast<int>(i), opt.custom[i].name,
                                                     opt.custom[i].format));
    }
    columns.register_columns(std::move(add));

    ListCtrl->ClearAll();
    for (std::size_t i = 0; i < columns.count(); ++i) {
        ListCtrl->InsertColumn(static_cast<long>(i), to_wx(columns.column(i).name));
    }
    save_settings();
    reload_players();
}

void frameMain::reload_players() {
    ListCtrl->Freeze();
    ListCtrl->DeleteAllItems();
    real_data.clear();
    real_data.reserve(players.size());
    for (const Player& player : players) {
        real_data.push_back(columns.get_item(player));
        const std::vector<std::string> shown = columns.filter_link_items(real_data.back());
        const long row = ListCtrl->InsertItem(ListCtrl->GetItemCount(), to_wx(shown[0]));
        for (std::size_t c = 1; c < shown.size(); ++c) {
            ListCtrl->SetItem(row, static_cast<long>(c), to_wx(shown[c]));
        }
    }
    ListCtrl->Thaw();
    adjust();
}

void frameMain::adjust() {
    for (int i = 0; i < ListCtrl->GetColumnCount(); ++i) {
        ListCtrl->SetColumnWidth(i, wxLIST_AUTOSIZE_USEHEADER);
    }
}

void frameMain::OnLoad(wxCommandEvent&) {
    std::vector<Player> found = parse_status(clipboard_text());
    if (found.empty()) {
        return;
    }
    players = std::move(found);
    reload_players();
}

void frameMain::OnClear(wxCommandEvent&) {
    players.clear();
    reload_players();
}

std::pair<long, long> frameMain::pos_to_cell(int x, int y) const {
    int flags = 0;
    const long row = ListCtrl->HitTest(wxPoint(x, y), flags);
#if defined(__WXMSW__) || defined(__WXQT__)
    const int v = x + ListCtrl->GetScrollPos(wxHORIZONTAL);
#else
    const int v = ListCtrl->CalcUnscrolledPosition(wxPoint(x, y)).x;
#endif
    // Column edges in display order: a point on an edge belongs to the column on its right.
    const int count = ListCtrl->GetColumnCount();
    int edge = 0;
    long p = edge <= v ? 0 : -1;
    for (int order = 0; order < count; ++order) {
        edge += ListCtrl->GetColumnWidth(ListCtrl->GetColumnIndexFromOrder(order));
        if (edge <= v) {
            ++p;
        }
    }
    if (row < 0 || p < 0 || p >= count) {
        return {-1, -1};
    }
    return {row, ListCtrl->GetColumnIndexFromOrder(p)};
}

bool frameMain::select_cell(const wxMouseEvent& event, long& row, long& col) {
    std::tie(row, col) = pos_to_cell(event.GetX(), event.GetY());
    if (row < 0) {
        return false;
    }
    ListCtrl->SetFocus();
    ListCtrl->Focus(row);
    ListCtrl->Select(row);
    return true;
}

void frameMain::OnListClick(wxMouseEvent& event) {
    long row = -1;
    long col = -1;
    if (!select_cell(event, row, col) || !columns.is_link(static_cast<std::size_t>(col))) {
        return;
    }
    const auto& url = real_data[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    // Only web links are opened: the text may come from player names and custom formats.
    if (url && is_link_text(*url)) {
        wxLaunchDefaultBrowser(to_wx(*url), wxBROWSER_NEW_WINDOW | wxBROWSER_NOBUSYCURSOR);
    }
}

void frameMain::OnListRightClick(wxMouseEvent& event) {
    long row = -1;
    long col = -1;
    if (!select_cell(event, row, col)) {
        return;
    }
    attached_row = row;
    attached_col = col;
    StatusMenu->SetLabel(STATUS_COPY,
                         columns.is_link(static_cast<std::size_t>(col)) ? "&Copy URL" : "&Copy");
    PopupMenu(StatusMenu);
}

void frameMain::OnStatusMenu(wxCommandEvent& event) {
    if (attached_row < 0 || static_cast<std::size_t>(attached_row) >= players.size()) {
        return;
    }
    const auto row = static_cast<std::size_t>(attached_row);
    if (event.GetId() == STATUS_COPY) {
        const auto& text = real_data[row][static_cast<std::size_t>(attached_col)];
        if (text) {
            set_clipboard(*text);
        }
    } else {
        set_clipboard(players[row].kick_cmd());
    }
}

void frameMain::OnColRightClick(wxListEvent& event) {
    attached_col = event.GetColumn();
    build_col_menu(attached_col);
    PopupMenu(ColMenu);
}

void frameMain::build_col_menu(long col) {
    while (ColMenu->GetMenuItemCount() > 0) {
        ColMenu->Destroy(ColMenu->FindItemByPosition(0));
    }
    for (int i = 0; i < 5; ++i) {
        ColMenu->AppendCheckItem(COL_FIRST_FLAG + i, FLAG_LABELS[i]);
    }
    ColMenu->AppendSeparator();
    ColMenu->Append(COL_ADD, "&Add custom column...");
    // A click right of the last column has no column: the menu then offers no removal.
    const bool custom = col >= 0 && static_cast<std::size_t>(col) < columns.count() &&
                        columns.is_custom(static_cast<std::size_t>(col));
    if (custom) {
        ColMenu->AppendSeparator();
        ColMenu->Append(COL_REMOVE, "&Remove column");
    }
    for (int i = 0; i < 5; ++i) {
        ColMenu->Check(COL_FIRST_FLAG + i, option::is_on(*option::flags(options.columns)[i]));
    }
}

void frameMain::OnColMenu(wxCommandEvent& event) {
    option::ColumnOptions& opt = options.columns;
    const int id = event.GetId();
    if (id < COL_ADD) {
        option::json& f = *option::flags(opt)[static_cast<std::size_t>(id - COL_FIRST_FLAG)];
        f = !option::is_on(f);
        reload_columns();
    } else if (id == COL_ADD) {
        // The dialog runs once the pop-up menu has closed and let go of the keyboard.
        CallAfter(&frameMain::add_custom_column);
    } else {
        if (attached_col < 0 || static_cast<std::size_t>(attached_col) >= columns.count()) {
            return;
        }
        const int idx = columns.custom_idx(static_cast<std::size_t>(attached_col));
        if (idx < 0) {
            return;
        }
        opt.custom.erase(opt.custom.begin() + idx);
        reload_columns();
    }
}

frameMain::~frameMain() {
    delete StatusMenu;
    delete ColMenu;
}

frameMain* open_main_window() {
    auto* frame = new frameMain;
    frame->app_icon = make_app_icon();
    frame->SetIcon(frame->app_icon);
    frame->SetTitle(frame->GetTitle() + " " + VERSION);
    frame->Show();
    return frame;
}

void frameMain::add_custom_column() {
    auto* dialog = new dialogCustom(this);
    dialog->SetIcon(app_icon);
    const bool save = dialog->ShowModal() == wxID_OK;
    const option::CustomDef def = dialog->get_custom();
    dialog->Destroy();
    if (save) {
        options.columns.custom.push_back(def);
        reload_columns();
    }
}

#ifndef LYSTREL_NO_MAIN
class appLystrel : public wxApp {
  public:
    bool OnInit() override {
        open_main_window();
        return true;
    }
};

wxIMPLEMENT_APP(appLystrel);
#endif
