// The program: one main window; closing it ends the program.
#include <wx/app.h>

#include "frame_main.h"

class appLystrel : public wxApp {
  public:
    bool OnInit() override {
        (new frameMain)->Show();
        return true;
    }
};

wxIMPLEMENT_APP(appLystrel);
