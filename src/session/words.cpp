/*
 * Puts texts, numbers, dates and message codes into the user's language through one Language
 * shared by the whole process. Each wrapper calls the installed function when there is one and
 * otherwise falls back to an English or ISO form, so the words work before install() has run. The
 * shared Language has no lock, so install() must not overlap with other calls.
 */
#include "words.h"

#include <ctime>
#include <utility>

#include "message_text.h"

namespace words {

namespace {

Language& installed() {
    static Language language;
    return language;
}

}  // namespace

void install(Language language) {
    installed() = std::move(language);
}

std::string translate(const char* english) {
    const auto& f = installed().translate;
    return f ? f(english) : std::string(english);
}

std::string plural(const char* one, const char* many, std::int64_t n) {
    const auto& f = installed().plural;
    return f ? f(one, many, n) : std::string(n == 1 ? one : many);
}

std::string grouped(std::int64_t n, std::string_view separator) {
    const bool negative = n < 0;
    // Negating as unsigned gives the lowest int64 its magnitude, where a signed negation would
    // overflow.
    std::string digits =
        std::to_string(negative ? -static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n));
    // Works from the right, so an insertion never shifts the places still to come, however long
    // the separator: 1234567 becomes "1234,567", then "1,234,567".
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, separator);
    }
    return negative ? "-" + digits : digits;
}

std::string number(std::int64_t n) {
    const auto& f = installed().number;
    return f ? f(n) : grouped(n, ",");
}

std::string date(std::int64_t seconds) {
    if (const auto& f = installed().date) {
        return f(seconds);
    }
    // The day is that of the machine's time zone, so one moment can give different dates on two
    // machines.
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

// A single pass over the form: arguments are copied in and not scanned again, so a "%" inside a
// name stays as it is.
std::string format(std::string_view form, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(form.size() + 32);
    for (std::size_t i = 0; i < form.size(); ++i) {
        const char c = form[i];
        if (c != '%' || i + 1 >= form.size()) {
            out += c;
            continue;
        }
        if (form[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // "%N$s": the Nth argument.
        if (i + 3 < form.size() && form[i + 1] >= '1' && form[i + 1] <= '9' && form[i + 2] == '$' &&
            form[i + 3] == 's') {
            const std::size_t n = static_cast<std::size_t>(form[i + 1] - '1');
            // A number past the arguments leaves nothing in its place: "%3$s" with two arguments
            // vanishes.
            if (n < args.size()) {
                out += *(args.begin() + n);
            }
            i += 3;
            continue;
        }
        out += c;
    }
    return out;
}

// Asks each area in turn and takes the first that has words for the code, so the order decides if
// two areas know the same one.
std::string said(const Message& message) {
    using Area = std::optional<std::string> (*)(const Message&);
    for (const Area area :
         {base_words, core_words, files_words, lists_words, game_words, net_words}) {
        if (auto text = area(message)) {
            return std::move(*text);
        }
    }
    // Every code has words (a test checks): this is only a code from a newer part of the program.
    return std::string(code_name(message.code));
}

}  // namespace words
