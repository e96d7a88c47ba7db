/*
 * Lays out a modal dialog with two text fields and turns what was typed into a column definition.
 * Saving ends the dialog with wxID_OK only if the trimmed name is not empty; cancelling or closing
 * the window ends it with wxID_CANCEL. Nothing is stored on saving: get_custom() reads the fields
 * anew, so call it while the dialog still exists.
 */
#include "add_column.h"

#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "steamid.h"
#include "utf8.h"

dialogCustom::dialogCustom(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Add custom column", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

    auto* SizerMain = new wxBoxSizer(wxVERTICAL);
    // Shared sizer flags: a border left and right, and full width. The first and last rows add
    // wxTOP or wxBOTTOM for the outer margin.
    const int side = wxLEFT | wxRIGHT | wxEXPAND;
    SizerMain->Add(new wxStaticText(this, wxID_ANY, "Column name:"), 0, side | wxTOP, 5);
    EditName = new wxTextCtrl(this, wxID_ANY);
    SizerMain->Add(EditName, 0, side, 5);
    SizerMain->Add(new wxStaticText(this, wxID_ANY, "Format string:"), 0, side, 5);
    EditFmt = new wxTextCtrl(this, wxID_ANY);
    SizerMain->Add(EditFmt, 0, side, 5);

    auto* SizerTip = new wxBoxSizer(wxVERTICAL);
    const wxString example = wxString::FromUTF8("Example: https://" + std::string(COMMUNITY_HOST) +
                                                "/profile/${steam64}");
    for (const wxString& tip : {wxString("You can use following variables in format string:"),
                                wxString("${userid}, ${name}, ${steam64}, ${steam2}, ${steam3}"),
                                wxString("They will be replaced by player's info."), example}) {
        SizerTip->Add(new wxStaticText(this, wxID_ANY, tip), 0, wxEXPAND);
    }
    SizerMain->Add(SizerTip, 0, side, 5);
    // Takes up the spare height, which keeps the buttons at the bottom edge.
    SizerMain->AddStretchSpacer(1);

    auto* SizerButtons = new wxBoxSizer(wxHORIZONTAL);
    SizerButtons->AddStretchSpacer(1);
    ButtonYes = new wxButton(this, wxID_OK, "&Save");
    ButtonNo = new wxButton(this, wxID_CANCEL, "&Cancel");
    SizerButtons->Add(ButtonYes);
    SizerButtons->Add(ButtonNo);
    SizerMain->Add(SizerButtons, 0, side | wxBOTTOM, 5);
    ButtonYes->SetDefault();

    // The dialog keeps the toolkit's default size; the layout fits inside it.
    SetSizer(SizerMain);
    Layout();
    CentreOnParent();
    EditName->SetFocus();

    // These handlers do not call Skip(), so the click never reaches wxDialog's own handling of
    // wxID_OK, which would end the dialog even when OnSave refuses an empty name.
    ButtonYes->Bind(wxEVT_BUTTON, &dialogCustom::OnSave, this);
    ButtonNo->Bind(wxEVT_BUTTON, &dialogCustom::OnCancel, this);
    Bind(wxEVT_CLOSE_WINDOW, &dialogCustom::OnClose, this);
}

// Without a newline, find() gives npos and substr() takes the whole text. " Name \nrest" gives
// "Name"; a text that starts with a newline gives an empty string.
std::string field_text(const wxTextCtrl* field) {
    const std::string text = field->GetValue().utf8_string();
    return utf8::trim(std::string_view(text).substr(0, text.find('\n')));
}

option::CustomDef dialogCustom::get_custom() const {
    return {field_text(EditName), field_text(EditFmt)};
}

// Only the name is required; an empty format string is accepted. On refusal the dialog stays open
// with the focus back in the name field.
void dialogCustom::OnSave(wxCommandEvent&) {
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

void dialogCustom::OnClose(wxCloseEvent&) {
    EndModal(wxID_CANCEL);
}
