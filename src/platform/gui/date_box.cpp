#include "platform/gui/date_box.h"

#include <QCalendarWidget>
#include <QDate>
#include <QLocale>
#include <QTime>
#include <algorithm>

#include "platform/core/datetime.h"

namespace kob {

namespace {

QDateTime FirstDateTime() {
    return QDateTime(QDate(100, 1, 1), QTime(0, 0), Qt::UTC);
}
QDateTime LastDateTime() {
    return QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
}

}  // namespace

// The calendar arithmetic is datetime's own; here only the clamp to the
// box's range.
QDateTime OleToQDateTime(double ole) {
    if (!(ole >= kMinOleDate)) {  // NaN too
        ole = kMinOleDate;
    }
    const auto t = OleToCivil(std::min(ole, kMaxOleTime));
    if (!t) {
        return LastDateTime();
    }
    return QDateTime(QDate(t->year, t->month, t->day), QTime(t->hour, t->minute, t->second),
                     Qt::UTC);
}

double QDateTimeToOle(const QDateTime& t) {
    const QDate d = t.date();
    const QTime time = t.time();
    return CivilToOle(
        CivilTime{d.year(), d.month(), d.day(), time.hour(), time.minute(), time.second(), 0});
}

DateBox::DateBox(QWidget* parent) : QDateTimeEdit(parent) {
    setFont(MakeFont({}));
    // Calendar values without time-zone rules: what code writes is what shows.
    setTimeSpec(Qt::UTC);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    setCalendarPopup(true);
    // The interface is Chinese whatever the system's language: so is the
    // calendar's month and weekday names.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    setLocale(chinese);
    calendarWidget()->setLocale(chinese);
    setDateTimeRange(FirstDateTime(), LastDateTime());
    const QDateTime now = QDateTime::currentDateTime();
    const QTime time = now.time();
    setDateTime(QDateTime(now.date(), QTime(time.hour(), time.minute(), time.second()), Qt::UTC));
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (on_value_changed) {
            on_value_changed();
        }
    });
}

double DateBox::Value() const {
    return QDateTimeToOle(dateTime());
}

void DateBox::SetValue(double ole) {
    setDateTime(OleToQDateTime(ole));
}
}  // namespace kob
