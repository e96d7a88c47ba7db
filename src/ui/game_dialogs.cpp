/*
 * Two modal dialogs for following the game's console: one returns the log file picked, the other
 * only shows instructions and changes no setting.
 */
#include "game_dialogs.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "wx_text.h"

std::optional<std::filesystem::path> ask_console_log(wxWindow* parent,
                                                     const std::filesystem::path& now) {
    // The dialog opens in the folder of `now`, with the file name always preset to console.log.
    // The file must already exist, so the game has to have written it once before it can be
    // chosen.
    wxFileDialog dialog(
        parent, "Choose the game's console.log", to_wx(now.parent_path().u8string()), "console.log",
        "console.log|console.log|Log files (*.log)|*.log", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) {
        return std::nullopt;
    }
    return std::filesystem::u8path(dialog.GetPath().utf8_string());
}

void tell_console_how_to(wxWindow* parent) {
    wxMessageDialog dialog(
        parent,
        "With the launch option -condebug, the game writes all that its console shows to "
        "tf/console.log, and Lystrel can follow it: each status typed in the game then shows "
        "here, with no copy and no paste.",
        "The game's console", wxOK | wxICON_INFORMATION);
    // The extended message is set apart from the main text, so the steps read as a list below the
    // explanation.
    dialog.SetExtendedMessage(
        "1. In Steam, right-click Team Fortress 2 in the Library and choose Properties.\n"
        "2. Under Launch options, add: -condebug\n"
        "3. To list the players with a key, type in the game's console:\n"
        "    bind TAB \"+showscores; status\"\n"
        "4. In Lystrel, choose Game > Follow the game's console.");
    dialog.ShowModal();
}
