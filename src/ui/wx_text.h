// The program's text is UTF-8; wxString meets it at the windows' edge.
#pragma once

#include <initializer_list>
#include <string_view>

#include <wx/string.h>

#include "words.h"

inline wxString to_wx(std::string_view s) {
    return wxString::FromUTF8(s.data(), s.size());
}

// A translated form with its arguments (UTF-8) in, "%1$s" … "%9$s" each the argument of that
// number: positional, so that a translation may order them as its language does, and formatted
// here rather than by the platform's printf, which may not take positions.
inline wxString wx_format(const wxString& form, std::initializer_list<std::string_view> args) {
    return to_wx(words::format(form.utf8_string(), args));
}
