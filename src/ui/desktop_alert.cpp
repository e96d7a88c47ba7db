#include "desktop_alert.h"

#include <wx/intl.h>

#include "wx_text.h"

#ifdef __WXGTK__
#include <libnotify/notify.h>

#include <cstring>
#include <optional>
#endif

namespace {

// The id of the notification's one action.
constexpr int SHOW = 1;

#ifdef __WXGTK__
// Whether the notification server reads the body as markup, as most do: then a name of
// "<a href=...>" must be escaped to stay text. One that does not shows the text as it is.
// Asked once a server answers: each asking is a call on the bus the window waits for.
bool reads_markup() {
    static std::optional<bool> markup;
    if (!markup && notify_is_initted()) {
        if (GList* caps = notify_get_server_caps()) {
            markup = false;
            for (const GList* c = caps; c; c = c->next) {
                markup =
                    *markup || std::strcmp(static_cast<const char*>(c->data), "body-markup") == 0;
            }
            g_list_free_full(caps, g_free);
        }
    }
    return markup.value_or(false);
}
#endif

std::string as_text(const std::string& text) {
#ifdef __WXGTK__
    if (!reads_markup()) {
        return text;
    }
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
#else
    return text;
#endif
}

}  // namespace

desktopAlert::desktopAlert(wxWindow& window, std::function<void(std::uint64_t)> clicked)
    : window(window), clicked(std::move(clicked)) {}

bool desktopAlert::show(const Alert& alert) {
    if (!message) {
        // One, kept: it is shown again for the next alert, in place of the one before.
        message = std::make_unique<wxNotificationMessage>();
        message->SetParent(&window);
        const auto raise = [this](wxCommandEvent&) {
            if (this->clicked) {
                this->clicked(account);
            }
        };
        message->Bind(wxEVT_NOTIFICATION_MESSAGE_CLICK, raise);
        message->Bind(wxEVT_NOTIFICATION_MESSAGE_ACTION, raise);
        // TRANSLATORS: The action of a desktop notification: shows Lystrel's window.
        message->AddAction(SHOW, _("Show"));
    }
    account = alert.account;
    message->SetTitle(to_wx(alert.title));
    message->SetMessage(to_wx(as_text(alert.text)));
    message->SetFlags(wxICON_WARNING);
    return message->Show(wxNotificationMessage::Timeout_Auto);
}
