/*
 * Decides what a line edit accepts from the operator. Amounts and whole numbers are either
 * accepted or refused as a whole, so a refused edit leaves the text as it was. A column-limited
 * box instead has its new text cut down to what fits. EntryValidator chooses the rule from its
 * mode, and a CodeSets guard raises code_sets so that text written by code passes unchecked.
 */
#include "platform/gui/entry_limits.h"

#include <QStringView>
#include <algorithm>

#include "platform/core/text.h"

namespace kob {

// For example, "12.50" has four digits and one point, so it is accepted. "1.2.3" fails at the
// second point, and "1234567890" fails with ten digits.
bool IsAmountEntry(const QString& text) {
    int digits = 0;
    bool point = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            ++digits;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits <= kAmountDigits;
}

bool IsWholeNumberEntry(const QString& text) {
    // Length is counted in UTF-16 units before the characters are checked; anything over nine
    // units is refused outright.
    if (text.size() > kAmountDigits) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString FitToColumn(QString text, int chars, int* cursor) {
    if (chars <= 0) {
        return text;
    }
    // A cursor past either end is clamped into the text; with no cursor given, the edit is taken
    // to end at the text's end.
    int at = cursor != nullptr ? std::clamp(*cursor, 0, static_cast<int>(text.size()))
                               : static_cast<int>(text.size());
    QString kept;
    kept.reserve(text.size());
    int new_at = at;
    for (int i = 0; i < text.size();) {
        char32_t c = text[i].unicode();
        int units = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        if (GbkHolds(c)) {
            kept.append(QStringView(text).mid(i, units));
        } else if (i < at) {
            // Each dropped character before the cursor moves it back; min covers a surrogate pair
            // that straddles the cursor.
            new_at -= std::min(units, at - i);
        }
        i += units;
    }
    // Everything kept is one unit per character now.
    if (kept.size() > chars) {
        // Example: seven kept, chars 5, cursor at 6. Excess is 2, so kept[4..6) goes and the
        // cursor moves to 4. With the cursor at 1, only kept[0] can go, and truncate then drops
        // the last character.
        const int excess = static_cast<int>(kept.size()) - chars;
        const int from = std::max(0, new_at - excess);
        kept.remove(from, new_at - from);
        new_at = from;
        kept.truncate(chars);
        new_at = std::min(new_at, static_cast<int>(kept.size()));
    }
    if (cursor != nullptr) {
        *cursor = new_at;
    }
    return kept;
}

// While code_sets is raised, any text is accepted unchanged.
QValidator::State EntryValidator::validate(QString& input, int& pos) const {
    if (code_sets) {
        return Acceptable;
    }
    if (mode == EntryMode::Amount) {
        // Invalid makes QLineEdit refuse the edit, so the previous text stays.
        return IsAmountEntry(input) ? Acceptable : Invalid;
    }
    if (mode == EntryMode::WholeNumber) {
        return IsWholeNumberEntry(input) ? Acceptable : Invalid;
    }
    // Normal and Masked modes end up here. With column_chars at 0, FitToColumn returns the input
    // untouched, and the edit is always accepted after trimming.
    input = FitToColumn(input, column_chars, &pos);
    return Acceptable;
}
}  // namespace kob
