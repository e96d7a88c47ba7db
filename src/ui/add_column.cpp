/*
 * Builds a modal dialog with two text fields and ends it with wxID_OK or wxID_CANCEL. Saving is
 * refused while the name is empty; the dialog itself stores nothing. The caller runs it with
 * ShowModal, reads the fields through `get_custom` while the dialog still exists, and then
 * destroys it.
 */
#include "add_column.h"

#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "steamid.h"
#include "utf8.h"

namespace {

std::string field_text(const wxTextCtrl* field) {
    return utf8::field_text(field->GetValue().utf8_string());
}

}  // namespace

dialogCustom::dialogCustom(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Add custom column", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    const int border = FromDIP(5);
    const wxSizerFlags side = wxSizerFlags(0).Expand().Border(wxLEFT | wxRIGHT, border);

    auto* SizerMain = new wxBoxSizer(wxVERTICAL);
    SizerMain->Add(new wxStaticText(this, wxID_ANY, "Column name:"),
                   wxSizerFlags(0).Expand().Border(wxLEFT | wxRIGHT | wxTOP, border));
    EditName = new wxTextCtrl(this, wxID_ANY);
    SizerMain->Add(EditName, side);
    SizerMain->Add(new wxStaticText(this, wxID_ANY, "Format string:"), side);
    EditFmt = new wxTextCtrl(this, wxID_ANY);
    SizerMain->Add(EditFmt, side);

    auto* SizerTip = new wxBoxSizer(wxVERTICAL);
    const wxString example = wxString::FromUTF8("Example: https://" + std::string(COMMUNITY_HOST) +
                                                "/profile/${steam64}");
    for (const wxString& tip : {wxString("You can use following variables in format string:"),
                                wxString("${userid}, ${name}, ${steam64}, ${steam2}, ${steam3}"),
                                wxString("They will be replaced by player's info."), example}) {
        SizerTip->Add(new wxStaticText(this, wxID_ANY, tip), wxSizerFlags(0).Expand());
    }
    SizerMain->Add(SizerTip, side);
    // Takes up the spare height, so the buttons stay at the bottom when the dialog is taller than
    // its contents.
    SizerMain->AddStretchSpacer(1);

    auto* SizerButtons = new wxBoxSizer(wxHORIZONTAL);
    SizerButtons->AddStretchSpacer(1);
    ButtonYes = new wxButton(this, wxID_OK, "&Save");
    ButtonNo = new wxButton(this, wxID_CANCEL, "&Cancel");
    SizerButtons->Add(ButtonYes);
    SizerButtons->Add(ButtonNo);
    SizerMain->Add(SizerButtons,
                   wxSizerFlags(0).Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, border));
    // Enter in a text field now presses Save.
    ButtonYes->SetDefault();

    // 400 x 250 at the least, and large enough for all of its text with larger fonts.
    SetSizer(SizerMain);
    wxSize size = SizerMain->ComputeFittingWindowSize(this);
    // Raises each side on its own: contents that need 380 x 300 give 400 x 300 where a DIP is one
    // pixel. At 1.5 pixels to a DIP the least size is 600 x 375.
    size.IncTo(FromDIP(wxSize(400, 250)));
    SetMinSize(size);
    SetSize(size);
    Layout();
    CentreOnParent();
    EditName->SetFocus();

    // The handlers sit on the buttons and do not skip the event, so the toolkit's own handling of
    // wxID_OK does not close the dialog behind the check in `OnSave`.
    ButtonYes->Bind(wxEVT_BUTTON, &dialogCustom::OnSave, this);
    ButtonNo->Bind(wxEVT_BUTTON, &dialogCustom::OnCancel, this);
    Bind(wxEVT_CLOSE_WINDOW, &dialogCustom::OnClose, this);
}

option::CustomDef dialogCustom::get_custom() const {
    return {field_text(EditName), field_text(EditFmt)};
}

void dialogCustom::OnSave(wxCommandEvent&) {
    // The trimmed text is tested, so a name of blanks alone counts as empty. An empty format is
    // let through.
    if (field_text(EditName).empty()) {
        wxMessageBox("You must enter a column name!", "Warning", wxOK, this);
        EditName->SetFocus();
        return;
    }
    EndModal(wxID_OK);
}

void dialogCustom::OnCancel(wxCommandEvent&) {
    EndModal(wxID_CANCEL);
}

// Closing the window by its frame counts as Cancel; EndModal lets the caller's ShowModal return.
void dialogCustom::OnClose(wxCloseEvent&) {
    EndModal(wxID_CANCEL);
}
