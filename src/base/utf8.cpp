/*
 * Converts between UTF-8, UTF-16 and Latin-1, and checks, repairs and trims UTF-8. The strict
 * reading is all in decode: sanitize, is_valid, trim and to_utf16 step through the text by the
 * length it returns, while append does the writing for the other conversions. A bad byte comes
 * back as U+FFFD with length 1, and sanitize and is_valid depend on that pair to recognise damage.
 */
#include "utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace utf8 {

namespace {
constexpr char32_t REPLACEMENT = 0xFFFD;

bool is_cont(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
}  // namespace

// `pos` must be below s.size(), as the first byte is read unchecked. The length returned is at
// least 1, so loops that add it always end.
Char decode(std::string_view s, std::size_t pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        return {b0, 1};
    }
    const std::size_t left = s.size() - pos;
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (left >= 2 && is_cont(at(1))) {
            return {static_cast<char32_t>((b0 & 0x1F) << 6 | (at(1) & 0x3F)), 2};
        }
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (left >= 3 && is_cont(at(1)) && is_cont(at(2))) {
            const char32_t cp = (b0 & 0x0F) << 12 | (at(1) & 0x3F) << 6 | (at(2) & 0x3F);
            // Refuses overlong forms and surrogates: E0 80 80 would give 0, and ED A0 80 would
            // give U+D800.
            if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
                return {cp, 3};
            }
        }
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (left >= 4 && is_cont(at(1)) && is_cont(at(2)) && is_cont(at(3))) {
            const char32_t cp =
                (b0 & 0x07) << 18 | (at(1) & 0x3F) << 12 | (at(2) & 0x3F) << 6 | (at(3) & 0x3F);
            // The lead byte alone does not bound the value: F4 90 80 80 would give 0x110000, one
            // past the last code point.
            if (cp >= 0x10000 && cp <= 0x10FFFF) {
                return {cp, 4};
            }
        }
    }
    // Only one byte is consumed, even of a sequence cut short, so E2 80 at the end of a text gives
    // two replacements.
    return {REPLACEMENT, 1};
}

bool is_space(char32_t cp) {
    if (cp <= 0x20) {
        return cp == 0x20 || (cp >= 0x09 && cp <= 0x0D);
    }
    if (cp < 0x85) {
        return false;
    }
    return cp == 0x85 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) ||
           cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

// The code point is not checked: a surrogate would be written as three bytes that decode refuses,
// which is why from_utf16 replaces lone ones first.
void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string sanitize(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // Well-formed stretches are copied whole; only bad bytes are replaced one by one.
    std::size_t done = 0;
    std::size_t pos = 0;
    while (pos < s.size()) {
        if (static_cast<unsigned char>(s[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const Char c = decode(s, pos);
        // A real U+FFFD in the text has length 3 and is copied with its stretch.
        if (c.cp == REPLACEMENT && c.len == 1) {
            out.append(s, done, pos - done);
            out += "\xEF\xBF\xBD";
            done = pos + 1;
        }
        pos += c.len;
    }
    out.append(s, done, std::string_view::npos);
    return out;
}

bool is_valid(std::string_view s) {
    std::size_t pos = 0;
    while (pos < s.size()) {
        // Eight ASCII bytes at a time, the common case.
        if (s.size() - pos >= 8) {
            std::uint64_t word = 0;
            // Copied rather than cast, as the bytes may not be aligned for a 64-bit read. The mask
            // tests the top bit of every byte, so byte order does not matter.
            std::memcpy(&word, s.data() + pos, 8);
            if ((word & 0x8080808080808080u) == 0) {
                pos += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(s[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const Char c = decode(s, pos);
        if (c.cp == REPLACEMENT && c.len == 1) {
            return false;
        }
        pos += c.len;
    }
    return true;
}

std::string trim(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        const Char c = decode(s, begin);
        if (!is_space(c.cp)) {
            break;
        }
        begin += c.len;
    }
    // Scan forward so that multi-byte characters are decoded from their first byte.
    std::size_t end = begin;
    // The end moves only past characters that are not space, so inner spaces stay: for "a b " it
    // stops at 3.
    for (std::size_t pos = begin; pos < s.size();) {
        const Char c = decode(s, pos);
        pos += c.len;
        if (!is_space(c.cp)) {
            end = pos;
        }
    }
    return std::string(s.substr(begin, end - begin));
}

std::string lower_bytes(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), ascii_lower);
    return s;
}

std::string from_utf16(std::u16string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t u = s[i];
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
                   s[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is
            // U+1F600.
            append(out,
                   0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            // The low half is used up here; without this step it would be read again as a lone
            // surrogate.
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            append(out, REPLACEMENT);
        } else {
            append(out, u);
        }
    }
    return out;
}

std::u16string to_utf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();) {
        const Char c = decode(s, pos);
        if (c.cp < 0x10000) {
            out += static_cast<char16_t>(c.cp);
        } else {
            out += static_cast<char16_t>(0xD800 + ((c.cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c.cp - 0x10000) & 0x3FF));
        }
        pos += c.len;
    }
    return out;
}

std::string from_latin1(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (const char c : s) {
        // Latin-1 bytes equal their code points, so E9 becomes C3 A9. The cast keeps bytes from
        // 0x80 up from turning negative where char is signed.
        append(out, static_cast<unsigned char>(c));
    }
    return out;
}

std::string field_text(std::string_view s) {
    // Without a line break, find gives npos and the whole text is taken. A blank first line gives
    // an empty result, whatever follows it; the "\r" of a Windows line ending goes with the trim.
    return trim(s.substr(0, s.find('\n')));
}

}  // namespace utf8
