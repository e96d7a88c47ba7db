#include "menus.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <wx/translation.h>

#include "clipboard.h"
#include "legible.h"
#include "marks_file.h"
#include "player_info.h"
#include "table_words.h"
#include "words.h"

// Going byte by byte is fine for UTF-8, where neither character occurs inside a longer sequence:
// "A&B", a tab and "C" become "A&&B C".
wxString menu_text(std::string_view s) {
    std::string out;
    for (const char c : s) {
        out += c == '&' ? "&&" : c == '\t' ? " " : std::string(1, c);
    }
    return to_wx(out);
}

void watch_menus(wxWindow& window, MenusOpen& menus) {
    window.Bind(wxEVT_MENU_OPEN, [&menus](wxMenuEvent& e) {
        // Submenus open and close inside their menu.
        if (!e.GetMenu() || !e.GetMenu()->GetParent()) {
            ++menus.count;
        }
        e.Skip();
    });
    window.Bind(wxEVT_MENU_CLOSE, [&window, &menus](wxMenuEvent& e) {
        if ((!e.GetMenu() || !e.GetMenu()->GetParent()) && menus.count > 0) {
            --menus.count;
            menus.closing = true;
            // Once what came with the closing has been handled.
            window.CallAfter([&menus] { menus.closing = false; });
        }
        e.Skip();
    });
}

// The handler is bound to this menu for the id wx picked, and holds the action as long as the menu
// lives; what the action refers to must live as long.
wxMenuItem* add_item(wxMenu& menu, const wxString& label, std::function<void()> action,
                     wxItemKind kind) {
    wxMenuItem* item = menu.Append(wxID_ANY, label, wxString(), kind);
    menu.Bind(
        wxEVT_MENU, [action = std::move(action)](wxCommandEvent&) { action(); }, item->GetId());
    return item;
}

void add_copy_player(wxMenu& menu, const Player& player, const std::string& report) {
    auto* fields = new wxMenu;
    for (PlayerField& field : player_fields(player)) {
        add_item(*fields, to_wx(words::said(field.label)),
                 [value = std::move(field.value)] { set_clipboard(value); });
    }
    if (!report.empty()) {
        // TRANSLATORS: The Copy player submenu's last item: copies a report of the player for a
        // server's admins (the server, names, IDs, why Lystrel marks the player, chat); its
        // mnemonic (&) unique among "&Name", "Steam&64", "Steam&2", "Steam&3", "&Friend code",
        // "Profile &URL" and "&Report line".
        add_item(*fields, _("Copy report for &admins"), [report] { set_clipboard(report); });
    }
    // TRANSLATORS: A row menu's submenu of what of the player to copy; its mnemonic (&) unique
    // in the row menu.
    menu.AppendSubMenu(fields, _("Copy &player"));
}

void add_mark_menu(wxMenu& menu, const RowFacts& facts, MarkActions actions) {
    auto* mark = new wxMenu;
    for (std::size_t i = 0; i < std::size(MARK_ATTRIBUTES); ++i) {
        const bool on = facts.marked_as[i];
        add_item(
            *mark, table_words(MARK_ATTRIBUTES[i].label),
            [set = actions.set, name = MARK_ATTRIBUTES[i].name, on] { set(name, !on); },
            wxITEM_CHECK)
            ->Check(on);
    }
    // TRANSLATORS: The Mark player submenu, after the kinds of mark ("&Cheater", "&Suspicious",
    // "&Exploiter", "&Racist"): each mnemonic (&) unique among them and "Remo&ve mark" and
    // "&Trusted".
    add_item(*mark, _("&Note..."), actions.note);
    if (facts.marked) {
        // TRANSLATORS: The Mark player submenu: takes the user's mark off the player.
        add_item(*mark, _("Remo&ve mark"), actions.unmark);
    }
    // Not a kind of mark: what keeps every mark of lists and rules off the player.
    mark->AppendSeparator();
    // TRANSLATORS: The Mark player submenu: a player the lists and rules never mark.
    const wxString trusted = _("&Trusted");
    add_item(
        *mark, trusted, [trust = actions.trust, on = facts.trusted] { trust(!on); }, wxITEM_CHECK)
        ->Check(facts.trusted);
    // TRANSLATORS: A row menu's submenu; its mnemonic (&) unique in the row menu.
    menu.AppendSubMenu(mark, _("&Mark player"));
}

namespace {

// A submenu of lines, each copied when chosen.
void add_text(wxMenu& menu, const wxString& label, std::vector<std::string>::const_iterator begin,
              std::vector<std::string>::const_iterator end) {
    if (begin == end) {
        return;
    }
    auto* lines = new wxMenu;
    for (auto it = begin; it != end; ++it) {
        add_item(*lines, menu_text(*it), [text = *it] {
            set_clipboard(text);
        })->SetHelp(_("Copies this line"));
    }
    menu.AppendSubMenu(lines, label);
}

}  // namespace

void add_facts(wxMenu& menu, const RowFacts& facts, const wxString& why) {
    if (facts.lines.empty()) {
        return;
    }
    menu.AppendSeparator();
    const auto split =
        facts.lines.begin() + static_cast<std::ptrdiff_t>(std::min(facts.why, facts.lines.size()));
    add_text(menu, why, facts.lines.begin(), split);
    // TRANSLATORS: A row menu's last submenu: what else is known of the player, a line each;
    // its mnemonic (&) unique in the row menu.
    add_text(menu, _("&About this player"), split, facts.lines.end());
}

wxString why_tip(const RowFacts& facts) {
    // A tooltip is read at a glance: a few lines, each short.
    constexpr std::size_t LINES = 6;
    constexpr std::size_t CHARS = 72;
    std::string text;
    const std::size_t why = std::min(facts.why, facts.lines.size());
    for (std::size_t i = 0; i < why && i < LINES; ++i) {
        text += (i > 0 ? "\n" : "") + legible::cut(facts.lines[i], CHARS);
    }
    if (why > LINES) {
        text += "\n\xE2\x80\xA6";
    }
    return to_wx(text);
}
