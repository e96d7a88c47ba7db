/*
 * Gives codes their names, compares message arguments and writes messages out as text. A message
 * can hold another as an argument, so both the comparison and to_string recurse through the nested
 * ones.
 */
#include "message.h"

#include <array>
#include <ostream>

namespace {

// The code's value is the index here, so these includes must keep the order they have in the enum;
// the extra place is for Count itself.
constexpr std::array<std::string_view, static_cast<std::size_t>(Code::Count) + 1> NAMES = {"None",
#define MESSAGE_CODE(name) #name,
#include "codes/base.inc"
#include "codes/core.inc"
#include "codes/files.inc"
#include "codes/game.inc"
#include "codes/lists.inc"
#include "codes/net.inc"
#undef MESSAGE_CODE
                                                                                           "Count"};

}  // namespace

std::string_view code_name(Code code) {
    const auto i = static_cast<std::size_t>(code);
    return i < NAMES.size() ? NAMES[i] : std::string_view("?");
}

// Copies of an Arg share this one immutable Message. Defined here because Message is still
// incomplete where the header declares Arg.
Arg::Arg(Message said)
    : kind_(Kind::Said), said_(std::make_shared<const Message>(std::move(said))) {}

bool Arg::operator==(const Arg& other) const {
    if (kind_ != other.kind_) {
        return false;
    }
    switch (kind_) {
        case Kind::Text:
            return text_ == other.text_;
        case Kind::Number:
            return number_ == other.number_;
        case Kind::Said:
            // Compares the messages, not the pointers, so two built separately can be equal.
            return *said_ == *other.said_;
    }
    return false;
}

std::string to_string(const Message& message) {
    std::string out(code_name(message.code));
    if (message.args.empty()) {
        return out;
    }
    out += '(';
    for (std::size_t i = 0; i < message.args.size(); ++i) {
        const Arg& a = message.args[i];
        out += i == 0 ? "" : ", ";
        switch (a.kind()) {
            case Arg::Kind::Text:
                out += '"' + a.text() + '"';
                break;
            case Arg::Kind::Number:
                out += std::to_string(a.number());
                break;
            case Arg::Kind::Said:
                out += to_string(a.said());
                break;
        }
    }
    return out + ')';
}

std::ostream& operator<<(std::ostream& out, const Message& message) {
    return out << to_string(message);
}
