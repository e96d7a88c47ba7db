// What Lystrel asks of the system's ICU: Debian's libicu on Linux, icu.dll on Windows 10 1903 and
// later. Loaded the first time one of these is called, not linked, so that a start pays nothing
// for it. Each gives nothing where ICU cannot be had (older Windows, Wine).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The confusable skeleton of Unicode TS #39 of UTF-8 text: texts that look alike have the same
// one.
std::optional<std::string> icu_skeleton(std::string_view text);

// UTF-8 text in Unicode's full case folding, as case-blind comparisons want it: "Straße" and
// "STRASSE" both read "strasse", final and other sigmas are one, "İ" is "i" and a combining dot.
std::optional<std::string> icu_fold_case(std::string_view text);
