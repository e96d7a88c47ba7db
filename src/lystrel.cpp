/*
 * Runs the main window: it takes a player listing from the clipboard, shows it in the table, and
 * colours in what the user's marks and the community's lists say of each player. Handlers change
 * one of the settings, marks or lists, then call the matching refresh method, which brings the
 * table up to date from the stored state. Messages pass through tell(), which gathers lines until
 * clear_notice() empties them. Menus are built anew for each click from the current state, and
 * their actions carry copies of what they need, since some run only after the menu has closed.
 */
#include "lystrel.h"

#include <ctime>
#include <iterator>
#include <utility>

#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/textdlg.h>

#include "add_column.h"
#include "clipboard.h"
#include "icon.h"
#include "load_notice.h"
#include "player_info.h"
#include "utf8.h"

namespace {

// One line per StaticTip control; build_layout walks both arrays with the same index, so their
// lengths must agree.
const char* const TIPS[] = {
    "How to use:",
    "1. Execute \"status\" command in TF2 developer console,",
    "2. Copy the user list part,",
    "3. Click \"Load from clipboard\" button.",
};

wxString to_wx(std::string_view s) {
    // The length is passed along because a string_view need not end in a null.
    return wxString::FromUTF8(s.data(), s.size());
}

// Text from players, lists and notes as a menu label shows it: "&" is no mnemonic there, and
// a tab would start an accelerator.
wxString menu_text(std::string_view s) {
    std::string out;
    for (const char c : s) {
        // Going byte by byte is fine for UTF-8, where neither character can occur inside a longer
        // sequence. "A&B", a tab and "C" come out as "A&&B C".
        out += c == '&' ? "&&" : c == '\t' ? " " : std::string(1, c);
    }
    return to_wx(out);
}

std::int64_t time_now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// Files dropped on the window go to its lists.
class dropLists : public wxFileDropTarget {
  public:
    // The frame owns its drop target once SetDropTarget has it, so this plain pointer does not
    // outlive the window.
    explicit dropLists(frameMain* frame) : frame(frame) {}

    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
        std::vector<std::string> files;
        for (const wxString& name : names) {
            // The names travel as UTF-8, which add_lists turns back into paths with u8path.
            files.push_back(name.utf8_string());
        }
        frame->add_lists(files);
        return true;
    }

  private:
    frameMain* frame;
};

// Appends an item that runs `action` when it is chosen.
template <class Action>
wxMenuItem* add_item(wxMenu& menu, const wxString& label, Action action,
                     wxItemKind kind = wxITEM_NORMAL) {
    wxMenuItem* item = menu.Append(wxID_ANY, label, wxString(), kind);
    // The handler is tied to the id that wxID_ANY made for this item and keeps its own copy of the
    // action. Whatever the action captures by reference or pointer must last as long as the menu.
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
    // Comes before everything that follows, because bind_events, tell and reload_columns all use
    // the controls created here.
    build_layout();
    bind_events();
    if (settings.kept_unreadable()) {
        tell({settings.path().u8string() +
              " could not be read: it is kept as it is, and the default columns are shown. "
              "When you change the columns, it is backed up first."});
    }
    if (!marks.problem().empty()) {
        tell({"Your marks could not be read (" + marks.problem() +
              "): the file is kept as it is, and backed up before you next mark a player."});
    }
    reload_columns();
    // The lists are read once the window is up, so that large ones do not hold up its start.
    CallAfter([this] {
        // The stored look starts out empty, so with no list files the two looks are equal and
        // nothing is read.
        refresh_lists();
        tell(list_problems());
    });
}

void frameMain::build_layout() {
    SetMinSize(FromDIP(wxSize(640, 480)));
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    const int border = FromDIP(5);

    SizerMain = new wxBoxSizer(wxVERTICAL);
    SizerTip = new wxBoxSizer(wxVERTICAL);
    // Addresses of the members, so that the loop can create each control and store it where the
    // class expects it.
    wxStaticText** tips[] = {&StaticTip0, &StaticTip1, &StaticTip2, &StaticTip3};
    for (std::size_t i = 0; i < std::size(tips); ++i) {
        *tips[i] = new wxStaticText(this, wxID_ANY, TIPS[i]);
        SizerTip->Add(*tips[i], wxSizerFlags(1).Expand());
    }
    SizerMain->Add(SizerTip, wxSizerFlags(0).Expand().Border(wxLEFT | wxRIGHT | wxTOP, border));

    // Hidden until it has something to say.
    InfoNotice = new wxInfoBar(this);
    SizerMain->Add(InfoNotice, wxSizerFlags(0).Expand().Border(wxLEFT | wxRIGHT | wxTOP, border));

    SizerTop = new wxBoxSizer(wxHORIZONTAL);
    ListCtrl = new listPlayers(this);
    SizerTop->Add(ListCtrl, wxSizerFlags(1).Expand().Border(wxALL, border));
    // The only part with a vertical proportion above 0, so the table takes all the extra height
    // when the window grows.
    SizerMain->Add(SizerTop, wxSizerFlags(1).Expand());

    SizerBottom = new wxBoxSizer(wxHORIZONTAL);
    const wxSize button_size(-1, FromDIP(35));
    ButtonLoad =
        new wxButton(this, wxID_ANY, "&Load from clipboard", wxDefaultPosition, button_size);
    ButtonClear = new wxButton(this, wxID_ANY, "&Clear", wxDefaultPosition, button_size);
    // Proportions 3 and 2 give the load button about three fifths of the width and the clear
    // button two fifths.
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
    SetDropTarget(new dropLists(this));
    // Esc closes the notice, as its button does.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        // Only a plain Esc with the notice showing is swallowed. Every other key has to be
        // skipped, or it would never reach the table or the buttons.
        if (e.GetKeyCode() == WXK_ESCAPE && !e.HasAnyModifiers() && InfoNotice->IsShown()) {
            clear_notice();
            return;
        }
        e.Skip();
    });
    // Goes through clear_notice so that the stored lines go with the bar; otherwise the next
    // tell() would bring them back.
    InfoNotice->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { clear_notice(); }, wxID_CLOSE);

    // Ctrl+V anywhere in the window acts as the Load button; Ctrl+C copies the selected row.
    const int copy_row = wxWindow::NewControlId();
    // An accelerator arrives as a menu event and not as a button click, so OnLoad is bound a
    // second time under the button's id.
    Bind(wxEVT_MENU, &frameMain::OnLoad, this, ButtonLoad->GetId());
    Bind(wxEVT_MENU, &frameMain::OnCopyRow, this, copy_row);
    wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, 'V', ButtonLoad->GetId()},
                                 {wxACCEL_CTRL, 'C', copy_row}};
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
}

void frameMain::save_settings() {
    // A failed save changes nothing on disk; the settings in use stay, and the next change tries
    // again.
    if (const safe_file::Saved saved = settings.save(); !saved) {
        tell({"Your columns could not be saved: " + saved.why +
              ". They stay as they are until Lystrel closes."});
    }
}

void frameMain::tell(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (!line.empty()) {
            // Lines add up over several calls until clear_notice. Empty ones are passed over, so a
            // caller can hand in a message that may turn out to be nothing.
            notice_lines.push_back(line);
        }
    }
    if (notice_lines.empty()) {
        return;
    }
    // ShowMessage replaces the text shown before, so the whole notice is put together again from
    // all the lines gathered.
    std::string text;
    for (const std::string& l : notice_lines) {
        text += (text.empty() ? "" : "\n") + l;
    }
    // Where the notice draws its text itself, it wraps it at its own width, which it has only
    // once it is shown: it gets the table's width first.
    if (!InfoNotice->IsShown()) {
        InfoNotice->SetSize(ListCtrl->GetSize().x, -1);
    }
    InfoNotice->ShowMessage(to_wx(text), wxICON_INFORMATION);
    // The bar's height follows its text, so the table below has to be given its new place.
    Layout();
}

void frameMain::clear_notice() {
    // Emptied even when the bar is hidden, so that no old line can join the next message.
    notice_lines.clear();
    if (InfoNotice->IsShown()) {
        InfoNotice->Dismiss();
        Layout();
    }
}

bool frameMain::refresh_lists() {
    // The look is taken before the files are read. A file that changes during the reading then
    // differs from the stored look, and the next call reads it again.
    FolderLook look = look_at(LISTS_FOLDER);
    if (look == lists_look) {
        return false;
    }
    lists_look = std::move(look);
    // Replaces the whole lookup: pointers obtained from the old one, including the titles in its
    // Listed entries, are no longer valid. The standings are therefore worked out anew right
    // after.
    lists = read_lists(LISTS_FOLDER);
    refresh_standings();
    return true;
}

std::vector<std::string> frameMain::list_problems() const {
    std::vector<std::string> lines;
    for (const std::string& problem : lists.problems) {
        lines.push_back("A list could not be read: " + problem + ". The file is left as it is.");
    }
    return lines;
}

void frameMain::refresh_standings() {
    // Starts from the rows now in the table, so it can be called whenever marks or lists have
    // changed, without loading a listing again.
    ListCtrl->set_standings(recognise(ListCtrl->players(), marks, lists.known).standings);
}

void frameMain::marks_changed(const safe_file::Saved& saved) {
    // Done before the result is examined, so the table follows what the marks now hold even when
    // saving failed.
    refresh_standings();
    if (!saved) {
        tell({"Your marks could not be saved: " + saved.why + "."});
    }
}

void frameMain::edit_note(const Player& player) {
    // Null when the player has no mark yet, in which case the dialog starts with an empty field.
    // The pointer is used only before the dialog runs, as the marks may change afterwards.
    const ListEntry* mine = marks.find(player.steamid.as_64());
    wxTextEntryDialog dialog(this, "Note on " + to_wx(player.name) + ":", "Note",
                             to_wx(mine ? MarksFile::note_of(*mine) : std::string()));
    dialog.SetIcon(app_icon);
    // Cancelling leaves the marks untouched and writes nothing.
    if (dialog.ShowModal() == wxID_OK) {
        marks_changed(
            marks.set_note(player, utf8::field_text(dialog.GetValue().utf8_string()), time_now()));
    }
}

void frameMain::add_lists(const std::vector<std::string>& files) {
    clear_notice();
    std::vector<std::string> lines;
    for (const std::string& file : files) {
        lines.push_back(add_list(std::filesystem::u8path(file), LISTS_FOLDER).message + ".");
    }
    // The problems cover the whole folder, not just the files dropped, so they are added only when
    // the folder was in fact read again.
    if (refresh_lists()) {
        for (std::string& line : list_problems()) {
            lines.push_back(std::move(line));
        }
    }
    tell(lines);
}

void frameMain::reload_columns() {
    // The columns are built whole from the settings and then handed over, so a caller only has to
    // change the settings and call this.
    ColumnManager columns;
    columns.register_columns(option::make_columns(settings.columns()));
    // Every change of columns is saved here, which is why the menu actions do not save themselves.
    save_settings();
    ListCtrl->set_columns(std::move(columns));
}

void frameMain::OnLoad(wxCommandEvent&) {
    const std::string text = clipboard_text();
    std::vector<Player> found = parse_status(text);
    clear_notice();
    // The result is not needed: problems of the lists are shown with each load, whether or not the
    // folder has changed.
    refresh_lists();
    std::vector<std::string> lines = list_problems();
    if (found.empty()) {
        // The table keeps its rows, and says so: they belong to the listing before.
        lines.push_back(no_player_lines(text, ListCtrl->row_count() > 0));
        tell(lines);
        return;
    }
    // The count and the call to seen() both need the listing, so they come before it is moved into
    // the table.
    const std::size_t loaded = found.size();
    const safe_file::Saved seen = marks.seen(found, time_now());
    ListCtrl->set_players(std::move(found));
    // Reads the players back from the table, as the local vector has been moved from. The
    // standings go to the table, while the other two results are worded for the notice below.
    Recognised recognised = recognise(ListCtrl->players(), marks, lists.known);
    ListCtrl->set_standings(std::move(recognised.standings));
    if (!seen) {
        lines.push_back("Your marks could not be saved: " + seen.why + ".");
    }
    lines.push_back(on_your_lists(recognised.named, recognised.known));
    lines.push_back(cut_short(text, loaded));
    tell(lines);
}

void frameMain::OnClear(wxCommandEvent&) {
    // Only the rows and the notice go; marks, lists and columns stay.
    ListCtrl->set_players({});
    clear_notice();
}

void frameMain::OnCopyRow(wxCommandEvent&) {
    const std::string line = ListCtrl->selected_line();
    // An empty line leaves the clipboard as it was instead of wiping it.
    if (!line.empty()) {
        set_clipboard(line);
    }
}

void frameMain::OnRowMenu(wxListEvent& event) {
    const long row = event.GetIndex();
    const long col = event.GetColumn();
    // A reference into the table's rows. The actions below capture the player by value, because
    // the note dialog opens after this method may have returned.
    const Player& player = ListCtrl->player(row);
    const bool link = ListCtrl->columns().is_link(static_cast<std::size_t>(col));

    wxMenu menu;
    // Captures the cell's position, so the text is fetched when the item is chosen.
    add_item(menu, link ? "&Copy URL" : "&Copy", [this, row, col] {
        // A link cell without a URL copies nothing.
        if (const auto& text = ListCtrl->real_data(row, col)) {
            set_clipboard(*text);
        }
    });
    add_item(menu, "Copy vote&kick command", [player] { set_clipboard(player.kick_cmd()); });
    menu.AppendSeparator();

    // Made with new because AppendSubMenu hands a submenu to its parent, which deletes it; only
    // the outer menu lives on the stack.
    auto* reasons = new wxMenu;
    for (const KickReason& reason : KICK_REASONS) {
        add_item(*reasons, to_wx(reason.label),
                 [player, word = reason.word] { set_clipboard(kick_cmd(player, word)); });
    }
    menu.AppendSubMenu(reasons, "Vote-kick with &reason");

    auto* fields = new wxMenu;
    for (PlayerField& field : player_fields(player)) {
        // The list of fields is a temporary, so each value is moved into its action, which then no
        // longer depends on it.
        add_item(*fields, to_wx(field.label),
                 [value = std::move(field.value)] { set_clipboard(value); });
    }
    menu.AppendSubMenu(fields, "Copy &player");

    const std::uint64_t account = player.steamid.as_64();
    const ListEntry* mine = marks.find(account);
    auto* mark = new wxMenu;
    for (const MarkAttribute& attribute : MARK_ATTRIBUTES) {
        // The tick shows the state now, and the action sets the opposite: choosing a ticked
        // attribute removes it, choosing an unticked one adds it. The state is copied because the
        // entry behind the pointer can change with the marks.
        const bool on = mine && mine->has(attribute.name);
        add_item(
            *mark, to_wx(attribute.label),
            [this, player, name = attribute.name, on] {
                marks_changed(marks.set_attribute(player, name, !on, time_now()));
            },
            wxITEM_CHECK)
            ->Check(on);
    }
    // The dialog runs once the pop-up menu has closed and let go of the keyboard.
    add_item(*mark, "&Note...",
             [this, player] { CallAfter([this, player] { edit_note(player); }); });
    // Removal is offered only when there is an entry of the user's own; a player named just by
    // lists has none.
    if (mine) {
        add_item(*mark, "Remo&ve mark", [this, account] { marks_changed(marks.unmark(account)); });
    }
    menu.AppendSubMenu(mark, "&Mark player");

    // Why the row stands out, in words: its name, and what the marks and lists say.
    std::vector<std::string> lines = known_lines(player, known_of(account, marks, lists.known));
    // The row's own reason goes ahead of the lines from marks and lists, and also counts when
    // deciding on the separator.
    if (const std::string why = ListCtrl->mark_text(row); !why.empty()) {
        lines.insert(lines.begin(), why);
    }
    if (!lines.empty()) {
        menu.AppendSeparator();
    }
    for (const std::string& line : lines) {
        // Disabled, as these lines only inform.
        menu.Append(wxID_ANY, menu_text(line))->Enable(false);
    }
    // The click's point is relative to the table, while PopupMenu expects one relative to this
    // frame, hence the way through screen coordinates. The call returns only when the menu has
    // closed, so the local menu lasts long enough.
    PopupMenu(&menu, ScreenToClient(ListCtrl->ClientToScreen(event.GetPoint())));
}

void frameMain::OnColRightClick(wxListEvent& event) {
    const long col = event.GetColumn();
    const ColumnManager& columns = ListCtrl->columns();

    wxMenu menu;
    for (std::size_t i = 0; i < OPTIONAL_COLUMNS.size(); ++i) {
        // The same index picks the label, the toggle and the tick, so the settings must keep the
        // order of OPTIONAL_COLUMNS.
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
    // Any negative index, from a click beyond the columns or from custom_idx itself, leaves the
    // item out.
    if (idx >= 0) {
        menu.AppendSeparator();
        add_item(menu, "&Remove column", [this, idx] {
            // Uses the copied index, not the column manager, which reload_columns replaces.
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
    // Read before Destroy, after which the dialog must not be touched. It is read on cancel too,
    // but then goes unused.
    const option::CustomDef def = dialog->get_custom();
    dialog->Destroy();
    if (save) {
        settings.add_custom(def);
        reload_columns();
    }
}
