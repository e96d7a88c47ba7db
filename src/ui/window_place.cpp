/*
 * Fits window rectangles to the screens present and tracks a window's ordinary rectangle. On
 * restoring, screen_area picks the screen, within fits the saved rectangle to it, and maximising
 * comes last. From construction on, size and move events feed note, whose rectangle place reports
 * while the window is maximised or minimised.
 */
#include "window_place.h"

#include <algorithm>

#include <wx/display.h>

wxRect within(const wxRect& rect, const wxRect& area) {
    wxRect r = rect;
    r.width = std::min(r.width, area.width);
    r.height = std::min(r.height, area.height);
    // The size is cut down first, since std::clamp needs its upper bound no lower than its lower
    // one. GetRight is the last pixel inside, hence the + 1: in an area 1920 wide from 0, a width
    // of 800 allows x up to 1120.
    r.x = std::clamp(r.x, area.x, area.GetRight() + 1 - r.width);
    r.y = std::clamp(r.y, area.y, area.GetBottom() + 1 - r.height);
    return r;
}

// In an area 1920 wide from 0, with main at 300 and 1000 wide, there is 620 on the right, 300 on
// the left and 920 once main moves. A wanted width of 800 moves main to 0 and goes at 1000; a
// wanted 1000 with a least of 500 leaves main alone and gets 620 on the right.
wxRect beside(const wxRect& main, const wxSize& wanted, const wxSize& least, const wxRect& area,
              std::optional<wxPoint>& main_moved) {
    main_moved.reset();
    const int height = std::min(wanted.y, area.height);
    const int top = std::clamp(main.y, area.y, area.GetBottom() + 1 - height);
    const int right_room = area.GetRight() + 1 - (main.GetRight() + 1);
    const int left_room = main.x - area.x;
    const int room = area.width - main.width;  // with the main window at the left edge
    const auto right = [&](int width) { return wxRect(main.GetRight() + 1, top, width, height); };
    const auto left = [&](int width) { return wxRect(main.x - width, top, width, height); };
    const auto moved = [&](int width) {
        main_moved = wxPoint(area.x, main.y);
        return wxRect(area.x + main.width, top, width, height);
    };
    // Its whole width where there is room for it; else as wide as there is room for.
    if (right_room >= wanted.x) {
        return right(wanted.x);
    }
    if (left_room >= wanted.x) {
        return left(wanted.x);
    }
    if (room >= wanted.x) {
        return moved(wanted.x);
    }
    if (std::max(right_room, left_room) >= least.x) {
        return right_room >= left_room ? right(right_room) : left(left_room);
    }
    if (room >= least.x) {
        return moved(room);
    }
    // A screen too small for both: over the main window's right, as small as it goes.
    return within({area.GetRight() + 1 - least.x, top, least.x, height}, area);
}

wxRect screen_area(const wxRect& rect) {
    int at = wxDisplay::GetFromPoint(wxPoint(rect.x + rect.width / 2, rect.y + 10));
    if (at == wxNOT_FOUND) {
        at = wxDisplay::GetFromPoint(rect.GetPosition());
    }
    if (at == wxNOT_FOUND) {
        at = 0;
    }
    return wxDisplay(static_cast<unsigned>(at)).GetClientArea();
}

keptPlace::keptPlace(wxTopLevelWindow& window) : window(window), normal(window.GetRect()) {
    window.Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        note();
        // Skip lets the window's own handling of the event, such as its layout, still run.
        e.Skip();
    });
    window.Bind(wxEVT_MOVE, [this](wxMoveEvent& e) {
        note();
        e.Skip();
    });
}

void keptPlace::note() {
    if (!window.IsMaximized() && !window.IsIconized()) {
        normal = window.GetRect();
    }
}

void keptPlace::restore(const WindowPlace& place) {
    const wxRect wanted(place.x, place.y, place.width, place.height);
    const wxRect area = screen_area(wanted);
    wxRect r = within(wanted, area);
    wxSize size = r.GetSize();
    // The window's minimum size wins over the area's limit.
    size.IncTo(window.GetMinSize());
    r.SetSize(size);
    // Asked of the saved rectangle, because r has already been moved onto a screen.
    const bool on_screen =
        wxDisplay::GetFromPoint(wxPoint(wanted.x + wanted.width / 2, wanted.y + 10)) != wxNOT_FOUND;
    window.SetSize(r);
    if (!on_screen) {
        // The screen it was on is gone: the middle of one that is there.
        window.CentreOnScreen();
    }
    // Taken before maximising, so that place still has the ordinary rectangle to report.
    normal = window.GetRect();
    if (place.maximized) {
        window.Maximize();
    }
}

WindowPlace keptPlace::place() const {
    const wxRect r = window.IsMaximized() || window.IsIconized() ? normal : window.GetRect();
    return {r.x, r.y, r.width, r.height, window.IsMaximized()};
}

void keep_on_top(wxTopLevelWindow& window, bool on) {
    const long style = window.GetWindowStyleFlag();
    const long wanted = on ? style | wxSTAY_ON_TOP : style & ~wxSTAY_ON_TOP;
    if (wanted != style) {
        window.SetWindowStyleFlag(wanted);
    }
}
