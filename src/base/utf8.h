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

// ASCII's letters in the other case, and every other byte as it is, whatever the C library's
// locale (under Turkish, std::tolower keeps "I"): for names of files, protocols and formats.
inline char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
inline bool is_ascii_alnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool is_ascii_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// `s` with ASCII's letters in lower case, for names that compare without case: a URL's scheme
// and host, a header's name.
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
