// Any bytes as a key-value file: what is read is within the bounds, writes back and reads again
// the same; what is not has its fault's place in the text.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "steam_library.h"
#include "vdf.h"

namespace {

// Quotes a text for the parser to read back unchanged: a quote, backslash, newline or tab becomes
// two characters, and every other byte goes out as it is.
std::string as_text(std::string_view s) {
    std::string out = "\"";
    for (const char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

// Writes what is inside the block but not the block's own key, so the root, whose key is empty,
// leaves no trace in the text.
void write(const vdf::Node& block, std::string& out) {
    for (const vdf::Node& child : block.children) {
        out += as_text(child.key);
        if (child.block) {
            out += " {\n";
            write(child, out);
            out += "}\n";
        } else {
            out += " " + as_text(child.value) + "\n";
        }
    }
}

// Children are compared by position, so a changed order or a lost duplicate key counts as a
// difference.
bool same(const vdf::Node& a, const vdf::Node& b) {
    if (a.key != b.key || a.value != b.value || a.block != b.block ||
        a.children.size() != b.children.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.children.size(); ++i) {
        if (!same(a.children[i], b.children[i])) {
            return false;
        }
    }
    return true;
}

// Keys in all, and the deepest block, below this one.
void measure(const vdf::Node& block, std::size_t depth, std::size_t& keys, std::size_t& deepest) {
    deepest = std::max(deepest, depth);
    for (const vdf::Node& child : block.children) {
        ++keys;
        CHECK(child.block || child.children.empty());
        if (child.block) {
            measure(child, depth + 1, keys, deepest);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vdf::Limits small;
    small.max_size = 2048;
    small.max_depth = 4;
    small.max_keys = 40;
    for (const vdf::Limits& limits : {vdf::Limits{}, small}) {
        vdf::Error error;
        const auto root = vdf::parse(text, &error, limits);
        if (!root) {
            CHECK(!error.what.empty());
            // A text over the size bound is refused without a place; any other fault must have
            // one, counted from 1.
            if (size > limits.max_size) {
                CHECK(error.line == 0 && error.column == 0);
            } else {
                CHECK(error.line >= 1 && error.column >= 1);
                // With two newlines in the text, for example, the line is 3 at most.
                CHECK(error.line <=
                      static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
                CHECK(vdf::describe(error).code == Code::TextAt);
            }
            continue;
        }
        CHECK(size <= limits.max_size);
        CHECK(root->block && root->key.empty());
        std::size_t keys = 0;
        std::size_t deepest = 0;
        // The root is depth 0, so four blocks nested inside it reach 4, the most the small limits
        // allow.
        measure(*root, 0, keys, deepest);
        CHECK(keys <= limits.max_keys);
        CHECK(deepest <= limits.max_depth);

        std::string written;
        write(*root, written);
        vdf::Limits roomy = limits;
        // The rewritten text may outgrow the input, since escapes take two characters and write()
        // adds spaces and newlines. Only the size bound is lifted for that: rewriting adds no keys
        // and no depth.
        roomy.max_size = written.size();
        const auto again = vdf::parse(written, nullptr, roomy);
        CHECK(again && same(*again, *root));

        for (const auto& library : steam_library::libraries(*root)) {
            CHECK(!library.path.empty());
            // A library may list apps and have none, but one that does not list them must hold
            // none.
            CHECK(library.lists_apps || library.apps.empty());
        }
    }
    return 0;
}
