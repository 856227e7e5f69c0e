#include "platform/core/sort_order.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/core/datetime.h"
#include "platform/core/text.h"

namespace kob {
namespace {

int32_t SaturateToInt32(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(v);  // toward zero
}

// A cell as a number: leading blanks, an optional sign, digits with an
// optional fraction and exponent; anything else after it is ignored, no
// number at all is 0. Locale-free, whatever the process's locale says.
double CellNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const size_t start = (!text.empty() && text.front() == '-') ? 1 : 0;
    if (text.size() <= start ||
        !(std::isdigit(static_cast<unsigned char>(text[start])) || text[start] == '.')) {
        return 0;  // no number here (also keeps "inf" and "nan" out)
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the sign of the exponent tells which.
        const std::string_view number(text.data(), static_cast<size_t>(end - text.data()));
        const size_t e = number.find_first_of("eE");
        if (e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-') {
            return 0;
        }
        return start == 1 ? -std::numeric_limits<double>::max()
                          : std::numeric_limits<double>::max();
    }
    return ec == std::errc() ? value : 0;
}

// A list this long is sorted in parts side by side: millions of rows.
constexpr size_t kRowsForParts = 100000;

size_t PartsFor(size_t n) {
    if (n < kRowsForParts) {
        return 1;
    }
    return std::min<size_t>(4, std::max(std::thread::hardware_concurrency(), 1u));
}

// f(from, to) over 0..n-1 in parts, side by side; a part without a thread
// runs here.
template <typename F>
void InParts(size_t n, size_t parts, F&& f) {
    std::vector<std::thread> threads;
    for (size_t i = 1; i < parts; ++i) {
        try {
            threads.emplace_back([&f, i, n, parts] { f(n * i / parts, n * (i + 1) / parts); });
        } catch (const std::system_error&) {
            f(n * i / parts, n * (i + 1) / parts);
        }
    }
    f(0, n / parts);
    for (auto& t : threads) {
        t.join();
    }
}

// A key in an unsigned form that orders as the key does.
uint64_t Ordered(int32_t v) {
    return static_cast<uint32_t>(v) ^ 0x80000000u;
}
uint64_t Ordered(double d) {
    if (d == 0) {
        d = 0;  // -0 and +0 are one key
    }
    uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
}

// Buckets the first pass spreads the keys over, by their leading bits.
constexpr unsigned kBucketBits = 12;

// Row order by the rows' keys (row r's key is key_of_slot[slot_of_row[r]]),
// equal keys in row order either way. The rows are spread over buckets by
// their keys' leading bits, stably and side by side, and each bucket is then
// sorted on its own, in the cache: no comparison across the whole list, and
// no sorting at all where a bucket holds one key only.
std::vector<int> OrderByKeys(const std::vector<uint64_t>& key_of_slot,
                             const std::vector<uint32_t>& slot_of_row, int32_t direction) {
    struct Keyed {
        uint64_t key;
        uint32_t row;
    };
    const size_t n = slot_of_row.size();
    const size_t parts = PartsFor(n);
    std::vector<uint64_t> keys(n);
    std::vector<uint64_t> lows(parts, ~uint64_t{0});
    std::vector<uint64_t> highs(parts, 0);
    InParts(parts, parts, [&](size_t from, size_t to) {
        for (size_t p = from; p < to; ++p) {
            uint64_t low = ~uint64_t{0};
            uint64_t high = 0;
            for (size_t r = n * p / parts; r < n * (p + 1) / parts; ++r) {
                const uint64_t k = key_of_slot[slot_of_row[r]];
                keys[r] = direction == 1 ? k : ~k;
                low = std::min(low, keys[r]);
                high = std::max(high, keys[r]);
            }
            lows[p] = low;
            highs[p] = high;
        }
    });
    std::vector<int> order(n);
    if (n == 0) {
        return order;
    }
    const uint64_t low = *std::min_element(lows.begin(), lows.end());
    const uint64_t range = *std::max_element(highs.begin(), highs.end()) - low;
    const unsigned width = static_cast<unsigned>(std::bit_width(range));
    const unsigned shift = width > kBucketBits ? width - kBucketBits : 0;
    const size_t buckets = static_cast<size_t>(range >> shift) + 1;
    const auto bucket_of = [low, shift](uint64_t k) {
        return static_cast<size_t>((k - low) >> shift);
    };
    // Each part's count per bucket, then where each part's rows of a bucket go.
    std::vector<std::vector<size_t>> at(parts, std::vector<size_t>(buckets, 0));
    InParts(parts, parts, [&](size_t from, size_t to) {
        for (size_t p = from; p < to; ++p) {
            for (size_t r = n * p / parts; r < n * (p + 1) / parts; ++r) {
                ++at[p][bucket_of(keys[r])];
            }
        }
    });
    std::vector<size_t> bucket_start(buckets + 1);
    size_t next = 0;
    for (size_t b = 0; b < buckets; ++b) {
        bucket_start[b] = next;
        for (size_t p = 0; p < parts; ++p) {
            const size_t count = at[p][b];
            at[p][b] = next;
            next += count;
        }
    }
    bucket_start[buckets] = n;
    std::vector<Keyed> spread(n);
    InParts(parts, parts, [&](size_t from, size_t to) {
        for (size_t p = from; p < to; ++p) {
            std::vector<size_t>& to_of = at[p];
            for (size_t r = n * p / parts; r < n * (p + 1) / parts; ++r) {
                spread[to_of[bucket_of(keys[r])]++] = {keys[r], static_cast<uint32_t>(r)};
            }
        }
    });
    InParts(n, parts, [&](size_t from, size_t to) {
        // The buckets that start in from..to, sorted here unless one key each.
        size_t b = static_cast<size_t>(
            std::lower_bound(bucket_start.begin(), bucket_start.end() - 1, from) -
            bucket_start.begin());
        for (; shift != 0 && b < buckets && bucket_start[b] < to; ++b) {
            if (bucket_start[b + 1] - bucket_start[b] > 1) {
                std::sort(spread.begin() + static_cast<std::ptrdiff_t>(bucket_start[b]),
                          spread.begin() + static_cast<std::ptrdiff_t>(bucket_start[b + 1]),
                          [](const Keyed& x, const Keyed& y) {
                              return x.key < y.key || (x.key == y.key && x.row < y.row);
                          });
            }
        }
    });
    InParts(n, parts, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            order[i] = static_cast<int>(spread[i].row);
        }
    });
    return order;
}

// Text keys: each distinct text gets its collation key once, and every cell
// the rank of its text among them (equal collation, equal rank). The parts
// find their distinct texts side by side, then those of all parts are joined.
std::vector<uint64_t> TextRanks(const std::vector<std::string_view>& cells) {
    const size_t n = cells.size();
    const size_t parts = PartsFor(n);
    std::vector<std::vector<std::string_view>> texts_of_part(parts);
    std::vector<uint64_t> id_of_cell(n);
    InParts(parts, parts, [&](size_t from, size_t to) {
        for (size_t p = from; p < to; ++p) {
            std::unordered_map<std::string_view, uint32_t> id_of_text;
            std::vector<std::string_view>& texts = texts_of_part[p];
            for (size_t i = n * p / parts; i < n * (p + 1) / parts; ++i) {
                const auto [at, added] =
                    id_of_text.try_emplace(cells[i], static_cast<uint32_t>(texts.size()));
                if (added) {
                    texts.push_back(cells[i]);
                }
                id_of_cell[i] = at->second;
            }
        }
    });
    std::unordered_map<std::string_view, uint32_t> id_of_text;
    std::vector<std::string_view> texts;
    std::vector<std::vector<uint32_t>> id_in_all(parts);
    for (size_t p = 0; p < parts; ++p) {
        for (const std::string_view text : texts_of_part[p]) {
            const auto [at, added] =
                id_of_text.try_emplace(text, static_cast<uint32_t>(texts.size()));
            if (added) {
                texts.push_back(text);
            }
            id_in_all[p].push_back(at->second);
        }
    }
    std::vector<std::string> keys(texts.size());
    InParts(texts.size(), PartsFor(texts.size()), [&](size_t from, size_t to) {
        for (size_t t = from; t < to; ++t) {
            keys[t] = TextSortKey(texts[t]);
        }
    });
    std::vector<uint32_t> by_key(texts.size());
    std::iota(by_key.begin(), by_key.end(), 0u);
    std::sort(by_key.begin(), by_key.end(),
              [&keys](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    std::vector<uint64_t> rank(texts.size());
    for (size_t j = 1; j < by_key.size(); ++j) {
        rank[by_key[j]] = rank[by_key[j - 1]] + (keys[by_key[j]] == keys[by_key[j - 1]] ? 0 : 1);
    }
    InParts(parts, parts, [&](size_t from, size_t to) {
        for (size_t p = from; p < to; ++p) {
            for (size_t i = n * p / parts; i < n * (p + 1) / parts; ++i) {
                id_of_cell[i] = rank[id_in_all[p][id_of_cell[i]]];
            }
        }
    });
    return id_of_cell;
}

// Each stored cell's key, in unsigned form.
std::vector<uint64_t> KeysOf(const std::vector<std::string_view>& cells, int32_t kind) {
    if (kind == kSortText) {
        return TextRanks(cells);
    }
    std::vector<uint64_t> keys(cells.size());
    InParts(cells.size(), PartsFor(cells.size()), [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            keys[i] = kind == kSortDateTime ? Ordered(DateSortKey(ParseDateTimeText(cells[i])))
                                            : Ordered(NumberSortKey(cells[i]));
        }
    });
    return keys;
}

}  // namespace

void ForEachPart(size_t n, const std::function<void(size_t from, size_t to)>& f) {
    InParts(n, PartsFor(n), f);
}

int32_t NumberSortKey(std::string_view cell) {
    return SaturateToInt32(CellNumber(cell));
}

double DateSortKey(double d) {
    if (d < kMinOleDate) {
        d = kMinOleDate;
    } else if (d > kMaxOleDate) {
        d = kMaxOleDate;
    }
    if (d >= 0) {
        return d;
    }
    const double whole = std::trunc(d);
    return 2 * whole - d;
}

std::vector<int> SortedOrder(const std::vector<std::string_view>& cells, int32_t kind,
                             int32_t direction) {
    std::vector<uint32_t> slot_of_row(cells.size());
    std::iota(slot_of_row.begin(), slot_of_row.end(), 0u);
    return SortedOrder(cells, slot_of_row, kind, direction);
}

std::vector<int> SortedOrder(const std::vector<std::string_view>& stored,
                             const std::vector<uint32_t>& slot_of_row, int32_t kind,
                             int32_t direction) {
    if (kind != kSortText && kind != kSortDateTime && kind != kSortNumber) {
        std::vector<int> order(slot_of_row.size());  // every pair compares equal
        std::iota(order.begin(), order.end(), 0);
        return order;
    }
    if (slot_of_row.size() * 2 < stored.size()) {
        // A few rows of many cells: only theirs get keys.
        std::vector<std::string_view> cells(slot_of_row.size());
        for (size_t r = 0; r < cells.size(); ++r) {
            cells[r] = stored[slot_of_row[r]];
        }
        return SortedOrder(cells, kind, direction);
    }
    return OrderByKeys(KeysOf(stored, kind), slot_of_row, direction);
}

}  // namespace kob
