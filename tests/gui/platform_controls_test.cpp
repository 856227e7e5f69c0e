// The control kinds as the handlers rely on them, driven through real
// widgets on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/buttons.h"
#include "platform/gui/control.h"
#include "platform/gui/date_box.h"
#include "platform/gui/edit_boxes.h"
#include "platform/gui/frames.h"
#include "platform/gui/label.h"
#include "platform/gui/list_boxes.h"
#include "platform/gui/page_stack.h"
#include "platform/gui/picture_box.h"

namespace kob {
namespace {

// A shown top-level window that the controls live in, so mouse events reach them.
class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        window_->resize(1000, 700);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    template <typename T, typename... Args>
    T* Make(QRect geometry, Args&&... args) {
        auto* control = new T(window_.get(), std::forward<Args>(args)...);
        control->setGeometry(geometry);
        control->show();
        return control;
    }
    std::unique_ptr<QWidget> window_;
};

QColor PixelOf(QWidget* widget, QPoint at) {
    return widget->grab().toImage().pixelColor(at);
}

TEST(VirtualKeyTest, QtKeysMapToTheCodesHandlersCompare) {
    const std::vector<std::pair<int, int>> cases = {
        {Qt::Key_Return, 13},   {Qt::Key_Enter, 13}, {Qt::Key_Delete, 46}, {Qt::Key_A, 'A'},
        {Qt::Key_Z, 'Z'},       {Qt::Key_0, '0'},    {Qt::Key_9, '9'},     {Qt::Key_Escape, 27},
        {Qt::Key_Backspace, 8}, {Qt::Key_Left, 37},  {Qt::Key_Down, 40},   {Qt::Key_F1, 112},
    };
    for (const auto& [qt_key, code] : cases) {
        EXPECT_EQ(VirtualKeyOf(qt_key), code) << "Qt key 0x" << std::hex << qt_key;
    }
}

TEST(MakeFontTest, FacesResolveToInstalledFamilies) {
    struct Case {
        FontSpec font;
        const char* family;
        int pixels;
        int weight;
    };
    const std::vector<Case> cases = {
        {{'Y', 19, true}, "WenQuanYi Micro Hei", 19, 700},
        {{'S', 16, false}, "AR PL UMing CN", 16, 400},
        {{'K', 37, true}, "AR PL UKai CN", 37, 700},
        {{'N', 14, false}, "WenQuanYi Micro Hei", 14, 400},
        {{'D', 0, false}, "WenQuanYi Micro Hei", 12, 400},
    };
    for (const auto& c : cases) {
        const QFont font = MakeFont(c.font);
        SCOPED_TRACE(std::string(1, c.font.face));
        EXPECT_EQ(font.pixelSize(), c.pixels);
        EXPECT_EQ(font.weight(), c.weight);
        // The face is really there: not a fallback.
        EXPECT_EQ(QFontInfo(font).family().toStdString(), c.family);
    }
}

// ---------------------------------------------------------------- edit box

TEST_F(ControlsTest, MaskedEditShowsOneStarPerCharacter) {
    auto* box = Make<EditBox>({10, 10, 184, 40});
    box->SetEntryMode(EntryMode::Masked);
    QTest::keyClicks(box, "abc1");
    EXPECT_EQ(box->Text(), "abc1");
    // displayText is what the operator sees, while Text() keeps the real characters. "密码" is two
    // characters and shows two stars, so masking counts characters, not bytes of the UTF-8 text.
    EXPECT_EQ(box->displayText().toStdString(), "****");
    box->SetText("密码");
    EXPECT_EQ(box->displayText().toStdString(), "**");
}

TEST_F(ControlsTest, AmountEditTakesDigitsAndOnePoint) {
    // Each pair is what the operator typed and what the amount box keeps. Signs, letters and
    // spaces are refused, and only the first point is kept ("1.2.3" keeps "1.23"). Leading zeros
    // stay. The cases keep at most nine digits in all, counting both sides of the point:
    // "123456789012345" keeps nine, and "12345.678901" keeps five plus four.
    const std::vector<std::pair<const char*, const char*>> typed_and_kept = {
        {"-12", "12"},
        {"+12", "12"},
        {"12a3", "123"},
        {"1.5", "1.5"},
        {"1.2.3", "1.23"},
        {"abc", ""},
        {"1-2", "12"},
        {"--5", "5"},
        {" 7", "7"},
        {"0042", "0042"},
        {".5", ".5"},
        {"-", ""},
        {"123456789012345", "123456789"},
        {"1.23456789", "1.23456789"},
        {"12345.678901", "12345.6789"},
    };
    auto* box = Make<EditBox>({10, 10, 96, 40});
    box->SetEntryMode(EntryMode::Amount);
    for (const auto& [typed, kept] : typed_and_kept) {
        // SetText is not filtered, while keyClicks goes through the same filter as the operator's
        // keys, so each case starts from an empty box.
        box->SetText("");
        QTest::keyClicks(box, typed);
        EXPECT_EQ(box->Text(), kept) << "typed " << typed;
    }
    // Code may still write any text.
    box->SetText("1.5元");
    EXPECT_EQ(box->Text(), "1.5元");

    // Back in Normal mode, the characters that Amount refused are all kept.
    box->SetEntryMode(EntryMode::Normal);
    box->SetText("");
    QTest::keyClicks(box, "a.b-1");
    EXPECT_EQ(box->Text(), "a.b-1");
}

// A box feeding a column of four characters: what each edit leaves in it.
TEST_F(ControlsTest, ColumnEditKeepsWhatTheColumnHoldsWhereverTheEditIs) {
    // Text reaches the box in three ways: key events carrying text, an input-method commit, and a
    // paste from the clipboard through Ctrl+V. The column filter must hold for each.
    enum How { kTyped, kComposed, kPasted };
    struct Case {
        const char* before;
        int cursor;
        How how;
        const char* entered;
        const char* kept;
        int cursor_after;
    };
    // The box holds four characters. Typed or composed input stops when the box is full. The emoji
    // and the euro sign are dropped wherever they arrive, while the characters around them are
    // kept: "a😀b€c" keeps "abc" and leaves the cursor at 3. Composing "张" into a full "abcd", or
    // typing at its start, changes nothing.
    const std::vector<Case> cases = {
        {"", 0, kTyped, "abcdef", "abcd", 4},
        {"", 0, kTyped, "a😀b€c", "abc", 3},
        {"", 0, kComposed, "张😀三", "张三", 2},
        {"", 0, kPasted, "x😀y€z", "xyz", 3},
        // Pasted in the middle: the end of what was pasted is dropped.
        {"ab", 1, kPasted, "123456", "a12b", 3},
        {"abcd", 4, kComposed, "张", "abcd", 4},
        {"abcd", 0, kTyped, "z", "abcd", 0},
    };
    auto* box = Make<EditBox>({10, 10, 184, 40});
    box->SetColumnChars(4);
    int changes = 0;
    // Counts on_text_changed calls, so a refused edit can be checked to raise none.
    box->on_text_changed = [&] { ++changes; };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " + " + c.entered);
        const QString entered = QString::fromUtf8(c.entered);
        // The counter is reset after SetText and setCursorPosition, so only the edit itself is
        // counted.
        box->SetText(c.before);
        box->setCursorPosition(c.cursor);
        changes = 0;
        switch (c.how) {
            case kTyped:
                // An emoji takes two UTF-16 units, high surrogate first. Both units are sent in
                // one key event, so the emoji arrives as one typed character rather than two half
                // characters.
                for (int i = 0; i < entered.size(); ++i) {
                    const int units = entered[i].isHighSurrogate() ? 2 : 1;
                    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, entered.mid(i, units),
                                        Qt::NoModifier);
                    i += units - 1;
                }
                break;
            case kComposed: {
                QInputMethodEvent commit;
                commit.setCommitString(entered);
                QApplication::sendEvent(box, &commit);
                break;
            }
            case kPasted:
                QGuiApplication::clipboard()->setText(entered);
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                break;
        }
        EXPECT_EQ(box->Text(), c.kept);
        EXPECT_EQ(box->cursorPosition(), c.cursor_after);
        // This is checked only when the text is unchanged, as in the last two cases where the box
        // is already full. There a refused character must raise no change.
        if (box->Text() == c.before) {
            EXPECT_EQ(changes, 0) << "a refused character changes nothing";
        }
    }
    // Masked boxes filter the same way.
    box->SetEntryMode(EntryMode::Masked);
    // The emoji is refused first, then "abcdef" fills the four places and the rest is dropped, as
    // in Normal mode.
    box->SetText("");
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QStringLiteral("😀"), Qt::NoModifier);
    QTest::keyClicks(box, "abcdef");
    EXPECT_EQ(box->Text(), "abcd");
    // Code may still write any text.
    box->SetText("€😀abcdef");
    EXPECT_EQ(box->Text(), "€😀abcdef");
}

// The multi-line box counts a line break as the two characters Text() gives.
TEST_F(ControlsTest, MultiLineColumnEditCountsLineBreaksAsTwo) {
    auto* box = Make<MultiLineEditBox>({10, 10, 181, 79});
    // Ten characters, with each line break counted as the two characters "\r\n" that Text()
    // returns. "abc", a break and "defgh" make 3 + 2 + 5 = 10, so "ij" is dropped.
    box->SetColumnChars(10);
    QTest::keyClicks(box, "abc");
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "defghij");
    EXPECT_EQ(box->Text(), "abc\r\ndefgh");
    // Backspace leaves nine characters, one short of the two a break needs, so the Return is
    // refused.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Return);  // one character left: no room for a break
    EXPECT_EQ(box->Text(), "abc\r\ndefg");

    struct Case {
        const char* pasted;
        const char* kept;
    };
    // Characters the column cannot hold are skipped, so "1\r\n2😀3" keeps "1\r\n23". A lone "\r"
    // becomes a full break counted as two. Once room runs out, the rest of the paste is dropped:
    // "123456789\n0" keeps nine digits, because the break needs two of the one place left, and the
    // "0" after it goes too.
    for (const Case& c : std::vector<Case>{{"1\r\n2😀3", "1\r\n23"},
                                           {"€x\ry", "x\r\ny"},
                                           {"123456789012", "1234567890"},
                                           {"123456789\n0", "123456789"}}) {
        SCOPED_TRACE(c.pasted);
        box->SetText("");
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->Text(), c.kept);
    }
    box->SetText("");
    // The emoji is dropped from the input-method commit, and the emoji typed afterwards is refused
    // on its own.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("张😀三"));
    QApplication::sendEvent(box, &commit);
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QStringLiteral("😀"), Qt::NoModifier);
    EXPECT_EQ(box->Text(), "张三");
    // Replacing a selection frees its room.
    box->SetText("abcdefghij");
    // With all ten characters selected, typing counts the room the selection frees, so "xy"
    // replaces them instead of being refused.
    box->selectAll();
    QTest::keyClicks(box, "xy");
    EXPECT_EQ(box->Text(), "xy");
    // Code may still write any text.
    box->SetText("€😀abcdefghijkl");
    EXPECT_EQ(box->Text(), "€😀abcdefghijkl");
}

TEST_F(ControlsTest, ComboColumnEditKeepsWhatTheColumnHolds) {
    // The combo's edit uses the same column filter: the emoji is refused, and "abcd" stops at
    // three characters.
    auto* combo = Make<ComboBox>({10, 10, 184, 40});
    combo->AddItem("微信");
    combo->SetColumnChars(3);
    combo->SetText("");
    // Keys go to the combo's lineEdit, the widget that holds its text.
    QTest::sendKeyEvent(QTest::Click, combo->lineEdit(), Qt::Key_unknown, QStringLiteral("😀"),
                        Qt::NoModifier);
    QTest::keyClicks(combo->lineEdit(), "abcd");
    EXPECT_EQ(combo->Text(), "abc");
    combo->SetText("微信😀abc");
    EXPECT_EQ(combo->Text(), "微信😀abc");
}

TEST_F(ControlsTest, EditKeyDownGetsVirtualKeysBeforeTheBoxHandlesThem) {
    auto* box = Make<EditBox>({10, 10, 184, 40});
    std::vector<std::pair<int, int>> seen;
    std::vector<std::string> text_when_seen;
    // The handler reads Text() at the moment it is called, which shows whether the key has already
    // reached the box.
    box->on_key_down = [&](int key, int state) {
        seen.emplace_back(key, state);
        text_when_seen.push_back(box->Text());
    };
    QTest::keyClick(box, Qt::Key_A);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClick(box, Qt::Key_5, Qt::ControlModifier);
    // Keypad Enter reports 13 with no state, the same as Return. Ctrl+5 gives two calls, the
    // Control key itself (17) and then '5', both with kKeyStateCtrl, because QTest presses the
    // modifier key before the key.
    const std::vector<std::pair<int, int>> expected = {
        {'A', 0}, {13, 0}, {13, 0}, {36, 0}, {46, 0}, {17, kKeyStateCtrl}, {'5', kKeyStateCtrl}};
    EXPECT_EQ(seen, expected);
    // 'A' was reported while the box was still empty, Delete while it held "a".
    EXPECT_EQ(text_when_seen[0], "");
    EXPECT_EQ(text_when_seen[4], "a");
    // Home moved to the start and Delete removed the "a", so each key still took effect after
    // on_key_down saw it.
    EXPECT_EQ(box->Text(), "");
}

TEST_F(ControlsTest, EditTextChangedFollowsTypingAndCode) {
    auto* box = Make<EditBox>({10, 10, 184, 40});
    std::vector<std::string> texts;
    box->on_text_changed = [&] { texts.push_back(box->Text()); };
    QTest::keyClicks(box, "ab");
    box->SetText("100");
    box->SetText("");
    // Typed changes and SetText writes both raise on_text_changed, once per change, with Text()
    // already holding the new value.
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "ab", "100", ""}));
}

TEST_F(ControlsTest, EditLeftButtonDownGivesPositionAndButtonState) {
    auto* box = Make<EditBox>({10, 10, 46, 20});
    std::vector<std::vector<int>> presses;
    box->on_left_button_down = [&](int x, int y, int state) { presses.push_back({x, y, state}); };
    // Only the left press is reported, with the point in box coordinates and kMouseLeft as state.
    // The release and the right click add nothing.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mouseClick(box, Qt::RightButton, {}, QPoint(7, 8));
    EXPECT_EQ(presses, (std::vector<std::vector<int>>{{5, 6, kMouseLeft}}));
}

TEST_F(ControlsTest, MultiLineEditBreaksLinesAtCrLf) {
    auto* box = Make<MultiLineEditBox>({10, 10, 121, 36});
    // SetText takes "\r\n" line breaks. The widget itself holds "\n", and Text() gives "\r\n"
    // back.
    box->SetText("会员无姓名\r\n13800000000");
    EXPECT_EQ(box->toPlainText().toStdString(), "会员无姓名\n13800000000");
    EXPECT_EQ(box->Text(), "会员无姓名\r\n13800000000");
}

// ------------------------------------------------------------ image button

class ImageButtonTest : public ControlsTest {
  protected:
    // Writes two 20 by 10 faces to a temporary directory. The normal face is red with one black
    // pixel at (5, 5), so a shift of the face can be seen. The hover face is plain blue.
    void SetUp() override {
        ControlsTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        QImage normal(20, 10, QImage::Format_ARGB32);
        normal.fill(Qt::red);
        normal.setPixel(5, 5, qRgb(0, 0, 0));  // a marker to follow
        normal_ = dir_.filePath("normal.png");
        ASSERT_TRUE(normal.save(normal_));
        QImage hover(20, 10, QImage::Format_ARGB32);
        hover.fill(Qt::blue);
        hover_ = dir_.filePath("hover.png");
        ASSERT_TRUE(hover.save(hover_));
    }
    void Enter(QWidget* w) {
        // The enter event goes straight to the button, with its local, window and global positions
        // all at (3, 3), so hover starts without moving a real pointer.
        QEnterEvent enter(QPointF(3, 3), w->mapTo(window_.get(), QPointF(3, 3)),
                          w->mapToGlobal(QPointF(3, 3)));
        QApplication::sendEvent(w, &enter);
    }
    void Leave(QWidget* w) {
        // A plain Leave event ends the hover the same way.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
    }
    QTemporaryDir dir_;
    QString normal_, hover_;
};

TEST_F(ImageButtonTest, HoverShowsHoverFacePressShowsNormalFace) {
    auto* button = Make<ImageButton>({31, 40, 20, 10});
    button->SetFaces(normal_, hover_);
    int clicks = 0;
    button->on_clicked = [&] { ++clicks; };
    EXPECT_EQ(button->CurrentFace(), ImageButton::kNormalFace);
    EXPECT_EQ(PixelOf(button, {0, 0}), QColor(Qt::red));

    Enter(button);
    EXPECT_EQ(button->CurrentFace(), ImageButton::kHoverFace);
    EXPECT_EQ(PixelOf(button, {0, 0}), QColor(Qt::blue));

    // While pressed, the button shows its normal face again, and the click is raised only on
    // release.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(button->CurrentFace(), ImageButton::kPressedFace);
    EXPECT_EQ(PixelOf(button, {0, 0}), QColor(Qt::red));
    EXPECT_EQ(clicks, 0);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks, 1);

    Leave(button);
    EXPECT_EQ(button->CurrentFace(), ImageButton::kNormalFace);
    // After Leave the face is normal again. The button shows a pointing-hand cursor and never
    // takes focus.
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
}

TEST_F(ImageButtonTest, ShiftedHoverFaceMovesRightAndUp) {
    auto* button = Make<ImageButton>({31, 40, 20, 10});
    // With no hover face and shifts of 2 and 2, hover draws the normal face moved 2 right and 2
    // up. CurrentOffset is then (2, -2), and the marker at (5, 5) is drawn at (7, 3), with red
    // left where it was.
    button->SetFaces(normal_, {}, 2, 2);
    EXPECT_EQ(PixelOf(button, {5, 5}), QColor(Qt::black));
    Enter(button);
    EXPECT_EQ(button->CurrentOffset(), QPoint(2, -2));
    EXPECT_EQ(PixelOf(button, {7, 3}), QColor(Qt::black));
    EXPECT_EQ(PixelOf(button, {5, 5}), QColor(Qt::red));
    // Pressed: back in place.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(PixelOf(button, {5, 5}), QColor(Qt::black));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(3, 3));
}

TEST_F(ImageButtonTest, ReleaseOutsideIsNoClick) {
    auto* button = Make<ImageButton>({31, 40, 20, 10});
    button->SetFaces(normal_, hover_);
    int clicks = 0;
    button->on_clicked = [&] { ++clicks; };
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(3, 3));
    // The press is inside, but the release is at (40, 40), outside the 20 by 10 button, so no
    // click is raised.
    QTest::mouseMove(button, QPoint(40, 40));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(clicks, 0);
}

// ----------------------------------------------------------- colour button

TEST_F(ImageButtonTest, ColourButtonActsOnPressAndTakesHoverColour) {
    auto* button = Make<ColourButton>({32, 320, 136, 70});
    button->setFont(MakeFont({'Y', 24, true}));
    button->SetCaption("确定");
    // The pixels checked below show 0x0088FF as the background and white as the caption colour.
    // Under hover, 0xFF8000 takes white's place.
    button->SetColours(0xFFFFFF, 0x0088FF, 0xFF8000);
    std::vector<std::vector<int>> presses;
    button->on_left_button_down = [&](int x, int y, int state) {
        presses.push_back({x, y, state});
    };

    // The colour button raises on_left_button_down on the press itself, with the point and
    // kMouseLeft. The release and a right click raise nothing more.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 12));
    EXPECT_EQ(presses, (std::vector<std::vector<int>>{{10, 12, kMouseLeft}}));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 12));
    EXPECT_EQ(presses.size(), 1u);
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(10, 12));
    EXPECT_EQ(presses.size(), 1u);

    // Counts pixels of exactly one colour. A count above 20 is taken as the caption drawn in that
    // colour, and zero as the colour being absent.
    const auto count = [](const QImage& image, QColor colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                n += image.pixelColor(x, y) == colour ? 1 : 0;
            }
        }
        return n;
    };
    QImage plain = button->grab().toImage();
    EXPECT_EQ(plain.pixelColor(0, 0), QColor(0x00, 0x88, 0xFF));
    EXPECT_GT(count(plain, Qt::white), 20);
    EXPECT_EQ(count(plain, QColor(0xFF, 0x80, 0x00)), 0);
    Enter(button);
    QImage hovered = button->grab().toImage();
    EXPECT_GT(count(hovered, QColor(0xFF, 0x80, 0x00)), 20);
    EXPECT_EQ(count(hovered, Qt::white), 0);
}

// --------------------------------------------------------------- check box

TEST_F(ControlsTest, CheckBoxClickedOnlyFromTheOperator) {
    auto* box = Make<CheckBox>({419, 90, 88, 24});
    box->SetCaption("指定日期");
    std::vector<bool> ticks_seen;
    box->on_clicked = [&] { ticks_seen.push_back(box->Ticked()); };
    // SetTicked never raises on_clicked. Only the operator's clicks do, and the handler already
    // reads the new state.
    box->SetTicked(true);
    box->SetTicked(false);
    EXPECT_TRUE(ticks_seen.empty());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 12));
    EXPECT_EQ(ticks_seen, std::vector<bool>{true});  // already changed when handled
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 12));
    EXPECT_EQ(ticks_seen, (std::vector<bool>{true, false}));
}

// --------------------------------------------------------------- combo box

TEST_F(ControlsTest, ComboTextIsFreeAndItemChosenComesFromTheOperator) {
    auto* combo = Make<ComboBox>({181, 41, 100, 28});
    int chosen = 0;
    combo->on_item_chosen = [&] { ++chosen; };
    for (const char* item : {"微信", "支付宝", "现金"}) {
        combo->AddItem(item);
    }
    EXPECT_EQ(combo->ItemCount(), 3);
    EXPECT_EQ(combo->CurrentItem(), -1);  // adding items chooses none
    EXPECT_EQ(combo->Text(), "");

    struct Case {
        const char* text;
        int item;
    };
    // SetText writes free text and selects the item with the same text. When no item matches, as
    // for "银行卡" and the empty text, it selects none (-1).
    for (const Case& c : {Case{"银行卡", -1}, Case{"支付宝", 1}, Case{"", -1}, Case{"现金", 2}}) {
        combo->SetText(c.text);
        EXPECT_EQ(combo->Text(), c.text);
        EXPECT_EQ(combo->CurrentItem(), c.item) << c.text;
    }
    // SetCurrentItem writes the item's text, and -1 clears it. None of these code changes raises
    // on_item_chosen.
    combo->SetCurrentItem(0);
    EXPECT_EQ(combo->Text(), "微信");
    combo->SetCurrentItem(-1);
    EXPECT_EQ(combo->Text(), "");
    EXPECT_EQ(chosen, 0);

    combo->SetCurrentItem(0);
    QTest::keyClick(combo, Qt::Key_Down);  // the operator picks the next item
    // The key moves from item 0 to item 1 and raises on_item_chosen once.
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(combo->Text(), "支付宝");

    // ClearItems removes every item and also empties the text.
    combo->ClearItems();
    EXPECT_EQ(combo->ItemCount(), 0);
    EXPECT_EQ(combo->Text(), "");
}

// ---------------------------------------------------------------- date box

TEST_F(ControlsTest, DateBoxHoldsOleDateTimesToTheSecond) {
    auto* box = Make<DateBox>({8, 41, 170, 28});
    struct Case {
        double written;
        const char* shown;
        double read;
    };
    // 13:14:15 as a fraction of a day: 47655 / 86400.
    const double t131415 = (13 * 3600 + 14 * 60 + 15) / 86400.0;
    // Values are OLE dates: days from 1899-12-30, with the time of day as the fraction. For a
    // negative value the days count back while the fraction still adds time, so -1.25 is
    // 1899-12-29 06:00. Whole seconds are kept, rounded to the nearest: 0.4 s is dropped, and
    // 2.9999999 (86399.99 s into day 2) becomes 3.0. Values outside 0100-01-01 to 9999-12-31
    // 23:59:59 are clamped, and Value() reads back the clamped date.
    const std::vector<Case> cases = {
        {45000.5, "2023-03-15 12:00:00", 45000.5},
        {45000 + t131415, "2023-03-15 13:14:15", 45000 + t131415},
        {45000 + t131415 + 0.4 / 86400, "2023-03-15 13:14:15", 45000 + t131415},
        {0.0, "1899-12-30 00:00:00", 0.0},
        {-1.25, "1899-12-29 06:00:00", -1.25},
        {2.9999999, "1900-01-02 00:00:00", 3.0},  // 23:59:59.99 rounds up
        {-700000.0, "0100-01-01 00:00:00", -657434.0},
        {3000000.0, "9999-12-31 23:59:59", 2958465.0 + 86399 / 86400.0},
    };
    for (const auto& c : cases) {
        box->SetValue(c.written);
        EXPECT_EQ(box->text().toStdString(), c.shown) << c.written;
        // EXPECT_DOUBLE_EQ allows a few units in the last place, since a fraction of a day is
        // rarely exact in binary.
        EXPECT_DOUBLE_EQ(box->Value(), c.read) << c.written;
    }
}

TEST_F(ControlsTest, DateBoxReportsChangesOfItsValue) {
    auto* box = Make<DateBox>({8, 41, 170, 28});
    box->SetValue(45000.5);
    int changes = 0;
    box->on_value_changed = [&] { ++changes; };
    // Writing the value the box already holds raises nothing. A new value from code raises
    // on_value_changed once.
    box->SetValue(45000.5);
    EXPECT_EQ(changes, 0);
    box->SetValue(45001.5);
    EXPECT_EQ(changes, 1);
    box->setFocus();
    // With the day section selected, Up steps one day, from 45001.5 to 45002.5, and that change is
    // raised as well.
    box->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClick(box, Qt::Key_Up);  // the operator steps the day
    EXPECT_EQ(changes, 2);
    EXPECT_DOUBLE_EQ(box->Value(), 45002.5);
}

TEST_F(ControlsTest, DateBoxCalendarIsChineseWhateverTheLocale) {
    // An English system: a box made there still names months and days in Chinese.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* box = Make<DateBox>({8, 41, 170, 28});
    QLocale::setDefault(before);
    box->SetValue(45000.5);  // 2023-03-15
    QCalendarWidget* calendar = box->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    calendar->setCurrentPage(2023, 3);
    calendar->show();
    // The month button and the day table are found by the object names QCalendarWidget gives its
    // inner children.
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text().toStdString(), "三月");
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    std::vector<std::string> header;
    for (int c = 0; c < days->model()->columnCount(); ++c) {
        const std::string name = days->model()->index(0, c).data().toString().toStdString();
        if (!name.empty()) {  // not the week-number column
            header.push_back(name);
        }
    }
    EXPECT_EQ(header,
              (std::vector<std::string>{"周日", "周一", "周二", "周三", "周四", "周五", "周六"}));
    // The box's own text keeps its numeric format alongside the Chinese calendar.
    EXPECT_EQ(box->text().toStdString(), "2023-03-15 12:00:00");
}

// -------------------------------------------------------------- page stack

class PageStackTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The stack has four pages named in its tab strip and fills 952 by 559 of the window.
        // on_page_changed records each page it reports.
        stack_ = new PageStack(window_.get(), {"会员管理", "会员充值", "会员消费", "系统设置"},
                               FontSpec{'Y', 21, false});
        stack_->setGeometry(32, 105, 952, 559);
        stack_->show();
        stack_->on_page_changed = [this] { pages_seen_.push_back(stack_->CurrentPage()); };
    }
    void ExpectOnlyPageShown(int page) {
        for (int i = 0; i < stack_->PageCount(); ++i) {
            // isVisibleTo the stack checks a page's own shown state, apart from whether the window
            // is visible.
            EXPECT_EQ(stack_->Page(i)->isVisibleTo(stack_), i == page) << "page " << i;
        }
    }
    void ClickTab(int tab) {
        // Clicks the centre of the tab's rectangle in tab-strip coordinates, as an operator would.
        QTest::mouseClick(stack_->Tabs(), Qt::LeftButton, {},
                          stack_->Tabs()->tabRect(tab).center());
    }
    PageStack* stack_ = nullptr;
    std::vector<int> pages_seen_;
};

TEST_F(PageStackTest, PagesStartAtTheStackOriginUnderTheTabStrip) {
    EXPECT_EQ(stack_->CurrentPage(), 0);
    for (int i = 0; i < stack_->PageCount(); ++i) {
        // Every page covers the whole stack from (0, 0). The tab strip lies over the top of the
        // pages rather than pushing them down, so a child placed at (20, 47) on a page sits at
        // (20, 47) in the stack.
        EXPECT_EQ(stack_->Page(i)->geometry(), QRect(0, 0, 952, 559));
    }
    auto* label = new Label(stack_->Page(0));
    label->setGeometry(20, 47, 152, 23);
    EXPECT_EQ(label->mapTo(stack_, QPoint(0, 0)), QPoint(20, 47));
    EXPECT_LE(stack_->Tabs()->height(), 34);
    EXPECT_EQ(stack_->Tabs()->pos(), QPoint(0, 0));
    EXPECT_EQ(stack_->children().last(), stack_->Tabs());  // drawn above the pages
    EXPECT_EQ(stack_->Tabs()->tabText(3).toStdString(), "系统设置");
    EXPECT_EQ(stack_->Page(0)->palette().color(QPalette::Window), QColor(Qt::white));
    ExpectOnlyPageShown(0);
}

TEST_F(PageStackTest, CodeChangesRaiseNothingOperatorChangesDo) {
    // SetCurrentPage never raises on_page_changed, and an index with no page leaves the current
    // page as it is.
    stack_->SetCurrentPage(3);
    stack_->SetCurrentPage(1);
    stack_->SetCurrentPage(9);  // no such page: ignored
    EXPECT_TRUE(pages_seen_.empty());
    EXPECT_EQ(stack_->CurrentPage(), 1);
    ExpectOnlyPageShown(1);

    ClickTab(2);
    EXPECT_EQ(pages_seen_, std::vector<int>{2});
    ExpectOnlyPageShown(2);

    // Left on the tab strip moves to the previous tab and is reported like a click.
    QTest::keyClick(stack_->Tabs(), Qt::Key_Left);
    EXPECT_EQ(pages_seen_, (std::vector<int>{2, 1}));
    ExpectOnlyPageShown(1);
}

TEST_F(PageStackTest, AHandlerCanPutThePageBack) {
    stack_->SetCurrentPage(3);
    // The handler sees the newly chosen page, then sets page 3 back from inside. The tab strip and
    // the shown page must follow that, not the clicked tab 0.
    stack_->on_page_changed = [this] {
        pages_seen_.push_back(stack_->CurrentPage());
        stack_->SetCurrentPage(3);  // as the login guard does
    };
    ClickTab(0);
    EXPECT_EQ(pages_seen_, std::vector<int>{0});
    EXPECT_EQ(stack_->CurrentPage(), 3);
    EXPECT_EQ(stack_->Tabs()->currentIndex(), 3);
    ExpectOnlyPageShown(3);
}

// ---------------------------------------------------- frames, labels, pictures

TEST_F(ControlsTest, FrameOutlinesAndSeparators) {
    struct Case {
        Outline pattern;
        int width;
        QSize size;
    };
    const QColor outline(0xC0, 0xC0, 0xC0), fill(0xFF, 0xFF, 0xFF);
    // Each case is a white fill with an outline in 0xC0C0C0, solid or broken, one or two pixels
    // wide. A frame 1 pixel high is a separator line.
    for (const Case& c : {Case{Outline::Solid, 1, {40, 20}}, Case{Outline::Solid, 2, {40, 20}},
                          Case{Outline::Broken, 1, {40, 20}}, Case{Outline::Solid, 1, {40, 1}},
                          Case{Outline::Broken, 1, {40, 1}}}) {
        auto* frame = Make<Frame>({10, 10, c.size.width(), c.size.height()});
        frame->SetFill(true, 0xFFFFFF);
        frame->SetOutline(c.pattern, 0xC0C0C0, c.width);
        const QImage image = frame->grab().toImage();
        int on_top_edge = 0;
        for (int x = 0; x < image.width(); ++x) {
            on_top_edge += image.pixelColor(x, 0) == outline ? 1 : 0;
        }
        SCOPED_TRACE(testing::Message() << "width " << c.width << " height " << c.size.height());
        EXPECT_EQ(image.pixelColor(0, 0), outline);
        // A solid outline covers the whole top row. A broken one covers more than half of it but
        // leaves gaps.
        if (c.pattern == Outline::Solid) {
            EXPECT_EQ(on_top_edge, image.width());
        } else {
            EXPECT_GT(on_top_edge, image.width() / 2);
            EXPECT_LT(on_top_edge, image.width());
        }
        // For an outline w pixels wide, the pixel at (w - 1, w - 1) is outline colour and (w, w)
        // is already fill. The pixel at (width - w, height - w) is outline. A separator has no
        // inside to check.
        if (c.size.height() > 1) {
            EXPECT_EQ(image.pixelColor(c.width - 1, c.width - 1), outline);
            EXPECT_EQ(image.pixelColor(c.width, c.width), fill);
            EXPECT_EQ(image.pixelColor(image.width() - c.width, image.height() - c.width), outline);
        }
        delete frame;
    }
}

TEST_F(ControlsTest, TransparentLabelShowsItsContainer) {
    auto* frame = Make<Frame>({10, 10, 200, 100});
    frame->SetFill(true, 0x80E000);
    auto* transparent = new Label(frame, true);
    transparent->setGeometry(9, 1, 56, 20);
    transparent->SetCaption("消费项目");
    auto* plain = new Label(frame);
    plain->setGeometry(9, 40, 56, 20);
    plain->SetColours(0xFF8000, 0xFFFFFF);
    plain->SetCaption("第一行\r\n第二行");
    transparent->show();
    plain->show();
    const QImage image = frame->grab().toImage();
    // (9 + 55, 1 + 19) is the label's bottom-right pixel, below its caption. The transparent label
    // shows the frame's fill there and lets mouse events pass through.
    EXPECT_EQ(image.pixelColor(9 + 55, 1 + 19), QColor(0x80, 0xE0, 0x00));
    EXPECT_TRUE(transparent->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The plain label paints its own background there, the second colour given to SetColours.
    EXPECT_EQ(image.pixelColor(9 + 55, 40 + 19), QColor(Qt::white));
    // The widget holds "\n" breaks, while Caption() gives back the "\r\n" text it was given.
    EXPECT_EQ(plain->text().toStdString(), "第一行\n第二行");
    EXPECT_EQ(plain->Caption(), "第一行\r\n第二行");
}

// A control that shrinks to fit takes a smaller size of its own face for a
// text that needs it, and its own size again for one that does not; its
// geometry never changes.
TEST_F(ControlsTest, ShrinkToFitKeepsTheFaceAndTheGeometry) {
    auto* label = Make<Label>({10, 10, 144, 24});
    auto* box = Make<EditBox>({10, 50, 58, 26});
    for (QWidget* control : std::vector<QWidget*>{label, box}) {
        control->setFont(MakeFont({'Y', 20, true}));
    }
    label->SetShrinkToFit(true);
    box->SetShrinkToFit(true);
    box->SetAlign(Align::Right);
    struct Case {
        const char* caption;
        const char* typed;
        bool smaller;
    };
    // The long captions need a smaller size in the 144-pixel label, and the long numbers need one
    // in the 58-pixel box. Short and empty texts go back to the full 20 pixels. For the two-line
    // caption, only its widest line is measured.
    const std::vector<Case> cases = {
        {"12", "12", false},
        {"充值后可用余额:-1999999998元", "-1999999998", true},
        {"1\r\n充值后可用余额:-1999999998元", "1999999998", true},  // the widest line counts
        {"", "", false},
        {"88", "88", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        label->SetCaption(c.caption);
        box->SetText("");
        box->setFocus();
        QTest::keyClicks(box, c.typed);
        for (QWidget* control : std::vector<QWidget*>{label, box}) {
            SCOPED_TRACE(control == label ? "label" : "box");
            const QFont font = control->font();
            EXPECT_EQ(QFontInfo(font).family().toStdString(), "WenQuanYi Micro Hei");
            EXPECT_EQ(font.weight(), 700);
            // The face and weight stay as set. Only the pixel size drops, and only when the text
            // needs it.
            EXPECT_EQ(font.pixelSize() < 20, c.smaller);
        }
        int widest = 0;
        // Each line of the label's text is measured in its current font, and the widest must fit
        // the content width.
        for (const QString& line : label->text().split(u'\n')) {
            widest = std::max(widest, QFontMetrics(label->font()).horizontalAdvance(line));
        }
        EXPECT_LE(widest, label->contentsRect().width());
        EXPECT_EQ(label->geometry(), QRect(10, 10, 144, 24));
        EXPECT_EQ(box->geometry(), QRect(10, 50, 58, 26));
    }
    label->SetCaption("充值后可用余额:-1999999998元");
    // Turning shrinking off restores the set size, even though the caption is still too wide.
    label->SetShrinkToFit(false);
    EXPECT_EQ(label->font().pixelSize(), 20) << "its own size back";
}

TEST_F(ControlsTest, SpinnerCutsItsStripAndRunsOnlyWhileShown) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A strip of three 94 by 17 frames stacked vertically, in red, green and blue, so the shown
    // frame can be told apart by colour.
    QImage strip(94, 17 * 3, QImage::Format_ARGB32);
    const QColor colours[3] = {Qt::red, Qt::green, Qt::blue};
    for (int f = 0; f < 3; ++f) {
        for (int y = 0; y < 17; ++y) {
            for (int x = 0; x < 94; ++x) {
                strip.setPixelColor(x, f * 17 + y, colours[f]);
            }
        }
    }
    const QString path = dir.filePath("strip.png");
    ASSERT_TRUE(strip.save(path));

    auto* spinner = Make<PictureBox>({585, 157, 94, 17});
    // Hidden before the animation is set, so loading a strip does not start it by itself.
    spinner->Hide();
    // The strip is cut into frames 17 pixels high: 51 / 17 gives 3. The first frame, the red one,
    // is shown.
    spinner->SetAnimation(path, 17, 100);
    EXPECT_EQ(spinner->FrameCount(), 3);
    EXPECT_EQ(spinner->pixmap().size(), QSize(94, 17));
    EXPECT_EQ(spinner->pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_FALSE(spinner->Animating());
    // The animation runs only while the picture is shown, and Hide stops it.
    spinner->Show();
    EXPECT_TRUE(spinner->Animating());
    spinner->Hide();
    EXPECT_FALSE(spinner->Animating());
}

}  // namespace
}  // namespace kob
