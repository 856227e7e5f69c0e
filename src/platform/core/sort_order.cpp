#include "platform/core/sort_order.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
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

// std::sort in parts side by side, then the parts merged. The keys hold the
// cell's index, so no two compare equal and the order is the one std::sort
// gives.
template <typename T, typename Less>
void SortInParts(std::vector<T>& v, Less less) {
    const size_t parts = PartsFor(v.size());
    if (parts <= 1) {
        std::sort(v.begin(), v.end(), less);
        return;
    }
    std::vector<size_t> bounds(parts + 1);
    for (size_t i = 0; i <= parts; ++i) {
        bounds[i] = v.size() * i / parts;
    }
    InParts(parts, parts, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            std::sort(v.begin() + static_cast<std::ptrdiff_t>(bounds[i]),
                      v.begin() + static_cast<std::ptrdiff_t>(bounds[i + 1]), less);
        }
    });
    // Pairs of sorted runs merged, side by side, until one run is left.
    std::vector<T> buffer(v.size());
    while (bounds.size() > 2) {
        std::vector<size_t> merged;
        const size_t pairs = (bounds.size() - 1) / 2;
        InParts(pairs, pairs, [&](size_t from, size_t to) {
            for (size_t p = from; p < to; ++p) {
                const auto at = [&](size_t i) {
                    return v.begin() + static_cast<std::ptrdiff_t>(i);
                };
                std::merge(at(bounds[2 * p]), at(bounds[2 * p + 1]), at(bounds[2 * p + 1]),
                           at(bounds[2 * p + 2]),
                           buffer.begin() + static_cast<std::ptrdiff_t>(bounds[2 * p]), less);
            }
        });
        for (size_t p = 0; p < pairs; ++p) {
            merged.push_back(bounds[2 * p]);
        }
        if ((bounds.size() - 1) % 2 == 1) {
            // An odd run left over: copied as it is.
            const size_t from = bounds[bounds.size() - 2];
            std::copy(v.begin() + static_cast<std::ptrdiff_t>(from), v.end(),
                      buffer.begin() + static_cast<std::ptrdiff_t>(from));
            merged.push_back(from);
        }
        merged.push_back(v.size());
        v.swap(buffer);
        bounds = std::move(merged);
    }
}

// Sorts the cells' indices by their keys; equal keys keep their order.
// Descending compares the keys the other way round.
template <typename Key>
std::vector<int> OrderByKeys(std::vector<std::pair<Key, int>> keyed, int32_t direction) {
    if (direction == 1) {
        SortInParts(keyed, std::less<>());
    } else {
        SortInParts(keyed, [](const auto& a, const auto& b) {
            return b.first < a.first || (!(a.first < b.first) && a.second < b.second);
        });
    }
    std::vector<int> order(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i) {
        order[i] = keyed[i].second;
    }
    return order;
}

// Text keys: each distinct text gets its collation key once, and every cell
// the rank of its text among them (equal collation, equal rank).
std::vector<std::pair<uint32_t, int>> TextRanks(const std::vector<std::string_view>& cells) {
    std::unordered_map<std::string_view, uint32_t> id_of_text;
    std::vector<std::string_view> texts;
    std::vector<uint32_t> id_of_cell(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const auto [at, added] =
            id_of_text.try_emplace(cells[i], static_cast<uint32_t>(texts.size()));
        if (added) {
            texts.push_back(cells[i]);
        }
        id_of_cell[i] = at->second;
    }
    std::vector<std::string> keys(texts.size());
    for (size_t t = 0; t < texts.size(); ++t) {
        keys[t] = TextSortKey(texts[t]);
    }
    std::vector<uint32_t> by_key(texts.size());
    std::iota(by_key.begin(), by_key.end(), 0u);
    std::sort(by_key.begin(), by_key.end(),
              [&keys](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    std::vector<uint32_t> rank(texts.size());
    for (size_t j = 1; j < by_key.size(); ++j) {
        rank[by_key[j]] = rank[by_key[j - 1]] + (keys[by_key[j]] == keys[by_key[j - 1]] ? 0 : 1);
    }
    std::vector<std::pair<uint32_t, int>> keyed(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        keyed[i] = {rank[id_of_cell[i]], static_cast<int>(i)};
    }
    return keyed;
}

}  // namespace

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
    switch (kind) {
        case kSortText:
            return OrderByKeys(TextRanks(cells), direction);
        case kSortDateTime: {
            std::vector<std::pair<double, int>> keyed(cells.size());
            InParts(cells.size(), PartsFor(cells.size()), [&](size_t from, size_t to) {
                for (size_t i = from; i < to; ++i) {
                    keyed[i] = {DateSortKey(ParseDateTimeText(cells[i])), static_cast<int>(i)};
                }
            });
            return OrderByKeys(std::move(keyed), direction);
        }
        case kSortNumber: {
            std::vector<std::pair<int32_t, int>> keyed(cells.size());
            InParts(cells.size(), PartsFor(cells.size()), [&](size_t from, size_t to) {
                for (size_t i = from; i < to; ++i) {
                    keyed[i] = {NumberSortKey(cells[i]), static_cast<int>(i)};
                }
            });
            return OrderByKeys(std::move(keyed), direction);
        }
        default: {
            std::vector<int> order(cells.size());  // every pair compares equal
            std::iota(order.begin(), order.end(), 0);
            return order;
        }
    }
}

}  // namespace kob
