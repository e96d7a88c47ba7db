/*
 * Reads a wxWidgets menu into plain entries, submenus nested, and presses a button of the frame by
 * giving its event handler a click.
 */
#include "probe.h"

MenuEntries menu_entries(const wxMenu& menu) {
    MenuEntries out;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        MenuEntry entry;
        // A separator keeps the entry's defaults but is still added.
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
    f->ButtonClear->GetEventHandler()->ProcessEvent(click);
}
