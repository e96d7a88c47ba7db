#include "translation.h"

#include <climits>
#include <clocale>
#include <cstdint>

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/uilocale.h>

#include "words.h"

namespace {

// Lystrel's own catalog: lystrel.mo.
const char* const CATALOG = "lystrel";

std::string& in_use() {
    static std::string language = "en";
    return language;
}

// A plural rule reads the last digits of a count (and whether it is 0 or 1): a count beyond
// what wxWidgets takes keeps its last six digits and stays large.
unsigned plural_count(std::int64_t n) {
    const std::uint64_t size =
        n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    return size <= UINT_MAX ? static_cast<unsigned>(size)
                            : static_cast<unsigned>(size % 1000000 + 1000000);
}

// The locale numbers and dates are written by: the system's own when it is of the language in
// use (its region's ways, fr_CA's or pt_PT's), else the language's.
wxUILocale locale_of(const std::string& language) {
    const wxLocaleIdent wanted = wxLocaleIdent::FromTag(wxString::FromUTF8(language));
    const wxUILocale& current = wxUILocale::GetCurrent();
    const wxLocaleIdent system = current.GetLocaleId();
    if (current.IsSupported() && system.GetLanguage() == wanted.GetLanguage() &&
        (wanted.GetRegion().empty() || system.GetRegion() == wanted.GetRegion())) {
        return current;
    }
    return wxUILocale(wanted);
}

words::Language toolkit_language() {
    words::Language language;
    language.translate = [](const char* english) {
        return wxGetTranslation(wxString::FromUTF8(english), CATALOG).utf8_string();
    };
    language.plural = [](const char* one, const char* many, std::int64_t n) {
        return wxGetTranslation(wxString::FromUTF8(one), wxString::FromUTF8(many), plural_count(n),
                                CATALOG)
            .utf8_string();
    };
    // English keeps its forms as the program writes them: "1,234" and "2026-12-01".
    if (in_use() == "en" || in_use().rfind("en_", 0) == 0) {
        return language;
    }
    const wxUILocale locale = locale_of(in_use());
    if (!locale.IsSupported()) {
        return language;
    }
    language.number =
        [separator = locale.GetInfo(wxLOCALE_THOUSANDS_SEP, wxLOCALE_CAT_NUMBER).utf8_string()](
            std::int64_t n) { return words::grouped(n, separator); };
    const std::string form = locale.GetInfo(wxLOCALE_SHORT_DATE_FMT).utf8_string();
    if (!form.empty()) {
        language.date = [form](std::int64_t seconds) {
            return wxDateTime(static_cast<time_t>(seconds))
                .Format(wxString::FromUTF8(form))
                .utf8_string();
        };
    }
    return language;
}

}  // namespace

void start_language(const std::string& chosen) {
    if (wxTranslations::Get()) {
        return;
    }
    in_use() = "en";
    // The user's locale, for GTK and the system's words; numbers as C writes them, so that no
    // number the program reads or writes depends on it (the language's are asked for by name).
    wxUILocale::UseDefault();
    std::setlocale(LC_NUMERIC, "C");
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    if (!chosen.empty()) {
        translations->SetLanguage(wxString::FromUTF8(chosen));
    }
    const wxString exe = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    // The build folder's catalogs, then those beside the program (Windows: de/lystrel.mo), then
    // those of the prefix it is installed in (Linux: ../share/locale/de/LC_MESSAGES).
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(exe + "/locale");
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(exe);
#ifndef _WIN32
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(exe + "/../share/locale");
#endif
    translations->AddStdCatalog();
    translations->AddCatalog(CATALOG);
    use_translations();
}

void use_translations() {
    in_use() = "en";
    wxTranslations* translations = wxTranslations::Get();
    if (translations && translations->IsLoaded(CATALOG)) {
        in_use() = translations->GetBestTranslation(CATALOG, wxLANGUAGE_ENGLISH_US).utf8_string();
    }
    words::install(toolkit_language());
}

const std::string& language_in_use() {
    return in_use();
}
