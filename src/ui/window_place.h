// Where the windows go: back where they were when they last closed, within a screen that is
// there now, and the Players window's first place beside the main window; the main window
// above the others, when the user keeps it there.
#pragma once

#include <optional>

#include <wx/gdicmn.h>
#include <wx/toplevel.h>

#include "preferences.h"

// The place within `area` (a screen's work area) nearest to `rect`: as large as the area
// allows, and moved onto it.
wxRect within(const wxRect& rect, const wxRect& area);

// Where a window of `wanted` size first goes beside `main`, within `area`, never over it: right
// of it, else left, at its whole width; else right of the main window moved to the area's left
// edge (`main_moved`); else on the side with more room, as wide as that is, down to `least`.
wxRect beside(const wxRect& main, const wxSize& wanted, const wxSize& least, const wxRect& area,
              std::optional<wxPoint>& main_moved);

// The work area of the screen that shows most of `rect`'s top, or of the first screen when
// none does.
wxRect screen_area(const wxRect& rect);

// Keeps the window above the other windows, or lets it go behind them again.
void keep_on_top(wxTopLevelWindow& window, bool on);

// Keeps what a window's place is when it is not maximised, for the next start.
class keptPlace {
  public:
    // Follows the window's moves and sizes from now on.
    explicit keptPlace(wxTopLevelWindow& window);

    // Puts the window where it was, on a screen that is there now.
    void restore(const WindowPlace& place);
    // Where the window is, its place before it was maximised while it is.
    WindowPlace place() const;

  private:
    void note();

    wxTopLevelWindow& window;
    wxRect normal;
};
