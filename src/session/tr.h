// gettext's markers in the session's text modules, which xgettext reads (-k_ -kP_:1,2 -kN_).
// Included by .cpp files only: the windows have wxWidgets' own `_`.
#pragma once

#include "words.h"

// The translation of a text.
#define _(english) ::words::translate(english)
// The translation of a text with a count: `one` for 1 in English, `many` otherwise.
#define P_(one, many, n) ::words::plural(one, many, static_cast<std::int64_t>(n))
// A text to translate later, where it is used (a table's entry).
#define N_(english) english
