// What happened, as a code and its arguments: the lower layers say what went wrong (or what was
// done on the way) this way, and the session puts it in the user's words and language.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Every code a message can have. Each area keeps its list in a file of its own; the session
// has words for every one (a test goes through them all).
enum class Code : std::uint16_t {
    None,
#define MESSAGE_CODE(name) name,
#include "codes/base.inc"
#include "codes/core.inc"
#include "codes/files.inc"
#include "codes/game.inc"
#include "codes/lists.inc"
#include "codes/net.inc"
#undef MESSAGE_CODE
    Count
};

// The code's name as written ("NotAFile"), for tests and logs.
std::string_view code_name(Code code);

struct Message;

// One argument of a message: a text as it is shown (a path, a name, a quote), a number (said
// by the user's locale, and choosing the plural), or a message of its own (a reason).
class Arg {
  public:
    enum class Kind { Text, Number, Said };

    Arg(std::string text) : text_(std::move(text)) {}
    Arg(std::string_view text) : text_(text) {}
    Arg(const char* text) : text_(text) {}
    template <typename N,
              typename = std::enable_if_t<std::is_integral_v<N> && !std::is_same_v<N, bool>>>
    Arg(N number) : kind_(Kind::Number), number_(static_cast<std::int64_t>(number)) {}
    Arg(Message said);

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    std::int64_t number() const { return number_; }
    const Message& said() const { return *said_; }

    bool operator==(const Arg& other) const;
    bool operator!=(const Arg& other) const { return !(*this == other); }

  private:
    Kind kind_ = Kind::Text;
    std::string text_;
    std::int64_t number_ = 0;
    std::shared_ptr<const Message> said_;
};

struct Message {
    Code code = Code::None;
    std::vector<Arg> args{};

    Message() = default;
    Message(Code c, std::vector<Arg> a = {}) : code(c), args(std::move(a)) {}

    bool empty() const { return code == Code::None; }
    bool operator==(const Message& other) const { return code == other.code && args == other.args; }
    bool operator!=(const Message& other) const { return !(*this == other); }
};

// "NotAFile(\"x.json\", 3, Unreadable(…))", for tests and logs: never shown to the user.
std::string to_string(const Message& message);
std::ostream& operator<<(std::ostream& out, const Message& message);
