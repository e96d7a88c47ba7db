/*
 * Turns what the GUI holds into plain values and drives the window through its own event handling,
 * load, drop target and session units. The probe owns nothing, so the window has to outlive it.
 */
#include "probe.h"

#include <wx/dnd.h>

#include "columns_unit.h"
#include "history_unit.h"
#include "lists_unit.h"

MenuEntries menu_entries(const wxMenu& menu) {
    MenuEntries out;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        MenuEntry entry;
        // A separator keeps MenuEntry's defaults: no label, enabled, unchecked.
        if (!item->IsSeparator()) {
            entry.label = item->GetItemLabel().utf8_string();
            entry.enabled = item->IsEnabled();
            entry.checked = item->IsCheckable() && item->IsChecked();
        }
        if (const wxMenu* sub = item->GetSubMenu()) {
            entry.submenu = menu_entries(*sub);
        }
        out.push_back(std::move(entry));
    }
    return out;
}

void frameMainProbe::press_clear() const {
    wxCommandEvent click(wxEVT_BUTTON, f->ButtonClear->GetId());
    // ProcessEvent runs the handler before it returns, so a caller sees its direct effects without
    // pumping the event loop.
    f->ButtonClear->GetEventHandler()->ProcessEvent(click);
}

void frameMainProbe::load_text(std::string_view text) const {
    f->load(text);
}

void frameMainProbe::show_column(std::size_t optional, bool on) const {
    // Goes to the session's columns unit directly; no menu has to be open.
    f->session.units().columns.show_column(optional, on);
}

const option::ColumnOptions& frameMainProbe::columns() const {
    return f->session.units().columns.options();
}

bool frameMainProbe::lists_read() const {
    return !f->session.units().lists.reading();
}

bool frameMainProbe::history_on() const {
    return f->session.units().history.on();
}

std::vector<std::string> frameMainProbe::notice() const {
    return f->PanelNotice->lines_text();
}

void frameMainProbe::drop(const std::vector<std::string>& files) const {
    wxArrayString names;
    for (const std::string& file : files) {
        names.push_back(wxString::FromUTF8(file));
    }
    // The window must have a wxFileDropTarget set, as the pointer is used unchecked. The drop
    // point is 0, 0 for any files.
    auto* target = dynamic_cast<wxFileDropTarget*>(f->GetDropTarget());
    target->OnDropFiles(0, 0, names);
}
