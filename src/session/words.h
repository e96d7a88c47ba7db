// The user's language for every text the session makes: translations, plurals, numbers and
// dates. The windows install the language at start (gettext's catalogs, through wxWidgets);
// until then, and in the tests, the words are English, as written in the program.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "message.h"

namespace words {

// How the windows' toolkit translates and formats; any member left empty keeps English.
struct Language {
    // The translation of an English text (UTF-8), or the text itself when there is none.
    std::function<std::string(const char* english)> translate;
    // The translation of a text with a count, chosen by the language's plural rule.
    std::function<std::string(const char* one, const char* many, std::int64_t n)> plural;
    // "1,234" or "1.234" or "1 234".
    std::function<std::string(std::int64_t n)> number;
    // A day as the user's calendar shows it, of a time in seconds since 1970.
    std::function<std::string(std::int64_t seconds)> date;
};

// Installed once at start, before any work runs in the background.
void install(Language language);

std::string translate(const char* english);
std::string plural(const char* one, const char* many, std::int64_t n);
std::string number(std::int64_t n);
// The digits of n in threes, the separator between them: "1,234" for ",".
std::string grouped(std::int64_t n, std::string_view separator);
std::string date(std::int64_t seconds_since_1970);

// The format with its arguments in: "%1$s" … "%9$s" is the argument of that number, "%%" a
// percent sign. Positional, as gettext's c-format has them, so that a translation can put the
// arguments in its own order and msgfmt can check that it keeps them all.
std::string format(std::string_view form, std::initializer_list<std::string_view> args);

// A message in the user's words: its code's sentence with its arguments, numbers by the
// locale, a message within it in words too.
std::string said(const Message& message);

}  // namespace words
