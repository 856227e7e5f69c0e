/*
 * Unit tests for the text helpers in platform/core/text.h: clamping integer readers, saturating
 * 64-bit arithmetic, a strict whole-number check, UTF-8/GBK conversion both ways, SQL text
 * escaping, ordering by CompareTextAnsi and TextSortKey, and the delimiter and replace helpers.
 * Most tests run a table of inputs through one function and print the failing input. One test
 * checks AppendGbkAsUtf8 against glibc iconv for every lead byte 0x81–0xFE and every trail byte,
 * so it relies on an iconv that accepts the name "GBK". The tests share no state and may run in
 * any order.
 */
#include "platform/core/text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>
#include <vector>

namespace kob {
namespace {

// One input text and the value ToInt32 must read from it.
struct IntCase {
    const char* text;
    int32_t expected;
};

// The rule the table shows: skip leading spaces and tabs, take one optional sign, read digits up
// to the first non-digit, give 0 when no digit comes, and clamp to the int32 limits. For example
// "12abc" stops at 'a' giving 12, "3.75" stops at '.' giving 3, and "2147483648" is held at
// 2147483647.
TEST(ToInt32, FollowsTheOneRule) {
    const IntCase cases[] = {
        {"", 0},
        {"0", 0},
        {"123", 123},
        {"007", 7},
        {"  42", 42},
        {"\t-15", -15},
        {"+8", 8},
        {"-", 0},
        {"abc", 0},
        {"12abc", 12},
        {"3.75", 3},
        {"1 2", 1},
        {"元5", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"99999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", -2147483647 - 1},
        {"-99999999999999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        // The text is quoted so that an empty or space-led input stays visible in the failure
        // message.
        EXPECT_EQ(ToInt32(c.text), c.expected) << '"' << c.text << '"';
    }
}

// Sums and balances: the same rule, held at the 64-bit limits instead.
TEST(ToInt64, FollowsTheSameRuleWithWiderLimits) {
    struct Case {
        const char* text;
        int64_t expected;
    };
    const Case cases[] = {
        {"", 0},
        {"  -15x", -15},
        {"+8", 8},
        {"3.75", 3},
        {"abc", 0},
        {"2147483648", 2147483648LL},
        {"2235490210", 2235490210LL},
        {"-3000000000", -3000000000LL},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", INT64_MAX},
        {"99999999999999999999999", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"-9223372036854775809", INT64_MIN},
        {"-99999999999999999999999", INT64_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToInt64(c.text), c.expected) << '"' << c.text << '"';
    }
    // Within 32 bits both read the same.
    for (const char* text : {"0", "-7", "2147483647", "-2147483648", " 12abc"}) {
        // ToInt32's result widens to int64_t for the comparison, so both readers must agree
        // exactly inside the 32-bit range.
        EXPECT_EQ(ToInt64(text), ToInt32(text)) << text;
    }
}

// Each row gives a, b and the expected a+b and a−b, held at the int64 limits instead of wrapping.
// For {0, INT64_MIN} the true difference is INT64_MAX+1, so the result stays at INT64_MAX.
TEST(SaturatingArithmetic, HoldsAtThe64BitLimits) {
    struct Case {
        int64_t a;
        int64_t b;
        int64_t sum;
        int64_t difference;
    };
    const Case cases[] = {
        {3000000000, -7, 2999999993, 3000000007},  {INT64_MAX, 1, INT64_MAX, INT64_MAX - 1},
        {INT64_MAX, -1, INT64_MAX - 1, INT64_MAX}, {INT64_MIN, -1, INT64_MIN, INT64_MIN + 1},
        {INT64_MIN, 1, INT64_MIN + 1, INT64_MIN},  {0, INT64_MIN, INT64_MIN, INT64_MAX},
        {-1, INT64_MIN, INT64_MIN, INT64_MAX},     {INT64_MAX, INT64_MAX, INT64_MAX, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(SaturatingSubtract(c.a, c.b), c.difference) << c.a << " - " << c.b;
    }
}

// Stricter than ToInt32: no '+', no spaces on either side, nothing after the digits, and the value
// must fit int32. Leading zeros are accepted ("0012"), full-width digits are not.
TEST(IsWholeNumber, AcceptsOnlyBareIntegersThatFit) {
    for (const char* yes : {"0", "17", "-3", "2147483647", "-2147483648", "0012"}) {
        EXPECT_TRUE(IsWholeNumber(yes)) << yes;
    }
    for (const char* no : {"", "-", "+5", " 5", "5 ", "1e3", "1.0", "2147483648", "-2147483649",
                           "5 OR 1=1", "１２"}) {
        EXPECT_FALSE(IsWholeNumber(no)) << no;
    }
}

TEST(GbkConversion, RoundTripsChineseText) {
    const std::string text = "张三丰 足疗88元 嘰";
    const auto gbk = Utf8ToGbk(text);
    ASSERT_TRUE(gbk.has_value());
    EXPECT_EQ(*gbk,
              "\xD5\xC5\xC8\xFD\xB7\xE1 \xD7\xE3\xC1\xC6"
              "88\xD4\xAA \x87\x5C");
    // The round trip must give back the exact UTF-8 bytes, so conversion must be lossless for
    // every character in the text.
    EXPECT_EQ(GbkToUtf8(*gbk), text);
}

TEST(GbkConversion, EuroSignIsTheCodePageByte) {
    // GBK as code page 936 has the euro sign at 0x80.
    EXPECT_EQ(Utf8ToGbk("€"), std::optional<std::string>("\x80"));
    EXPECT_EQ(GbkToUtf8("\x80"), "€");
}

TEST(GbkConversion, FailsForCharactersGbkCannotHold) {
    // Utf8ToGbk returns nullopt instead of a partial string when any character, or a cut UTF-8
    // sequence, cannot be converted.
    EXPECT_FALSE(Utf8ToGbk("会员😀").has_value());
    EXPECT_FALSE(Utf8ToGbk("\xF0\x9F").has_value());  // broken UTF-8
    EXPECT_FALSE(Utf8ToGbk("한국어").has_value());
}

// GbkHolds judges one code point. It answers false for the euro sign even though Utf8ToGbk
// converts it, and false for a lone surrogate, U+FFFD and the top code point.
TEST(GbkHolds, OnlyWhatAGbkColumnStoresAsSent) {
    const std::vector<std::pair<char32_t, bool>> cases = {
        {U'a', true},   {U'\n', true},   {U'张', true},   {U'嘰', true},
        {U'乗', true},  {U'·', true},    {U'€', false},   {U'😀', false},
        {U'한', false}, {0xD800, false}, {0xFFFD, false}, {0x10FFFF, false},
    };
    for (const auto& [c, held] : cases) {
        EXPECT_EQ(GbkHolds(c), held) << "U+" << std::hex << static_cast<uint32_t>(c);
    }
}

// GBK-to-UTF-8 never fails: each invalid byte, or a lead byte with nothing after it, becomes the
// replacement character's UTF-8 bytes and conversion carries on.
TEST(GbkConversion, BrokenGbkBecomesReplacementCharacters) {
    EXPECT_EQ(GbkToUtf8("a\xFF"
                        "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(GbkToUtf8("\xD5\xC5\xD5"), "张\xEF\xBF\xBD");  // cut after a lead byte
    EXPECT_EQ(GbkToUtf8(""), "");
}

// glibc's own answer for one byte sequence: the UTF-8 text, or nullopt when
// it does not convert whole.
std::optional<std::string> IconvGbk(std::string_view gbk) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    // Three output bytes per input byte covers the widest result, a two-byte GBK character
    // becoming three UTF-8 bytes; the extra four are slack.
    std::string out(gbk.size() * 3 + 4, '\0');
    // iconv takes the input as char** by its POSIX signature, so the const must be cast away.
    char* in = const_cast<char*>(gbk.data());
    size_t in_left = gbk.size();
    char* o = out.data();
    size_t o_left = out.size();
    const size_t r = iconv(cd, &in, &in_left, &o, &o_left);
    iconv_close(cd);
    // iconv returns (size_t)-1 on an invalid or incomplete sequence; leftover input also counts as
    // no whole conversion, and the caller then expects a replacement character.
    if (r == static_cast<size_t>(-1) || in_left != 0) {
        return std::nullopt;
    }
    // o_left is the unused tail of the buffer, trimmed so only written bytes remain.
    out.resize(out.size() - o_left);
    return out;
}

TEST(GbkConversion, EveryTwoByteCharacterConvertsAsIconvDoes) {
    int converted = 0;
    // 126 lead bytes times 256 trail bytes make 32256 pairs, each checked against iconv.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x00; trail <= 0xFF; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const std::string_view gbk(pair, 2);
            const auto expected = IconvGbk(gbk);
            // Starting with existing text checks that AppendGbkAsUtf8 appends and never
            // overwrites.
            std::string out = "前";
            AppendGbkAsUtf8(out, gbk);
            if (expected) {
                ++converted;
                ASSERT_EQ(out, "前" + *expected) << std::hex << lead << " " << trail;
            } else {
                // For a pair iconv rejects, only a replacement character somewhere is required;
                // how the rest of the pair is read is left open.
                ASSERT_NE(out.find("\xEF\xBF\xBD"), std::string::npos)
                    << std::hex << lead << " " << trail;
            }
        }
    }
    // The lower bound stops the test passing when iconv converts almost nothing.
    EXPECT_GT(converted, 21000);  // GBK holds 21886 two-byte characters
}

TEST(GbkConversion, AppendingKeepsWhatIsThereAndMixesAllKinds) {
    struct Case {
        std::string gbk;
        std::string utf8;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"2024-05-01 10:00:00", "2024-05-01 10:00:00"},
        {"\xD5\xC5\xC8\xFD", "张三"},
        {"[7]\xC0\xCF\xB0\xE5", "[7]老板"},
        {"\x80"
         "5",
         "€5"},
        {"\xD5\xC5\xFF\xC8\xFD", "张\xEF\xBF\xBD三"},
        {"a\x81", "a\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        std::string out = "已有";
        AppendGbkAsUtf8(out, c.gbk);
        EXPECT_EQ(out, "已有" + c.utf8) << c.utf8;
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
    }
}

// Quote, backslash, double quote, NUL, newline, carriage return and 0x1A each become a backslash
// sequence.
TEST(EscapeSqlText, EscapesWhatEndsOrBreaksAQuotedValue) {
    EXPECT_EQ(EscapeSqlText("it's"), "it\\'s");
    EXPECT_EQ(EscapeSqlText("a\\b"), "a\\\\b");
    EXPECT_EQ(EscapeSqlText("\"q\""), "\\\"q\\\"");
    // The length is given because the embedded NUL would otherwise end the C string.
    EXPECT_EQ(EscapeSqlText(std::string("x\0y\n\r\x1a", 6)), "x\\0y\\n\\r\\Z");
    EXPECT_EQ(EscapeSqlText("嘰乗"), "嘰乗");  // no 0x5C inside UTF-8 characters
}

TEST(CompareTextAnsi, OrdersLikeAChineseSystem) {
    // Each text sorts before the next: punctuation, digits, Latin with lower
    // case first, then Han characters by pinyin.
    const std::vector<std::string> ordered = {"",   "-",  "1",  "2",    "a",    "A",
                                              "aB", "Ab", "b",  "B",    "z",    "阿",
                                              "李", "王", "张", "张三", "张四", "赵"};
    // Each adjacent pair is checked both ways, and TextSortKey must order its keys as
    // CompareTextAnsi orders the texts.
    for (size_t i = 0; i + 1 < ordered.size(); ++i) {
        EXPECT_LT(CompareTextAnsi(ordered[i], ordered[i + 1]), 0)
            << ordered[i] << " < " << ordered[i + 1];
        EXPECT_GT(CompareTextAnsi(ordered[i + 1], ordered[i]), 0)
            << ordered[i + 1] << " > " << ordered[i];
        EXPECT_LT(TextSortKey(ordered[i]), TextSortKey(ordered[i + 1]))
            << "sort keys of " << ordered[i] << " and " << ordered[i + 1];
    }
    EXPECT_EQ(CompareTextAnsi("王五", "王五"), 0);
    EXPECT_EQ(TextSortKey("王五"), TextSortKey("王五"));
    EXPECT_NE(CompareTextAnsi("abc", "ABC"), 0);  // case counts
}

// The cases show the rule: find the left delimiter from the start position, then the right one
// after it, and return what lies between, or empty. Start is 1-based and 0 means from the
// beginning: with start 4 on "A[x]B[68]" the search begins at the first ']', so the first '['
// found is the one before 68. The "#引号" delimiter matches a double quote in the text.
TEST(ExtractTextBetweenTest, Cases) {
    struct Case {
        const char* text;
        const char* left;
        const char* right;
        int start;
        bool ignore_case;
        const char* want;
    };
    const Case cases[] = {
        {"A[68]", "[", "]", 0, false, "68"},
        {"A68", "[", "]", 0, false, ""},         // no left delimiter
        {"A[68", "[", "]", 0, false, ""},        // no right one after it
        {"A]x[68", "[", "]", 0, false, ""},      // the right one only before it
        {"A[]", "[", "]", 0, false, ""},         // nothing between
        {"足疗[88]", "[", "]", 0, false, "88"},  // bytes of a GBK text
        {"x\"in\"out\"", "#引号", "#引号", 0, false, "in"},
        {"A[x]B[68]", "[", "]", 0, false, "x"},   // the first "[" of the text
        {"A[x]B[68]", "[", "]", 4, false, "68"},  // 1-based start position
        {"A[x]B[68]", "[", "]", 1, false, "x"},
        {"A[x]B[68]", "[", "]", 99, false, ""},
        {"keyVALUEend", "KEY", "END", 0, false, ""},
        {"keyVALUEend", "KEY", "END", 0, true, "VALUE"},
        {"名称<金额>", "<", ">", 0, false, "金额"},
        // 乗 is GBK 81 5C: its second byte is no match for a backslash.
        {"乗\\x\\", "\\", "\\", 0, false, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.left + " " + c.right);
        EXPECT_EQ(ExtractTextBetween(c.text, c.left, c.right, c.start, c.ignore_case), c.want);
    }
}

// Every occurrence is replaced from left to right, and the search resumes after the inserted text;
// an empty pattern leaves the text unchanged.
TEST(ReplaceAllTest, Cases) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* want;
    };
    const Case cases[] = {
        {"足疗[88]\r\n修脚[30]", "[88]", "", "足疗\r\n修脚[30]"},
        {"a-a-a", "a", "b", "b-b-b"},
        {"aa", "a", "aa", "aaaa"},  // what it puts in is not searched again
        {"abc", "", "x", "abc"},    // nothing to look for
        {"abc", "d", "x", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.from + " " + c.to);
        EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.want);
    }
}

}  // namespace
}  // namespace kob
