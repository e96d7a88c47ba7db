// The floor for start-up measurements: the smallest wxWidgets program that shows a frame.
#include <wx/wx.h>

class appBare : public wxApp {
  public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Bare wxWidgets frame", wxDefaultPosition,
                                  wxSize(720, 540));
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(appBare);
