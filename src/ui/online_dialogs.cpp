/*
 * Two modal questions to the user, each answered through an optional that is empty when the user
 * backs out. Both pass the typed text through the same trimming before testing it, and return the
 * trimmed text that passed. They differ in when they test: the key is checked at each edit and
 * holds back OK, while the address is checked after OK and asked for again.
 */
#include "online_dialogs.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/translation.h>

#include "http.h"
#include "preferences.h"
#include "wx_text.h"

namespace {

// Trims a copy, since Trim changes the string it is called on: first the right end, then the left.
// Spaces inside stay, so "ab cd " becomes "ab cd".
std::string trimmed(const wxString& text) {
    wxString t = text;
    t.Trim(true).Trim(false);
    return t.utf8_string();
}

}  // namespace

std::optional<std::string> ask_api_key(wxWindow* parent, const std::string& current) {
    wxDialog dialog(parent, wxID_ANY, _("Steam Web API key"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const wxSizerFlags text = wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP);
    sizer->Add(new wxStaticText(&dialog, wxID_ANY,
                                _("With your own key, Lystrel asks Steam about the players of "
                                  "each Load:\nbans, private profiles and when each account was "
                                  "made.")),
               text);
    sizer->Add(new wxHyperlinkCtrl(&dialog, wxID_ANY, _("Get a key from Steam"), API_KEY_PAGE),
               text);
    auto* EditKey = new wxTextCtrl(&dialog, wxID_ANY, to_wx(current), wxDefaultPosition,
                                   wxSize(dialog.FromDIP(320), -1), wxTE_PASSWORD);
    sizer->Add(EditKey, wxSizerFlags().Expand().Border(wxALL));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // TRANSLATORS: The key dialog's button that forgets the key.
    auto* ButtonRemove = new wxButton(&dialog, wxID_DELETE, _("&Remove"));
    // With no key stored there is nothing to remove.
    ButtonRemove->Enable(!current.empty());
    buttons->Add(ButtonRemove);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(&dialog, wxID_OK);
    buttons->Add(ok, wxSizerFlags().Border(wxRIGHT));
    buttons->Add(new wxButton(&dialog, wxID_CANCEL));
    sizer->Add(buttons, wxSizerFlags().Expand().Border(wxALL));
    dialog.SetSizerAndFit(sizer);
    ok->SetDefault();

    // Only a key can be saved: 32 hexadecimal digits.
    const auto check = [&] { ok->Enable(is_api_key(trimmed(EditKey->GetValue()))); };
    EditKey->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { check(); });
    // The first text was set before the handler was bound, so OK needs its state worked out once
    // here: an empty field starts with OK disabled.
    check();
    // Ends the dialog with its own code, which the switch below turns into an empty string,
    // distinct from the nullopt of Cancel.
    ButtonRemove->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { dialog.EndModal(wxID_DELETE); });
    EditKey->SetFocus();

    switch (dialog.ShowModal()) {
        case wxID_OK:
            return trimmed(EditKey->GetValue());
        case wxID_DELETE:
            return std::string();
        default:
            return std::nullopt;
    }
}

std::optional<std::string> ask_list_url(wxWindow* parent) {
    // TRANSLATORS: "https://" is what the address begins with.
    wxTextEntryDialog dialog(parent, _("The address the list is published at (https://...):"),
                             _("Add list from URL"));
    // The same dialog is shown again after a refusal, so the rejected address is still there to
    // correct.
    while (dialog.ShowModal() == wxID_OK) {
        const std::string url = trimmed(dialog.GetValue());
        if (http::allowed(url)) {
            return url;
        }
        wxMessageBox(_("Lystrel fetches lists from https:// addresses only."),
                     _("Add list from URL"), wxOK | wxICON_WARNING, parent);
    }
    return std::nullopt;
}
