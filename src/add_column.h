// The dialog that asks for a new custom column's name and format.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "option.h"

class dialogCustom : public wxDialog {
  public:
    explicit dialogCustom(wxWindow* parent);

    // The entered definition: the first line of each field, white space trimmed.
    option::CustomDef get_custom() const;

    wxTextCtrl* EditName;
    wxTextCtrl* EditFmt;
    wxButton* ButtonYes;
    wxButton* ButtonNo;

  private:
    void OnSave(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
};

// The first line of a text field's value, white space trimmed from both ends.
std::string field_text(const wxTextCtrl* field);
