#include "table_words.h"

#include <algorithm>
#include <iterator>

#include <wx/translation.h>

#include "wx_text.h"

namespace {

// Each is the English of an entry of a lower layer's table, as it is written there.
constexpr const char* ENTRIES[] = {
    // The table's columns, as their headers and the column menu name them.
    wxTRANSLATE("UserID"),
    wxTRANSLATE("Name"),
    wxTRANSLATE("Steam64"),
    wxTRANSLATE("Steam2"),
    wxTRANSLATE("Steam3"),
    wxTRANSLATE("Connected"),
    wxTRANSLATE("Profile"),
    // TRANSLATORS: What a cell of a column of links shows instead of the address.
    wxTRANSLATE("[Link]"),
    // TRANSLATORS: The Mark player submenu's kinds of mark: each mnemonic (&) unique among
    // them and "&Note...", "Remo&ve mark" and "&Trusted".
    wxTRANSLATE("&Cheater"),
    wxTRANSLATE("&Suspicious"),
    wxTRANSLATE("&Exploiter"),
    wxTRANSLATE("&Racist"),
};

}  // namespace

wxString table_words(std::string_view english) {
    return wxGetTranslation(to_wx(english));
}

bool has_table_words(std::string_view english) {
    return std::any_of(std::begin(ENTRIES), std::end(ENTRIES),
                       [english](const char* entry) { return english == entry; });
}
