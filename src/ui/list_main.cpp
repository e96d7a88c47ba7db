#include "list_main.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "browser.h"
#include "player_info.h"
#include "table_words.h"
#include "text_widths.h"
#include "wx_text.h"

namespace {

#ifdef __WXMSW__
// Room around a header's text, in device-independent pixels.
constexpr int HEADER_PADDING = 16;
#endif

// The Name column: always the second.
constexpr long NAME = 1;

// A marked row's background: the list's own background tinted with a colour of the mark's kind,
// so that the list's text reads on it in light and dark themes alike. None of the tints is the
// selection's blue, so a marked row never looks selected.
wxColour tinted(const wxColour& hue) {
    const wxColour base = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX);
    const bool dark = base.Red() + base.Green() + base.Blue() < 3 * 128;
    const int percent = dark ? 40 : 25;
    auto mix = [percent](unsigned char a, unsigned char b) {
        return static_cast<unsigned char>((a * (100 - percent) + b * percent) / 100);
    };
    return wxColour(mix(base.Red(), hue.Red()), mix(base.Green(), hue.Green()),
                    mix(base.Blue(), hue.Blue()));
}

}  // namespace

listMain::listMain(wxWindow* parent) : listRows(parent, wxLC_HRULES) {
    set_colours();
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        set_colours();
        Refresh();
        e.Skip();
    });
    rows_window()->Bind(wxEVT_LEFT_DCLICK, &listMain::OnListClick, this);
    rows_window()->Bind(wxEVT_MOTION, &listMain::OnMotion, this);
    rows_window()->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
        set_tip_row(-1);
        e.Skip();
    });
#ifndef __WXMSW__
    // A column the user widens or narrows moves those after it into view or out of it.
    for (const auto type : {wxEVT_LIST_COL_DRAGGING, wxEVT_LIST_COL_END_DRAG}) {
        Bind(type, [this](wxListEvent& e) {
            note_edges();
            e.Skip();
        });
    }
#endif
}

void listMain::set_empty_text(const wxString& text) {
    if (!StaticEmpty) {
        if (text.empty()) {
            return;
        }
        StaticEmpty = new wxStaticText(rows_window(), wxID_ANY, wxString());
        StaticEmpty->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
        rows_window()->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            place_empty_text();
            e.Skip();
        });
    }
    if (StaticEmpty->GetLabelText() != text) {
        StaticEmpty->SetLabelText(text);
    }
    place_empty_text();
}

void listMain::place_empty_text() {
    if (!StaticEmpty) {
        return;
    }
    const bool shown = row_count() == 0 && !StaticEmpty->GetLabelText().empty();
    StaticEmpty->Show(shown);
    if (shown) {
        const wxSize room = rows_window()->GetClientSize();
        const wxSize size = StaticEmpty->GetBestSize();
        StaticEmpty->SetSize((room.x - size.x) / 2, std::max(room.y / 3 - size.y / 2, 0), size.x,
                             size.y);
    }
}

void listMain::set_colours() {
    name_attr.SetBackgroundColour(tinted(wxColour(145, 65, 172)));        // violet
    suspicious_attr.SetBackgroundColour(tinted(wxColour(245, 194, 17)));  // amber
    bad_attr.SetBackgroundColour(tinted(wxColour(224, 27, 36)));          // red
}

void listMain::set_columns(ColumnManager columns) {
    columns_ = std::move(columns);
    link_text = table_words(LINK_TEXT).utf8_string();
    headers.clear();
    ClearAll();
    for (std::size_t i = 0; i < columns_.count(); ++i) {
        const std::string& name = columns_.column(i).name;
        headers.push_back(columns_.is_custom(i) ? name : table_words(name).utf8_string());
        InsertColumn(static_cast<long>(i), to_wx(headers.back()));
    }
    reload_players();
}

void listMain::set_rows(std::shared_ptr<const OnScreen> rows) {
    rows_ = std::move(rows);
    // The new rows' colours come after them.
    tints.clear();
    tip_row = -2;
    reload_players();
}

void listMain::set_tints(std::vector<Tint> row_tints) {
    tints = std::move(row_tints);
    // What the tooltip says is asked again, at the mouse's next move.
    tip_row = -2;
    Refresh();
}

void listMain::OnMotion(wxMouseEvent& event) {
    set_tip_row(pos_to_cell(event.GetX(), event.GetY()).first);
    event.Skip();
}

void listMain::set_tip_row(long row) {
    if (row == tip_row) {
        return;
    }
    tip_row = row;
    wxString text;
    if (row >= 0 && slot(row) < tints.size() && tints[slot(row)] != Tint::None && tip_of) {
        text = tip_of(slot(row));
    }
    if (text == tip_text) {
        return;
    }
    tip_text = text;
    if (tip_text.empty()) {
        rows_window()->UnsetToolTip();
    } else {
        rows_window()->SetToolTip(tip_text);
    }
}

void listMain::reload_players() {
    real_data_.clear();
    real_data_.reserve(row_count());
    for (const Player& p : players()) {
        real_data_.push_back(columns_.get_item(p));
    }
    // A virtual list forgets its selection only when told; the rows are new.
    DeleteAllItems();
    SetItemCount(static_cast<long>(row_count()));
    // The keyboard starts at the first row, as when the table takes the focus.
    if (row_count() > 0) {
        Focus(0);
    }
    adjust();
    place_empty_text();
    Refresh();
}

void listMain::adjust() {
#ifndef __WXMSW__
    // The generic control sizes a column by fetching every cell of each row it measures and
    // finding each one in a linked list: with many columns that costs their number cubed. The
    // same widths (its margins) here come from the rows it would measure (all of them, or the
    // first and last of a long list, within a bound on the cells): every cell's width
    // estimated, and the widest by estimate in each column, or its header, fitted.
    constexpr int MARGIN = 10;        // the generic control's slack around a cell
    constexpr int HEADER_EXTRA = 22;  // and around a header's text
    constexpr std::size_t CELLS = 100000;
    wxClientDC dc(rows_window());
    dc.SetFont(GetFont());
    TextWidths text(dc);
    const std::size_t columns = columns_.count();
    const std::size_t rows = row_count();
    const std::size_t ends =
        std::max<std::size_t>(1, CELLS / std::max<std::size_t>(columns, 1) / 2);
    // Per column: the widest estimate, and the row of it (rows' end for the header).
    std::vector<std::pair<int, std::size_t>> widest(columns);
    for (std::size_t i = 0; i < columns; ++i) {
        widest[i] = {text.estimate(headers[i]) + HEADER_EXTRA, rows};
    }
    for (std::size_t row = 0; row < rows; ++row) {
        if (row == ends && rows > 2 * ends) {
            row = rows - ends;  // the last rows, as the first
        }
        for (std::size_t i = 0; i < columns; ++i) {
            const int estimate = text.estimate(shown_item(row, i));
            if (estimate > widest[i].first) {
                widest[i] = {estimate, row};
            }
        }
    }
    std::vector<int> widths(columns);
    for (std::size_t i = 0; i < columns; ++i) {
        const std::size_t row = widest[i].second;
        widths[i] = row == rows ? text.fitting(headers[i]) + HEADER_EXTRA + MARGIN
                                : text.fitting(shown_item(row, i)) + MARGIN;
    }
    edges.assign(1, 0);
    for (std::size_t i = 0; i < columns; ++i) {
        SetColumnWidth(static_cast<int>(i), widths[i]);
        edges.push_back(edges.back() + widths[i]);
    }
#else
    const int count = GetColumnCount();
    for (int i = 0; i < count; ++i) {
        SetColumnWidth(i, wxLIST_AUTOSIZE_USEHEADER);
    }
    // The native sizing can leave a column narrower than its own header; widen those, then let
    // the last column stretch again over the width that is left.
    auto fit_header = [this](int i) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        GetColumn(i, item);
        const int need = GetTextExtent(item.GetText()).x + FromDIP(HEADER_PADDING);
        if (GetColumnWidth(i) < need) {
            SetColumnWidth(i, need);
        }
    };
    for (int i = 0; i < count; ++i) {
        fit_header(i);
    }
    if (count > 0) {
        SetColumnWidth(count - 1, wxLIST_AUTOSIZE_USEHEADER);
        fit_header(count - 1);
    }
#endif
}

wxString listMain::OnGetItemText(long item, long column) const {
    if (item < 0 || slot(item) >= real_data_.size() || column < 0 ||
        slot(column) >= columns_.count() || !in_view(slot(column))) {
        return wxString();
    }
    return to_wx(shown_item(slot(item), slot(column)));
}

void listMain::note_edges() {
#ifndef __WXMSW__
    edges.assign(1, 0);
    for (int i = 0; i < GetColumnCount(); ++i) {
        edges.push_back(edges.back() + GetColumnWidth(i));
    }
#endif
}

bool listMain::in_view(std::size_t column) const {
#ifdef __WXMSW__
    (void)column;
    return true;
#else
    if (column + 1 >= edges.size()) {
        return true;
    }
    const int left = scroll_x();
    return edges[column + 1] > left && edges[column] < left + rows_window()->GetClientSize().x;
#endif
}

wxItemAttr* listMain::OnGetItemAttr(long item) const {
    if (item < 0 || slot(item) >= tints.size()) {
        return nullptr;
    }
    switch (tints[slot(item)]) {
        case Tint::Bad:
            return &bad_attr;
        case Tint::Suspicious:
            return &suspicious_attr;
        case Tint::Name:
            return &name_attr;
        case Tint::None:
            break;
    }
    return nullptr;
}

void listMain::open_link(long row, long col) {
    if (!columns_.is_link(slot(col))) {
        return;
    }
    const auto& url = real_data(row, col);
    // Only web links are opened: the text may come from player names and custom formats.
    if (url && is_link_text(*url)) {
        // Once the click is over: where no browser starts, a dialog says so.
        CallAfter([this, link = launchable_url(*url)] { open_in_browser(this, link); });
    }
}

void listMain::activate(long row) {
    if (row < 0 || slot(row) >= row_count()) {
        return;
    }
    for (std::size_t c = 0; c < columns_.count(); ++c) {
        if (columns_.is_link(c)) {
            open_link(row, static_cast<long>(c));
            return;
        }
    }
}

std::string listMain::selected_line() const {
    const long row = GetFirstSelected();
    if (row < 0 || slot(row) >= row_count()) {
        return {};
    }
    std::vector<std::string> texts;
    for (int order = 0; order < GetColumnCount(); ++order) {
        texts.push_back(real_data(row, GetColumnIndexFromOrder(order)).value_or(std::string()));
    }
    return tab_line(texts);
}

void listMain::OnListClick(wxMouseEvent& event) {
    long row = -1;
    long col = -1;
    if (select_cell(event, row, col)) {
        open_link(row, col);
    }
}

long listMain::menu_column() const {
    return NAME;
}
