// The player table: the players of the last listing, one row each, in the columns the user
// chose and the colours it is given. It keeps what it shows (the rows, the column set and every
// cell's full text), draws its rows from them on demand, and turns the mouse and the keyboard
// into cells: a link opens in the browser, a row menu is asked for.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/stattext.h>

#include "column.h"
#include "list_rows.h"
#include "player.h"
#include "session_view.h"

class listMain : public listRows {
  public:
    explicit listMain(wxWindow* parent);

    // New columns: new headers, and the rows rendered again.
    void set_columns(ColumnManager columns);
    // New rows, in their order; none empties the table. The columns stay.
    void set_rows(std::shared_ptr<const OnScreen> rows);
    // Each row's colour, in the rows' order.
    void set_tints(std::vector<Tint> tints);
    // What a coloured row's tooltip says, asked when the mouse rests on it.
    void set_tip(std::function<wxString(std::size_t row)> tip) { tip_of = std::move(tip); }
    // What the table says in its empty area while it has no rows; empty for nothing.
    void set_empty_text(const wxString& text);
    wxString empty_text() const {
        return StaticEmpty && StaticEmpty->IsShown() ? StaticEmpty->GetLabelText() : wxString();
    }
    // The tooltip of the row under the mouse; empty when it has none.
    wxString tip() const { return tip_text; }

    const ColumnManager& columns() const { return columns_; }
    const std::vector<Player>& players() const { return rows_->players; }
    std::size_t row_count() const { return players().size(); }
    const Player& player(long row) const { return players()[slot(row)]; }
    // A cell's full text, a link's whole URL; nothing for a link cell without one.
    const std::optional<std::string>& real_data(long row, long col) const {
        return real_data_[slot(row)][slot(col)];
    }

    // The selected row's shown columns as they stand on screen, each with its full text, as
    // one tab-separated line; empty when no row is selected.
    std::string selected_line() const;

  private:
    static std::size_t slot(long i) { return static_cast<std::size_t>(i); }
    // A cell's text as the table shows it: a link column's in the user's words.
    std::string shown_item(std::size_t row, std::size_t column) const {
        return columns_.is_link(column) ? link_text : columns_.shown_item(real_data_[row], column);
    }

    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

    // The row refresh: every cell's text anew, then the widths. The rows' colours stay; they
    // belong to the players, not to the columns.
    void reload_players();
    // Fits every column to the wider of its header and its cells.
    void adjust();
    // The generic control lays out and draws every cell of a row, those scrolled out of view
    // too: with many columns that is most of its time. Only cells of a column in view (or
    // partly) get their text, found from the columns' edges noted when their widths are set.
    bool in_view(std::size_t column) const;
    void note_edges();
    // Opens a link cell's URL in the browser, if it holds one.
    void open_link(long row, long col);
    // Enter opens the row's first link column, as a double-click on that cell would.
    void activate(long row) override;
    long menu_column() const override;

    void OnListClick(wxMouseEvent& event);
    // The tooltip follows the row under the mouse.
    void OnMotion(wxMouseEvent& event);
    void set_tip_row(long row);

    std::shared_ptr<const OnScreen> rows_ = std::make_shared<const OnScreen>();
    ColumnManager columns_;
    // The built-in columns' headers and the link cells' text in the user's words; a custom
    // column's header is its user's own.
    std::vector<std::string> headers;
    std::string link_text;
    std::vector<Row> real_data_;
    std::vector<Tint> tints;
    std::vector<int> edges;  // where each column starts, and the last one ends
    std::function<wxString(std::size_t)> tip_of;
    long tip_row = -1;  // the row the tooltip is of
    wxStaticText* StaticEmpty = nullptr;
    void place_empty_text();
    wxString tip_text;
    // The rows' colours: a name worth a second look, a player to keep an eye on, a bad one.
    mutable wxItemAttr name_attr;
    mutable wxItemAttr suspicious_attr;
    mutable wxItemAttr bad_attr;
    void set_colours();
};
