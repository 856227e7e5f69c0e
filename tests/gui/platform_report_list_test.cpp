// The report list as the handlers use it: cells, hidden columns, the
// selected row and its change events, the program's column sort, header
// images, the spare list's multi-selection, writes from a worker thread, and
// Qt's model contract through all of it.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/program.h"
#include "platform/core/sort_order.h"
#include "platform/gui/report_list.h"
#include "support/report_rows.h"
#include "support/window_fixture.h"
#include "ui/sort.h"

namespace kob {
namespace {

// Fixture: one ReportList inside a shown window, set to the recharge layout. Every selection
// change the list reports through on_current_row_changed is recorded in changes_, so tests can
// compare the exact sequence of reported rows.
class ReportListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The list is created with window_ as its parent, so the window deletes it. That is why
        // list_ is a plain pointer that is never freed.
        window_ = std::make_unique<QWidget>();
        window_->resize(1000, 700);
        list_ = new ReportList(window_.get());
        list_->setFont(MakeFont({'Y', 16, false}));
        // The list is 432 pixels tall. With the few rows most tests add, the bottom of the
        // viewport is empty space, which gives presses somewhere to land below the rows.
        list_->setGeometry(0, 127, 950, 432);
        // The recharge list's layout: column 0 holds the id but is not shown.
        list_->SetColumns({{"充值ID", 0}, {"会员卡号", 80}, {"姓名", 100}, {"充值时间", 170}});
        // The callback reads SelectedRow when the event fires. Each entry is therefore the row
        // selected after that change, or -1 for none.
        list_->on_current_row_changed = [this] { changes_.push_back(list_->SelectedRow()); };
        window_->show();
        // visualRect and the mouse presses need real geometry, so the tests wait until the window
        // is exposed before going on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    // Row i gets the id i, a card text and a name text. The fourth column gets no value and stays
    // empty. For n = 3 the ids are "0", "1" and "2".
    void AddNumbered(int n) {
        for (int i = 0; i < n; ++i) {
            AddRow(*list_,
                   {std::to_string(i), "卡" + std::to_string(i), "姓名" + std::to_string(i)});
        }
    }
    QPoint RowPoint(int row) const {
        // Column 0 has width 0, so its visual rect would be empty. Column 1 gives a point that
        // actually lies on the row.
        const int column = 1;  // column 0 is hidden
        return list_->visualRect(list_->model()->index(row, column)).center();
    }
    // Sends a press and then a release at the same point with the given modifiers, so the list
    // sees one whole click.
    void Press(Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers mods = {}) {
        QTest::mousePress(list_->viewport(), button, mods, at);
        QTest::mouseRelease(list_->viewport(), button, mods, at);
    }
    // Reads one column top to bottom through Cell, so a test can compare the whole order after a
    // sort in one check.
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> cells;
        for (int r = 0; r < list_->RowCount(); ++r) {
            cells.push_back(list_->Cell(r, column));
        }
        return cells;
    }
    std::unique_ptr<QWidget> window_;
    ReportList* list_ = nullptr;
    std::vector<int> changes_;
};

TEST_F(ReportListTest, CellsRoundTripAndTheZeroWidthColumnHoldsValues) {
    EXPECT_EQ(list_->ColumnCount(), 4);
    EXPECT_EQ(list_->RowCount(), 0);
    // AddRow returns the index of the new row. Three values for four columns leave the last cell
    // empty.
    EXPECT_EQ(AddRow(*list_, {"17", "1001", "张三"}), 0);  // missing cell is empty
    // A fifth value has no column to go into. The row still lands at index 1.
    EXPECT_EQ(AddRow(*list_, {"18", "1002", "李四", "2024-01-02 09:00:00", "extra"}), 1);
    // Short rows are padded with empty cells. The row {"20"} fills only the hidden id column.
    list_->AddRows({{"19", "1003"}, {"20"}});
    ASSERT_EQ(list_->RowCount(), 4);
    // The zero-width, hidden column still stores and returns its values.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"17", "18", "19", "20"}));
    EXPECT_EQ(list_->Cell(0, 2), "张三");
    EXPECT_EQ(list_->Cell(0, 3), "");
    EXPECT_EQ(list_->Cell(1, 3), "2024-01-02 09:00:00");
    EXPECT_EQ(list_->Cell(3, 1), "");
    // Reads beyond the last row or the last column return an empty string rather than failing.
    EXPECT_EQ(list_->Cell(9, 0), "");  // beyond the rows: empty, no failure
    EXPECT_EQ(list_->Cell(0, 4), "");

    list_->SetCell(1, 2, "王五");
    list_->SetCell(9, 2, "nobody");  // ignored
    EXPECT_EQ(list_->Cell(1, 2), "王五");
    // Reading through the Qt model gives the same text as Cell, so SetCell reaches what the view
    // displays.
    EXPECT_EQ(list_->model()->data(list_->model()->index(1, 2)).toString().toStdString(), "王五");

    // SetColumns hides a column whose width is 0 and keeps the widths of the others. The list
    // shows no grid and no row header.
    EXPECT_TRUE(list_->isColumnHidden(0));
    EXPECT_FALSE(list_->isColumnHidden(1));
    EXPECT_EQ(list_->columnWidth(3), 170);
    EXPECT_EQ(list_->model()->headerData(1, Qt::Horizontal).toString().toStdString(), "会员卡号");
    EXPECT_FALSE(list_->showGrid());
    EXPECT_FALSE(list_->verticalHeader()->isVisible());

    list_->DeleteAllRows();
    // DeleteAllRows removes only rows. The column layout stays as it was.
    EXPECT_EQ(list_->RowCount(), 0);
    // The columns keep their layout through the deletion.
    EXPECT_TRUE(list_->isColumnHidden(0));
    EXPECT_EQ(list_->columnWidth(3), 170);
}

TEST_F(ReportListTest, SelectedRowChangesAreReportedOncePerRealChange) {
    AddNumbered(6);
    EXPECT_EQ(list_->SelectedRow(), -1);
    list_->SetSelectedRow(2);
    // Selecting the row that is already selected reports nothing, so the two calls give one entry.
    list_->SetSelectedRow(2);
    EXPECT_EQ(list_->SelectedRow(), 2);
    list_->SetSelectedRow(-1);
    // Row 99 does not exist and counts as no selection. The selection is already none, so nothing
    // is reported.
    list_->SetSelectedRow(99);  // no such row: none
    EXPECT_EQ(list_->SelectedRow(), -1);
    EXPECT_EQ(changes_, (std::vector<int>{2, -1}));

    changes_.clear();
    Press(Qt::LeftButton, RowPoint(3));
    // A second press on the row that is already current adds no entry. Only the press itself and
    // the Down key give the entries 3 and 4.
    Press(Qt::LeftButton, RowPoint(3));
    QTest::keyClick(list_, Qt::Key_Down);
    EXPECT_EQ(changes_, (std::vector<int>{3, 4}));
    // The visible selection mark moves with the current row and does not pile up.
    EXPECT_TRUE(RowSelected(*list_, 4));
    EXPECT_FALSE(RowSelected(*list_, 3));

    changes_.clear();
    list_->SetSelectedRow(1);
    list_->DeleteAllRows();
    // The first deletion clears the selection and reports -1. The second finds nothing selected
    // and stays silent.
    list_->DeleteAllRows();
    EXPECT_EQ(list_->SelectedRow(), -1);
    EXPECT_EQ(changes_, (std::vector<int>{1, -1}));
}

TEST_F(ReportListTest, PressBelowTheRowsSelectsNothing) {
    AddNumbered(3);
    list_->SetSelectedRow(1);
    changes_.clear();
    // Three rows fill only the top of the viewport, so a point 5 pixels above its bottom hits no
    // row. The selection is cleared and reported once.
    Press(Qt::LeftButton, QPoint(100, list_->viewport()->height() - 5));
    EXPECT_EQ(list_->SelectedRow(), -1);
    EXPECT_EQ(changes_, std::vector<int>{-1});
}

TEST_F(ReportListTest, RightPressSelectsTheRowUnderThePointerFirst) {
    AddNumbered(4);
    list_->SetSelectedRow(0);
    std::vector<int> selected_when_clicked;
    // The handler records SelectedRow at the moment it runs.
    list_->on_right_click = [&] { selected_when_clicked.push_back(list_->SelectedRow()); };
    QTest::mousePress(list_->viewport(), Qt::RightButton, {}, RowPoint(2));
    // The selection has already moved to row 2 when on_right_click runs, so the handler acts on
    // the row under the pointer and not on row 0.
    EXPECT_EQ(selected_when_clicked, std::vector<int>{2});
    QTest::mouseRelease(list_->viewport(), Qt::RightButton, {}, RowPoint(2));
    QTest::mousePress(list_->viewport(), Qt::RightButton, {},
                      QPoint(100, list_->viewport()->height() - 5));
    // A right press below the rows clears the selection before the handler runs, so the handler
    // sees -1.
    EXPECT_EQ(selected_when_clicked, (std::vector<int>{2, -1}));
    // changes_ was not cleared after SetSelectedRow(0), so that selection is the first entry.
    EXPECT_EQ(changes_, (std::vector<int>{0, 2, -1}));
}

TEST_F(ReportListTest, KeysAndHeaderClicksReachTheirHandlers) {
    AddNumbered(3);
    std::vector<int> keys, columns;
    // The second argument of on_key_down is ignored here. Only the key code is recorded.
    list_->on_key_down = [&](int key, int) { keys.push_back(key); };
    list_->on_column_click = [&](int column) { columns.push_back(column); };
    QTest::keyClick(list_, Qt::Key_Delete);
    QTest::keyClick(list_, Qt::Key_Return);
    // The handler receives 46 for Delete and 13 for Return, not Qt::Key values.
    EXPECT_EQ(keys, (std::vector<int>{46, 13}));

    QHeaderView* header = list_->horizontalHeader();
    // The middle of section 2, in header viewport coordinates, so the click lands on column 2 even
    // when column 0 has zero width.
    const int x = header->sectionViewportPosition(2) + header->sectionSize(2) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    EXPECT_EQ(columns, std::vector<int>{2});
    // A header click sorts nothing by itself.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"0", "1", "2"}));
}

// The program's column sort on the list: rows with equal keys keep their
// order either way (more rows than a library sort keeps in order by chance),
// and the selected row moves with its row, raising nothing.
TEST_F(ReportListTest, ColumnSortKeepsTiesInOrderBothWaysAndTheSelectionFollowsItsRow) {
    test::WindowHarness harness;  // the program whose sort state the sort keeps
    // Forty rows spread over only three keys, so every key has many ties. A sort that does not
    // keep equal keys in order would show up here.
    const std::string keys = "bacbcabbacabcbaacbcabbcaacbbacabcbbacacb";
    std::vector<std::vector<std::string>> rows;
    for (size_t i = 0; i < keys.size(); ++i) {
        // Row i gets the id i and the one-letter key keys[i].
        rows.push_back({std::to_string(i), std::string(1, keys[i])});
    }
    list_->AddRows(rows);
    // Row ids by key in the order given, each key's rows in their first order.
    const auto ids = [&keys](std::string_view key_order) {
        std::vector<std::string> out;
        for (char key : key_order) {
            for (size_t i = 0; i < keys.size(); ++i) {
                if (keys[i] == key) {
                    out.push_back(std::to_string(i));
                }
            }
        }
        return out;
    };
    // Row 0, with the id "0", is selected. Clearing changes_ afterwards means only changes caused
    // by the sorts would be recorded.
    list_->SetSelectedRow(0);
    changes_.clear();

    SortListByColumn(*harness.program, *list_, 1, kSortText);  // the first sort ascends
    EXPECT_EQ(Column(0), ids("abc"));
    EXPECT_EQ(list_->Cell(list_->SelectedRow(), 0), "0");
    // A second sort on the same column reverses the direction.
    SortListByColumn(*harness.program, *list_, 1, kSortText);
    EXPECT_EQ(Column(0), ids("cba"));
    const int moved = list_->SelectedRow();
    EXPECT_EQ(list_->Cell(moved, 0), "0");
    // The selection follows its row through both sorts without raising on_current_row_changed.
    EXPECT_TRUE(changes_.empty());

    // Later changes report against the moved row.
    list_->SetSelectedRow(moved);
    // Selecting the moved row reports nothing. This shows the list already records it as selected
    // at its new position.
    EXPECT_TRUE(changes_.empty());
    // A write to the moved row's display index reaches the same row in the model, and that row
    // still holds the id "0".
    list_->SetCell(moved, 1, "z");
    EXPECT_EQ(list_->model()->data(list_->model()->index(moved, 1)).toString().toStdString(), "z");
    EXPECT_EQ(list_->Cell(moved, 0), "0");
    list_->SetSelectedRow(0);
    // Ties for 'c' come first in the descending order, so the moved row is not row 0. Selecting
    // row 0 is a real change and is reported once.
    EXPECT_EQ(changes_, std::vector<int>{0});
}

// What QAbstractItemModelTester finds wrong with a model: it warns in a
// category of its own, each warning kept with the step it came in.
class ModelTesterWarnings {
  public:
    // qInstallMessageHandler takes a plain function, and the static found_ lets that function
    // reach this instance. The handler that was installed before is kept so it can be put back.
    ModelTesterWarnings() {
        found_ = this;
        previous_ = qInstallMessageHandler(&Handle);
    }
    ~ModelTesterWarnings() {
        // The previous handler is restored before found_ is cleared. In the model test this object
        // is declared before the tester, so it outlives the tester and still catches anything the
        // tester logs while it is destroyed.
        qInstallMessageHandler(previous_);
        found_ = nullptr;
    }
    ModelTesterWarnings(const ModelTesterWarnings&) = delete;
    ModelTesterWarnings& operator=(const ModelTesterWarnings&) = delete;
    // Labels every message that arrives after this call, so a failure names the change that caused
    // it.
    void Step(std::string name) { step_ = std::move(name); }
    // Joins all kept messages, one per line, to print with a failed expectation.
    std::string All() const {
        std::string all;
        for (const auto& message : messages_) {
            all += message + "\n";
        }
        return all;
    }
    bool Empty() const { return messages_.empty(); }

  private:
    // Only warnings in the "qt.modeltest" category are kept, and only while an instance exists.
    // Every other message goes to the previous handler, when there is one, so the rest of the
    // logging is unchanged.
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (found_ != nullptr && type == QtWarningMsg && context.category != nullptr &&
            std::string_view(context.category) == "qt.modeltest") {
            found_->messages_.push_back(found_->step_ + ": " + text.toStdString());
            return;
        }
        if (previous_ != nullptr) {
            previous_(type, context, text);
        }
    }
    static inline ModelTesterWarnings* found_ = nullptr;
    static inline QtMessageHandler previous_ = nullptr;
    // Labels warnings raised while the tester first checks the model, before the first Step call.
    std::string step_ = "attached";
    std::vector<std::string> messages_;
};

// The list's model keeps Qt's model contract through every change the
// program makes to a list, the model tester watching throughout.
TEST_F(ReportListTest, ModelKeepsTheContractThroughEveryChange) {
    test::WindowHarness harness;  // the program whose sort state the sort keeps
    Program& program = *harness.program;
    ModelTesterWarnings warnings;
    // In Warning mode, the tester reports each broken rule as a log message instead of stopping.
    // The messages are collected, tagged with their step, and all shown at the end.
    QAbstractItemModelTester tester(list_->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);

    warnings.Step("rows added");
    AddNumbered(5);
    // One full row and one row with no values, then an empty batch, which must change nothing.
    list_->AddRows({{"9", "卡9", "张三", "2024-03-05 09:00:00"}, {}});
    list_->AddRows({});
    warnings.Step("columns added");
    std::vector<CellColumn> columns(3);  // the fourth column left empty
    for (int i = 0; i < 3; ++i) {
        columns[0].Add(std::to_string(20 + i));
        columns[1].Add("卡" + std::to_string(20 + i));
    }
    // Column 2 gets one cell while columns 0 and 1 get three, so AddColumns must cope with columns
    // of different lengths.
    columns[2].Add("李四");  // a column shorter than the others
    list_->AddColumns(std::move(columns));
    list_->AddColumns({});
    warnings.Step("rows copied");
    // A second list with two columns is the source for copied rows. Index 7 lies beyond its three
    // rows.
    ReportList source(window_.get());
    source.SetColumns({{"a", 0}, {"b", 80}});
    source.AddRows({{"30", "卡30"}, {"31", "卡31"}, {"32", "卡32"}});
    list_->AddRowsFrom(source, {2, 0, 7});
    ASSERT_EQ(list_->RowCount(), 13);

    warnings.Step("cells set");
    list_->SetSelectedRow(3);
    list_->SetCell(0, 2, "王");
    list_->SetCell(1, 2, std::string(300, 'x'));
    // A row and a column that do not exist. The tester would warn about any change signal that
    // named a missing index.
    list_->SetCell(99, 2, "nobody");
    list_->SetCell(0, 9, "nowhere");
    warnings.Step("a column set whole");
    // One time per row, 13 in all, with blanks and repeats so the date-time sort meets empty cells
    // and ties.
    const std::vector<std::string> times = {
        "2024-03-05 10:00:00", "2024-03-05 09:00:00", "", "2024-03-04 23:59:59",
        "2024-03-05 09:00:00", "2024-03-05 10:00:00", "", "2024-03-05 09:00:00",
        "2024-03-04 23:59:59", "2024-03-05 09:00:00", "", "2024-03-05 10:00:00",
        "2024-03-05 09:00:00"};
    CellColumn time_column;
    for (const auto& time : times) {
        time_column.Add(time);
    }
    // The column's length matches the row count, so it is accepted. The empty column at the next
    // line has length 0 against 13 rows and is refused.
    EXPECT_TRUE(list_->SetColumnCells(3, std::move(time_column)));
    EXPECT_FALSE(list_->SetColumnCells(3, CellColumn()));

    warnings.Step("sorted ascending");
    SortListByColumn(program, *list_, 3, kSortDateTime);
    // Ascending date-time puts the empty cells first and the latest time last.
    EXPECT_EQ(list_->Cell(0, 3), "");
    EXPECT_EQ(list_->Cell(12, 3), "2024-03-05 10:00:00");
    warnings.Step("sorted descending");
    SortListByColumn(program, *list_, 3, kSortDateTime);
    EXPECT_EQ(list_->Cell(0, 3), "2024-03-05 10:00:00");
    warnings.Step("sorted by another column");
    SortListByColumn(program, *list_, 0, kSortNumber);
    SortListByColumn(program, *list_, 2, kSortText);
    // Row 3 was selected before the sorts, and its id is "3". Through three sorts on different
    // columns the selection stays with that row.
    EXPECT_EQ(list_->Cell(list_->SelectedRow(), 0), "3");

    warnings.Step("header images");
    list_->SetHeaderImage(1, 0);
    list_->SetHeaderImage(9, 1);
    // Turning the arrows off and on changes the header data while the tester is watching.
    list_->SetHeaderArrows(false);
    list_->SetHeaderArrows(true);
    EXPECT_EQ(list_->HeaderImage(1), 0);

    warnings.Step("rows marked");
    list_->SetMultiSelect(true);
    // Marks the first six rows by position: 1 marks a row and 0 leaves it unmarked. The sort that
    // follows moves the marks with their rows.
    list_->SetRowsSelected(std::vector<char>{1, 0, 1, 0, 0, 1});
    SortListByColumn(program, *list_, 0, kSortNumber);
    list_->SetSelectedRow(4);
    list_->SetMultiSelect(false);

    warnings.Step("emptied");
    list_->DeleteAllRows();
    // A second deletion and a sort of an empty list must both pass without any model warning.
    list_->DeleteAllRows();
    SortListByColumn(program, *list_, 1, kSortText);
    warnings.Step("loaded again");
    AddNumbered(3);
    // A new three-column layout applied to a list that already has rows.
    list_->SetColumns({{"充值ID", 0}, {"会员卡号", 80}, {"姓名", 100}});
    SortListByColumn(program, *list_, 1, kSortText);
    list_->DeleteAllRows();

    // Every kept warning is printed with its step.
    EXPECT_TRUE(warnings.Empty()) << warnings.All();
}

TEST_F(ReportListTest, HeaderImagesAndTheSortArrows) {
    // -1 means the column has no header image.
    EXPECT_EQ(list_->HeaderImage(2), -1);
    list_->SetHeaderImage(2, 1);
    list_->SetHeaderImage(0, 0);
    list_->SetHeaderImage(9, 1);  // no such column: ignored
    EXPECT_EQ(list_->HeaderImage(2), 1);
    EXPECT_EQ(list_->HeaderImage(0), 0);
    EXPECT_EQ(list_->HeaderImage(9), -1);
    const auto decoration = [this](int column) {
        return list_->model()->headerData(column, Qt::Horizontal, Qt::DecorationRole);
    };
    // An image index alone gives no decoration. The header shows nothing until the arrows are
    // turned on.
    EXPECT_FALSE(decoration(2).isValid());  // no image list yet
    list_->SetHeaderArrows(true);
    ASSERT_TRUE(decoration(2).canConvert<QPixmap>());
    // Both images are compared in ARGB32, so the check is pixel for pixel in a single format.
    EXPECT_EQ(decoration(2).value<QPixmap>().toImage().convertToFormat(QImage::Format_ARGB32),
              ReportList::SortArrowImage(1));
    EXPECT_FALSE(decoration(1).isValid());
    list_->SetHeaderArrows(false);
    // Turning the arrows off removes the decoration but keeps the stored index.
    EXPECT_FALSE(decoration(2).isValid());
    EXPECT_EQ(list_->HeaderImage(2), 1);
}

TEST(SortArrowImageTest, GreyLeftSlopeAndBaseWhiteRightSlope) {
    const QColor grey(127, 127, 127), white(255, 255, 255);
    struct Pixel {
        int image, x, y;
        QColor colour;
    };
    // Image 0 has its apex in row 0 and its base in row 6; image 1 is the reverse. Each entry
    // names one pixel and the colour it must have.
    const std::vector<Pixel> pixels = {
        {0, 3, 0, grey}, {0, 4, 0, white}, {0, 0, 5, grey}, {0, 7, 5, white}, {0, 0, 6, grey},
        {0, 6, 6, grey}, {0, 7, 6, white}, {1, 0, 0, grey}, {1, 6, 0, grey},  {1, 7, 0, white},
        {1, 3, 6, grey}, {1, 4, 6, white}, {1, 2, 4, grey}, {1, 5, 4, white},
    };
    for (const auto& p : pixels) {
        EXPECT_EQ(ReportList::SortArrowImage(p.image).pixelColor(p.x, p.y), p.colour)
            << "image " << p.image << " at " << p.x << "," << p.y;
    }
    for (int image = 0; image < 2; ++image) {
        const QImage arrow = ReportList::SortArrowImage(image);
        // Both images are 8 by 7, which is 56 pixels.
        EXPECT_EQ(arrow.size(), QSize(8, 7));
        int grey_count = 0, white_count = 0, clear = 0;
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 8; ++x) {
                const QColor c = arrow.pixelColor(x, y);
                grey_count += c == grey ? 1 : 0;
                white_count += c == white ? 1 : 0;
                clear += c.alpha() == 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(grey_count, 13);
        EXPECT_EQ(white_count, 7);
        // 13 grey pixels plus 7 white pixels is 20. Requiring the other 36 to be fully transparent
        // means every pixel is accounted for.
        EXPECT_EQ(clear, 56 - 20);
    }
}

TEST_F(ReportListTest, SpareListSelectsManyRows) {
    list_->SetMultiSelect(true);
    AddNumbered(6);
    // Marking rows 3, 1 and 4 reports 3 and then 1. Marking row 4 reports nothing, because
    // SelectedRow stays the lowest marked row.
    SetRowSelected(*list_, 3, true);
    SetRowSelected(*list_, 1, true);
    SetRowSelected(*list_, 4, true);
    EXPECT_TRUE(RowSelected(*list_, 1));
    EXPECT_FALSE(RowSelected(*list_, 2));
    EXPECT_EQ(list_->SelectedRow(), 1);
    SetRowSelected(*list_, 1, false);
    // Unmarking row 1 leaves row 3 as the lowest mark, which gives the final entry 3.
    EXPECT_EQ(list_->SelectedRow(), 3);
    EXPECT_EQ(changes_, (std::vector<int>{3, 1, 3}));

    // The marks move with their rows.
    SortRows(*list_, [](int a, int b) { return a > b; });
    EXPECT_EQ(Column(0), (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    // The ids 4 and 3 now sit at rows 1 and 2, and the lowest of them, row 1, is the selected row.
    EXPECT_TRUE(RowSelected(*list_, 1));
    EXPECT_TRUE(RowSelected(*list_, 2));
    EXPECT_EQ(list_->SelectedRow(), 1);

    // The operator: a click marks one row, Ctrl+click adds one.
    Press(Qt::LeftButton, RowPoint(0));
    Press(Qt::LeftButton, RowPoint(5), Qt::ControlModifier);
    std::vector<bool> marks;
    for (int r = 0; r < 6; ++r) {
        marks.push_back(RowSelected(*list_, r));
    }
    EXPECT_EQ(marks, (std::vector<bool>{true, false, false, false, false, true}));

    // In multi-select mode, SetSelectedRow clears every other mark.
    list_->SetSelectedRow(2);  // one row only
    EXPECT_TRUE(RowSelected(*list_, 2));
    EXPECT_FALSE(RowSelected(*list_, 0));
    EXPECT_FALSE(RowSelected(*list_, 5));

    // The other lists hold one selected row.
    list_->SetMultiSelect(false);
    // With multi-select off, marking row 4 after row 1 leaves only row 4 marked.
    SetRowSelected(*list_, 1, true);
    SetRowSelected(*list_, 4, true);
    EXPECT_FALSE(RowSelected(*list_, 1));
    EXPECT_EQ(list_->SelectedRow(), 4);
}

// Cells keep their bytes through whole-column loads, appends, overwrites
// (shorter, longer, many) and emptying, large or small.
TEST_F(ReportListTest, CellsReadBackByteForByteThroughEveryChange) {
    // expected mirrors the list's contents and is updated alongside every change made to the list.
    std::vector<std::vector<std::string>> expected;  // [row][column]
    // SCOPED_TRACE names the step on failure. An ASSERT inside the lambda ends only the lambda.
    // Each cell is read both through Cell and through CellView.
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(list_->RowCount(), static_cast<int>(expected.size()));
        for (size_t r = 0; r < expected.size(); ++r) {
            for (int c = 0; c < 4; ++c) {
                ASSERT_EQ(list_->Cell(static_cast<int>(r), c), expected[r][static_cast<size_t>(c)])
                    << r << "," << c;
                ASSERT_EQ(list_->CellView(static_cast<int>(r), c),
                          expected[r][static_cast<size_t>(c)]);
            }
        }
    };
    // The texts cover empty, multibyte, spaces with CRLF, an embedded NUL (three bytes), long runs
    // and mixed width. Any truncation or conversion would fail the byte comparison.
    const std::vector<std::string> texts = {
        "",
        "张三",
        "1个项目" + std::string(20, ' ') + "\r\n加钟",
        std::string("a\0b", 3),
        "[]",
        std::string(300, 'x'),
        "2024-05-01 10:00:00",
        "喆犇鑫淼燚",
    };
    // The cell at row r, column c is texts[(r*3 + c + shift) % 8]. For example, r = 1, c = 2,
    // shift = 0 gives index 5, the 300-character run. The rows are appended after the existing
    // ones, both in expected and in the list.
    auto load = [&](size_t rows, size_t shift) {
        std::vector<CellColumn> columns(4);
        for (size_t r = 0; r < rows; ++r) {
            std::vector<std::string> row;
            for (size_t c = 0; c < 4; ++c) {
                row.push_back(texts[(r * 3 + c + shift) % texts.size()]);
                columns[c].Add(row.back());
            }
            expected.push_back(row);
        }
        list_->AddColumns(std::move(columns));
    };

    load(50, 0);
    check("a load into the empty list");
    list_->AddRows({{"x", "李四"}, {}});
    // AddRows pads these rows to four cells, and expected is padded to match.
    expected.push_back({"x", "李四", "", ""});
    expected.push_back({"", "", "", ""});
    load(30, 1);
    check("rows appended to rows");

    const std::vector<std::pair<int, std::string>> writes = {
        {0, "短"}, {1, std::string(500, 'y') + "长"}, {2, ""}, {3, "王五"}, {1, "又短了"}};
    for (size_t i = 0; i < writes.size(); ++i) {
        // The writes go to rows 0, 7, 14, 21 and 28. They make cells shorter, much longer, empty,
        // and then short again.
        const int row = static_cast<int>(i * 7);
        list_->SetCell(row, writes[i].first, writes[i].second);
        expected[static_cast<size_t>(row)][static_cast<size_t>(writes[i].first)] = writes[i].second;
    }
    check("overwritten");

    // A whole column replaced at once, after a sort moved the rows away from
    // their slots: each cell lands in its row.
    SortRows(*list_, [&](int a, int b) { return list_->Cell(a, 1) > list_->Cell(b, 1); });
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a[1] > b[1]; });
    CellColumn replaced;
    for (size_t r = 0; r < expected.size(); ++r) {
        // Every fourth row gets an empty cell. Each other row gets a text containing its own
        // display index, so a misplaced cell would show.
        expected[r][2] = r % 4 == 0 ? "" : "第" + std::to_string(r) + "行";
        replaced.Add(expected[r][2]);
    }
    EXPECT_TRUE(list_->SetColumnCells(2, std::move(replaced)));
    check("a column replaced whole");
    CellColumn short_by_one;
    for (size_t r = 1; r < expected.size(); ++r) {
        short_by_one.Add("x");
    }
    // A column one cell short of the row count is refused.
    EXPECT_FALSE(list_->SetColumnCells(2, std::move(short_by_one)));
    CellColumn beyond_the_columns;
    for (size_t r = 0; r < expected.size(); ++r) {
        beyond_the_columns.Add("x");
    }
    // Column index 4 lies past the four columns, so this is refused as well. The check that
    // follows confirms neither refusal changed any cell.
    EXPECT_FALSE(list_->SetColumnCells(4, std::move(beyond_the_columns)));
    check("a column of another row count refused");

    // Rows copied into another list, as the search does, in runs and out of
    // order, from cells the writes and the sort scattered.
    auto* copy = new ReportList(window_.get());
    copy->SetColumns({{"a", 0}, {"b", 80}, {"c", 100}, {"d", 170}});
    const int last = static_cast<int>(expected.size()) - 1;
    // The picks are out of order, pick row 2 twice, include the last row and a run from 7 to 12.
    // The second call appends after them.
    const std::vector<int> picked = {3, 0, 1, 2, 2, last, 7, 8, 9, 10, 11, 12, 40, 39};
    copy->AddRowsFrom(*list_, picked);
    copy->AddRowsFrom(*list_, {last, 5});
    std::vector<int> all = picked;
    all.insert(all.end(), {last, 5});
    ASSERT_EQ(copy->RowCount(), static_cast<int>(all.size()));
    for (size_t i = 0; i < all.size(); ++i) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(copy->Cell(static_cast<int>(i), c),
                      expected[static_cast<size_t>(all[i])][static_cast<size_t>(c)])
                << i << "," << c;
        }
    }

    // Longer and longer texts leave most of a column unused: it is compacted.
    for (int round = 1; round <= 4; ++round) {
        // Each round rewrites column 3 in every row with a row number followed by round × 20000
        // '#' characters, up to 80000 in round 4. Every cell must survive the compaction that
        // follows.
        for (size_t r = 0; r < expected.size(); ++r) {
            std::string text =
                std::to_string(r) + std::string(static_cast<size_t>(round) * 20000, '#');
            list_->SetCell(static_cast<int>(r), 3, text);
            expected[r][3] = std::move(text);
        }
        check("rewritten many times");
    }

    // Emptying and then loading again with shift 2 must give exactly the new rows.
    list_->DeleteAllRows();
    expected.clear();
    check("emptied");
    load(20, 2);
    check("loaded again");

    // A list too large to keep its storage when emptied.
    std::vector<CellColumn> big(4);
    // 300000 rows of four 20-byte cells, about 24 MB of text.
    for (size_t r = 0; r < 300000; ++r) {
        for (auto& column : big) {
            column.Add(std::string(20, 'z'));
        }
    }
    // Emptying first makes the big load the whole content of the list. expected is cleared for the
    // same reason.
    list_->DeleteAllRows();
    expected.clear();
    list_->AddColumns(std::move(big));
    ASSERT_EQ(list_->RowCount(), 300000);
    EXPECT_EQ(list_->Cell(299999, 3), std::string(20, 'z'));
    list_->DeleteAllRows();
    load(10, 3);
    check("loaded after a large list");
}

// A list emptied keeps the storage of a few rows for the next keystroke's
// rebuild, but gives a large one back whole, and its rows show as before.
TEST_F(ReportListTest, EmptyingALargeListFreesItsStorage) {
    struct Case {
        size_t rows;
        bool keeps_storage;
    };
    // A 1000-row list keeps its storage when emptied; a 300000-row list gives it back.
    const Case cases[] = {{1000, true}, {300000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        std::vector<CellColumn> columns(4);
        for (size_t r = 0; r < c.rows; ++r) {
            for (auto& column : columns) {
                column.Add(std::string(20, 'z'));
            }
        }
        list_->AddColumns(std::move(columns));
        ASSERT_EQ(list_->RowCount(), static_cast<int>(c.rows));
        // The row height is read while the list is full. It is compared after the refill, so
        // giving the storage back must not change how rows are laid out.
        const int row_height = list_->rowHeight(0);
        list_->DeleteAllRows();
        EXPECT_EQ(list_->RowCount(), 0);
        EXPECT_EQ(list_->StorageBytes() > 0, c.keeps_storage);
        AddNumbered(2);
        EXPECT_EQ(list_->Cell(1, 1), "卡1");
        EXPECT_EQ(list_->rowHeight(1), row_height);
        // Emptying and refilling the list must not bring back the hidden row header.
        EXPECT_TRUE(list_->verticalHeader()->isHidden());
        list_->DeleteAllRows();
    }
}

// A list rebuilt from another's rows, as the search rebuilds the member list
// from the spare list, sees the same cells without copying them: a write to
// either list changes that list alone, whichever writes first, and a rebuild
// starts at the top with no row selected, longer or shorter than before.
TEST_F(ReportListTest, RowsSeenFromAnotherListAreTheirsAlone) {
    AddNumbered(200);
    // The view is parented to window_. At 120 pixels tall it must scroll to show 200 rows.
    auto* view = new ReportList(window_.get());
    view->setGeometry(0, 0, 950, 120);
    view->SetColumns({{"充值ID", 0}, {"会员卡号", 80}, {"姓名", 100}, {"充值时间", 170}});
    view->show();
    std::vector<int> changes;
    view->on_current_row_changed = [&] { changes.push_back(view->SelectedRow()); };
    auto rows_of = [](int from, int to) {
        std::vector<int> rows;
        for (int r = from; r < to; ++r) {
            rows.push_back(r);
        }
        return rows;
    };
    struct Step {
        int from, to;  // source rows shown
    };
    // The steps show all rows, the tail, the middle, none, and a few. Each step shows a different
    // count from the step before.
    for (const Step step : {Step{0, 200}, Step{150, 200}, Step{10, 190}, Step{0, 0}, Step{5, 9}}) {
        SCOPED_TRACE(step.from);
        // Row 3 is selected when the view has more than three rows, and the view is scrolled to
        // the bottom. This makes the rebuild's reset to no selection and to the top observable.
        view->SetSelectedRow(view->RowCount() > 3 ? 3 : -1);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        changes.clear();
        const bool had_selection = view->SelectedRow() >= 0;
        view->SetRowsFrom(*list_, rows_of(step.from, step.to));
        ASSERT_EQ(view->RowCount(), step.to - step.from);
        EXPECT_EQ(view->SelectedRow(), -1);
        // The rebuild reports -1 only if a row was selected before it.
        EXPECT_EQ(changes, had_selection ? std::vector<int>{-1} : std::vector<int>{});
        EXPECT_EQ(view->verticalScrollBar()->value(), 0);
        for (int r = 0; r < view->RowCount(); ++r) {
            // View row r shows source row step.from + r.
            ASSERT_EQ(view->Cell(r, 1), "卡" + std::to_string(step.from + r));
        }
        // Pending events run before the next step, so the layout from this rebuild is settled
        // first.
        QApplication::processEvents();
    }
    // Writes after the rebuild: the view's, the source's, a whole column.
    view->SetCell(1, 2, "改名");
    list_->SetCell(5, 1, "换卡");
    list_->SetCell(6, 2, "一个长得多的新名字");
    CellColumn times;
    for (int r = 0; r < view->RowCount(); ++r) {
        times.Add("时间" + std::to_string(r));
    }
    EXPECT_TRUE(view->SetColumnCells(3, std::move(times)));
    // The source wrote a new card to row 5, but view row 0 keeps the old card: a source write
    // after the rebuild does not reach the view.
    EXPECT_EQ(view->Cell(0, 1), "卡5");
    EXPECT_EQ(view->Cell(1, 2), "改名");
    EXPECT_EQ(view->Cell(1, 1), "卡6");
    EXPECT_EQ(view->Cell(2, 3), "时间2");
    // Source row 6 holds the source's own name and not the view's "改名" write. The view's time
    // column is absent from source row 7.
    EXPECT_EQ(list_->Cell(6, 2), "一个长得多的新名字");
    EXPECT_EQ(list_->Cell(5, 1), "换卡");
    EXPECT_EQ(list_->Cell(7, 3), "");
    EXPECT_EQ(list_->Cell(199, 1), "卡199");
    // Rebuilt again from the source as it is now; the source emptied keeps
    // the view's rows.
    view->SetRowsFrom(*list_, {6, 5});
    EXPECT_EQ(view->Cell(0, 2), "一个长得多的新名字");
    EXPECT_EQ(view->Cell(1, 1), "换卡");
    list_->DeleteAllRows();
    // Emptying the source leaves the view's cells intact.
    EXPECT_EQ(view->Cell(1, 1), "换卡");
    view->DeleteAllRows();
    EXPECT_EQ(view->RowCount(), 0);
}

TEST_F(ReportListTest, WorkerThreadWritesLandOnTheWindowThread) {
    AddNumbered(3);
    // Hide and Show are called from different threads, and the end of the test checks that the
    // list ends up visible.
    list_->Hide();
    std::atomic<bool> done{false};
    // The worker reads cells, writes cells, adds a row and shows the list, all from off the window
    // thread.
    std::thread worker([&] {
        for (int r = 0; r < list_->RowCount(); ++r) {
            list_->SetCell(r, 2, list_->Cell(r, 1) + "已算");
        }
        AddRow(*list_, {"3", "卡3"});
        list_->Show();
        done = true;
    });
    // The window thread keeps processing events while the worker runs, so any work the list passes
    // to it can run. Results are read only after join.
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    worker.join();
    // The added row had no name, so its cell in column 2 is empty.
    EXPECT_EQ(Column(2), (std::vector<std::string>{"卡0已算", "卡1已算", "卡2已算", ""}));
    EXPECT_TRUE(list_->Visible());
}

}  // namespace
}  // namespace kob
