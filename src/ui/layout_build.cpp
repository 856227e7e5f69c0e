// Turns the layout tables into the window's widgets.
#include <QHeaderView>
#include <QPalette>
#include <QtGlobal>
#include <map>
#include <type_traits>

#include "ui/layout.h"
#include "ui/main_window.h"

namespace kob::layout {

namespace {

// Splits at every '|' and keeps empty pieces between or after bars: "微信|支付宝|现金" gives three items,
// "a||b" gives three with an empty middle one, and "a|" gives two. Combo items and tab captions
// both come through here.
std::vector<std::string> SplitItems(const std::string& text) {
    std::vector<std::string> items;
    // Empty text gives no items at all rather than one empty item, so a combo row with no text
    // gets no entries.
    if (text.empty()) {
        return items;
    }
    size_t start = 0;
    for (;;) {
        size_t bar = text.find('|', start);
        // On the last piece bar is npos, so bar - start is huge and substr takes the rest of the
        // text.
        items.push_back(text.substr(start, bar - start));
        if (bar == std::string::npos) {
            return items;
        }
        start = bar + 1;
    }
}

// kNone leaves the style's background untouched. Otherwise the colour goes to both the Window role
// and the widget's own background role, and auto-fill makes Qt paint it; without auto-fill a child
// widget draws no background of its own.
void SetBackground(QWidget* widget, Rgb colour) {
    if (colour == kNone) {
        return;
    }
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ToQColor(colour));
    palette.setColor(widget->backgroundRole(), ToQColor(colour));  // Button for buttons
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The enabled look only: a disabled control keeps the style's greyed colours.
void SetTextAndBase(QWidget* widget, Rgb text, Rgb base) {
    // Text and ButtonText both take the text colour, so widgets that draw with either role show
    // it. Base is the fill behind entry areas and list bodies. A colour given as kNone leaves that
    // role as the style has it.
    QPalette palette = widget->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        if (text != kNone) {
            palette.setColor(group, QPalette::Text, ToQColor(text));
            palette.setColor(group, QPalette::ButtonText, ToQColor(text));
        }
        if (base != kNone) {
            palette.setColor(group, QPalette::Base, ToQColor(base));
        }
    }
    widget->setPalette(palette);
}

// Which kinds a member type can hold.
template <class T>
bool KindFits(Kind kind) {
    if constexpr (std::is_same_v<T, Label>) {
        return kind == Kind::Label || kind == Kind::TransparentLabel;
    } else {
        constexpr Kind expected = std::is_same_v<T, PageStack>          ? Kind::PageStack
                                  : std::is_same_v<T, Frame>            ? Kind::Frame
                                  : std::is_same_v<T, GroupBox>         ? Kind::GroupBox
                                  : std::is_same_v<T, EditBox>          ? Kind::EditBox
                                  : std::is_same_v<T, MultiLineEditBox> ? Kind::MultiLineEditBox
                                  : std::is_same_v<T, PushButton>       ? Kind::PushButton
                                  : std::is_same_v<T, ImageButton>      ? Kind::ImageButton
                                  : std::is_same_v<T, ColourButton>     ? Kind::ColourButton
                                  : std::is_same_v<T, CheckBox>         ? Kind::CheckBox
                                  : std::is_same_v<T, ComboBox>         ? Kind::ComboBox
                                  : std::is_same_v<T, ListBox>          ? Kind::ListBox
                                  : std::is_same_v<T, DateBox>          ? Kind::DateBox
                                  : std::is_same_v<T, ReportList>       ? Kind::ReportList
                                  : std::is_same_v<T, PictureBox>       ? Kind::PictureBox
                                  : std::is_same_v<T, Timer>            ? Kind::Timer
                                                                        : Kind::BalloonTip;
        return kind == expected;
    }
}

// Builds rows one at a time into window_ and records each widget under its row name in named_.
// Later rows can then name it as their container, and Raise can find it, so a row's container must
// be built before the row.
class Builder {
  public:
    Builder(MainWindow& window, double now) : window_(window), now_(now) {}

    void Add(const Row& row) {
        // std::visit hands Create the member pointer with its real type, so T is the control class
        // that the row's member holds.
        std::visit([&](auto member) { Create(row, member); }, row.member);
    }

    // Raising a name that no row built stops the program through Named.
    void Raise(const std::string& name) { Named(name)->raise(); }

  private:
    template <class T>
    void Create(const Row& row, T* MainWindow::*member) {
        if (!KindFits<T>(row.kind)) {
            qFatal("layout: %s has the wrong kind", row.name.c_str());
        }
        // Relies on MainWindow's members starting null. A member already set, or a name already in
        // named_, means two rows create the same control, which is fatal.
        if (window_.*member != nullptr || named_.count(row.name) != 0) {
            qFatal("layout: %s built twice", row.name.c_str());
        }
        // The parent is looked up before the control is made, so the control is created as its
        // child; an unknown container is fatal.
        QWidget* parent = Container(row.container);
        T* control = Make<T>(row, parent);
        control->setObjectName(QString::fromStdString(row.name));
        window_.*member = control;
        // Only QWidget-derived controls are named, placed and given a state. Any other type is
        // just created and stored in its member, so it can never serve as a container or be
        // raised.
        if constexpr (std::is_base_of_v<QWidget, T>) {
            named_[row.name] = control;
            // A balloon tip is named but takes no geometry, font or state from its row.
            if constexpr (!std::is_same_v<T, BalloonTip>) {
                control->setGeometry(row.left, row.top, row.width, row.height);
                // A '-' font leaves the control with the font it inherits from its parent. A page
                // stack is skipped here because its font went to its constructor.
                if (row.font.face != '-' && !std::is_same_v<T, PageStack>) {
                    control->setFont(MakeFont(row.font));
                }
                // shrink_to_fit reaches only labels of both kinds and the two edit box types; the
                // flag on any other row is never read.
                if constexpr (std::is_same_v<T, Label> || std::is_same_v<T, EditBox> ||
                              std::is_same_v<T, MultiLineEditBox>) {
                    control->SetShrinkToFit(row.look.shrink_to_fit);
                }
                // Only kHidden and kDisabled are read here; kTicked is read by the check box's
                // Make. kShown | kDisabled, that is 2, gives a control that is shown but greyed.
                control->setHidden((row.state & kHidden) != 0);
                control->setEnabled((row.state & kDisabled) == 0);
            }
        }
    }

    // Maps a row's container to its parent widget. kWindow is the window itself. "page 0" to "page
    // 3" are pages of 选择夹1, which needs the page stack's row already built. Any other name must
    // belong to a control already in named_.
    QWidget* Container(const std::string& name) {
        if (name == kWindow) {
            return &window_;
        }
        for (int page = 0; page < 4; ++page) {
            if (name == "page " + std::to_string(page)) {
                return window_.选择夹1->Page(page);
            }
        }
        return Named(name);
    }

    QWidget* Named(const std::string& name) {
        auto it = named_.find(name);
        if (it == named_.end()) {
            qFatal("layout: no control %s", name.c_str());
        }
        return it->second;
    }

    template <class T>
    T* Make(const Row& row, QWidget* parent);

    MainWindow& window_;
    double now_;
    // Row name to widget, for every QWidget-derived control built so far.
    std::map<std::string, QWidget*> named_;
};

// Tab captions come from the row's text split at '|'. Each page gets look.bg as its background, or
// keeps the style's when that is kNone.
template <>
PageStack* Builder::Make<PageStack>(const Row& row, QWidget* parent) {
    auto* stack = new PageStack(parent, SplitItems(row.text), row.font);
    for (int page = 0; page < stack->PageCount(); ++page) {
        SetBackground(stack->Page(page), row.look.bg);
    }
    return stack;
}

template <>
Frame* Builder::Make<Frame>(const Row& row, QWidget* parent) {
    auto* frame = new Frame(parent);
    frame->SetFill(row.look.bg != kNone, row.look.bg == kNone ? 0xFFFFFF : row.look.bg);
    frame->SetOutline(row.look.outline, row.look.outline_colour, row.look.outline_width);
    return frame;
}

template <>
GroupBox* Builder::Make<GroupBox>(const Row& row, QWidget* parent) {
    auto* box = new GroupBox(parent);
    box->SetCaption(row.text);
    box->SetColours(row.look.fg, row.look.bg);
    return box;
}

template <>
Label* Builder::Make<Label>(const Row& row, QWidget* parent) {
    // A transparent label takes only a text colour, black when fg is kNone; an ordinary label
    // passes fg and bg through as given, kNone included.
    const bool transparent = row.kind == Kind::TransparentLabel;
    auto* label = new Label(parent, transparent);
    label->SetCaption(row.text);
    if (transparent) {
        label->SetTextColour(row.look.fg == kNone ? 0x000000 : row.look.fg);
    } else {
        label->SetColours(row.look.fg, row.look.bg);
    }
    label->SetAlign(row.look.align);
    label->SetWrap(row.look.wrap);
    return label;
}

template <>
EditBox* Builder::Make<EditBox>(const Row& row, QWidget* parent) {
    auto* edit = new EditBox(parent);
    edit->SetEntryMode(row.look.entry);
    edit->SetColumnChars(row.look.column_chars);
    edit->SetBorder(row.look.border);
    edit->SetAlign(row.look.align);
    // Colours are set only when both are given. A row with an empty look, such as the hidden card
    // box of the checkout panel, keeps the default colours.
    if (row.look.fg != kNone && row.look.bg != kNone) {
        edit->SetColours(row.look.fg, row.look.bg);
    }
    edit->SetText(row.text);
    return edit;
}

template <>
MultiLineEditBox* Builder::Make<MultiLineEditBox>(const Row& row, QWidget* parent) {
    auto* edit = new MultiLineEditBox(parent);
    edit->SetColumnChars(row.look.column_chars);
    edit->SetBorder(row.look.border);
    if (row.look.fg != kNone && row.look.bg != kNone) {
        edit->SetColours(row.look.fg, row.look.bg);
    }
    edit->SetVerticalScrollBar(row.look.vscroll);
    edit->SetText(row.text);
    return edit;
}

template <>
PushButton* Builder::Make<PushButton>(const Row& row, QWidget* parent) {
    auto* button = new PushButton(parent);
    button->SetCaption(row.text);
    return button;
}

template <>
ImageButton* Builder::Make<ImageButton>(const Row& row, QWidget* parent) {
    auto* button = new ImageButton(parent);
    // A null hover_picture reaches SetFaces as an empty string, which the Look comment reads as no
    // hover face of its own.
    button->SetFaces(row.look.picture, row.look.hover_picture ? row.look.hover_picture : "",
                     row.look.hover_right, row.look.hover_up);
    SetBackground(button, row.look.bg);
    return button;
}

template <>
ColourButton* Builder::Make<ColourButton>(const Row& row, QWidget* parent) {
    auto* button = new ColourButton(parent);
    button->SetCaption(row.text);
    button->SetColours(row.look.fg, row.look.bg, row.look.hover);
    return button;
}

template <>
CheckBox* Builder::Make<CheckBox>(const Row& row, QWidget* parent) {
    auto* box = new CheckBox(parent);
    box->SetCaption(row.text);
    // The kTicked bit of the row's state gives the initial tick.
    box->SetTicked((row.state & kTicked) != 0);
    SetBackground(box, row.look.bg);
    return box;
}

template <>
ComboBox* Builder::Make<ComboBox>(const Row& row, QWidget* parent) {
    auto* combo = new ComboBox(parent);
    combo->SetColumnChars(row.look.column_chars);
    for (const std::string& item : SplitItems(row.text)) {
        combo->AddItem(item);
    }
    // Items are added first so that current_item indexes into them: with "微信|支付宝|现金" and 0, 微信 is
    // the current item.
    combo->SetCurrentItem(row.look.current_item);
    SetTextAndBase(combo, row.look.fg, row.look.bg);
    return combo;
}

template <>
ListBox* Builder::Make<ListBox>(const Row& row, QWidget* parent) {
    auto* list = new ListBox(parent);
    list->SetBorder(row.look.border);
    SetTextAndBase(list, row.look.fg, row.look.bg);
    return list;
}

template <>
DateBox* Builder::Make<DateBox>(const Row& row, QWidget* parent) {
    auto* box = new DateBox(parent);
    if (row.look.date_picture != nullptr) {
        box->setDisplayFormat(QString::fromUtf8(row.look.date_picture));
    }
    // The display picture is optional; every date box starts at the time handed to Build.
    box->SetValue(now_);
    return box;
}

template <>
ReportList* Builder::Make<ReportList>(const Row& row, QWidget* parent) {
    auto* list = new ReportList(parent);
    // Columns are set only when the row names a column set.
    if (row.look.columns != nullptr) {
        list->SetColumns(*row.look.columns);
    }
    list->SetBorder(row.look.border);
    list->SetMultiSelect(row.look.multi_select);
    // The header titles take the list's font, as a list view's header does.
    list->horizontalHeader()->setFont(MakeFont(row.font));
    SetTextAndBase(list, row.look.fg, row.look.bg);
    return list;
}

template <>
PictureBox* Builder::Make<PictureBox>(const Row& row, QWidget* parent) {
    auto* box = new PictureBox(parent);
    // An animated box takes its strip from look.picture, but the frame height and frame time
    // always come from the spinner constants. Any animated row therefore needs a strip cut like
    // the spinner's, with 17-pixel frames shown for 100 ms each.
    if (row.look.animated) {
        box->SetAnimation(row.look.picture, kSpinnerFrameHeight, kSpinnerFrameMs);
    } else {
        box->SetScaledPicture(row.look.picture);
    }
    return box;
}

template <>
Timer* Builder::Make<Timer>(const Row& row, QWidget* parent) {
    // The timer starts as soon as it is built, with the row's interval.
    auto* timer = new Timer(parent);
    timer->setInterval(row.look.interval_ms);
    timer->start();
    return timer;
}

template <>
BalloonTip* Builder::Make<BalloonTip>(const Row&, QWidget* parent) {
    return new BalloonTip(parent);
}

}  // namespace

// Works in two passes. First every row of every table is built in table order, so containers exist
// before their contents. Only then are the on_top names raised, so no control created later can
// land above a raised one. Within each list the last name raised ends on top.
void Build(MainWindow& window, double now) {
    Builder builder(window, now);
    // Kept in one local so that both passes walk the same tables.
    const std::vector<Table> tables = AllTables();
    for (const Table& table : tables) {
        for (const Row& row : table.rows) {
            builder.Add(row);
        }
    }
    for (const Table& table : tables) {
        for (const std::string& name : table.on_top) {
            builder.Raise(name);
        }
    }
}

}  // namespace kob::layout
