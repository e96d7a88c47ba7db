// The dialog that asks for a new custom column's name and format.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "custom_def.h"

class dialogCustom : public wxDialog {
  public:
    explicit dialogCustom(wxWindow* parent);

    // The entered definition: the first line of each field, white space trimmed.
    option::CustomDef get_custom() const;

  private:
    friend class dialogCustomProbe;  // the GUI tests' one way in

    void OnSave(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxTextCtrl* EditName = nullptr;
    wxTextCtrl* EditFmt = nullptr;
    wxButton* ButtonYes = nullptr;
    wxButton* ButtonNo = nullptr;
};
