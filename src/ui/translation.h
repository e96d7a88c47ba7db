// The language of the windows and of every text the session makes: gettext's catalogs through
// wxWidgets (Lystrel's own and wxWidgets'), and numbers and dates as the language writes them.
#pragma once

#include <string>

// Starts the language once, before any window or text of the session: `chosen` is a catalog's
// language ("de", "pt_BR", "en"), or empty for the system's (the environment's on Linux, the
// user's display language on Windows). A later call changes nothing, while wxWidgets has the
// translations it started.
void start_language(const std::string& chosen);

// The session's words from the translations wxWidgets has now, as start_language leaves them;
// for a window test that sets up catalogs of its own.
void use_translations();

// The language the texts are in, as a catalog names it ("de", "pt_BR"); "en" in English, which
// is also what a language without a catalog shows.
const std::string& language_in_use();
