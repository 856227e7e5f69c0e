// Message boxes, input boxes and popup menus (scripted and real), the
// balloon tip, and handing work to the window thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <thread>

#include "platform/gui/balloon_tip.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/picture_box.h"
#include "platform/gui/services.h"
#include "platform/gui/window_clock.h"
#include "support/scripted_dialogs.h"

namespace kob {
namespace {

// ------------------------------------------------------------------ Qt

// Acts on the modal dialog or popup once it is up, from inside its loop.
void WhenUp(std::function<void(QWidget*)> act) {
    // The blocking dialog call starts its own event loop, and the zero-delay timer fires inside
    // it, so the callback finds the dialog up. A popup menu is looked for first because it is a
    // popup, not a modal widget. A failing ASSERT here leaves only the callback.
    QTimer::singleShot(0, [act] {
        QWidget* up = QApplication::activePopupWidget();
        if (up == nullptr) {
            up = QApplication::activeModalWidget();
        }
        ASSERT_NE(up, nullptr);
        act(up);
    });
}

TEST(QtDialogsTest, MessageBoxShowsTitleTextIconAndButtons) {
    QtDialogs dialogs;
    struct Case {
        MessageButtons buttons;
        MessageIcon icon;
        QMessageBox::Icon qt_icon;
        bool press_cancel;
        Answer answer;
    };
    // Each case pairs the button and icon choice with the QMessageBox icon it must show and the
    // button to press. Pressing Cancel gives Answer::Cancel.
    const std::vector<Case> cases = {
        {MessageButtons::Ok, MessageIcon::Error, QMessageBox::Critical, false, Answer::Ok},
        {MessageButtons::Ok, MessageIcon::None, QMessageBox::NoIcon, false, Answer::Ok},
        {MessageButtons::OkCancel, MessageIcon::Question, QMessageBox::Question, true,
         Answer::Cancel},
        {MessageButtons::OkCancel, MessageIcon::Information, QMessageBox::Information, false,
         Answer::Ok},
    };
    for (const auto& c : cases) {
        std::vector<std::string> button_texts;
        WhenUp([&](QWidget* up) {
            auto* box = qobject_cast<QMessageBox*>(up);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle().toStdString(), "温馨提示");
            EXPECT_EQ(box->text().toStdString(), "登录失败，你没有输入用户名和密码");
            EXPECT_EQ(box->icon(), c.qt_icon);
            // The button texts are collected before the click, because the box is gone once
            // Message returns.
            for (QAbstractButton* b : box->buttons()) {
                button_texts.push_back(b->text().toStdString());
            }
            box->button(c.press_cancel ? QMessageBox::Cancel : QMessageBox::Ok)->click();
        });
        EXPECT_EQ(
            dialogs.Message("登录失败，你没有输入用户名和密码", "温馨提示", c.buttons, c.icon),
            c.answer);
        // QMessageBox orders its buttons by platform style, so the texts are sorted and only which
        // buttons appear is compared.
        std::sort(button_texts.begin(), button_texts.end());
        const std::vector<std::string> expected = c.buttons == MessageButtons::Ok
                                                      ? std::vector<std::string>{"确定"}
                                                      : std::vector<std::string>{"取消", "确定"};
        EXPECT_EQ(button_texts, expected);
    }
}

TEST(QtDialogsTest, InputBoxTakesTextMaskedOrNot) {
    QtDialogs dialogs;
    for (bool masked : {false, true}) {
        WhenUp([masked](QWidget* up) {
            auto* dialog = qobject_cast<QInputDialog*>(up);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle().toStdString(), "验证");
            EXPECT_EQ(dialog->labelText().toStdString(), "请输入管理员密码");
            auto* edit = dialog->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text().toStdString(), "12");
            // The dialog opens holding "12". end(false) moves the cursor to the end without
            // selecting, so typing appends "34" instead of replacing the text.
            edit->end(false);
            QTest::keyClicks(edit, "34");
            EXPECT_EQ(edit->displayText().toStdString(), masked ? "****" : "1234");
            dialog->accept();
        });
        EXPECT_EQ(dialogs.Input("请输入管理员密码", "验证", "12", masked), "1234");
    }
    // Rejecting the dialog gives no value, not the initial text.
    WhenUp([](QWidget* up) { qobject_cast<QDialog*>(up)->reject(); });
    EXPECT_EQ(dialogs.Input("p", "t", "given", false), std::nullopt);
}

// A box without a title: the window system names an untitled window after
// the program, so the bar must hold a title that shows as nothing.
TEST(QtDialogsTest, BoxWithoutTitleHasABlankTitleBar) {
    QtDialogs dialogs;
    auto expect_blank_bar = [](QWidget* up) {
        ASSERT_NE(up->windowHandle(), nullptr);
        const QString bar = up->windowHandle()->title();
        EXPECT_FALSE(bar.isEmpty());
        EXPECT_TRUE(bar.trimmed().isEmpty()) << bar.toStdString();
    };
    WhenUp([&](QWidget* up) {
        ASSERT_NE(qobject_cast<QMessageBox*>(up), nullptr);
        expect_blank_bar(up);
        EXPECT_EQ(qobject_cast<QMessageBox*>(up)->text().toStdString(),
                  "您没有权限，请更换账号后使用");
        qobject_cast<QMessageBox*>(up)->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(
        dialogs.Message("您没有权限，请更换账号后使用", "", MessageButtons::Ok, MessageIcon::None),
        Answer::Ok);
    WhenUp([&](QWidget* up) {
        ASSERT_NE(qobject_cast<QInputDialog*>(up), nullptr);
        expect_blank_bar(up);
        qobject_cast<QDialog*>(up)->reject();
    });
    EXPECT_EQ(dialogs.Input("p", "", "", false), std::nullopt);
}

// An input box whose text goes into a column keeps what an edit box feeding
// that column would: the scripted one of the queued text, the Qt one of what
// it holds once the operator types (the initial text included).
TEST(InputBoxColumnTest, KeepsWhatTheColumnHolds) {
    ScriptedDialogs scripted;
    Dialogs& ask = scripted;
    // Two answers are queued, one for each Input call below. The call with a four-character column
    // keeps "名字ab", dropping the emoji and the euro sign. The call without a column returns the
    // queued text unchanged.
    scripted.NextInput(std::string("名😀字€abc"));
    scripted.NextInput(std::string("名😀字€abc"));
    EXPECT_EQ(ask.Input("请输入新的姓名", "修改姓名", "", false, 4), "名字ab");
    // Last() records the column size the call was made with.
    EXPECT_EQ(scripted.Last()->column_chars, 4);
    EXPECT_EQ(ask.Input("请输入新的姓名", "修改姓名", "", false), "名😀字€abc");

    QtDialogs dialogs;
    for (bool masked : {false, true}) {
        // The Qt box starts with "€1". The euro sign is dropped from the result too, the emoji is
        // refused, and "abcdef" fills the three remaining places, giving "1abc" whether masked or
        // not.
        WhenUp([](QWidget* up) {
            auto* edit = up->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            edit->end(false);
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("😀"),
                                Qt::NoModifier);
            QTest::keyClicks(edit, "abcdef");
            qobject_cast<QDialog*>(up)->accept();
        });
        EXPECT_EQ(dialogs.Input("请输入新的电话", "修改电话", "€1", masked, 4), "1abc");
    }
}

TEST(QtDialogsTest, PopupMenuGivesTheChosenItem) {
    QtDialogs dialogs;
    const std::vector<std::string> items = {"删除会员", "修改姓名", "修改电话"};
    std::vector<std::string> shown;
    WhenUp([&](QWidget* up) {
        auto* menu = qobject_cast<QMenu*>(up);
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            shown.push_back(a->text().toStdString());
        }
        // The two Downs choose the item at index 1, which PopupMenu returns.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.PopupMenu("会员操作", items), 1);
    EXPECT_EQ(shown, items);

    // Escape closes the menu without a choice, which PopupMenu reports as -1.
    WhenUp([](QWidget* up) { QTest::keyClick(up, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.PopupMenu("会员操作", items), -1);
}

// ------------------------------------------------------------- balloon

TEST(BalloonTipTest, PointsAtThePointAndReplacesItsText) {
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    // Taken before the balloon is made, so the check below shows that showing it takes no focus.
    QWidget* focused = QApplication::focusWidget();
    BalloonTip balloon(&owner);
    EXPECT_FALSE(balloon.Shown());

    // The two lines of the "\r\n" text make the balloon taller than two line heights. It sits
    // above the point with its tail tip exactly there, and its shape mask includes that point.
    balloon.ShowAt("项目一 x1\r\n项目二 x2", QPoint(300, 300));
    EXPECT_TRUE(balloon.Shown());
    EXPECT_EQ(balloon.Text(), "项目一 x1\r\n项目二 x2");
    EXPECT_EQ(balloon.ShownAt(), QPoint(300, 300));
    EXPECT_EQ(balloon.TailTip(), QPoint(300, 300));
    EXPECT_LT(balloon.geometry().bottom(), 301);                      // above the point
    EXPECT_GT(balloon.height(), 2 * balloon.fontMetrics().height());  // two lines
    // The hide countdown has just started, so it is within a second of kVisibleMs.
    EXPECT_GT(balloon.RemainingMs(), BalloonTip::kVisibleMs - 1000);
    EXPECT_LE(balloon.RemainingMs(), BalloonTip::kVisibleMs);
    EXPECT_EQ(QApplication::focusWidget(), focused);
    EXPECT_TRUE(balloon.mask().contains(balloon.mapFromGlobal(QPoint(300, 300))));
    EXPECT_TRUE(balloon.windowFlags() & Qt::ToolTip);

    // Near the top edge it hangs below the point.
    balloon.ShowAt("余额不足，不能消费", QPoint(200, 3));
    EXPECT_EQ(balloon.Text(), "余额不足，不能消费");
    EXPECT_EQ(balloon.ShownAt(), QPoint(200, 3));
    EXPECT_EQ(balloon.TailTip(), QPoint(200, 3));
    EXPECT_GE(balloon.geometry().top(), 3);
}

// ------------------------------------------------------ window thread

TEST(WindowThreadTest, WorkFromAnyThreadRunsOnTheWindowThread) {
    QThread* window_thread = QThread::currentThread();
    std::vector<QThread*> ran_on;
    // The work is queued even when called from the window thread itself, so it runs only once
    // RunPendingEvents handles pending events.
    RunOnWindowThread([&] { ran_on.push_back(QThread::currentThread()); });
    EXPECT_TRUE(ran_on.empty());  // queued, even from the window thread
    RunPendingEvents();
    ASSERT_EQ(ran_on.size(), 1u);

    // Called on the window thread, this runs at once rather than waiting on itself.
    RunOnWindowThreadAndWait([&] { ran_on.push_back(QThread::currentThread()); });
    ASSERT_EQ(ran_on.size(), 2u);  // at once here

    std::atomic<int> finished{0};
    std::vector<int> order;
    // From a worker, the queued call and the waiting call both run on the window thread, in the
    // order they were made.
    std::thread worker([&] {
        RunOnWindowThread([&] {
            ran_on.push_back(QThread::currentThread());
            order.push_back(1);
        });
        RunOnWindowThreadAndWait([&] {
            ran_on.push_back(QThread::currentThread());
            order.push_back(2);
        });
        finished = 1;
    });
    // The window thread must keep handling events, or the worker's waiting call could never run
    // and finished would never be set.
    while (finished == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    ASSERT_EQ(ran_on.size(), 4u);
    for (QThread* t : ran_on) {
        EXPECT_EQ(t, window_thread);
    }
}

TEST(WindowThreadTest, ControlsShowAndHideFromAWorker) {
    QWidget window;
    auto* spinner = new PictureBox(&window);
    window.show();
    std::atomic<bool> done{false};
    // Hide is called from the worker thread. The loop below keeps handling events until it
    // returns, and afterwards the picture is no longer visible.
    std::thread worker([&] {
        spinner->Hide();
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    worker.join();
    EXPECT_FALSE(spinner->Visible());
}

}  // namespace
}  // namespace kob

namespace kob {
namespace {

// The window clock's Pause keeps the window alive; its Sleep lets nothing run.
TEST(WindowClockTest, PauseHandlesEventsSleepDoesNot) {
    WindowClock clock;
    struct Case {
        bool sleep;
        bool ran_inside;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        bool ran = false;
        // The queued work shows whether events were handled during the wait: Pause runs it within
        // its 30 ms, and Sleep does not.
        RunOnWindowThread([&] { ran = true; });
        const uint32_t before = clock.TickCount();
        if (c.sleep) {
            clock.Sleep(30);
        } else {
            clock.Pause(30);
        }
        // At least 25 of the 30 ms must show on the tick count. Unsigned subtraction keeps the
        // difference right across a wrap.
        EXPECT_GE(clock.TickCount() - before, 25u);
        EXPECT_EQ(ran, c.ran_inside) << (c.sleep ? "Sleep" : "Pause");
        // Handling pending events afterwards runs the work that Sleep held back, so nothing queued
        // carries into the next case.
        RunPendingEvents();
        EXPECT_TRUE(ran);
    }
}

}  // namespace
}  // namespace kob
