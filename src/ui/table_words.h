// The words of the lower layers' tables as the windows show them: the table's column names, its
// link cells and the kinds of mark. Those layers keep the English, which names each entry in
// the settings and marks files; the windows show its translation.
#pragma once

#include <string_view>

#include <wx/string.h>

// The translation of such an entry ("&Cheater", "Steam64").
wxString table_words(std::string_view english);

// Whether the entry is among those listed here for xgettext to find: one that is not keeps its
// English in every language.
bool has_table_words(std::string_view english);
