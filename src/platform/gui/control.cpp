/*
 * Translates between the program's own conventions and Qt's: Windows virtual-key codes and key or
 * mouse states from Qt events, packed RGB values as QColor or style-sheet text, CR LF line breaks,
 * border and alignment enums, and font specs as concrete Qt fonts. Apart from the key table inside
 * VirtualKeyOf, the functions keep no state. SwitchShrinkToFit works on the shrinking flag and
 * saved font that the caller owns. Shrinking has to be switched on before FittingFont replaces the
 * control's font, so that the saved font is the full-size one.
 */
#include "platform/gui/control.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace kob {

// The font is saved only when shrinking goes from off to on, so a repeated on call never
// overwrites the full font with an already shrunk one. Switching off restores the saved font, and
// asking for the state already held changes nothing.
void SwitchShrinkToFit(QWidget& control, bool on, bool& shrinking, QFont& full_font) {
    if (on && !shrinking) {
        full_font = control.font();
    } else if (!on && shrinking) {
        control.setFont(full_font);
    }
    shrinking = on;
}

QString CssColour(Rgb rgb) {
    // Bits above the low 24 are masked off, and the value is padded to six hex digits, so 0xFF00
    // gives "#00FF00".
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

QString FromCrLf(const std::string& text) {
    QString q = QString::fromStdString(text);
    // Only CR LF pairs are collapsed; a lone CR stays in the text.
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return q;
}

std::string ToCrLf(QString text) {
    // Every LF gains a CR in front of it, which undoes FromCrLf for the texts it produced.
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text.toStdString();
}

Qt::Alignment Horizontal(Align align) {
    switch (align) {
        case Align::Centre:
            return Qt::AlignHCenter;
        case Align::Right:
            return Qt::AlignRight;
        case Align::Left:
            break;
    }
    // Left, and any value outside the enum, fall through to left alignment.
    return Qt::AlignLeft;
}

QString BorderCss(Border border) {
    switch (border) {
        case Border::None:
            return QStringLiteral("border: none;");
        case Border::Sunken:
            return QStringLiteral("border-width: 2px; border-style: inset; border-color: #A0A0A0;");
        case Border::Single:
            break;
    }
    // Single, and any value outside the enum, fall through to a one-pixel solid border.
    return QStringLiteral("border: 1px solid #646464;");
}

void ApplyFrameBorder(QFrame* frame, Border border) {
    switch (border) {
        case Border::None:
            frame->setFrameStyle(QFrame::NoFrame);
            break;
        case Border::Sunken:
            frame->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
            break;
        case Border::Single:
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            frame->setLineWidth(1);
            break;
    }
}

int VirtualKeyOf(int qt_key) {
    if ((qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) ||
        (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9)) {
        return qt_key;  // Qt uses the ASCII codes, as the virtual keys do
    }
    if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) {
        // The function keys are consecutive in both code sets, starting at 0x70 for F1, so F5
        // gives 0x74.
        return 0x70 + (qt_key - Qt::Key_F1);
    }
    // The other keys with a code.
    static constexpr std::pair<int, int> kCodes[] = {
        {Qt::Key_Backspace, 0x08},  {Qt::Key_Tab, 0x09},         {Qt::Key_Backtab, 0x09},
        {Qt::Key_Clear, 0x0C},      {Qt::Key_Return, kKeyEnter}, {Qt::Key_Enter, kKeyEnter},
        {Qt::Key_Shift, 0x10},      {Qt::Key_Control, 0x11},     {Qt::Key_Alt, 0x12},
        {Qt::Key_Pause, 0x13},      {Qt::Key_CapsLock, 0x14},    {Qt::Key_Escape, 0x1B},
        {Qt::Key_Space, 0x20},      {Qt::Key_PageUp, 0x21},      {Qt::Key_PageDown, 0x22},
        {Qt::Key_End, 0x23},        {Qt::Key_Home, 0x24},        {Qt::Key_Left, 0x25},
        {Qt::Key_Up, 0x26},         {Qt::Key_Right, 0x27},       {Qt::Key_Down, 0x28},
        {Qt::Key_Print, 0x2C},      {Qt::Key_Insert, 0x2D},      {Qt::Key_Delete, kKeyDelete},
        {Qt::Key_Meta, 0x5B},       {Qt::Key_Menu, 0x5D},        {Qt::Key_Asterisk, 0x6A},
        {Qt::Key_NumLock, 0x90},    {Qt::Key_ScrollLock, 0x91},  {Qt::Key_Semicolon, 0xBA},
        {Qt::Key_Colon, 0xBA},      {Qt::Key_Equal, 0xBB},       {Qt::Key_Plus, 0xBB},
        {Qt::Key_Comma, 0xBC},      {Qt::Key_Less, 0xBC},        {Qt::Key_Minus, 0xBD},
        {Qt::Key_Underscore, 0xBD}, {Qt::Key_Period, 0xBE},      {Qt::Key_Greater, 0xBE},
        {Qt::Key_Slash, 0xBF},      {Qt::Key_Question, 0xBF},    {Qt::Key_QuoteLeft, 0xC0},
        {Qt::Key_AsciiTilde, 0xC0}, {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_BraceLeft, 0xDB},
        {Qt::Key_Backslash, 0xDC},  {Qt::Key_Bar, 0xDC},         {Qt::Key_BracketRight, 0xDD},
        {Qt::Key_BraceRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE},  {Qt::Key_QuoteDbl, 0xDE},
    };
    // Shifted symbols take the code of the physical key they share, so Colon and Semicolon both
    // give 0xBA, and Backtab gives Tab's code.
    for (const auto& [key, code] : kCodes) {
        if (key == qt_key) {
            return code;
        }
    }
    // ReportKeyDown drops any key that gets 0 here.
    return 0;
}

namespace {

// The state bits whose Qt flags are set in flags.
int StateBits(int flags, std::initializer_list<std::pair<int, int>> qt_flag_to_bit) {
    int state = 0;
    for (const auto& [qt_flag, bit] : qt_flag_to_bit) {
        if ((flags & qt_flag) != 0) {
            state |= bit;
        }
    }
    return state;
}

}  // namespace

int KeyStateOf(Qt::KeyboardModifiers modifiers) {
    return StateBits(modifiers.toInt(), {{Qt::ControlModifier, kKeyStateCtrl},
                                         {Qt::ShiftModifier, kKeyStateShift},
                                         {Qt::AltModifier, kKeyStateAlt}});
}

int MouseKeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    // Buttons and modifiers are mapped separately because their Qt flag values overlap the mouse
    // bits differently, and Alt has no mouse bit. For example, a left press with Ctrl held gives
    // 0x01 | 0x08 = 9.
    return StateBits(buttons.toInt(), {{Qt::LeftButton, kMouseLeft},
                                       {Qt::RightButton, kMouseRight},
                                       {Qt::MiddleButton, kMouseMiddle}}) |
           StateBits(modifiers.toInt(),
                     {{Qt::ShiftModifier, kMouseShift}, {Qt::ControlModifier, kMouseCtrl}});
}

void ReportKeyDown(const QKeyEvent& event, const std::function<void(int, int)>& on_key_down) {
    if (on_key_down) {
        const int key = VirtualKeyOf(event.key());
        if (key != 0) {
            on_key_down(key, KeyStateOf(event.modifiers()));
        }
    }
}

void ReportLeftButtonDown(const QMouseEvent& event,
                          const std::function<void(int, int, int)>& on_left_button_down) {
    // button() is the button that caused this event, while buttons() also reports any other
    // buttons held down.
    if (event.button() == Qt::LeftButton && on_left_button_down) {
        const QPoint at = event.position().toPoint();
        on_left_button_down(at.x(), at.y(), MouseKeyStateOf(event.buttons(), event.modifiers()));
    }
}

QColor ToQColor(Rgb rgb) {
    // Only the low 24 bits are read, and the colour is always opaque.
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

QFont MakeFont(FontSpec wanted) {
    // Faces whose line height fits the layout's label heights at the same
    // pixel size, as the Windows faces do (Noto CJK's is a third taller and
    // clips the bottom of top-aligned captions).
    QString family;
    switch (wanted.face) {
        case 'S':
            family = QStringLiteral("AR PL UMing CN");
            break;
        case 'K':
            family = QStringLiteral("AR PL UKai CN");
            break;
        default:  // 'Y', 'N', 'D'
            family = QStringLiteral("WenQuanYi Micro Hei");
            break;
    }
    QFont font(family);
    font.setFamilies({family});
    // A zero or negative size falls back to 12 pixels, which is font D's size.
    font.setPixelSize(wanted.pixels > 0 ? wanted.pixels : 12);
    font.setWeight(wanted.bold ? QFont::Bold : QFont::Normal);
    // These attributes are cleared so that the spec alone decides how the text looks.
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

QFont FittingFont(const QFont& base, const QString& text, int room, int room_height) {
    const QStringList lines = text.split(u'\n');
    auto fits = [&](const QFont& font) {
        const QFontMetrics metrics(font);
        int most = 0;
        for (const QString& line : lines) {
            most = std::max(most, metrics.horizontalAdvance(line));
        }
        // A text layout gives each line its height rounded up.
        const int line_height = std::max(static_cast<int>(std::ceil(QFontMetricsF(font).height())),
                                         metrics.lineSpacing());
        // The height test applies only when room_height is positive; the widest line is always
        // checked against room.
        return most <= room &&
               (room_height <= 0 || static_cast<int>(lines.size()) * line_height <= room_height);
    };
    if (fits(base)) {
        return base;
    }
    QFont font = base;
    // pixelSize() is -1 for a font sized in points, so the pixel size actually resolved is asked
    // of QFontInfo.
    const int full = base.pixelSize() > 0 ? base.pixelSize() : QFontInfo(base).pixelSize();
    // The size steps down one pixel at a time and keeps the first size that fits. If no size fits,
    // the loop ends at kSmallestFitPixels and that size is returned. For example, with base 12, a
    // text that first fits at 9 pixels tries 11, 10 and 9 and returns 9.
    for (int pixels = full - 1; pixels >= kSmallestFitPixels; --pixels) {
        font.setPixelSize(pixels);
        if (fits(font)) {
            break;
        }
    }
    return font;
}
}  // namespace kob
