/*
 * Tries the default browser first and returns at once when it starts; otherwise it shows the link
 * in a modal dialog, and the call blocks until that is closed.
 */
#include "browser.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "clipboard.h"
#include "wx_text.h"

void open_in_browser(wxWindow* parent, const std::string& url) {
    {
        // The toolkit's own words for a failure are a system error's; ours follow.
        const wxLogNull quiet;
        if (wxLaunchDefaultBrowser(to_wx(url), wxBROWSER_NEW_WINDOW | wxBROWSER_NOBUSYCURSOR)) {
            return;
        }
    }
    // The dialog lives on the stack and deletes its child controls with it; without a parent it
    // stands alone.
    wxDialog dialog(parent ? wxGetTopLevelParent(parent) : nullptr, wxID_ANY, _("Open link"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const int border = dialog.FromDIP(10);
    sizer->Add(new wxStaticText(&dialog, wxID_ANY,
                                _("No web browser could be started to open this link. Copy it "
                                  "into your browser's address bar:")),
               wxSizerFlags(0).Expand().Border(wxLEFT | wxRIGHT | wxTOP, border));
    // A read-only field rather than a label, so the link can also be selected and copied by hand.
    auto* link = new wxTextCtrl(&dialog, wxID_ANY, to_wx(url), wxDefaultPosition,
                                wxSize(dialog.FromDIP(480), -1), wxTE_READONLY);
    sizer->Add(link, wxSizerFlags(0).Expand().Border(wxALL, border));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // TRANSLATORS: The button that copies the link no browser could open.
    auto* copy = new wxButton(&dialog, wxID_ANY, _("&Copy URL"));
    auto* close = new wxButton(&dialog, wxID_CLOSE);
    buttons->AddStretchSpacer();
    buttons->Add(copy, wxSizerFlags(0).Border(wxRIGHT, border / 2));
    buttons->Add(close);
    sizer->Add(buttons, wxSizerFlags(0).Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, border));
    // The dialog can be captured by reference because ShowModal returns before it goes out of
    // scope.
    copy->Bind(wxEVT_BUTTON, [&dialog, url](wxCommandEvent&) {
        set_clipboard(url);
        dialog.EndModal(wxID_OK);
    });
    // With wxID_CLOSE as the escape id, Esc and the window's close box act as the Close button,
    // which wxDialog itself handles, so it needs no Bind.
    dialog.SetEscapeId(wxID_CLOSE);
    dialog.SetAffirmativeId(wxID_CLOSE);
    copy->SetDefault();
    dialog.SetSizerAndFit(sizer);
    dialog.CentreOnParent();
    copy->SetFocus();
    dialog.ShowModal();
}
