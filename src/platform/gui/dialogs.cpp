/*
 * Shows the operator Qt's modal message boxes, text input boxes and popup menus on behalf of the
 * Dialogs interface. Message boxes and input boxes are parented on the owner given to QtDialogs,
 * or on the application's active window when there is none; the popup menu uses only the given
 * owner. Message and Input wait in exec until the operator answers. Titles pass through
 * TitleBarText so that an empty title still gives a blank bar. A column-limited Input hands its
 * line edit to an EntryValidator, so whatever is typed or pasted passes through FitToColumn.
 */
#include "platform/gui/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "platform/gui/entry_limits.h"

namespace kob {

namespace {

// Reads the std::string as UTF-8, which is what QString::fromStdString expects.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The title bar's text. Qt puts the program's name in a bar whose title is
// empty; a box without a title shows a blank bar instead.
QString TitleBarText(const std::string& title) {
    return title.empty() ? QStringLiteral(" ") : Q(title);
}

// MessageIcon::None, and any value not listed in the switch, falls through to NoIcon.
QMessageBox::Icon QtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

Answer QtDialogs::Message(const std::string& text, const std::string& title, MessageButtons buttons,
                          MessageIcon icon) {
    // A null owner_ falls back to whichever window is active at call time, which may itself be
    // null.
    QWidget* owner = owner_ != nullptr ? owner_ : QApplication::activeWindow();
    // The box starts with no buttons so that each one can be added below with the text this
    // program gives it, not Qt's own text.
    QMessageBox box(QtIcon(icon), TitleBarText(title), Q(text), QMessageBox::NoButton, owner);
    // Plain text stops Qt from guessing rich text, so a message containing '<' shows exactly as
    // passed.
    box.setTextFormat(Qt::PlainText);
    QAbstractButton* ok = box.addButton(QMessageBox::Ok);
    ok->setText(QStringLiteral("确定"));
    if (buttons == MessageButtons::OkCancel) {
        box.addButton(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        // With only one button, Escape also counts as pressing Ok.
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.exec();
    // An Ok-only box answers Ok however it was closed.
    if (buttons == MessageButtons::Ok) {
        return Answer::Ok;
    }
    // Any ending other than a click on Ok, such as Cancel, Escape or closing the window, counts as
    // Cancel.
    return box.clickedButton() == ok ? Answer::Ok : Answer::Cancel;
}

std::optional<std::string> QtDialogs::Input(const std::string& prompt, const std::string& title,
                                            const std::string& initial, bool masked,
                                            int column_chars) {
    QWidget* owner = owner_ != nullptr ? owner_ : QApplication::activeWindow();
    QInputDialog dialog(owner);
    dialog.setWindowTitle(TitleBarText(title));
    dialog.setLabelText(Q(prompt));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setTextValue(Q(initial));
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    dialog.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    // A validator is attached only when there is a column. Its mode stays Normal, so validate goes
    // straight to FitToColumn.
    if (column_chars > 0) {
        // After the initial text, which stands until the operator edits.
        if (auto* edit = dialog.findChild<QLineEdit*>()) {
            // The validator is parented on the line edit and is deleted along with it. If
            // findChild finds no line edit, the text is not limited.
            auto* fit = new EntryValidator(edit);
            fit->column_chars = column_chars;
            edit->setValidator(fit);
        }
    }
    // Cancel, Escape and closing the window all give nullopt.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // Converts back to UTF-8.
    return dialog.textValue().toStdString();
}

int QtDialogs::PopupMenu(const std::string& /*caption*/, const std::vector<std::string>& items) {
    // Uses owner_ as it is, even when null; there is no active-window fallback here.
    QMenu menu(owner_);
    std::vector<QAction*> actions;
    actions.reserve(items.size());
    for (const auto& item : items) {
        actions.push_back(menu.addAction(Q(item)));
    }
    // Blocks until the operator picks an item or dismisses the menu; dismissing it gives nullptr,
    // which no action matches, so the result is -1.
    QAction* chosen = menu.exec(QCursor::pos());
    // The chosen item is found by its action pointer, not its text, so two items with the same
    // text still give their own indexes.
    for (size_t i = 0; i < actions.size(); ++i) {
        if (actions[i] == chosen) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace kob
