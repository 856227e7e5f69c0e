/*
 * Turns text into pinyin initials and builds a member search on them. ICU transliterates each
 * non-ASCII code point once behind a lock, and the result is cached; a name's first character may
 * also have surname initials from kSurnames. MemberSearchKey holds a name's initials, extra first
 * initials and folded name. MemberSearchQuery trims and folds the typed text and picks a phone,
 * initials or name search. MemberSearchIndex packs every row's phone, initials and name into three
 * zero-separated buffers searched as a whole. Rows whose text holds a 0 byte, or that were
 * overwritten, sit in changed_ and are checked one by one. Large lists are split across up to four
 * threads.
 */
#include "platform/core/pinyin.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace kob {
namespace {

// Surnames whose surname reading differs from the reading ICU gives for the
// character in ordinary text. Both initials, so either way of typing finds them.
struct SurnameReading {
    char32_t character;
    std::string_view initials;
};
// Looked up by a linear scan in SurnameInitials, only for a name's first code point.
constexpr SurnameReading kSurnames[] = {
    {U'曾', "cz"}, {U'单', "ds"}, {U'單', "ds"}, {U'乐', "ly"}, {U'樂', "ly"}, {U'解', "jx"},
    {U'仇', "cq"}, {U'区', "oq"}, {U'區', "oq"}, {U'查', "cz"}, {U'翟', "dz"}, {U'覃', "qt"},
    {U'种', "cz"}, {U'種', "cz"}, {U'折', "sz"}, {U'召', "sz"}, {U'秘', "bm"}, {U'繁', "fp"},
    {U'句', "gj"}, {U'长', "cz"}, {U'長', "cz"}, {U'重', "cz"}, {U'尉', "wy"}, {U'隗', "kw"},
    {U'宿', "sx"}, {U'适', "ks"}, {U'番', "fp"}, {U'祭', "jz"}, {U'谌', "cs"}, {U'佴', "en"},
};

// Digits, punctuation and everything not a Latin letter give kNoInitial; upper case folds to
// lower.
char AsciiInitial(char32_t c) {
    if (c >= U'a' && c <= U'z') {
        return static_cast<char>(c);
    }
    if (c >= U'A' && c <= U'Z') {
        return static_cast<char>(c - U'A' + U'a');
    }
    return kNoInitial;
}

// ICU's transliterator is not safe for concurrent use; one instance behind
// the cache's lock.
class InitialCache {
  public:
    char Get(char32_t c) {
        std::lock_guard lock(mutex_);
        return GetLocked(c);
    }
    // The lock is taken once for the whole text rather than once per code point.
    void AppendInitials(const icu::UnicodeString& text, std::string& out) {
        std::lock_guard lock(mutex_);
        for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
            out.push_back(GetLocked(static_cast<char32_t>(text.char32At(i))));
        }
    }

  private:
    // ASCII never reaches the map or ICU. Any other code point is transliterated once; the answer,
    // kNoInitial included, is cached.
    char GetLocked(char32_t c) {
        if (c < 0x80) {
            return AsciiInitial(c);
        }
        auto it = cache_.find(c);
        if (it != cache_.end()) {
            return it->second;
        }
        char initial = Transliterate(c);
        cache_.emplace(c, initial);
        return initial;
    }

    char Transliterate(char32_t c) {
        // Creation is tried only once: after a failure translit_ stays empty, and every non-ASCII
        // code point then gives kNoInitial.
        if (!tried_) {
            tried_ = true;
            UErrorCode status = U_ZERO_ERROR;
            translit_.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII",
                                                                UTRANS_FORWARD, status));
            if (U_FAILURE(status)) {
                translit_.reset();
            }
        }
        if (!translit_) {
            return kNoInitial;
        }
        icu::UnicodeString s(static_cast<UChar32>(c));
        translit_->transliterate(s);
        // Leading spaces in the output are skipped. The first letter gives the initial, and any
        // other first character ends the search with kNoInitial.
        for (int32_t i = 0; i < s.length(); ++i) {
            char initial = AsciiInitial(s.charAt(i));
            if (initial != kNoInitial) {
                return initial;
            }
            if (s.charAt(i) != u' ') {
                break;
            }
        }
        return kNoInitial;
    }

    std::mutex mutex_;
    std::unordered_map<char32_t, char> cache_;
    std::unique_ptr<icu::Transliterator> translit_;
    bool tried_ = false;
};

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Folded(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), FoldAscii);
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Four bytes are enough for one UTF-8 sequence, so the rest of the name is not converted. Empty
// input gives 0.
char32_t FirstCodePoint(std::string_view utf8) {
    const auto text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(std::min<size_t>(utf8.size(), 4))));
    return text.isEmpty() ? 0 : static_cast<char32_t>(text.char32At(0));
}

InitialCache& Cache() {
    // A function-local static is built on first use, and that first use is thread-safe.
    static InitialCache cache;
    return cache;
}

}  // namespace

char PinyinInitial(char32_t c) {
    return Cache().Get(c);
}

std::string_view SurnameInitials(char32_t c) {
    for (const auto& s : kSurnames) {
        if (s.character == c) {
            return s.initials;
        }
    }
    return {};
}

std::string PinyinInitials(std::string_view utf8) {
    std::string out;
    // Each byte gives at most one initial, since a code point takes at least one byte.
    out.reserve(utf8.size());
    bool ascii = true;
    for (char ch : utf8) {
        if (static_cast<unsigned char>(ch) >= 0x80) {
            ascii = false;
            break;
        }
    }
    // ASCII-only text maps byte by byte and never takes the cache's lock.
    if (ascii) {
        for (char ch : utf8) {
            out.push_back(AsciiInitial(static_cast<unsigned char>(ch)));
        }
        return out;
    }
    const auto text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    // One character per code point, so a two-character name gives two initials.
    Cache().AppendInitials(text, out);
    return out;
}

MemberSearchKey MakeMemberSearchKey(std::string_view name) {
    MemberSearchKey key;
    key.initials = PinyinInitials(name);
    // Surname initials are added only for a name that starts with a non-ASCII byte. A letter equal
    // to the ordinary first initial is left out: with initials "xbc" and surname initials "xz",
    // first_extra is "z".
    if (!name.empty() && static_cast<unsigned char>(name.front()) >= 0x80) {
        for (char c : SurnameInitials(FirstCodePoint(name))) {
            if (key.initials.empty() || c != key.initials.front()) {
                key.first_extra.push_back(c);
            }
        }
    }
    key.folded_name = Folded(name);
    return key;
}

MemberSearchQuery::MemberSearchQuery(std::string_view text) {
    // Spaces, tabs, CR and LF are trimmed at both ends, then ASCII is folded. " 138 " is a Phone
    // query "138", "ZS" an Initials query "zs", and "zs1" a Name query.
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    text_ = Folded(text);
    if (text_.empty()) {
        kind_ = Kind::Empty;
    } else if (std::all_of(text_.begin(), text_.end(),
                           [](char c) { return c >= '0' && c <= '9'; })) {
        kind_ = Kind::Phone;
    } else if (std::all_of(text_.begin(), text_.end(),
                           [](char c) { return c >= 'a' && c <= 'z'; })) {
        kind_ = Kind::Initials;
    } else {
        kind_ = Kind::Name;
    }
}

bool MemberSearchQuery::Matches(const MemberSearchKey& key, std::string_view phone) const {
    switch (kind_) {
        case Kind::Empty:
            return false;
        case Kind::Phone:
            // Phone and Name queries match anywhere in their text.
            return phone.find(text_) != std::string_view::npos;
        case Kind::Initials: {
            const std::string& s = key.initials;
            if (s.find(text_) != std::string::npos) {
                return true;
            }
            // The first character read as a surname.
            return !key.first_extra.empty() && s.size() >= text_.size() &&
                   key.first_extra.find(text_.front()) != std::string::npos &&
                   s.compare(1, text_.size() - 1, text_, 1) == 0;
        }
        case Kind::Name:
            return key.folded_name.find(text_) != std::string::npos;
    }
    return false;
}

}  // namespace kob

namespace kob {

namespace {

bool HasZero(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

// Appends to out the rows from..to-1 whose text in texts contains needle
// (without a 0 byte): one search through the buffer, not one per row.
template <typename TextsT>
void FindInRows(const TextsT& texts, std::string_view needle, size_t from, size_t to,
                std::vector<int>& out) {
    // The haystack ends at row to's end, so a hit past the range is never found. Every text ends
    // in a 0 byte and the needle has none, so no hit spans two rows.
    const std::string_view hay(texts.bytes.data(), texts.start[to]);
    size_t pos = texts.start[from];
    size_t row = from;
    while (pos < hay.size()) {
        size_t hit = std::string_view::npos;
        if (needle.size() == 1) {
            // One character, the first keystroke: memchr alone.
            const void* at = std::memchr(hay.data() + pos, needle.front(), hay.size() - pos);
            if (at != nullptr) {
                hit = static_cast<size_t>(static_cast<const char*>(at) - hay.data());
            }
        } else {
            hit = hay.find(needle, pos);
        }
        if (hit == std::string_view::npos) {
            break;
        }
        // The row of the hit: usually the next one or close to it.
        int steps = 0;
        // Up to 8 rows are walked one at a time, then a binary search finds the last start not
        // above the hit. With start {0,4,9,15} and a hit at 10, the row is 2.
        while (texts.start[row + 1] <= hit && steps < 8) {
            ++row;
            ++steps;
        }
        if (texts.start[row + 1] <= hit) {
            row = static_cast<size_t>(
                      std::upper_bound(texts.start.begin() + static_cast<std::ptrdiff_t>(row + 1),
                                       texts.start.begin() + static_cast<std::ptrdiff_t>(to + 1),
                                       static_cast<uint32_t>(hit)) -
                      texts.start.begin()) -
                  1;
        }
        out.push_back(static_cast<int>(row));
        // The search resumes at the next row's start, so each row is reported once, in ascending
        // order.
        pos = texts.start[row + 1];
        ++row;
    }
}

// The sorted union of two ascending lists without repeats.
void UniteInto(std::vector<int>& into, const std::vector<int>& more) {
    if (more.empty()) {
        return;
    }
    std::vector<int> both;
    both.reserve(into.size() + more.size());
    // Both lists are ascending without repeats, so a row found by two routes appears once.
    std::set_union(into.begin(), into.end(), more.begin(), more.end(), std::back_inserter(both));
    into = std::move(both);
}

}  // namespace

void MemberSearchIndex::Texts::Add(std::string_view text) {
    // start always holds one more entry than there are rows: start[r] and start[r + 1] bound row
    // r, its terminator included.
    if (start.empty()) {
        start.push_back(0);
    }
    bytes.append(text);
    bytes.push_back('\0');
    start.push_back(static_cast<uint32_t>(bytes.size()));
}

void MemberSearchIndex::Texts::Blank(size_t row) {
    // Zero bytes never match a needle without 0 bytes, so a blanked row falls out of the buffer
    // search while the row offsets stay put.
    std::fill(bytes.begin() + start[row], bytes.begin() + start[row + 1], '\0');
}

void MemberSearchIndex::Clear() {
    *this = MemberSearchIndex();
}

void MemberSearchIndex::Reserve(size_t rows, size_t bytes_per_row) {
    // bytes_per_row is a per-buffer guess applied to each of the three buffers.
    for (Texts* t : {&phones_, &initials_, &names_}) {
        t->start.reserve(rows + 1);
        t->bytes.reserve(rows * bytes_per_row);
    }
}

void MemberSearchIndex::Add(const MemberSearchKey& key, std::string_view phone) {
    const size_t row = rows_++;
    // Such a row keeps empty slots in the buffers so later rows keep their numbers, and it is
    // matched through changed_. Rows arrive in ascending order, so changed_ and first_extra_ stay
    // sorted, as lower_bound needs.
    if (HasZero(phone) || HasZero(key.initials) || HasZero(key.folded_name)) {
        // Searched one by one: a 0 byte would end its text in the buffer.
        for (Texts* t : {&phones_, &initials_, &names_}) {
            t->Add({});
        }
        changed_.push_back({static_cast<int>(row), {key, std::string(phone)}});
        return;
    }
    phones_.Add(phone);
    initials_.Add(key.initials);
    names_.Add(key.folded_name);
    if (!key.first_extra.empty()) {
        first_extra_.push_back({static_cast<int>(row), key.first_extra});
    }
}

void MemberSearchIndex::Set(size_t row, const MemberSearchKey& key, std::string_view phone) {
    // A row number past the end is ignored.
    if (row >= rows_) {
        return;
    }
    const int r = static_cast<int>(row);
    auto changed = std::lower_bound(changed_.begin(), changed_.end(), r,
                                    [](const auto& entry, int at) { return entry.first < at; });
    // A row already in changed_ only has its key replaced.
    if (changed != changed_.end() && changed->first == r) {
        changed->second = {key, std::string(phone)};
        return;
    }
    // Otherwise the row leaves the buffers and first_extra_, and is inserted in changed_ at its
    // sorted place, so changed rows are matched in one way only.
    for (Texts* t : {&phones_, &initials_, &names_}) {
        t->Blank(row);
    }
    auto extra = std::lower_bound(first_extra_.begin(), first_extra_.end(), r,
                                  [](const auto& entry, int at) { return entry.first < at; });
    if (extra != first_extra_.end() && extra->first == r) {
        first_extra_.erase(extra);
    }
    changed_.insert(changed, {r, {key, std::string(phone)}});
}

void MemberSearchIndex::MatchRange(const MemberSearchQuery& query, size_t from, size_t to,
                                   std::vector<int>& out) const {
    const std::string& text = query.text();
    std::vector<int> more;
    switch (query.kind()) {
        case MemberSearchQuery::Kind::Empty:
            return;
        case MemberSearchQuery::Kind::Phone:
            FindInRows(phones_, text, from, to, out);
            break;
        case MemberSearchQuery::Kind::Name:
            FindInRows(names_, text, from, to, out);
            break;
        case MemberSearchQuery::Kind::Initials: {
            FindInRows(initials_, text, from, to, out);
            // The first character read as a surname.
            const std::string_view rest = std::string_view(text).substr(1);
            auto it =
                std::lower_bound(first_extra_.begin(), first_extra_.end(), static_cast<int>(from),
                                 [](const auto& entry, int at) { return entry.first < at; });
            for (; it != first_extra_.end() && it->first < static_cast<int>(to); ++it) {
                const std::string_view s = initials_.Of(static_cast<size_t>(it->first));
                // The size test keeps substr from coming up short, so the rest must match in full,
                // as in MemberSearchQuery::Matches.
                if (s.size() >= text.size() && it->second.find(text.front()) != std::string::npos &&
                    s.substr(1, rest.size()) == rest) {
                    more.push_back(it->first);
                }
            }
            UniteInto(out, more);
            break;
        }
    }
    more.clear();
    auto it = std::lower_bound(changed_.begin(), changed_.end(), static_cast<int>(from),
                               [](const auto& entry, int at) { return entry.first < at; });
    // Changed rows in the range are matched with the query's own rules, then merged in row order.
    for (; it != changed_.end() && it->first < static_cast<int>(to); ++it) {
        if (query.Matches(it->second.first, it->second.second)) {
            more.push_back(it->first);
        }
    }
    UniteInto(out, more);
}

std::vector<int> MemberSearchIndex::Matching(const MemberSearchQuery& query) const {
    std::vector<int> out;
    // Nothing is searched with no rows or an empty query.
    if (rows_ == 0 || query.kind() == MemberSearchQuery::Kind::Empty) {
        return out;
    }
    if (HasZero(query.text())) {
        // A 0 byte in the text: row by row, as the buffers would find it
        // across rows.
        auto extra = first_extra_.begin();
        auto changed = changed_.begin();
        for (size_t r = 0; r < rows_; ++r) {
            const int row = static_cast<int>(r);
            if (changed != changed_.end() && changed->first == row) {
                if (query.Matches(changed->second.first, changed->second.second)) {
                    out.push_back(row);
                }
                ++changed;
                continue;
            }
            MemberSearchKey key;
            key.initials = initials_.Of(r);
            key.folded_name = names_.Of(r);
            if (extra != first_extra_.end() && extra->first == row) {
                key.first_extra = extra->second;
                ++extra;
            }
            if (query.Matches(key, phones_.Of(r))) {
                out.push_back(row);
            }
        }
        return out;
    }
    // A large list is searched in parts side by side, each part's rows in
    // order, so the parts joined are in order too.
    constexpr size_t kRowsPerPart = 250000;
    // One part per 250000 rows, at most 4 and no more than the hardware threads. For 600000 rows
    // on 8 threads, parts is 3, covering [0,200000), [200000,400000) and [400000,600000).
    const size_t parts = std::min<size_t>(
        {rows_ / kRowsPerPart + 1, 4, std::max(std::thread::hardware_concurrency(), 1u)});
    if (parts <= 1) {
        MatchRange(query, 0, rows_, out);
        return out;
    }
    std::vector<std::vector<int>> found(parts);
    std::vector<std::thread> threads;
    // Each part writes only its own vector in found, so the threads share nothing they write.
    auto part = [&](size_t i) {
        MatchRange(query, rows_ * i / parts, rows_ * (i + 1) / parts, found[i]);
    };
    for (size_t i = 1; i < parts; ++i) {
        try {
            threads.emplace_back(part, i);
        } catch (const std::system_error&) {
            // When a thread cannot be created, the calling thread runs that part itself before
            // going on.
            part(i);  // no thread: this one does it
        }
    }
    // Part 0 runs on the calling thread while the others run.
    part(0);
    for (auto& t : threads) {
        t.join();
    }
    size_t total = 0;
    for (const auto& f : found) {
        total += f.size();
    }
    out.reserve(total);
    // The parts cover ascending, disjoint ranges, so joining them in order keeps the result
    // sorted.
    for (const auto& f : found) {
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

}  // namespace kob
