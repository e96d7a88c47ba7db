// Valve's key-value text files, as Steam writes them and as a hand or a broken disk may leave
// them.
#include "vdf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A tree in one line: key=value, key{...}, children apart by spaces.
std::string dump(const vdf::Node& node) {
    std::string out;
    for (const vdf::Node& child : node.children) {
        // The space goes before every child but the first; a nested block starts with its own
        // empty text.
        if (!out.empty()) {
            out += ' ';
        }
        out += child.key;
        // An empty block shows as a{} and an empty key with an empty text as a bare =, so the two
        // stay distinct in the expected trees.
        out += child.block ? "{" + dump(child) + "}" : "=" + child.value;
    }
    return out;
}

// The tree is what dump should give for the text; what names the case in test output.
struct ReadCase {
    const char* what;
    std::string text;
    std::string tree;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. It prints the case's name instead of the raw text.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.what;
}

class VdfReads : public testing::TestWithParam<ReadCase> {};

TEST_P(VdfReads, TheTreeTheFileHolds) {
    vdf::Error error;
    const auto root = vdf::parse(GetParam().text, &error);
    // Stops here on a failed parse, before root is dereferenced, and shows where the reader gave
    // up.
    ASSERT_TRUE(root) << vdf::describe(error);
    EXPECT_EQ(dump(*root), GetParam().tree);
}

// An unknown escape such as \q keeps its backslash. Brackets are passed over after a value or a
// block, but where a key is due, as in [x] 1, they are the key.
INSTANTIATE_TEST_SUITE_P(
    Texts, VdfReads,
    testing::Values(
        ReadCase{"as Steam writes it",
                 "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/u/Steam\"\n"
                 "\t\t\"apps\"\n\t\t{\n\t\t\t\"440\"\t\t\"123\"\n\t\t}\n\t}\n}\n",
                 "libraryfolders{0{path=/home/u/Steam apps{440=123}}}"},
        ReadCase{"escapes", R"("k" "a\"b\\c\nd\te\q")", "k=a\"b\\c\nd\te\\q"},
        ReadCase{"comments and CR LF", "// top\r\n\"a\" // after a key\r\n\"1\"\r\n// end", "a=1"},
        ReadCase{"unquoted words", "a { b c d{e f} }", "a{b=c d{e=f}}"},
        ReadCase{"a slash that starts no comment", "a b/c", "a=b/c"},
        ReadCase{"conditionals passed over", "a \"1\" [$WIN32]\nb [$X] { c 2 } [!$Y]",
                 "a=1 b{c=2}"},
        ReadCase{"a key that only looks like a conditional", "[x] 1", "[x]=1"},
        ReadCase{"byte-order mark", "\xEF\xBB\xBF\"a\" \"1\"", "a=1"},
        ReadCase{"empty text", "", ""},
        ReadCase{"empty block and texts", "a {} \"\" \"\"", "a{} ="},
        ReadCase{"a line break inside quotes", "\"a\" \"1\n2\"", "a=1\n2"}));

// Line and column count from 1; both are 0 when the whole text is refused for its size. A bare
// Code converts to a Message, so cases without arguments can give the code alone.
struct FaultCase {
    const char* what;
    std::string text;
    std::size_t line;
    std::size_t column;
    Message said;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.what;
}

class VdfFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(VdfFaults, SayWhereAndWhat) {
    const FaultCase& c = GetParam();
    // Small limits let short texts reach them. A new case for another fault must stay within 3
    // levels, 5 keys and 100 bytes, or it may meet a limit first.
    vdf::Limits limits;
    limits.max_depth = 3;
    limits.max_keys = 5;
    limits.max_size = 100;
    vdf::Error error;
    EXPECT_FALSE(vdf::parse(c.text, &error, limits));
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.column, c.column);
    EXPECT_EQ(error.what, c.said);
}

// Unclosed quotes and blocks are placed where they open, not at the end of the text. The fourth
// brace of a{b{c{d{ is at column 8 and passes a depth of 3; the sixth key, f, is at column 21 and
// passes 5 keys. In the accented case the brace is the fifth character but the sixth byte, and 5
// is expected.
INSTANTIATE_TEST_SUITE_P(
    Texts, VdfFaults,
    testing::Values(
        FaultCase{"quote never closed", "a {\n  b \"c", 2, 5, Code::VdfQuoteNeverClosed},
        FaultCase{"block never closed", "a\n{\nb c\n", 2, 1, Code::VdfBlockNeverClosed},
        FaultCase{"closing brace too many", "a b\n}", 2, 1, Code::VdfCloseWithoutOpen},
        FaultCase{"key without value", "a b c", 1, 5, Message(Code::VdfNoValue, {"c"})},
        FaultCase{"brace for a key", "{ a b }", 1, 1, Code::VdfOpenForKey},
        FaultCase{"brace for a value", "a { b }", 1, 7, Message(Code::VdfCloseForValue, {"b"})},
        FaultCase{"a long key is quoted cut", std::string(40, 'k'), 1, 1,
                  Message(Code::VdfNoValue, {std::string(31, 'k') + "\xE2\x80\xA6"})},
        FaultCase{"NUL byte", std::string("a \"x\0y\"", 7), 1, 5, Code::VdfNulByte},
        FaultCase{"columns in characters", "\"\xC3\xA9\" {", 1, 5, Code::VdfBlockNeverClosed},
        FaultCase{"too deep", "a{b{c{d{}}}}", 1, 8, Message(Code::VdfTooDeep, {3})},
        FaultCase{"too many keys", "a 1 b 2 c 3 d 4 e 5 f 6", 1, 21,
                  Message(Code::VdfTooManyKeys, {5})},
        FaultCase{"too large", std::string(101, ' '), 0, 0, Message(Code::VdfTooLarge, {100})}));

TEST(Vdf, DescribesTheFaultWithItsPlace) {
    vdf::Error error;
    ASSERT_FALSE(vdf::parse("a b\n}", &error));
    EXPECT_EQ(vdf::describe(error),
              Message(Code::TextAt, {2, 1, Message(Code::VdfCloseWithoutOpen)}));
}

TEST(Vdf, FindsKeysWhateverTheirCase) {
    const auto root = vdf::parse("LibraryFolders { Path x }");
    ASSERT_TRUE(root);
    const vdf::Node* folders = root->find("libraryfolders");
    ASSERT_TRUE(folders);
    ASSERT_TRUE(folders->find("PATH"));
    EXPECT_EQ(folders->find("PATH")->value, "x");
    // The whole key must match: "pat" is only the start of Path, so it finds nothing.
    EXPECT_FALSE(folders->find("pat"));
}

// Texts at the size cap built to be worst for a reader: each is read (or refused) in one pass.
TEST(Vdf, HostileTextsAtTheCapAreReadOrRefused) {
    const std::size_t cap = vdf::Limits{}.max_size;
    std::string keys;
    // Stopping at or below the cap keeps the size check from refusing the text first, so the key
    // limit is what is tested.
    while (keys.size() + 4 <= cap) {
        keys += "a b\n";
    }
    vdf::Error error;
    EXPECT_FALSE(vdf::parse(keys, &error));
    EXPECT_EQ(error.what, Message(Code::VdfTooManyKeys, {100000}));

    // The first brace already fails, as a key is due there, so the rest of the run is never
    // nested.
    EXPECT_FALSE(vdf::parse(std::string(cap / 2, '{'), &error));
    EXPECT_EQ(error.what, Message(Code::VdfOpenForKey));
    std::string deep;
    while (deep.size() + 2 <= cap) {
        deep += "a{";
    }
    EXPECT_FALSE(vdf::parse(deep, &error));
    // The default depth is 32, so the 33rd opening brace is refused.
    EXPECT_EQ(error.what, Message(Code::VdfTooDeep, {32}));

    // Three bytes before the run and one after make cap - 1 in all. Backslashes pair off, so the
    // closing quote is escaped only when cap - 5 is odd; a cap changed to an odd number would
    // break this case.
    const std::string escapes = "a \"" + std::string(cap - 5, '\\') + "\"";
    EXPECT_FALSE(vdf::parse(escapes, &error));  // the last \" escapes the closing quote
    EXPECT_EQ(error.what, Message(Code::VdfQuoteNeverClosed));

    std::string comments;
    while (comments.size() + 3 <= cap) {
        comments += "//\n";
    }
    // Comments hold no keys and open no blocks, so a text full of them passes every limit.
    EXPECT_TRUE(vdf::parse(comments));
}

}  // namespace

// The game's localisation files are UTF-16 with their byte-order mark, either way round: read as
// their UTF-8. Half a character at the end is no such text.
TEST(Vdf, UTF16TextIsReadAsItsUTF8) {
    // The length is given because the literal holds NUL bytes: a 2-byte mark and seven 2-byte
    // characters make 16.
    const std::string little("\xFF\xFE\"\0k\0\"\0 \0\"\0\xE4\0\"\0", 16);
    const std::string big("\xFE\xFF\0\"\0k\0\"\0 \0\"\0\xE4\0\"", 16);
    for (const std::string& text : {little, big}) {
        const auto root = vdf::parse(text);
        ASSERT_TRUE(root);
        const vdf::Node* k = root->find("k");
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->value, "\xC3\xA4");
    }
    vdf::Error error;
    // One more byte leaves 15 after the mark, which is no whole number of 2-byte units.
    EXPECT_FALSE(vdf::parse(little + "x", &error));
    EXPECT_EQ(error.what, Message(Code::VdfHalfUtf16));
}
