#include "lystrel.h"

#include <iterator>

#include <wx/app.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "add_column.h"
#include "clipboard.h"
#include "icon.h"

namespace {

#ifdef __WXMSW__
// Room around a header's text, in device-independent pixels.
constexpr int HEADER_PADDING = 16;
#endif

const char* const TIPS[] = {
    "How to use:",
    "1. Execute \"status\" command in TF2 developer console,",
    "2. Copy the user list part,",
    "3. Click \"Load from clipboard\" button.",
};

wxString to_wx(const std::string& s) {
    return wxString::FromUTF8(s.data(), s.size());
}

// A marked row's background: the list's own background tinted with the selection colour, so
// that the list's text reads on it in light and dark themes alike, and a selected row still
// stands out from it.
wxColour marked_colour() {
    const wxColour base = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX);
    const wxColour tint = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    auto mix = [](unsigned char a, unsigned char b) {
        return static_cast<unsigned char>((a * 65 + b * 35) / 100);
    };
    return wxColour(mix(base.Red(), tint.Red()), mix(base.Green(), tint.Green()),
                    mix(base.Blue(), tint.Blue()));
}

}  // namespace

frameMain::frameMain()
    : wxFrame(nullptr, wxID_ANY, "Lystrel", wxDefaultPosition,
              wxWindow::FromDIP(wxSize(720, 540), nullptr),
              wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL) {
    build_layout();
    bind_events();
    option::Loaded loaded = option::load_options();
    options = std::move(loaded.options);
    settings_unreadable = loaded.unreadable;
    reload_columns();
    started = true;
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
    ListCtrl = new wxListView(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES);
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

    StatusMenu = std::make_unique<wxMenu>();
    StatusMenu->Append(STATUS_COPY, "&Copy");
    StatusMenu->Append(STATUS_KICK, "Copy vote&kick command");
    ColMenu = std::make_unique<wxMenu>();
}

void frameMain::bind_events() {
    ButtonLoad->Bind(wxEVT_BUTTON, &frameMain::OnLoad, this);
    ButtonClear->Bind(wxEVT_BUTTON, &frameMain::OnClear, this);
    rows_window()->Bind(wxEVT_LEFT_DCLICK, &frameMain::OnListClick, this);
    rows_window()->Bind(wxEVT_RIGHT_DOWN, &frameMain::OnListRightClick, this);
    ListCtrl->Bind(wxEVT_LIST_COL_RIGHT_CLICK, &frameMain::OnColRightClick, this);
    Bind(wxEVT_MENU, &frameMain::OnStatusMenu, this, STATUS_COPY, STATUS_MARK);
    // The keyboard's way to the row menu (Menu key, Shift+F10) and to the profile (Enter).
    ListCtrl->Bind(wxEVT_CONTEXT_MENU, &frameMain::OnListMenuKey, this);
    rows_window()->Bind(wxEVT_KEY_DOWN, &frameMain::OnListKey, this);
#ifdef __WXMSW__
    // Where the native control takes Enter for itself, it reports it as an activation.
    ListCtrl->Bind(wxEVT_LIST_ITEM_ACTIVATED,
                   [this](wxListEvent& e) { open_first_link(e.GetIndex()); });
#endif
    Bind(wxEVT_MENU, &frameMain::OnColMenu, this, COL_FIRST_FLAG, COL_REMOVE);

    // Ctrl+V anywhere in the window acts as the Load button; Ctrl+C copies the selected row.
    Bind(wxEVT_MENU, &frameMain::OnLoad, this, ButtonLoad->GetId());
    Bind(wxEVT_MENU, &frameMain::OnCopyRow, this, COPY_ROW);
    wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, 'V', ButtonLoad->GetId()},
                                 {wxACCEL_CTRL, 'C', COPY_ROW}};
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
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
    columns.register_columns(option::make_columns(options.columns));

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
    marks = mark_names(players);
    const wxColour marked = marked_colour();
    for (std::size_t i = 0; i < players.size(); ++i) {
        real_data.push_back(columns.get_item(players[i]));
        const std::vector<std::string> shown = columns.filter_link_items(real_data.back());
        const long row = ListCtrl->InsertItem(ListCtrl->GetItemCount(), to_wx(shown[0]));
        for (std::size_t c = 1; c < shown.size(); ++c) {
            ListCtrl->SetItem(row, static_cast<long>(c), to_wx(shown[c]));
        }
        if (marks[i].marked()) {
            ListCtrl->SetItemBackgroundColour(row, marked);
        }
    }
    ListCtrl->Thaw();
    // The keyboard starts at the first row, as when the table takes the focus.
    if (!players.empty()) {
        ListCtrl->Focus(0);
    }
    adjust();
}

void frameMain::adjust() {
    const int count = ListCtrl->GetColumnCount();
    for (int i = 0; i < count; ++i) {
        ListCtrl->SetColumnWidth(i, wxLIST_AUTOSIZE_USEHEADER);
    }
#ifdef __WXMSW__
    // The native sizing can leave a column narrower than its own header; widen those, then let
    // the last column stretch again over the width that is left.
    auto fit_header = [this](int i) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        ListCtrl->GetColumn(i, item);
        const int need = ListCtrl->GetTextExtent(item.GetText()).x + FromDIP(HEADER_PADDING);
        if (ListCtrl->GetColumnWidth(i) < need) {
            ListCtrl->SetColumnWidth(i, need);
        }
    };
    for (int i = 0; i < count; ++i) {
        fit_header(i);
    }
    if (count > 0) {
        ListCtrl->SetColumnWidth(count - 1, wxLIST_AUTOSIZE_USEHEADER);
        fit_header(count - 1);
    }
#endif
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

int frameMain::scroll_x() const {
#if defined(__WXMSW__) || defined(__WXQT__)
    return ListCtrl->GetScrollPos(wxHORIZONTAL);
#else
    return ListCtrl->CalcUnscrolledPosition(wxPoint(0, 0)).x;
#endif
}

std::pair<long, long> frameMain::pos_to_cell(int x, int y) const {
    int flags = 0;
    const long row = ListCtrl->HitTest(wxPoint(x, y), flags);
    const int content_x = x + scroll_x();
    // Column edges in display order: a point on an edge belongs to the column on its right.
    const int count = ListCtrl->GetColumnCount();
    int edge = 0;
    long display_pos = edge <= content_x ? 0 : -1;
    for (int order = 0; order < count; ++order) {
        edge += ListCtrl->GetColumnWidth(ListCtrl->GetColumnIndexFromOrder(order));
        if (edge <= content_x) {
            ++display_pos;
        }
    }
    if (row < 0 || display_pos < 0 || display_pos >= count) {
        return {-1, -1};
    }
    return {row, ListCtrl->GetColumnIndexFromOrder(display_pos)};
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

void frameMain::open_link(long row, long col) {
    if (!columns.is_link(static_cast<std::size_t>(col))) {
        return;
    }
    const auto& url = real_data[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    // Only web links are opened: the text may come from player names and custom formats.
    if (url && is_link_text(*url)) {
        wxLaunchDefaultBrowser(to_wx(launchable_url(*url)),
                               wxBROWSER_NEW_WINDOW | wxBROWSER_NOBUSYCURSOR);
    }
}

void frameMain::open_first_link(long row) {
    if (row < 0 || static_cast<std::size_t>(row) >= real_data.size()) {
        return;
    }
    for (std::size_t c = 0; c < columns.count(); ++c) {
        if (columns.is_link(c)) {
            open_link(row, static_cast<long>(c));
            return;
        }
    }
}

void frameMain::OnListClick(wxMouseEvent& event) {
    long row = -1;
    long col = -1;
    if (select_cell(event, row, col)) {
        open_link(row, col);
    }
}

void frameMain::OnListRightClick(wxMouseEvent& event) {
    long row = -1;
    long col = -1;
    if (select_cell(event, row, col)) {
        show_row_menu(row, col, wxDefaultPosition);
    }
}

void frameMain::OnListKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers()) {
        open_first_link(ListCtrl->GetFirstSelected());
        return;
    }
    event.Skip();
}

void frameMain::OnListMenuKey(wxContextMenuEvent& event) {
    // A mouse's context menu comes with its position; the right button has its own handler.
    if (event.GetPosition() != wxDefaultPosition) {
        return;
    }
    const long row = ListCtrl->GetFirstSelected();
    if (row < 0) {
        return;
    }
    // Shown at the row, below the left end of its Name cell (column 1, wherever it is shown).
    constexpr long NAME = 1;
    wxRect rect;
    ListCtrl->GetItemRect(row, rect);
    int x = -scroll_x();
    for (int order = 0; order < ListCtrl->GetColumnCount(); ++order) {
        const int col = ListCtrl->GetColumnIndexFromOrder(order);
        if (col == NAME) {
            break;
        }
        x += ListCtrl->GetColumnWidth(col);
    }
    ListCtrl->EnsureVisible(row);
    const wxPoint at = ListCtrl->ClientToScreen(wxPoint(std::max(x, 0), rect.GetBottom()));
    show_row_menu(row, NAME, ScreenToClient(at));
}

void frameMain::show_row_menu(long row, long col, const wxPoint& at) {
    attached_row = row;
    attached_col = col;
    StatusMenu->SetLabel(STATUS_COPY,
                         columns.is_link(static_cast<std::size_t>(col)) ? "&Copy URL" : "&Copy");
    build_row_menu(row);
    PopupMenu(StatusMenu.get(), at);
}

void frameMain::build_row_menu(long row) {
    // The two cell commands stay; what follows is made for this row.
    while (StatusMenu->GetMenuItemCount() > 2) {
        StatusMenu->Destroy(StatusMenu->FindItemByPosition(2));
    }
    const auto index = static_cast<std::size_t>(row);
    StatusMenu->AppendSeparator();
    auto* reasons = new wxMenu;
    for (std::size_t i = 0; i < KICK_REASONS.size(); ++i) {
        const std::string_view label = KICK_REASONS[i].label;
        reasons->Append(STATUS_KICK_REASON + static_cast<int>(i),
                        wxString::FromUTF8(label.data(), label.size()));
    }
    StatusMenu->AppendSubMenu(reasons, "Vote-kick with &reason");
    auto* fields = new wxMenu;
    const std::vector<PlayerField> values = player_fields(players[index]);
    for (std::size_t i = 0; i < values.size(); ++i) {
        fields->Append(STATUS_COPY_FIELD + static_cast<int>(i), to_wx(values[i].label));
    }
    StatusMenu->AppendSubMenu(fields, "Copy &player");
    if (marks[index].marked()) {
        StatusMenu->AppendSeparator();
        StatusMenu->Append(STATUS_MARK, to_wx(mark_text(marks[index])))->Enable(false);
    }
}

void frameMain::OnStatusMenu(wxCommandEvent& event) {
    if (attached_row < 0 || static_cast<std::size_t>(attached_row) >= players.size()) {
        return;
    }
    const auto row = static_cast<std::size_t>(attached_row);
    const int id = event.GetId();
    if (id == STATUS_COPY) {
        const auto& text = real_data[row][static_cast<std::size_t>(attached_col)];
        if (text) {
            set_clipboard(*text);
        }
    } else if (id == STATUS_KICK) {
        set_clipboard(players[row].kick_cmd());
    } else if (id >= STATUS_KICK_REASON && id < STATUS_COPY_FIELD) {
        set_clipboard(kick_cmd(players[row], KICK_REASONS[id - STATUS_KICK_REASON].word));
    } else if (id >= STATUS_COPY_FIELD && id < STATUS_MARK) {
        const std::vector<PlayerField> values = player_fields(players[row]);
        const auto field = static_cast<std::size_t>(id - STATUS_COPY_FIELD);
        if (field < values.size()) {
            set_clipboard(values[field].value);
        }
    }
}

void frameMain::OnCopyRow(wxCommandEvent&) {
    const long row = ListCtrl->GetFirstSelected();
    if (row < 0 || static_cast<std::size_t>(row) >= real_data.size()) {
        return;
    }
    // The shown columns as they stand on screen, each with its full text.
    std::vector<std::string> texts;
    for (int order = 0; order < ListCtrl->GetColumnCount(); ++order) {
        const auto col = static_cast<std::size_t>(ListCtrl->GetColumnIndexFromOrder(order));
        texts.push_back(real_data[static_cast<std::size_t>(row)][col].value_or(std::string()));
    }
    set_clipboard(tab_line(texts));
}

void frameMain::OnColRightClick(wxListEvent& event) {
    attached_col = event.GetColumn();
    build_col_menu(attached_col);
    PopupMenu(ColMenu.get());
}

void frameMain::build_col_menu(long col) {
    while (ColMenu->GetMenuItemCount() > 0) {
        ColMenu->Destroy(ColMenu->FindItemByPosition(0));
    }
    for (std::size_t i = 0; i < OPTIONAL_COLUMNS.size(); ++i) {
        ColMenu->AppendCheckItem(
            COL_FIRST_FLAG + static_cast<int>(i),
            wxString::FromUTF8(OPTIONAL_COLUMNS[i].label.data(), OPTIONAL_COLUMNS[i].label.size()));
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
    for (std::size_t i = 0; i < OPTIONAL_COLUMNS.size(); ++i) {
        ColMenu->Check(COL_FIRST_FLAG + static_cast<int>(i), options.columns.is_shown(i));
    }
}

void frameMain::OnColMenu(wxCommandEvent& event) {
    option::ColumnOptions& opt = options.columns;
    const int id = event.GetId();
    if (id < COL_ADD) {
        opt.toggle(static_cast<std::size_t>(id - COL_FIRST_FLAG));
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
