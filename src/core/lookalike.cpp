/*
 * Reduces names to ICU skeletons for comparing.
 */
#include "lookalike.h"

#include "icu.h"
#include "name_marks.h"
#include "utf8.h"

std::optional<std::string> skeleton(std::string_view text) {
    return icu_skeleton(text);
}

std::optional<std::string> lookalike_key(std::string_view name) {
    // Trimmed last, as removing hidden characters can bare spaces at the ends.
    return skeleton(utf8::trim(without_hidden(name)));
}
