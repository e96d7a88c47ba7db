// Links opened in the user's web browser.
#pragma once

#include <string>

#include <wx/window.h>

// Opens a web link in the browser, in a new tab or window and without bringing it to the front.
// Where no browser can be started, says so over `parent`, with the link to copy.
void open_in_browser(wxWindow* parent, const std::string& url);
