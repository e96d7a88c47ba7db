// Text from files, pastes and downloads as the notice and the menus show it: each kind cut to a
// length that keeps a line readable, with "…" where it was cut, and its line breaks and tabs
// made spaces. What the files hold stays whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace legible {

// Characters, at most, of each kind of text.
inline constexpr std::size_t NAME = 32;     // a player's name (the game allows 32 bytes)
inline constexpr std::size_t TITLE = 40;    // a list's title, a file's name
inline constexpr std::size_t WORD = 24;     // an attribute
inline constexpr std::size_t NOTE = 60;     // a note, in a line
inline constexpr std::size_t EXCERPT = 32;  // a quote of what could not be read
inline constexpr std::size_t LINE = 80;     // a line of a menu
inline constexpr std::size_t EDIT = 1000;   // a note to edit

// The text in at most `chars` characters: cut (the last of them "…") when it is longer. Line
// breaks, tabs and other controls become spaces; bytes that are not UTF-8 become U+FFFD.
std::string cut(std::string_view text, std::size_t chars);

}  // namespace legible
