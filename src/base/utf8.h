// Small UTF-8 helpers shared by the parsers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

// One decoded character: its code point and its length in bytes. A byte that does not start a
// well-formed sequence decodes alone, as U+FFFD.
struct Char {
    char32_t cp;
    std::size_t len;
};

Char decode(std::string_view s, std::size_t pos);

// Unicode White_Space property.
bool is_space(char32_t cp);

// Appends the UTF-8 form of a code point.
void append(std::string& out, char32_t cp);

// `s` with every ill-formed byte replaced by U+FFFD.
std::string sanitize(std::string_view s);

// Whether `s` is well-formed UTF-8 throughout; quick over ASCII.
bool is_valid(std::string_view s);

// `s` without the white space at its ends.
std::string trim(std::string_view s);

// `s` in lower case byte by byte (std::tolower), for names that compare without case: a URL's
// scheme and host, a header's name.
std::string lower_bytes(std::string s);

// UTF-16 text (as Windows keeps it) in UTF-8; a surrogate without its pair becomes U+FFFD.
std::string from_utf16(std::u16string_view s);

// UTF-8 text in UTF-16 (as ICU takes it); an ill-formed byte becomes U+FFFD, as decode reads it.
std::u16string to_utf16(std::string_view s);

// ISO 8859-1 text (X's STRING) in UTF-8.
std::string from_latin1(std::string_view s);

// What a single-line text field holds: the first line of `s`, without the white space at its
// ends.
std::string field_text(std::string_view s);

}  // namespace utf8
