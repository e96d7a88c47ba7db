// The program: the session of the working folder, and its main window; closing the window ends
// the program.
#include <filesystem>
#include <memory>

#include <wx/app.h>

#include "frame_main.h"
#include "preferences.h"
#include "translation.h"
#include "window_thread.h"

class appLystrel : public wxApp {
  public:
    bool OnInit() override {
        // The language first, as the user chose it: the session makes texts from its start (its
        // tables' headers).
        start_language(Preferences::language_in(PREFERENCES_FILE));
        session = std::make_unique<Session>(std::filesystem::path(), on_window_thread);
        (new frameMain(*session))->Show();
        return true;
    }
    int OnExit() override {
        // Every window is gone: the session's jobs are cancelled, and end.
        session.reset();
        return wxApp::OnExit();
    }

  private:
    // Outlives the windows that draw it.
    std::unique_ptr<Session> session;
};

wxIMPLEMENT_APP(appLystrel);
