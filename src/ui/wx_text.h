// The program's text is UTF-8; wxString meets it at the windows' edge.
#pragma once

#include <string_view>

#include <wx/string.h>

inline wxString to_wx(std::string_view s) {
    return wxString::FromUTF8(s.data(), s.size());
}
