/*
 * Asks for a column name and a format string in a modal dialog and hands back what was typed. The
 * constructor builds the controls and binds the buttons; Save ends the dialog with wxID_OK once
 * the name is not empty, while Cancel and the close box end it with wxID_CANCEL. The caller runs
 * ShowModal, then get_custom, and only then destroys the dialog, because the result is read from
 * the live fields.
 */
#include "add_column.h"

#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include "steamid.h"
#include "utf8.h"
#include "wx_text.h"

namespace {

// Both the check on Save and get_custom read through here, so the name that passed the check is
// the name returned, and one of spaces alone counts as empty.
std::string field_text(const wxTextCtrl* field) {
    return utf8::field_text(field->GetValue().utf8_string());
}

}  // namespace

dialogCustom::dialogCustom(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Add custom column"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    const int border = FromDIP(5);
    const wxSizerFlags side = wxSizerFlags(0).Expand().Border(wxLEFT | wxRIGHT, border);

    auto* SizerMain = new wxBoxSizer(wxVERTICAL);
    SizerMain->Add(new wxStaticText(this, wxID_ANY, _("Column name:")),
                   wxSizerFlags(0).Expand().Border(wxLEFT | wxRIGHT | wxTOP, border));
    EditName = new wxTextCtrl(this, wxID_ANY);
    SizerMain->Add(EditName, side);
    SizerMain->Add(new wxStaticText(this, wxID_ANY, _("Format string:")), side);
    EditFmt = new wxTextCtrl(this, wxID_ANY);
    SizerMain->Add(EditFmt, side);

    auto* SizerTip = new wxBoxSizer(wxVERTICAL);
    // The variables are the format's own words, in every language.
    const std::string example = "https://" + std::string(COMMUNITY_HOST) + "/profile/${steam64}";
    const wxString tips[] = {
        _("You can use following variables in format string:"),
        "${userid}, ${name}, ${steam64}, ${steam2}, ${steam3}",
        _("They will be replaced by player's info."),
        // TRANSLATORS: %1$s is a format string, as the user would type it.
        wx_format(_("Example: %1$s"), {example}),
    };
    for (const wxString& tip : tips) {
        SizerTip->Add(new wxStaticText(this, wxID_ANY, tip), wxSizerFlags(0).Expand());
    }
    SizerMain->Add(SizerTip, side);
    // Takes up spare height, so the buttons stay at the bottom when the window is taller than its
    // contents.
    SizerMain->AddStretchSpacer(1);

    auto* SizerButtons = new wxBoxSizer(wxHORIZONTAL);
    SizerButtons->AddStretchSpacer(1);
    // TRANSLATORS: The custom column dialog's buttons; their mnemonics (&) unique in the dialog.
    ButtonYes = new wxButton(this, wxID_OK, _("&Save"));
    ButtonNo = new wxButton(this, wxID_CANCEL, _("&Cancel"));
    SizerButtons->Add(ButtonYes);
    SizerButtons->Add(ButtonNo);
    SizerMain->Add(SizerButtons,
                   wxSizerFlags(0).Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, border));
    ButtonYes->SetDefault();

    // 400 x 250 at the least, and large enough for all of its text with larger fonts.
    SetSizer(SizerMain);
    wxSize size = SizerMain->ComputeFittingWindowSize(this);
    // Width and height are raised separately: at normal scale a fitting size of 430 x 220 becomes
    // 430 x 250.
    size.IncTo(FromDIP(wxSize(400, 250)));
    SetMinSize(size);
    SetSize(size);
    Layout();
    CentreOnParent();
    EditName->SetFocus();

    // These handlers do not skip the event, so wxDialog's own handling of wxID_OK, which would
    // close the dialog, does not run after a refused name.
    ButtonYes->Bind(wxEVT_BUTTON, &dialogCustom::OnSave, this);
    ButtonNo->Bind(wxEVT_BUTTON, &dialogCustom::OnCancel, this);
    Bind(wxEVT_CLOSE_WINDOW, &dialogCustom::OnClose, this);
}

option::CustomDef dialogCustom::get_custom() const {
    return {field_text(EditName), field_text(EditFmt)};
}

void dialogCustom::OnSave(wxCommandEvent&) {
    // Only the name is required; an empty format is accepted. Returning without EndModal keeps the
    // dialog open with its text.
    if (field_text(EditName).empty()) {
        wxMessageBox(_("You must enter a column name!"), _("Warning"), wxOK, this);
        EditName->SetFocus();
        return;
    }
    EndModal(wxID_OK);
}

void dialogCustom::OnCancel(wxCommandEvent&) {
    EndModal(wxID_CANCEL);
}

void dialogCustom::OnClose(wxCloseEvent&) {
    EndModal(wxID_CANCEL);
}
