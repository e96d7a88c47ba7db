// The session's alerts as the desktop's notifications: libnotify's on Linux, Windows' own on
// Windows. One notification, shown anew for each alert; clicking it (or its Show action, where
// the desktop shows actions) raises the window and selects the player it names first. Where the
// desktop has no notification service, nothing is shown and nothing fails: the notice says it
// all in the window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <wx/notifmsg.h>

#include "alerts_unit.h"

class desktopAlert {
  public:
    // `clicked` is given the account of the alert clicked.
    desktopAlert(wxWindow& window, std::function<void(std::uint64_t account)> clicked);
    desktopAlert(const desktopAlert&) = delete;
    desktopAlert& operator=(const desktopAlert&) = delete;

    // False when the desktop could not be told.
    bool show(const Alert& alert);

  private:
    wxWindow& window;
    std::function<void(std::uint64_t)> clicked;
    std::unique_ptr<wxNotificationMessage> message;
    std::uint64_t account = 0;
};
