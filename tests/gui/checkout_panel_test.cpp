// The quick-checkout panel: its fill, the checkout lines with the balance
// check, the typed total, the lines balloon, clear and close.
#include <QFontInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "checkout_fixture.h"

namespace kob::test {
namespace {

class CheckoutPanelTest : public CheckoutTest {};

// Where the box draws each line, as laid out for a paint: on one line of its
// own, from its start to its end within the box's visible area.
void ExpectEveryLineWhole(MultiLineEditBox& box) {
    // grab paints the widget, which lays out every text block so the layouts read below exist.
    box.grab();  // lays out what the box shows
    // The viewport rectangle is the part of the box that shows text.
    const QRect area = box.viewport()->rect();
    ASSERT_GT(box.document()->blockCount(), 0);
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        SCOPED_TRACE(block.text().toStdString());
        ASSERT_NE(block.layout(), nullptr);
        EXPECT_EQ(block.layout()->lineCount(), 1) << "wrapped or not laid out";
        QTextCursor start(block);
        QTextCursor end(block);
        end.movePosition(QTextCursor::EndOfBlock);
        // The cursor rectangles at a block's start and end share a top only when the block sits on
        // one line, and both must fall inside the visible area.
        const QRect first = box.cursorRect(start);
        const QRect last = box.cursorRect(end);
        EXPECT_EQ(first.top(), last.top());
        EXPECT_GE(first.top(), area.top());
        EXPECT_LE(last.bottom(), area.bottom());
        EXPECT_GE(first.left(), area.left());
        EXPECT_LE(last.left(), area.right());
    }
    // QFontInfo reports the font actually used: at least kSmallestFitPixels high and of the family
    // MakeFont gives by default.
    const QFontInfo drawn(box.font());
    EXPECT_GE(drawn.pixelSize(), kSmallestFitPixels);
    EXPECT_EQ(drawn.family(), QFontInfo(MakeFont({})).family()) << "the same face";
}

TEST_F(CheckoutPanelTest, FillShowsTheMemberAndTheCatalogue) {
    const std::string a = AddItem("A", "68");
    // The price "030" and a deleted third item test what the list offers and how.
    const std::string b = AddItem("洗脚", "030");
    AddItem("gone", "10", 1);
    LogInWithMember("100");
    // The fill copies the clock's time into the custom-time date box, checked below.
    harness().clock.SetNow(45000.25);
    // The new-member panel is opened first so the fill can be seen hiding it.
    Click(w().按钮_新增会员);
    ASSERT_TRUE(w().外形框_新增会员->Visible());
    OpenPanel();
    auto& panel = *w().外形框_快速消费;
    EXPECT_TRUE(panel.Visible());
    EXPECT_EQ(panel.Left(), 603);
    EXPECT_EQ(panel.Top(), 111);
    EXPECT_FALSE(w().外形框_新增会员->Visible()) << "the checkout hides the open new-member panel";
    EXPECT_EQ(w().编辑框_快速消费_卡号->Text(), "1");
    EXPECT_EQ(w().编辑框_快速消费_姓名->Text(), "Tom");
    EXPECT_EQ(balance().Text(), "100");
    ASSERT_EQ(items().ItemCount(), 2) << "the deleted item is not offered";
    EXPECT_EQ(items().ItemText(ItemIndex("A[68]")), "A[68]");
    // Each offered item's value is its id, and its text is name[price] with the price as stored.
    EXPECT_EQ(items().ItemValue(ItemIndex("A[68]")), ToInt32(a));
    EXPECT_EQ(items().ItemValue(ItemIndex("洗脚[030]")), ToInt32(b)) << "the price as stored";
    // Focus goes to the item list.
    EXPECT_EQ(w().focusWidget(), &items());
    EXPECT_EQ(w().日期框_消费管理_自定义时间->Value(), 45000.25);
    // A fresh fill leaves the total, count, balance after and notes empty.
    for (EditBox* box : {&total(), &count(), &after()}) {
        EXPECT_EQ(box->Text(), "");
    }
    EXPECT_EQ(notes().Text(), "");
}

TEST_F(CheckoutPanelTest, OverlayOnlyForAMemberWithoutName) {
    // Card 1 has no name, card 2 has one.
    AddMember(1, "", "13911112222");
    AddMember(2, "Ann", "13933334444");
    LogIn();
    struct Case {
        const char* card;
        bool overlay;
        const char* phone;
    };
    // The overlay is shown at design: the named member first, so that each
    // case needs the opener to change it.
    for (const Case c : {Case{"2", false, "13933334444"}, Case{"1", true, "13911112222"}}) {
        SCOPED_TRACE(c.card);
        Select(c.card);
        OpenPanel();
        auto& overlay = *w().编辑框_快速消费_手机号;
        // The overlay shows only for the nameless member, yet its text, with the phone, is written
        // for both.
        EXPECT_EQ(overlay.Visible(), c.overlay);
        EXPECT_EQ(overlay.Text(),
                  std::string("本会员姓名为空\r\n----------------\r\n手机号[") + c.phone + "]");
        if (c.overlay) {
            // The overlay's three lines must each fit, unwrapped, in the box.
            ExpectEveryLineWhole(overlay);
        }
    }
}

TEST_F(CheckoutPanelTest, NoMemberOrNoCardResetsOnly) {
    AddItem("A", "68");
    AddMember(1, "Tom");
    AddMember(2, "Ann");
    AddRecharge(1, "100", "0", "100");
    LogIn();
    // Two ways the fill finds no member: no selected row, or a selected row whose card cell is
    // blank.
    const ArrangedCase cases[] = {
        {"no row selected", [&] { list().SetSelectedRow(-1); }},
        {"empty card number",
         [&] {
             Select("2");
             list().SetCell(list().SelectedRow(), kMemberCard, "");
         }},
    };
    for (const ArrangedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case first fills for card 1 and takes a line, so the reset can be seen clearing it.
        Select("1");
        OpenPanel();
        DoubleClickItem("A[68]");
        ASSERT_EQ(lines().ItemCount(), 1);
        // Closed so the fill below starts from a hidden panel.
        checkout().CloseCheckoutPanel(0, 0, 0);
        c.arrange();
        harness().clock.SetNow(45100.5);
        checkout().OpenCheckoutPanel();
        EXPECT_FALSE(w().外形框_快速消费->Visible()) << "neither shown nor hidden";
        // Lines, total, count and notes are cleared and the date box takes the new time although
        // no member is read.
        EXPECT_EQ(lines().ItemCount(), 0);
        EXPECT_EQ(total().Text(), "");
        EXPECT_EQ(count().Text(), "");
        EXPECT_EQ(notes().Text(), "");
        EXPECT_EQ(w().日期框_消费管理_自定义时间->Value(), 45100.5);
        // The member boxes are not touched, so card 1 from the earlier fill remains.
        EXPECT_EQ(w().编辑框_快速消费_卡号->Text(), "1") << "the previous fill's member stays";
        EXPECT_EQ(items().ItemCount(), 1);
        // The members list is reloaded for the next case.
        members().ResetMemberSearch();
        WaitForTotals();
    }
}

TEST_F(CheckoutPanelTest, BalanceCheckAtItsEdge) {
    AddItem("forty", "40");
    AddItem("sixty", "60");
    AddItem("one", "1");
    LogInWithMember("100");
    OpenPanel();
    DoubleClickItem("forty[40]");
    DoubleClickItem("sixty[60]");
    // 40 + 60 = 100 equals the balance, which is allowed and leaves 0.
    EXPECT_EQ(total().Text(), "100");
    EXPECT_EQ(after().Text(), "0");
    EXPECT_EQ(count().Text(), "2");
    EXPECT_FALSE(w().气球提示框1->Shown());

    harness().pointer.MoveTo({321, 234});
    const std::string note = notes().Text();
    // 100 + 1 = 101 is over the balance of 100, so this line is refused.
    DoubleClickItem("one[1]");
    EXPECT_EQ(Balloon(), "余额不足，不能消费");
    EXPECT_EQ(w().气球提示框1->ShownAt(), QPoint(321, 234)) << "at the pointer, unmoved";
    // The refused item changes nothing: lines, total, count, balance after and notes all stay.
    EXPECT_EQ(Lines(), "forty[40]|sixty[60]");
    EXPECT_EQ(total().Text(), "100");
    EXPECT_EQ(count().Text(), "2");
    EXPECT_EQ(after().Text(), "0");
    EXPECT_EQ(notes().Text(), note);
}

TEST_F(CheckoutPanelTest, SameItemTwiceGivesTwoLines) {
    const std::string id = AddItem("A", "68");
    LogInWithMember("500");
    OpenPanel();
    DoubleClickItem("A[68]");
    DoubleClickItem("A[68]");
    EXPECT_EQ(Lines(), "A[68]|A[68]");
    // The second line's value is the item id, like the first's.
    EXPECT_EQ(lines().ItemValue(1), ToInt32(id));
    EXPECT_EQ(count().Text(), "2");
    // 2 × 68 = 136, leaving 500 - 136 = 364.
    EXPECT_EQ(total().Text(), "136");
    EXPECT_EQ(after().Text(), "364");
    // One {id}name[price] line per checkout line, joined by CR LF.
    EXPECT_EQ(notes().Text(), "{" + id + "}A[68]\r\n{" + id + "}A[68]");
}

TEST_F(CheckoutPanelTest, NoteFollowsTheLines) {
    const std::string a = AddItem("A", "68");
    const std::string b = AddItem("B", "30");
    LogInWithMember("500");
    OpenPanel();
    DoubleClickItem("A[68]");
    EXPECT_EQ(notes().Text(), "{" + a + "}A[68]");
    notes().setFocus();
    // Ctrl+End puts the cursor at the end of the note, so the typed text follows the line.
    QTest::keyClick(&notes(), Qt::Key_End, Qt::ControlModifier);
    Type(&notes(), "熟客");
    EXPECT_EQ(notes().Text(), "{" + a + "}A[68]熟客");
    DoubleClickItem("B[30]");
    // A new line rebuilds the note from the lines alone and the typed text is lost.
    EXPECT_EQ(notes().Text(), "{" + a + "}A[68]\r\n{" + b + "}B[30]");
}

TEST_F(CheckoutPanelTest, TypedTotalIsCutBackToTheBalance) {
    LogInWithMember("120");
    OpenPanel();
    struct Case {
        const char* typed;
        const char* total;
        const char* after;
        bool balloon;
    };
    // A balance of 120: totals above it are cut to 120 with a balloon; a leading minus is dropped,
    // so "-5" charges 5 and leaves 115; an empty total stays empty with the whole 120 after.
    const Case cases[] = {
        {"150", "120", "0", true},         {"120", "120", "0", false}, {"50", "50", "70", false},
        {"0", "0", "120", false},          {"", "", "120", false},     {"-5", "5", "115", false},
        {"99999999999", "120", "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w().气球提示框1->hide();
        // Typing 7 first makes each case's typing a change, even one that only empties the box.
        TypeTotal("7");  // a change before the case, so clearing is one
        w().气球提示框1->hide();
        TypeTotal(c.typed);
        EXPECT_EQ(total().Text(), c.total);
        EXPECT_EQ(after().Text(), c.after);
        EXPECT_EQ(w().气球提示框1->Shown(), c.balloon);
        if (c.balloon) {
            EXPECT_EQ(Balloon(), "余额不足，不能消费");
            // This balloon sits at a fixed offset from the window, 900 right and 360 down, not at
            // the pointer.
            EXPECT_EQ(w().气球提示框1->ShownAt(), QPoint(w().Left() + 900, w().Top() + 360));
        }
    }
}

TEST_F(CheckoutPanelTest, FillIsNotCappedByANegativeBalance) {
    AddMember(1, "Tom");
    AddRecharge(1, "10", "0", "10");
    // 10 recharged and 30 spent: the balance is 10 - 30 = -20.
    AddCost(1, "30");
    LogIn();
    Select("1");
    OpenPanel();
    EXPECT_EQ(balance().Text(), "-20");
    w().气球提示框1->hide();
    checkout().ClearCheckout(0, 0, 0);  // the reset writes the total with -20 in the box
    // The reset clears the total and shows no balloon despite the negative balance.
    EXPECT_EQ(total().Text(), "");
    EXPECT_FALSE(w().气球提示框1->Shown());
    // A typed total is cut back to 0, never to the balance's -20, which
    // would credit the card.
    TypeTotal("5");
    EXPECT_EQ(Balloon(), "余额不足，不能消费");
    EXPECT_EQ(total().Text(), "0");
    // With nothing charged the balance after equals the balance, -20.
    EXPECT_EQ(after().Text(), "-20");
    w().气球提示框1->hide();
    Confirm();
    // The 0 total is refused, so costlist holds only the 30 added before the login.
    EXPECT_EQ(Balloon(), "消费金额必须大于0");
    EXPECT_EQ(Rows("SELECT `cost_money` FROM `costlist`"),
              (std::vector<std::vector<std::string>>{{"30"}}));
}

// The largest amounts the nine-digit boxes let in: balance, total and the
// balance after show whole, the boxes keep their places and sizes.
TEST_F(CheckoutPanelTest, NumbersShowWholeAtTheLargestValues) {
    struct Case {
        const char* balance;
        const char* typed;
        const char* total;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"1999999998", "999999999", "999999999", "999999999"},
        {"-1999999998", "1", "0", "-1999999998"},  // cut back: the card can pay nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        // Tables are reset per case, so card 1 is created anew each time.
        ASSERT_TRUE(ResetTables());
        // First case: 1999999998 - 999999999 = 999999999; second: the typed 1 is cut to 0 and the
        // balance after stays the balance.
        LogInWithMember(c.balance);
        OpenPanel();
        // Places are taken before typing, so a move or resize caused by the longer texts shows up
        // below.
        const std::vector<QWidget*> shown = {&balance(), &total(), &after(), &count()};
        std::vector<QRect> places;
        for (QWidget* control : shown) {
            places.push_back(control->geometry());
        }
        TypeTotal(c.typed);
        EXPECT_EQ(balance().Text(), c.balance);
        EXPECT_EQ(total().Text(), c.total);
        EXPECT_EQ(after().Text(), c.after);
        for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(shown[i]->objectName().toStdString());
            // An overflow of at most 0 means the text fits in the box.
            EXPECT_LE(TextOverflow(shown[i]), 0);
            EXPECT_EQ(shown[i]->geometry(), places[i]);
        }
    }
}

// Sums past 32 bits (each amount within them): the member list, the spare
// list, the current-member box and the panel show the same true totals,
// from the worker's pass and from the one-member refresh of each fill.
TEST_F(CheckoutPanelTest, BalancesPastThe32BitLimitsShowTheSameEverywhere) {
    AddMember(1, "Tom");
    AddMember(2, "Ann");
    // Card 1 gets three recharges of 1000000000 plus 500000000; card 2 three costs of 1000000000;
    // each amount fits 32 bits, the sums do not.
    for (int i = 0; i < 3; ++i) {
        AddRecharge(1, "1000000000", "500000000", "1500000000");
        AddCost(2, "1000000000");
    }
    AddCost(1, "7");
    LogIn();
    struct Case {
        const char* card;
        std::vector<std::string> totals;  // columns 3 to 8
        const char* typed;
        const char* total;  // a total past the balance is cut back to it
        const char* after;
    };
    // Card 1: three recharges summing 3000000000 and 4500000000, one cost of 7, a balance of
    // 4500000000 - 7 = 4499999993, and typing 5 leaves 4499999988.
    const std::vector<Case> cases = {
        {"1", {"3", "3000000000", "4500000000", "1", "7", "4499999993"}, "5", "5", "4499999988"},
        // A card below zero can pay nothing: the total is cut to 0, which
        // the confirmation refuses, and the balance stays.
        {"2", {"", "", "", "3", "3000000000", "-3000000000"}, "1", "0", "-3000000000"},
    };
    auto totals_of = [](const ReportList& l, std::string_view card) {
        const int row = RowOf(l, card);
        std::vector<std::string> cells;
        // The loop ends at once when the card has no row, giving an empty vector that fails the
        // comparison.
        for (int c = kMemberPayCount; c < kMemberColumns && row >= 0; ++c) {
            cells.push_back(l.Cell(row, c));
        }
        return cells;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        // The balance is the last of the six cells.
        const std::string balance_text = c.totals.back();
        EXPECT_EQ(totals_of(list(), c.card), c.totals);
        EXPECT_EQ(totals_of(spare(), c.card), c.totals);
        Select(c.card);
        // A tick refreshes the global balance box for the selected member.
        w().时钟1->on_tick();
        EXPECT_EQ(w().编辑框_全局_余额->Text(), balance_text);
        // Opening recomputes the member's totals, which must leave the list's cells as they were.
        OpenPanel();
        EXPECT_EQ(totals_of(list(), c.card), c.totals);
        EXPECT_EQ(balance().Text(), balance_text);
        TypeTotal(c.typed);
        EXPECT_EQ(total().Text(), c.total);
        EXPECT_EQ(after().Text(), c.after);
        for (QWidget* shown :
             {static_cast<QWidget*>(w().编辑框_全局_余额), static_cast<QWidget*>(&balance()),
              static_cast<QWidget*>(&total()), static_cast<QWidget*>(&after())}) {
            EXPECT_LE(TextOverflow(shown), 0) << shown->objectName().toStdString();
        }
        // Stored, the new balance is the one the panel foretold.
        Confirm();
        EXPECT_EQ(balance().Text(), c.after);
        EXPECT_EQ(list().Cell(RowOf(list(), c.card), kMemberBalance), c.after);
        w().时钟1->on_tick();
        EXPECT_EQ(w().编辑框_全局_余额->Text(), c.after);
    }
}

TEST_F(CheckoutPanelTest, CatalogueChangesShowAtTheNextFill) {
    AddItem("A", "68");
    const std::string b = AddItem("B", "30");
    LogInWithMember("100");
    OpenPanel();
    EXPECT_EQ(items().ItemCount(), 2);
    AddItem("C", "5");
    Exec("UPDATE `xmlist` SET `xm_del` = 1 WHERE `xm_id` = " + b);
    // The shown catalogue is the one read at the last fill.
    EXPECT_EQ(items().ItemCount(), 2) << "nothing is read until the next fill";
    OpenPanel();
    EXPECT_GE(ItemIndex("C[5]"), 0);
    // The reopening offers C and drops the deleted B.
    EXPECT_LT(ItemIndex("B[30]"), 0);
}

TEST_F(CheckoutPanelTest, LinesBalloon) {
    AddItem("A", "68");
    AddItem("B", "30");
    LogInWithMember("500");
    OpenPanel();
    harness().pointer.MoveTo({400, 300});
    // Pressing the count box shows the lines balloon.
    PressLeft(&count());
    EXPECT_TRUE(w().气球提示框1->Shown());
    EXPECT_EQ(Balloon(), "") << "no lines: an empty balloon";
    // This balloon shows 15 pixels above the pointer: (400, 300) gives (400, 285).
    EXPECT_EQ(w().气球提示框1->ShownAt(), QPoint(400, 285));
    DoubleClickItem("A[68]");
    DoubleClickItem("B[30]");
    PressLeft(&count());
    EXPECT_EQ(Balloon(), "A[68]\r\nB[30]");
}

TEST_F(CheckoutPanelTest, CloseKeepsTheContentUntilTheNextOpening) {
    AddItem("A", "68");
    LogInWithMember("500");
    OpenPanel();
    DoubleClickItem("A[68]");
    // Closing only hides the panel; its lines and total remain.
    PressLeft(w().按钮_快速消费_关闭);
    EXPECT_FALSE(w().外形框_快速消费->Visible());
    EXPECT_EQ(Lines(), "A[68]");
    EXPECT_EQ(total().Text(), "68");
    // Opening again starts the checkout over and shows the balance, still 500.
    OpenPanel();
    EXPECT_TRUE(w().外形框_快速消费->Visible());
    EXPECT_EQ(lines().ItemCount(), 0);
    EXPECT_EQ(total().Text(), "");
    EXPECT_EQ(count().Text(), "");
    EXPECT_EQ(after().Text(), "");
    EXPECT_EQ(notes().Text(), "");
    EXPECT_EQ(balance().Text(), "500");
}

TEST_F(CheckoutPanelTest, EachRefillFillsOnceAndRecomputesOnce) {
    AddItem("A", "68");
    LogInWithMember("500");
    OpenPanel();
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    // The clear button and the checkout button on an already open panel each refill it.
    const Case cases[] = {
        {"清空", [&] { PressLeft(w().按钮_快速消费_清空); }},
        {"消费 on the open panel", [&] { OpenPanel(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoubleClickItem("A[68]");
        ASSERT_EQ(lines().ItemCount(), 1);
        // Added straight to the table, so the panel's balance changes only if the refill
        // recomputes.
        AddCost(1, "100");  // behind the panel's back: only a recomputation shows it
        const int fills = checkout().CheckoutFills();
        ServerLog log;
        ASSERT_TRUE(log.On());
        c.act();
        const auto sent = log.Stop();
        EXPECT_EQ(Recomputations(sent), 1) << Listing(sent);
        EXPECT_EQ(checkout().CheckoutFills(), fills + 1);
        EXPECT_EQ(lines().ItemCount(), 0);
        EXPECT_EQ(total().Text(), "");
        EXPECT_EQ(balance().Text(), list().Cell(list().SelectedRow(), kMemberBalance));
    }
    // Two costs of 100 added behind the panel: 500 - 100 - 100 = 300.
    EXPECT_EQ(balance().Text(), "300");
}

TEST_F(CheckoutPanelTest, PanelFollowsTheSelectedMember) {
    AddItem("A", "68");
    AddMember(1, "Tom");
    AddMember(2, "Ann");
    AddRecharge(2, "90", "0", "90");
    LogIn();
    Select("1");
    OpenPanel();
    DoubleClickItem("A[68]");
    // 68 exceeds Tom's balance of 0, so no line is taken.
    EXPECT_EQ(lines().ItemCount(), 0) << "Tom's balance is 0";
    const int fills = checkout().CheckoutFills();
    // Selecting another member refills the open panel once.
    Select("2");
    EXPECT_EQ(checkout().CheckoutFills(), fills + 1);
    EXPECT_EQ(w().编辑框_快速消费_姓名->Text(), "Ann");
    EXPECT_EQ(balance().Text(), "90");
}

// An item name holding brackets of its own is still charged its price.
TEST_F(CheckoutPanelTest, BracketsInTheNameDoNotSetThePrice) {
    const std::string id = AddItem("足疗[VIP]", "68");
    LogInWithMember("100");
    OpenPanel();
    DoubleClickItem("足疗[VIP][68]");
    // The shown text ends in [VIP][68], and the charge is 68: 100 - 68 leaves 32.
    EXPECT_EQ(total().Text(), "68");
    EXPECT_EQ(after().Text(), "32");
    EXPECT_EQ(notes().Text(), "{" + id + "}足疗[VIP][68]");
    // A second 68 would make 136, over 100, so it is refused and the total stays.
    DoubleClickItem("足疗[VIP][68]");
    EXPECT_EQ(Balloon(), "余额不足，不能消费");
    EXPECT_EQ(total().Text(), "68");
}

}  // namespace
}  // namespace kob::test

namespace kob::test {
namespace {

// The lines go into cost_notes (1024 characters): an item whose line would
// not fit is refused at once, and what was taken is stored whole.
TEST_F(CheckoutPanelTest, AnItemWhoseLineTheNoteCannotHoldIsRefused) {
    const std::string name(60, 'x');  // "{id}" + 60 + "[1]" + CR LF: about 68 each
    AddItem(name, "1");
    LogInWithMember("1000");
    OpenPanel();
    int taken = 0;
    // Double-clicks until a click adds no line, at most 20 times.
    for (int i = 0; i < 20; ++i) {
        DoubleClickItem(name + "[1]");
        if (lines().ItemCount() == taken) {
            break;
        }
        ++taken;
    }
    EXPECT_EQ(taken, 15);  // 15 lines of 68 make 1020
    EXPECT_EQ(Balloon(), "备注已满，不能再添加项目");
    // 15 lines at 1 each.
    EXPECT_EQ(total().Text(), "15");
    Confirm();
    EXPECT_EQ(Balloon(), "操作成功");
    // With a one-digit id each line is 66 characters, "{id}", 60 x and "[1]"; 15 lines with 14 CR
    // LF between them make 15 × 66 + 14 × 2 = 1018.
    EXPECT_EQ(Scalar("SELECT CHAR_LENGTH(`cost_notes`) FROM `costlist`"), "1018");
}

}  // namespace
}  // namespace kob::test
