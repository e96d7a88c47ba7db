// The Language menu: the system's language, or one of those Lystrel has catalogs of, each by its
// own name. The choice is kept in the preferences and applies from the next start, when the
// program starts its language with it (main.cpp).
#pragma once

#include <wx/frame.h>
#include <wx/menu.h>

class PreferencesUnit;

// Appends the menu to the window's menu bar; its check mark follows what the preferences hold.
void add_language_menu(wxFrame& window, wxMenuBar& bar, PreferencesUnit& preferences);
