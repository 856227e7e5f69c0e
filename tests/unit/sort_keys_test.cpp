// The column sort's key kinds. The program makes each cell's key once
// (SortedOrder); the reference below compares the keys at every step, as the
// list view of the original did, and both must give the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/sort_order.h"
#include "platform/core/text.h"

namespace kob {
namespace {

// ------------------------------------------------------------ reference

// The key a row sorts by: the cell itself for text and date-time, the cell
// read as a number and written back as decimal text for numbers.
std::string MakeSortKey(std::string_view cell, int32_t kind) {
    if (kind == kSortNumber) {
        return IntText(NumberSortKey(cell));
    }
    return std::string(cell);
}

// 1 when a is later than b, -1 when earlier, 0 when equal (OLE dates).
int32_t CompareDateTimes(double a, double b) {
    const double x = DateSortKey(a);
    const double y = DateSortKey(b);
    return x > y ? 1 : x < y ? -1 : 0;
}

// What a sort is by: the key kind and the direction (1 ascending).
struct SortBy {
    int32_t kind = 0;
    int32_t direction = 0;
};

// <0 puts first before second. The direction swaps the two keys: the only
// thing that makes a sort descending.
int32_t CompareSortKeys(const SortBy& by, const std::string& first, const std::string& second) {
    const std::string& x = by.direction == 1 ? first : second;
    const std::string& y = by.direction == 1 ? second : first;
    switch (by.kind) {
        case kSortText:
            return CompareTextAnsi(x, y);
        case kSortDateTime:
            return CompareDateTimes(ParseDateTimeText(x), ParseDateTimeText(y));
        case kSortNumber: {
            const int32_t a = ToInt32(x), b = ToInt32(y);
            return a > b ? 1 : a < b ? -1 : 0;
        }
        default:
            return 0;
    }
}

// ---------------------------------------------------------------- keys

TEST(SortKey, NumbersAreReadAsNumbersAndWrittenBack) {
    struct Case {
        const char* cell;
        const char* key;
    };
    const Case cases[] = {
        {"", "0"},
        {"20", "20"},
        {"-7", "-7"},
        {"12.7", "12"},
        {"-12.7", "-12"},
        {" 5", "5"},
        {"+5", "5"},
        {"1e3", "1000"},
        {"abc", "0"},
        {"3元", "3"},
        {".5", "0"},
        {"inf", "0"},
        {"99999999999", "2147483647"},
        {"-99999999999", "-2147483648"},
        {"1e400", "2147483647"},
        {"1e-400", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeSortKey(c.cell, kSortNumber), c.key) << c.cell;
    }
    EXPECT_EQ(MakeSortKey(" 12.7", kSortText), " 12.7");
    EXPECT_EQ(MakeSortKey("2024-01-02 09:00:00", kSortDateTime), "2024-01-02 09:00:00");
}

TEST(CompareDateTimes, ChronologicalOnBothSidesOfTheEpoch) {
    struct Case {
        double a, b;
        int32_t result;
    };
    const Case cases[] = {
        {45000.5, 45000.25, 1},
        {45000.25, 45000.5, -1},
        {45000.5, 45000.5, 0},
        {-1.25, -1.5, -1},           // 29 Dec 1899: 06:00 before 12:00
        {-1.25, -0.5, -1},           // the day before the epoch comes before the epoch's day
        {-0.5, 0.0, 1},              // -0.5 is 30 Dec 1899 12:00, after its midnight
        {-1000000.0, -657434.0, 0},  // both clamped to 1 January 100
        {3000000.0, 2958465.0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareDateTimes(c.a, c.b), c.result) << c.a << " " << c.b;
    }
}

}  // namespace
}  // namespace kob

namespace kob {
namespace {

// Cells of every sort kind with many ties, empty cells and texts that are no
// number or date.
std::vector<std::string> GeneratedCells(int32_t kind, int n) {
    const std::vector<std::string> texts = {
        "",    "王小明", "王小", "李", "张三", "zhang", "Zhang", "a",      "A",       "b",
        "100", "20",     "喆",   "曾", "单",   " ",     "x y",   "王小明", "[1]店长", "1个项目",
    };
    const std::vector<std::string> dates = {
        "",           "2024-03-05 09:00:00", "2024-03-05 10:00:00", "2024-03-04 23:59:59",
        "2024/3/5",   "2024-03-05",          "1899-12-29 06:00:00", "1899-12-29 18:00:00",
        "not a date", "2024-02-30 10:00:00", "0099-01-01",          "9999-12-31 23:59:59",
    };
    const std::vector<std::string> numbers = {
        "",    "0",  "-5", "20", "100", "12.7", "-12.7", "abc",         "3元",
        "1e3", " 7", "+7", "7",  ".5",  "inf",  "nan",   "99999999999", "-99999999999",
    };
    const auto& pool = kind == kSortText ? texts : kind == kSortDateTime ? dates : numbers;
    std::vector<std::string> cells;
    uint32_t seed = 20240305;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        cells.push_back(pool[(seed >> 8) % pool.size()]);
    }
    return cells;
}

// The order a sort gives when it compares the keys at every step.
std::vector<int> OrderComparedAtEveryStep(const std::vector<std::string>& cells, int32_t kind,
                                          int32_t direction) {
    std::vector<std::string> keys;
    for (const auto& cell : cells) {
        keys.push_back(MakeSortKey(cell, kind));
    }
    std::vector<int> order(cells.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return CompareSortKeys({kind, direction}, keys[static_cast<size_t>(a)],
                               keys[static_cast<size_t>(b)]) < 0;
    });
    return order;
}

// SortedOrder over n generated cells of every key kind, both directions,
// against the order of a sort that compares the keys at every step.
void ExpectSortedAsComparedAtEveryStep(int n) {
    for (int32_t kind : {kSortText, kSortDateTime, kSortNumber}) {
        const std::vector<std::string> cells = GeneratedCells(kind, n);
        const std::vector<std::string_view> views(cells.begin(), cells.end());
        for (int32_t direction : {1, 0}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " direction " << direction);
            EXPECT_EQ(SortedOrder(views, kind, direction),
                      OrderComparedAtEveryStep(cells, kind, direction));
        }
    }
}

TEST(SortedOrder, KeysMadeOnceSortAsComparingAtEveryStep) {
    ExpectSortedAsComparedAtEveryStep(3000);
}

// ------------------------------------------------------------- ties

// A key kind's cells in groups, the groups in ascending order: the cells of
// one group tie, though their texts may differ.
struct TieCase {
    const char* name;
    int32_t kind;
    std::vector<std::vector<std::string>> groups;
};

// Either way the groups come in order and each group's cells keep the order
// they had: a descending sort is not an ascending one turned round. More
// cells than a library sort keeps in order by chance.
TEST(SortedOrder, EqualKeysKeepTheirOrderInBothDirections) {
    const TieCase cases[] = {
        {"text",
         kSortText,
         {{""},
          {"100"},
          {"20"},
          {"a"},
          {"A"},
          {"b"},
          {"\xC3\xA9", "e\xCC\x81"},  // é precomposed and e with a combining accent
          {"李"},
          {"王"},
          {"张"}}},
        {"date-time",
         kSortDateTime,
         {{"1899-12-29 06:00:00"},
          {"1899-12-29 18:00:00"},
          {"", "not a date", "1899-12-30", "1899-12-30 00:00:00"},
          {"2024-03-04 23:59:59"},
          {"2024-03-05", "2024/03/05", "2024-03-05 00:00"},
          {"2024-03-05 09:00:00", "2024/03/05 09:00"},
          {"2024-03-05 10:00:00"},
          {"9999-12-31 23:59:59"}}},
        {"number",
         kSortNumber,
         {{"-99999999999", "-2147483648", "-1e400"},
          {"-12.7", "-12"},
          {"-5"},
          {"", "0", "abc", ".5", "-0.9"},
          {"7", " 7", "+7", "7.9", "7元"},
          {"20", "2e1"},
          {"100", "1e2", "100.5"},
          {"2147483647", "99999999999", "1e400"}}},
    };
    for (const TieCase& c : cases) {
        std::vector<std::string> texts;
        std::vector<size_t> group_of_text;
        for (size_t g = 0; g < c.groups.size(); ++g) {
            for (const std::string& text : c.groups[g]) {
                texts.push_back(text);
                group_of_text.push_back(g);
            }
        }
        // The texts many times over, in a scrambled order.
        std::vector<std::string> cells;
        std::vector<size_t> group_of_cell;
        uint32_t seed = 7919;
        for (int i = 0; i < 120; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const size_t t = (seed >> 8) % texts.size();
            cells.push_back(texts[t]);
            group_of_cell.push_back(group_of_text[t]);
        }
        const std::vector<std::string_view> views(cells.begin(), cells.end());
        // Each cell with its row, so that a failure shows which rows moved.
        const auto shown = [&cells](const std::vector<int>& order) {
            std::vector<std::string> out;
            for (int i : order) {
                out.push_back(cells[static_cast<size_t>(i)] + "@" + std::to_string(i));
            }
            return out;
        };
        for (int32_t direction : {1, 0}) {
            std::vector<int> expected;
            for (size_t k = 0; k < c.groups.size(); ++k) {
                const size_t g = direction == 1 ? k : c.groups.size() - 1 - k;
                for (size_t i = 0; i < cells.size(); ++i) {
                    if (group_of_cell[i] == g) {
                        expected.push_back(static_cast<int>(i));
                    }
                }
            }
            EXPECT_EQ(shown(SortedOrder(views, c.kind, direction)), shown(expected))
                << c.name << (direction == 1 ? " ascending" : " descending");
        }
    }
}

// A list long enough to be sorted in parts side by side sorts the same.
TEST(SortedOrder, ALongListSortedInPartsSortsTheSame) {
    ExpectSortedAsComparedAtEveryStep(130001);
}

// Cells of many distinct keys, each a few times: keys spread wide, with ties.
std::vector<std::string> ManyDistinctCells(int32_t kind, int n) {
    std::vector<std::string> cells;
    uint32_t seed = 19991231;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t v = (seed >> 8) % 40000;
        char text[32];
        if (kind == kSortDateTime) {
            std::snprintf(text, sizeof text, "20%02u-%02u-%02u %02u:%02u:%02u", 20 + v % 5,
                          1 + v / 7 % 12, 1 + v / 3 % 28, v % 24, v / 11 % 60, v % 60);
        } else if (kind == kSortNumber) {
            std::snprintf(text, sizeof text, "%d.%u", static_cast<int>(v) - 20000, v % 10);
        } else {
            std::snprintf(text, sizeof text, "%s%u", v % 2 == 0 ? "王" : "w", v * 7919 % 40000);
        }
        cells.emplace_back(text);
    }
    return cells;
}

// Rows whose cells are stored in another order (as after another column's
// sort) sort as the same cells given in row order; with all the cells' rows
// and with a few of them.
TEST(SortedOrder, CellsStoredInAnotherOrderSortTheSame) {
    for (int32_t kind : {kSortText, kSortDateTime, kSortNumber}) {
        const std::vector<std::string> stored = ManyDistinctCells(kind, 130001);
        const std::vector<std::string_view> views(stored.begin(), stored.end());
        std::vector<uint32_t> slots(stored.size());
        uint32_t seed = 7;
        for (uint32_t i = 0; i < slots.size(); ++i) {
            slots[i] = i;
        }
        for (size_t i = slots.size() - 1; i > 0; --i) {
            seed = seed * 1664525u + 1013904223u;
            std::swap(slots[i], slots[(seed >> 4) % (i + 1)]);
        }
        for (const size_t rows : {slots.size(), slots.size() / 3}) {
            const std::vector<uint32_t> slot_of_row(slots.begin(),
                                                    slots.begin() + static_cast<long>(rows));
            std::vector<std::string> in_row_order;
            for (const uint32_t slot : slot_of_row) {
                in_row_order.push_back(stored[slot]);
            }
            for (int32_t direction : {1, 0}) {
                SCOPED_TRACE(testing::Message()
                             << "kind " << kind << " rows " << rows << " direction " << direction);
                EXPECT_EQ(SortedOrder(views, slot_of_row, kind, direction),
                          OrderComparedAtEveryStep(in_row_order, kind, direction));
            }
        }
    }
}

}  // namespace
}  // namespace kob
