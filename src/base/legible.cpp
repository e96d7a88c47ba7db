/*
 * Copies text one decoded character at a time, so a cut never splits a UTF-8 sequence.
 */
#include "legible.h"

#include "utf8.h"

namespace legible {

std::string cut(std::string_view text, std::size_t chars) {
    std::string out;
    std::size_t taken = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const utf8::Char c = utf8::decode(text, pos);
        // The last place goes to the ellipsis only if more text follows: with 3, "abcd" gives
        // "ab…" but "abc" stays whole.
        if (taken + 1 == chars && pos + c.len < text.size()) {
            out += "\xE2\x80\xA6";  // …
            return out;
        }
        if (taken == chars) {
            return out;
        }
        utf8::append(out, c.cp < 0x20 || c.cp == 0x7F ? U' ' : c.cp);
        ++taken;
        pos += c.len;
    }
    return out;
}

}  // namespace legible
