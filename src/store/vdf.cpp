/*
 * Turns key-value text into a tree of Nodes in one forward pass. parse() checks the size, brings
 * UTF-16 to UTF-8, refuses NUL bytes and steps over a byte-order mark, then hands the rest to a
 * Reader. There read_block() asks next() for a key and a value in turn and calls itself for each
 * nested block. The first fault is kept in the Reader as an offset and a message, every level then
 * returns false, and parse() turns the offset into a line and column. A fault yields no partial
 * tree.
 */
#include "vdf.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "bounded_json.h"
#include "legible.h"
#include "utf8.h"

namespace vdf {

namespace {

// Only A to Z are folded, whatever the locale; other bytes, those of UTF-8 letters included, must
// match exactly.
bool same_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

// Spelled out because std::isspace depends on the locale and is undefined for a negative char,
// which a UTF-8 byte can be.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Bad: a fault the reader has told of already.
enum class Kind { End, Open, Close, Text, Bad };

// A default token is the End token at offset 0; next() sets the offset, which counts from the
// start of the Reader's text.
struct Token {
    Kind kind = Kind::End;
    std::size_t at = 0;
    bool quoted = false;
    std::string text;
};

// Reads the text token by token; blocks are read by recursion, which the depth bound keeps
// shallow.
class Reader {
  public:
    Reader(std::string_view text, const Limits& limits) : text(text), limits(limits) {}

    // Fills the block up to its closing brace, or up to the end of the text at depth 0, the root,
    // which has no braces. open_at is where the block's brace stands, so that an unclosed block is
    // reported there and not at the end of the text.
    bool read_block(Node& block, std::size_t depth, std::size_t open_at) {
        for (;;) {
            Token key = next();
            switch (key.kind) {
                case Kind::End:
                    if (depth == 0) {
                        return true;
                    }
                    return fail(open_at, Code::VdfBlockNeverClosed);
                case Kind::Close:
                    if (depth == 0) {
                        return fail(key.at, Code::VdfCloseWithoutOpen);
                    }
                    return true;
                case Kind::Open:
                    return fail(key.at, Code::VdfOpenForKey);
                case Kind::Bad:
                    // next() has set the error already; another fail() here would overwrite it.
                    return false;
                case Kind::Text:
                    break;
            }
            // Counted over the whole text, not for each block: with a limit of 100000, the key
            // after the 100000th fails before a node is made for it.
            if (++keys > limits.max_keys) {
                return fail(key.at, Message(Code::VdfTooManyKeys, {limits.max_keys}));
            }
            skip_conditional();
            Token value = next();
            // The reference holds for this turn only, as the next emplace_back may move the
            // children. The recursion below adds to node.children, not to block.children, so it
            // leaves the reference valid.
            Node& node = block.children.emplace_back();
            node.key = std::move(key.text);
            switch (value.kind) {
                case Kind::End:
                    return fail(key.at, Message(Code::VdfNoValue, {quoted(node.key)}));
                case Kind::Close:
                    return fail(value.at, Message(Code::VdfCloseForValue, {quoted(node.key)}));
                case Kind::Open:
                    // The root is depth 0, so with a limit of 32 the 32nd nested block is read and
                    // the 33rd refused, before the call that would deepen the stack.
                    if (depth + 1 > limits.max_depth) {
                        return fail(value.at, Message(Code::VdfTooDeep, {limits.max_depth}));
                    }
                    node.block = true;
                    if (!read_block(node, depth + 1, value.at)) {
                        return false;
                    }
                    break;
                case Kind::Bad:
                    return false;
                case Kind::Text:
                    node.value = std::move(value.text);
                    break;
            }
            skip_conditional();
        }
    }

    std::size_t error_at = 0;
    Message error;

  private:
    bool fail(std::size_t at, Message what) {
        error_at = at;
        error = std::move(what);
        return false;
    }

    // The key as a fault quotes it: cut to an excerpt.
    static std::string quoted(std::string_view key) { return legible::cut(key, legible::EXCERPT); }

    // Past white space and // comments.
    void skip_blank() {
        while (pos < text.size()) {
            if (is_space(text[pos])) {
                ++pos;
            } else if (text[pos] == '/' && pos + 1 < text.size() && text[pos + 1] == '/') {
                const std::size_t end = text.find('\n', pos);
                pos = end == std::string_view::npos ? text.size() : end + 1;
            } else {
                break;
            }
        }
    }

    Token next() {
        skip_blank();
        Token t;
        t.at = pos;
        if (pos == text.size()) {
            return t;
        }
        const char c = text[pos];
        if (c == '{' || c == '}') {
            ++pos;
            t.kind = c == '{' ? Kind::Open : Kind::Close;
            return t;
        }
        t.kind = Kind::Text;
        if (c != '"') {
            const std::size_t begin = pos;
            // The first character is none of these, so the word has at least one and the reader
            // moves on. A // inside a word does not start a comment: a//b is one word.
            while (pos < text.size() && !is_space(text[pos]) && text[pos] != '"' &&
                   text[pos] != '{' && text[pos] != '}') {
                ++pos;
            }
            t.text.assign(text, begin, pos - begin);
            return t;
        }
        t.quoted = true;
        ++pos;
        for (;;) {
            // Runs without a backslash or a quote are copied whole.
            std::size_t stop = pos;
            while (stop < text.size() && text[stop] != '"' && text[stop] != '\\') {
                ++stop;
            }
            t.text.append(text, pos, stop - pos);
            pos = stop;
            if (pos == text.size()) {
                fail(t.at, Code::VdfQuoteNeverClosed);
                t.kind = Kind::Bad;
                return t;
            }
            if (text[pos] == '"') {
                ++pos;
                return t;
            }
            // A backslash: the escapes Steam writes; any other is kept as it stands, so that
            // a hand-written "C:\Games" keeps its backslash.
            const char e = pos + 1 < text.size() ? text[pos + 1] : '\0';
            switch (e) {
                case '"':
                case '\\':
                    t.text += e;
                    pos += 2;
                    break;
                case 'n':
                    t.text += '\n';
                    pos += 2;
                    break;
                case 't':
                    t.text += '\t';
                    pos += 2;
                    break;
                default:
                    // Only the backslash is consumed; the character after it is copied by the next
                    // run. A backslash that ends the text also comes here, and the next turn then
                    // reports the quote as never closed.
                    t.text += '\\';
                    ++pos;
                    break;
            }
        }
    }

    // A conditional such as [$WIN32] after a key or a value, when there is one.
    void skip_conditional() {
        const std::size_t before = pos;
        skip_blank();
        if (pos < text.size() && text[pos] == '[') {
            // The word ends at white space, a quote or a brace, so [$WIN32] is passed over, while
            // "[ $WIN32 ]" gives just "[" and is left to be read as text.
            const Token t = next();
            if (t.text.size() >= 2 && t.text.back() == ']') {
                return;
            }
        }
        // Not a conditional: the position goes back, so that next() reads the same characters as a
        // key or value.
        pos = before;
    }

    std::string_view text;
    const Limits& limits;
    std::size_t pos = 0;
    std::size_t keys = 0;
};

}  // namespace

const Node* Node::find(std::string_view child_key) const {
    for (const Node& child : children) {
        if (same_ascii_case(child.key, child_key)) {
            // Points into children, so it holds only as long as that vector is not changed.
            return &child;
        }
    }
    return nullptr;
}

std::optional<Node> parse(std::string_view text, Error* error, const Limits& limits) {
    // The offset must count from the start of this call's text, as the line and column are worked
    // out from it.
    const auto failed = [&](std::size_t at, Message what) -> std::optional<Node> {
        if (error) {
            bounded_json::Error e = bounded_json::error_at(text, at, std::move(what));
            *error = Error{e.line, e.column, std::move(e.what)};
        }
        return std::nullopt;
    };
    if (text.size() > limits.max_size) {
        if (error) {
            *error = Error{0, 0, Message(Code::VdfTooLarge, {limits.max_size})};
        }
        return std::nullopt;
    }
    // The game's localisation files are UTF-16, with their byte-order mark: read as their UTF-8.
    const bool little = text.rfind("\xFF\xFE", 0) == 0;
    // This comes before the search for NUL bytes, because ASCII characters in UTF-16 each contain
    // one.
    if (little || text.rfind("\xFE\xFF", 0) == 0) {
        if (text.size() % 2 != 0) {
            return failed(text.size() - 1, Code::VdfHalfUtf16);
        }
        std::u16string units;
        units.reserve(text.size() / 2 - 1);
        for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
            const auto a = static_cast<unsigned char>(text[i]);
            const auto b = static_cast<unsigned char>(text[i + 1]);
            // The bytes 41 00 give 0x0041, "A", in little-endian order. Without the unsigned casts
            // above, a byte from 0x80 up could be negative and spill ones into the other half.
            units.push_back(static_cast<char16_t>(little ? a | (b << 8) : (a << 8) | b));
        }
        const std::string decoded = utf8::from_utf16(units);
        Limits within = limits;
        // The size was checked in UTF-16 bytes, and UTF-8 can be longer: a unit of two bytes may
        // take three. The limit is raised to fit, so that a text already let in is not refused
        // here.
        within.max_size = std::max(limits.max_size, decoded.size());
        // Goes one call deep at most, as UTF-8 has no FF or FE bytes. Faults are placed by line
        // and column in the decoded text.
        return parse(decoded, error, within);
    }
    // The binary form of these files, and other binary files, hold NUL bytes; text never does.
    if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
        return failed(static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()),
                      Code::VdfNulByte);
    }
    const std::size_t bom = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    Reader reader(text.substr(bom), limits);
    Node root;
    root.block = true;
    if (!reader.read_block(root, 0, 0)) {
        // The Reader counts from after the mark, so its length is added back: offset 10 there is
        // 13 in the text.
        return failed(bom + reader.error_at, reader.error);
    }
    return root;
}

Message describe(const Error& error) {
    return bounded_json::describe(bounded_json::Error{error.line, error.column, error.what});
}

}  // namespace vdf
