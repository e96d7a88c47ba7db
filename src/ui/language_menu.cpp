#include "language_menu.h"

#include <string>
#include <vector>

#include <wx/msgdlg.h>

#include "preferences_unit.h"
#include "words.h"

namespace {

struct Language {
    const char* code;  // its catalog's name, po/<code>.po
    const char* name;  // in its own words, never translated: each reader finds theirs
};

// English, the program's own, and the languages of po/LINGUAS.
const Language LANGUAGES[] = {
    {"de", "Deutsch"},  {"en", "English"}, {"es", "Español"},
    {"fr", "Français"}, {"pl", "Polski"},  {"pt_BR", "Português (Brasil)"},
    {"ru", "Русский"},  {"tr", "Türkçe"},  {"zh_CN", "简体中文"},
};

void choose(wxWindow& window, PreferencesUnit& preferences, const std::string& code,
            const std::string& name) {
    if (preferences.preferences().language() == code) {
        return;
    }
    // When it cannot be kept, the notice says why.
    if (!preferences.change([&code](Preferences& p) { return p.set_language(code); })) {
        return;
    }
    const std::string said =
        code.empty()
            ? _("Lystrel will be in the system's language from its next start.").utf8_string()
            // TRANSLATORS: %1$s is a language in its own words, as the Language menu names it:
            // "Deutsch", "Français".
            : words::format(_("Lystrel will be in %1$s from its next start.").utf8_string(),
                            {name});
    wxMessageBox(wxString::FromUTF8(said), _("Language"), wxOK | wxICON_INFORMATION, &window);
}

}  // namespace

void add_language_menu(wxFrame& window, wxMenuBar& bar, PreferencesUnit& preferences) {
    struct Choice {
        wxMenuItem* item;
        std::string code;  // empty for the system's language
        std::string name;
    };
    auto* menu = new wxMenu;
    std::vector<Choice> choices{{menu->AppendRadioItem(wxID_ANY, _("System language")), "", ""}};
    for (const Language& language : LANGUAGES) {
        choices.push_back({menu->AppendRadioItem(wxID_ANY, wxString::FromUTF8(language.name)),
                           language.code, language.name});
    }
    for (const Choice& choice : choices) {
        window.Bind(
            wxEVT_MENU,
            [&window, &preferences, choice](wxCommandEvent&) {
                choose(window, preferences, choice.code, choice.name);
            },
            choice.item->GetId());
    }
    // The check on what the file holds, which another copy may have changed.
    const auto check = [choices, &preferences] {
        const std::string& kept = preferences.preferences().language();
        for (const Choice& choice : choices) {
            if (choice.code == kept) {
                choice.item->Check();
            }
        }
    };
    check();
    window.Bind(wxEVT_MENU_OPEN, [check](wxMenuEvent& e) {
        check();
        e.Skip();
    });
    bar.Append(menu, _("&Language"));
}
