#include "game_dialogs.h"

#include <wx/arrstr.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "chat_warnings.h"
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

namespace {

wxString lines_of(const std::vector<std::string>& forms) {
    wxString text;
    for (const std::string& form : forms) {
        text += to_wx(form) + "\n";
    }
    return text;
}

}  // namespace

std::optional<ChatWarnings> ask_chat_warnings(wxWindow* parent, const ChatWarnings& now) {
    // TRANSLATORS: The title of the dialog of the templates of the row menu's "Copy c&hat
    // warning".
    wxDialog dialog(parent, wxID_ANY, _("Chat warnings"), wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(
                   &dialog, wxID_ANY,
                   // TRANSLATORS: The chat warnings dialog's explanation. The placeholders in
                   // braces are written as they are in every language.
                   _("One warning a line; the row menu copies one of them at random, to paste "
                     "into the game's console.\n{name} is the player's name, {userid} their "
                     "user id, {reason} why Lystrel marks them, {list} the list that does.")),
               wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP));
    const std::vector<std::string> defaults = default_warnings(true);
    const wxString shown = lines_of(now.forms.empty() ? defaults : now.forms);
    auto* EditForms =
        new wxTextCtrl(&dialog, wxID_ANY, shown, wxDefaultPosition,
                       dialog.FromDIP(wxSize(520, 160)), wxTE_MULTILINE | wxTE_DONTWRAP);
    sizer->Add(EditForms, wxSizerFlags(1).Expand().Border(wxALL));
    // TRANSLATORS: The chat warnings dialog's check box: say_team rather than say.
    auto* CheckTeam = new wxCheckBox(&dialog, wxID_ANY, _("Say to the &team only"));
    CheckTeam->SetValue(now.team);
    sizer->Add(CheckTeam, wxSizerFlags().Border(wxLEFT | wxRIGHT));
    sizer->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL),
               wxSizerFlags().Expand().Border(wxALL));
    dialog.SetSizerAndFit(sizer);
    EditForms->SetFocus();
    if (dialog.ShowModal() != wxID_OK) {
        return std::nullopt;
    }
    ChatWarnings chosen{{}, CheckTeam->GetValue()};
    const wxString text = EditForms->GetValue();
    if (now.forms.empty() && text == shown) {
        return chosen;
    }
    for (const wxString& line : wxSplit(text, '\n', '\0')) {
        chosen.forms.push_back(line.utf8_string());
    }
    return chosen;
}
