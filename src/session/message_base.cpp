// The words of the base layer's codes, and the arguments of every message.
#include "message_text.h"
#include "tr.h"

namespace words {

std::string arg(const Message& message, std::size_t i) {
    if (i >= message.args.size()) {
        return {};
    }
    const Arg& a = message.args[i];
    switch (a.kind()) {
        case Arg::Kind::Text:
            return a.text();
        case Arg::Kind::Number:
            return number(a.number());
        case Arg::Kind::Said:
            return said(a.said());
    }
    return {};
}

std::int64_t count_of(const Message& message, std::size_t i) {
    return i < message.args.size() && message.args[i].kind() == Arg::Kind::Number
               ? message.args[i].number()
               : 0;
}

std::optional<std::string> base_words(const Message& m) {
    switch (m.code) {
        case Code::None:
            return std::string();
        case Code::FailedUnsaid:
            return _("it failed for a reason the system did not give");
        case Code::TextAt:
            // Digits only, as an editor shows a line's number.
            return words::format(
                _("line %1$s, column %2$s: %3$s"),
                {std::to_string(count_of(m, 0)), std::to_string(count_of(m, 1)), arg(m, 2)});
        case Code::JsonNulByte:
            return _("a NUL byte");
        case Code::JsonEndsTooSoon:
            return _("the file ends too soon");
        case Code::JsonSyntax:
            // The reader's own words, which it has in English only.
            return arg(m, 0);
        case Code::JsonTooDeep:
            return words::format(P_("nested more than %1$s level deep",
                                    "nested more than %1$s levels deep", count_of(m, 0)),
                                 {arg(m, 0)});
        default:
            return std::nullopt;
    }
}

}  // namespace words
