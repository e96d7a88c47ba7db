#include "game_dialogs.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "wx_text.h"

std::optional<std::filesystem::path> ask_console_log(wxWindow* parent,
                                                     const std::filesystem::path& now) {
    // The file's name and the patterns are the same in every language; the description is words.
    const wxString types = "console.log|console.log|" + _("Log files (*.log)") + "|*.log";
    wxFileDialog dialog(parent, _("Choose the game's console.log"),
                        to_wx(now.parent_path().u8string()), "console.log", types,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) {
        return std::nullopt;
    }
    return std::filesystem::u8path(dialog.GetPath().utf8_string());
}

void tell_console_how_to(wxWindow* parent) {
    const char* const option = "-condebug";
    const wxString what =
        // TRANSLATORS: %1$s is the game's launch option, %2$s the file the game writes;
        // "status" is the game's command.
        _("With the launch option %1$s, the game writes all that its console "
          "shows to %2$s, and Lystrel can follow it: each status typed in the "
          "game then shows here, with no copy and no paste.");
    wxMessageDialog dialog(parent, wx_format(what, {option, "tf/console.log"}),
                           _("The game's console"), wxOK | wxICON_INFORMATION);
    const wxString steps =
        // TRANSLATORS: %1$s is the game's launch option, %2$s the game's command that binds a
        // key, %3$s the Players window's menu "&Game" and %4$s its item "&Follow the game's
        // console", as they are labelled.
        _("1. In Steam, right-click Team Fortress 2 in the Library and choose "
          "Properties.\n"
          "2. Under Launch options, add: %1$s\n"
          "3. To list the players with a key, type in the game's console:\n"
          "    %2$s\n"
          "4. In Lystrel, choose %3$s > %4$s.");
    // The menu and its item as the Players window labels them.
    const auto label = [](const wxString& menu_label) {
        return wxStripMenuCodes(menu_label, wxStrip_Menu).utf8_string();
    };
    dialog.SetExtendedMessage(
        wx_format(steps, {option, "bind TAB \"+showscores; status\"", label(_("&Game")),
                          label(_("&Follow the game's console"))}));
    dialog.ShowModal();
}
