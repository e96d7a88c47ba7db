#include "list_rows.h"

#include <algorithm>
#include <tuple>

wxDEFINE_EVENT(EVT_ROW_MENU, wxListEvent);

listRows::listRows(wxWindow* parent, long style)
    : wxListView(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 style | wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL) {
    rows_window()->Bind(wxEVT_RIGHT_DOWN, &listRows::OnListRightClick, this);
    // The keyboard's way to the row menu (Menu key, Shift+F10) and to the row's action (Enter).
    Bind(wxEVT_CONTEXT_MENU, &listRows::OnMenuKey, this);
    rows_window()->Bind(wxEVT_KEY_DOWN, &listRows::OnKey, this);
#ifdef __WXMSW__
    // Where the native control takes Enter for itself, it reports it as an activation.
    Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) {
        if (is_row(e.GetIndex())) {
            activate(e.GetIndex());
        }
    });
#endif
}

wxWindow* listRows::rows_window() const {
#if defined(__WXMSW__) || defined(__WXQT__)
    return const_cast<listRows*>(this);
#else
    // The generic control draws its rows in a child window, the target of its scrolling, and
    // that window gets the mouse events.
    return GetTargetWindow();
#endif
}

int listRows::scroll_x() const {
#if defined(__WXMSW__) || defined(__WXQT__)
    return GetScrollPos(wxHORIZONTAL);
#else
    return CalcUnscrolledPosition(wxPoint(0, 0)).x;
#endif
}

std::pair<long, long> listRows::pos_to_cell(int x, int y) const {
    int flags = 0;
    const long row = HitTest(wxPoint(x, y), flags);
    const int content_x = x + scroll_x();
    // Column edges in display order: a point on an edge belongs to the column on its right.
    const int count = GetColumnCount();
    int edge = 0;
    long display_pos = edge <= content_x ? 0 : -1;
    for (int order = 0; order < count; ++order) {
        edge += GetColumnWidth(GetColumnIndexFromOrder(order));
        if (edge <= content_x) {
            ++display_pos;
        }
    }
    if (!is_row(row) || display_pos < 0 || display_pos >= count) {
        return {-1, -1};
    }
    return {row, GetColumnIndexFromOrder(display_pos)};
}

bool listRows::select_cell(const wxMouseEvent& event, long& row, long& col) {
    std::tie(row, col) = pos_to_cell(event.GetX(), event.GetY());
    if (row < 0) {
        return false;
    }
    SetFocus();
    Focus(row);
    Select(row);
    return true;
}

void listRows::ask_menu(long row, long col, const wxPoint& at) {
    wxListEvent event(EVT_ROW_MENU, GetId());
    event.SetEventObject(this);
    event.m_itemIndex = row;
    event.m_col = static_cast<int>(col);
    event.m_pointDrag = at;
    ProcessWindowEvent(event);
}

void listRows::OnListRightClick(wxMouseEvent& event) {
    long row = -1;
    long col = -1;
    if (select_cell(event, row, col)) {
        const wxPoint at = ScreenToClient(rows_window()->ClientToScreen(event.GetPosition()));
        ask_menu(row, col, at);
    }
}

void listRows::OnKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers()) {
        if (is_row(GetFirstSelected())) {
            activate(GetFirstSelected());
        }
        return;
    }
    event.Skip();
}

void listRows::OnMenuKey(wxContextMenuEvent& event) {
    // A mouse's context menu comes with its position; the right button has its own handler.
    if (event.GetPosition() != wxDefaultPosition) {
        return;
    }
    const long row = GetFirstSelected();
    if (!is_row(row)) {
        return;
    }
    // Shown at the row, below the left end of the menu's column, wherever that is shown.
    const long column = menu_column();
    wxRect rect;
    GetItemRect(row, rect);
    int x = -scroll_x();
    for (int order = 0; order < GetColumnCount(); ++order) {
        const int col = GetColumnIndexFromOrder(order);
        if (col == column) {
            break;
        }
        x += GetColumnWidth(col);
    }
    EnsureVisible(row);
    ask_menu(row, column, wxPoint(std::max(x, 0), rect.GetBottom()));
}
