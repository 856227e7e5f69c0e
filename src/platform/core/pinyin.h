#pragma once
// First letters of the pinyin readings of Chinese characters, and the member
// search built on them. Readings come from ICU's Han-Latin transliterator, remembered per
// character, so a name costs a few map look-ups after the first sight.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kob {

// Placeholder for a character that has no initial (digits, punctuation).
inline constexpr char kNoInitial = ' ';

// The lower-case initial of one code point: a Han character's everyday
// reading, a letter itself (full-width and accented letters too); kNoInitial
// for anything else.
char PinyinInitial(char32_t c);

// The initials of both readings of a surname character read differently as a
// surname (曾 "cz", 单 "ds", 乐 "ly"); empty for any other character.
std::string_view SurnameInitials(char32_t c);

// One initial per character of a UTF-8 text, kNoInitial where none.
std::string PinyinInitials(std::string_view utf8);

// The as-you-type member search. Each member gets its key once per load, so
// a keystroke only compares texts.
// What the search needs of a member's name, made once per row.
struct MemberSearchKey {
    std::string initials;     // one pinyin initial per character of the name
    std::string first_extra;  // further initials the first character may have (a surname reading)
    std::string folded_name;  // the name with ASCII letters in lower case
};

MemberSearchKey MakeMemberSearchKey(std::string_view name);

// A typed search text. Surrounding blanks are ignored. Digits only: the
// phone contains them. Letters only: the initials of the name contain them,
// case ignored. Anything else: the name contains the text, ASCII case ignored.
class MemberSearchQuery {
  public:
    enum class Kind { Empty, Phone, Initials, Name };
    explicit MemberSearchQuery(std::string_view text);
    Kind kind() const { return kind_; }
    bool Matches(const MemberSearchKey& key, std::string_view phone) const;
    // The trimmed text, letters folded to lower case.
    const std::string& text() const { return text_; }

  private:
    Kind kind_ = Kind::Empty;
    std::string text_;  // trimmed; letters folded to lower case
};

// The keys and phones of a whole list, each kind of text back to back in one
// buffer, so that a keystroke searches three buffers for its text instead of
// comparing a million small strings: a million members stay within a frame.
// Matches exactly what MemberSearchQuery::Matches does, row by row.
class MemberSearchIndex {
  public:
    size_t Size() const { return rows_; }
    void Clear();
    void Reserve(size_t rows, size_t bytes_per_row);
    // Appends the next row.
    void Add(const MemberSearchKey& key, std::string_view phone);
    // A row's key or phone changed after the load.
    void Set(size_t row, const MemberSearchKey& key, std::string_view phone);
    // The rows that query matches, ascending.
    std::vector<int> Matching(const MemberSearchQuery& query) const;

  private:
    // One kind of text of every row, each row's followed by a 0 byte (a
    // text with a 0 byte of its own is searched row by row).
    struct Texts {
        std::string bytes;
        std::vector<uint32_t> start;  // of each row, and one past the last
        std::string_view Of(size_t row) const {
            return {bytes.data() + start[row], start[row + 1] - start[row] - 1};
        }
        void Add(std::string_view text);
        void Blank(size_t row);  // no search finds the row's text any more
    };
    void MatchRange(const MemberSearchQuery& query, size_t from, size_t to,
                    std::vector<int>& out) const;
    size_t rows_ = 0;
    Texts phones_, initials_, names_;
    // The rows whose first character has further initials, ascending.
    std::vector<std::pair<int, std::string>> first_extra_;
    // Rows changed since the load: their texts are blanked above and their
    // keys kept here, searched one by one.
    std::vector<std::pair<int, std::pair<MemberSearchKey, std::string>>> changed_;
};

}  // namespace kob
