/*
 * Checks a JSON parser that takes a nesting limit, an optional error to fill and an optional
 * filter on members. Broken texts run through one parameterised test that compares the line,
 * column and reason of the failure. The other tests turn an error into a message and look at what
 * a successful parse keeps.
 */
#include "bounded_json.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

struct BrokenCase {
    const char* what;
    std::string text;
    std::size_t line;
    std::size_t column;
    Message why;  // of bad syntax: JsonSyntax with a part of the reader's reason
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenCase.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.what;
}

class Broken : public testing::TestWithParam<BrokenCase> {};

TEST_P(Broken, SaysWhereAndWhy) {
    const BrokenCase& c = GetParam();
    bounded_json::Error error;
    EXPECT_FALSE(bounded_json::parse(c.text, 8, &error));
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.column, c.column);
    // Other codes are compared whole, arguments included; for bad syntax only a fragment of the
    // reason is matched.
    if (c.why.code != Code::JsonSyntax) {
        EXPECT_EQ(error.what, c.why);
        return;
    }
    // Has to stop the test here, since the next line reads an argument that another code may not
    // have.
    ASSERT_EQ(error.what.code, Code::JsonSyntax) << error.what;
    const std::string& reason = error.what.args.at(0).text();
    EXPECT_NE(reason.find(c.why.args.at(0).text()), std::string::npos) << reason;
    EXPECT_LT(reason.size(), 100u) << reason;
}

Message syntax(const char* part) {
    return Message(Code::JsonSyntax, {part});
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Broken,
    testing::Values(
        BrokenCase{"a missing comma", "{\n  \"a\": 1\n  \"b\": 2\n}", 3, 5, syntax("expected '}'")},
        BrokenCase{"columns count characters, not bytes", "[\"\xC3\xA9\xC3\xA9\", x]", 1, 8,
                   syntax("invalid literal")},
        BrokenCase{"text after the value", "{} {}", 1, 4, syntax("end of input")},
        BrokenCase{"a NUL byte after the value", std::string("{}\0{}", 5), 1, 3,
                   Message(Code::JsonNulByte)},
        BrokenCase{"nested too deep", std::string(9, '[') + std::string(9, ']'), 0, 0,
                   Message(Code::JsonTooDeep, {8})},
        BrokenCase{"empty", "", 1, 1, Message(Code::JsonEndsTooSoon)},
        BrokenCase{"a long token is not quoted back", "[" + std::string(100000, 'x') + "]", 1, 2,
                   syntax("invalid literal")}));

TEST(BoundedJson, DescribesTheFaultWithItsPlaceWhenThereIsOne) {
    bounded_json::Error error;
    ASSERT_FALSE(bounded_json::parse("[1,\n 2", 8, &error));
    EXPECT_EQ(bounded_json::describe(error),
              Message(Code::TextAt, {2, 3, Message(Code::JsonEndsTooSoon)}));
    // The same error object is used again, so the place from the first parse must not show up in
    // this message.
    ASSERT_FALSE(bounded_json::parse("[[[]]]", 2, &error));
    EXPECT_EQ(bounded_json::describe(error), Message(Code::JsonTooDeep, {2}));
}

TEST(BoundedJson, KeepsOrderAndTheLastOfARepeatedKey) {
    std::string text = "{\"z\": 0";
    for (int i = 0; i < 100; ++i) {
        text += ", \"k" + std::to_string(i) + "\": " + std::to_string(i);
    }
    text += ", \"z\": 1, \"k50\": \"last\"}";
    const auto doc = bounded_json::parse(text, 8);
    ASSERT_TRUE(doc);
    // The members are z and k0 to k99. A repeated key replaces the value but keeps its first
    // position, so z still leads and k99 is last.
    ASSERT_EQ(doc->size(), 101u);
    EXPECT_EQ(doc->begin().key(), "z");
    EXPECT_EQ(doc->at("z"), 1);
    EXPECT_EQ(doc->at("k50"), "last");
    EXPECT_EQ(std::prev(doc->end()).key(), "k99");
    EXPECT_EQ(bounded_json::parse("\xEF\xBB\xBF[1]", 8), bounded_json::json::array({1}));
}

TEST(BoundedJson, MembersNotWantedAreReadPastButNotBuilt) {
    // Depth 0 is the outermost object. The "a" inside "b" goes with its parent, while the "b"
    // inside "a" stays.
    const auto only_a = [](std::size_t depth, std::string_view key) {
        return depth > 0 || key == "a";
    };
    const auto doc = bounded_json::parse(R"({"b": {"a": [1, {"x": 2}]}, "a": {"b": [3]}, "c": 4})",
                                         8, nullptr, only_a);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->dump(), R"({"a":{"b":[3]}})");
    // What is read past still has to be JSON, and no deeper than the limit.
    EXPECT_FALSE(bounded_json::parse(R"({"b": [1 2], "a": 1})", 8, nullptr, only_a));
    EXPECT_FALSE(bounded_json::parse(
        R"({"b": )" + std::string(9, '[') + std::string(9, ']') + R"(, "a": 1})", 8, nullptr,
        only_a));
}

}  // namespace
