#include "legible.h"

#include <ctime>

#include "utf8.h"

namespace legible {

std::string cut(std::string_view text, std::size_t chars) {
    std::string out;
    std::size_t taken = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const utf8::Char c = utf8::decode(text, pos);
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

std::string count(std::size_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}

std::string date(std::int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm day{};
#ifdef _WIN32
    localtime_s(&day, &t);
#else
    localtime_r(&t, &day);
#endif
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &day);
    return text;
}

}  // namespace legible
