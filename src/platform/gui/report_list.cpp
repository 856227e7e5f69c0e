// The report list: UTF-8 cells kept column by column, each column's texts
// back to back in one buffer, shown through a table model, so loading and
// sorting a million rows touch no Qt and allocate nothing per row. A sort
// reorders only the row-to-slot map, not the cells.
#include "platform/gui/report_list.h"

#include <malloc.h>

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

#include "platform/core/sort_order.h"
#include "platform/core/text.h"

namespace kob {

namespace {

// The header arrows: per row, the grey run (from..to) and the white pixel.
struct ArrowRow {
    // Both ends of the grey run are inclusive. The white pixel is drawn after the run, so it wins
    // if the two overlap.
    int grey_from, grey_to, white;
};
constexpr ArrowRow kArrowRows[2][7] = {
    // image 0: outline of a triangle pointing up
    {{3, 3, 4}, {2, 2, 5}, {2, 2, 5}, {1, 1, 6}, {1, 1, 6}, {0, 0, 7}, {0, 6, 7}},
    // image 1: outline of a triangle pointing down
    {{0, 6, 7}, {0, 0, 7}, {1, 1, 6}, {1, 1, 6}, {2, 2, 5}, {2, 2, 5}, {3, 3, 4}},
};

// Storage a list keeps when it is emptied, so that a list rebuilt on every
// keystroke does not allocate again; a larger one goes back to the system.
constexpr size_t kKeptStorageBytes = size_t{16} << 20;

}  // namespace

// The image is 8 by 7 pixels, transparent except for each row's grey run and white pixel. Any
// image number other than 0 or 1 gives a fully transparent image, which headerData never shows
// anyway.
QImage ReportList::SortArrowImage(int image) {
    QImage arrow(8, 7, QImage::Format_ARGB32);
    arrow.fill(Qt::transparent);
    if (image != 0 && image != 1) {
        return arrow;
    }
    const QRgb grey = qRgb(127, 127, 127), white = qRgb(255, 255, 255);
    for (int y = 0; y < 7; ++y) {
        const ArrowRow& row = kArrowRows[image][y];
        for (int x = row.grey_from; x <= row.grey_to; ++x) {
            arrow.setPixel(x, y, grey);
        }
        arrow.setPixel(row.white, y, white);
    }
    return arrow;
}

// Table model over cells stored per column, each column indexed by slot. Row r's cells are at
// slot_[r], so reordering and copying rows moves slot numbers rather than text. Columns are held
// through shared_ptr so that a list built from another's rows can point at the same storage; Own
// copies a column before the first write while it is shared. marks_ is indexed by row, not by
// slot.
class ReportModel : public QAbstractTableModel {
  public:
    // Both arrow pixmaps are built once and reused on every header repaint.
    ReportModel()
        : arrows_{QPixmap::fromImage(ReportList::SortArrowImage(0)),
                  QPixmap::fromImage(ReportList::SortArrowImage(1))} {}

    // This is a flat table: only the invisible root has rows.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(row_count_);
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(titles_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) {
            return {};
        }
        const auto row = static_cast<size_t>(index.row());
        switch (role) {
            case Qt::DisplayRole: {
                const std::string_view text =
                    columns_[static_cast<size_t>(index.column())]->At(slot_[row]);
                return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
            }
            case Qt::BackgroundRole:
                // Marked rows take the stored highlight colours only in multi mode. In single mode
                // the view draws its own selection.
                if (multi_ && marks_[row] != 0) {
                    return mark_background_;
                }
                return {};
            case Qt::ForegroundRole:
                if (multi_ && marks_[row] != 0) {
                    return mark_text_;
                }
                return {};
            default:
                return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 ||
            section >= static_cast<int>(titles_.size())) {
            return {};
        }
        const auto column = static_cast<size_t>(section);
        switch (role) {
            case Qt::DisplayRole:
                return QString::fromStdString(titles_[column]);
            case Qt::DecorationRole:
                // Only images 0 and 1 get an arrow, and only while arrows are on; the -1 that
                // SetColumns stores shows nothing.
                if (show_arrows_ && (images_[column] == 0 || images_[column] == 1)) {
                    return arrows_[images_[column]];
                }
                return {};
            case Qt::TextAlignmentRole:
                return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
            default:
                return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) {
            return Qt::NoItemFlags;
        }
        // ItemIsEditable is left out, so no cell can be edited in place.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }

    // ---- columns and header images

    void SetColumns(std::vector<std::string> titles) {
        // The number of columns may change, so the views are reset rather than told of individual
        // changes.
        beginResetModel();
        titles_ = std::move(titles);
        images_.assign(titles_.size(), -1);
        // Existing columns keep their cells. New columns are created empty.
        columns_.resize(titles_.size());
        for (size_t c = 0; c < columns_.size(); ++c) {
            if (!columns_[c]) {
                columns_[c] = std::make_shared<CellColumn>();
            }
            // Any column with fewer cells than slots in use gets empty cells up to cells_, so At
            // never sees a slot it lacks. Own copies a shared column first, leaving the other list
            // as it was.
            if (columns_[c]->CellCount() < cells_) {
                CellColumn& column = Own(c);
                while (column.CellCount() < cells_) {
                    column.EndCell();  // an empty cell
                }
            }
        }
        endResetModel();
    }

    int Image(int column) const {
        return column >= 0 && column < static_cast<int>(images_.size())
                   ? images_[static_cast<size_t>(column)]
                   : -1;
    }
    void SetImage(int column, int image) {
        if (column < 0 || column >= static_cast<int>(images_.size())) {
            return;
        }
        // The header is told so that the section repaints with its new arrow.
        images_[static_cast<size_t>(column)] = image;
        emit headerDataChanged(Qt::Horizontal, column, column);
    }
    void SetShowArrows(bool on) {
        show_arrows_ = on;
        // Repaints every section when arrows are turned on or off; with no columns there is
        // nothing to repaint.
        if (!titles_.empty()) {
            emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(titles_.size()) - 1);
        }
    }

    // ---- rows and cells

    std::string_view Cell(int row, int column) const {
        // A row or column out of range gives an empty view rather than failing.
        if (row < 0 || static_cast<size_t>(row) >= row_count_ || column < 0 ||
            static_cast<size_t>(column) >= columns_.size()) {
            return {};
        }
        return columns_[static_cast<size_t>(column)]->At(slot_[static_cast<size_t>(row)]);
    }

    // Fills cells by slot and slot_of_row by row, so row r's text is cells[slot_of_row[r]]. For a
    // column out of range, it gives one empty cell per row with the identity map, so the same
    // lookup still works.
    void StoredCells(int column, std::vector<std::string_view>& cells,
                     std::vector<uint32_t>& slot_of_row) const {
        cells.clear();
        slot_of_row.assign(slot_.begin(), slot_.begin() + static_cast<std::ptrdiff_t>(row_count_));
        if (column < 0 || static_cast<size_t>(column) >= columns_.size()) {
            cells.assign(row_count_, std::string_view());
            std::iota(slot_of_row.begin(), slot_of_row.end(), 0u);
            return;
        }
        const CellColumn& cells_of = *columns_[static_cast<size_t>(column)];
        cells.resize(cells_of.CellCount());
        // Copies the views range by range through ForEachPart. Each slot is written by exactly one
        // range.
        ForEachPart(cells.size(), [&](size_t from, size_t to) {
            for (size_t s = from; s < to; ++s) {
                cells[s] = cells_of.At(s);
            }
        });
    }

    bool SetCell(int row, int column, std::string_view text) {
        if (row < 0 || static_cast<size_t>(row) >= row_count_ || column < 0 ||
            static_cast<size_t>(column) >= columns_.size()) {
            return false;
        }
        // A shared column is copied before the write, so another list built on it keeps the old
        // text.
        CellColumn& cells = Own(static_cast<size_t>(column));
        CellColumn::Span& span = cells.spans_[slot_[static_cast<size_t>(row)]];
        // Example: a 10-byte cell set to 4 bytes is rewritten in place and unused_ grows by 6. Set
        // instead to 12 bytes, it is appended at the end and all 10 old bytes count as unused.
        if (text.size() <= span.size) {
            std::copy(text.begin(), text.end(), cells.bytes_.begin() + span.offset);
            cells.unused_ += span.size - text.size();
        } else {
            cells.unused_ += span.size;
            // A longer text goes to the end; the old bytes stay unused.
            span.offset = static_cast<uint32_t>(cells.bytes_.size());
            cells.bytes_.append(text);
            cells.cell_start_ = cells.bytes_.size();
        }
        span.size = static_cast<uint32_t>(text.size());
        // Compacts once waste passes both 1 MiB and half the buffer. For example, 2 MiB unused out
        // of 3 MiB triggers it.
        if (cells.unused_ > (size_t{1} << 20) && cells.unused_ > cells.bytes_.size() / 2) {
            Compact(cells);
        }
        const QModelIndex at = index(row, column);
        emit dataChanged(at, at, {Qt::DisplayRole});
        return true;
    }

    bool ReplaceColumn(int column, CellColumn given) {
        if (column < 0 || static_cast<size_t>(column) >= columns_.size() ||
            given.CellCount() != row_count_) {
            return false;
        }
        // Cell r is row r's: each goes to its row's slot.
        MappedVector<CellColumn::Span> spans(cells_, CellColumn::Span{0, 0});
        for (size_t r = 0; r < row_count_; ++r) {
            spans[slot_[r]] = given.spans_[r];
        }
        given.spans_ = std::move(spans);
        given.cell_start_ = given.bytes_.size();
        given.unused_ = 0;
        // A new object replaces the old pointer instead of writing into it, so a list sharing the
        // old column keeps it.
        columns_[static_cast<size_t>(column)] = std::make_shared<CellColumn>(std::move(given));
        if (row_count_ > 0) {
            emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::DisplayRole});
        }
        return true;
    }

    void Append(std::vector<std::vector<std::string>> rows) {
        if (rows.empty()) {
            return;
        }
        const int first = rowCount();
        beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
        size_t bytes = 0;
        for (const auto& row : rows) {
            for (const auto& cell : row) {
                bytes += cell.size();
            }
        }
        const size_t n = columns_.size();
        std::vector<CellColumn*> own(n);
        for (size_t c = 0; c < n; ++c) {
            own[c] = &Own(c);
            own[c]->Reserve(cells_ + rows.size(),
                            own[c]->ByteCount() + bytes / std::max<size_t>(n, 1));
        }
        for (auto& row : rows) {
            // A row longer than the column count loses its extra cells; a shorter one is padded
            // with empty cells.
            const size_t given = std::min(row.size(), n);
            for (size_t c = 0; c < given; ++c) {
                own[c]->Add(row[c]);
            }
            for (size_t c = given; c < n; ++c) {
                own[c]->EndCell();
            }
            // Frees each row's strings as soon as they are copied, so the source rows and the
            // stored cells are not both held at their full size at once.
            std::vector<std::string>().swap(row);
        }
        AddSlots(rows.size());
        endInsertRows();
    }

    void AppendColumns(std::vector<CellColumn> given) {
        size_t added = 0;
        for (const auto& column : given) {
            // The number of new rows is the longest given column; shorter columns are padded with
            // empty cells.
            added = std::max(added, column.CellCount());
        }
        if (added == 0) {
            return;
        }
        const int first = rowCount();
        beginInsertRows({}, first, first + static_cast<int>(added) - 1);
        for (size_t c = 0; c < columns_.size(); ++c) {
            // In an empty list, a column with exactly the full count is moved in as it is. Given
            // columns beyond the list's column count are ignored.
            if (c < given.size() && cells_ == 0 && given[c].CellCount() == added) {
                // The usual load: take it over.
                columns_[c] = std::make_shared<CellColumn>(std::move(given[c]));
                continue;
            }
            // Otherwise the given cells are copied after the existing slots, and columns with no
            // given counterpart get empty cells.
            CellColumn& column = Own(c);
            const size_t have = c < given.size() ? given[c].CellCount() : 0;
            column.Reserve(cells_ + added,
                           column.ByteCount() + (c < given.size() ? given[c].ByteCount() : 0));
            for (size_t i = 0; i < added; ++i) {
                if (i < have) {
                    column.Add(given[c].At(i));
                } else {
                    column.EndCell();
                }
            }
        }
        AddSlots(added);
        endInsertRows();
    }

    // rows holds the source's row numbers, in the order wanted here. An empty list adds nothing.
    void AppendFrom(const ReportModel& source, const std::vector<int>& rows) {
        if (rows.empty()) {
            return;
        }
        const int first = rowCount();
        const size_t source_rows = source.row_count_;
        // Sharing requires every row number to be in range. Otherwise the copy path below gives
        // out-of-range rows empty cells.
        if (ShareColumnsOf(source) && std::all_of(rows.begin(), rows.end(), [source_rows](int r) {
                return r >= 0 && static_cast<size_t>(r) < source_rows;
            })) {
            // The rows are the source's cells seen through slots of their
            // own: nothing is copied, and a write to either list copies the
            // column it writes first.
            BeginInsert(first, first + static_cast<int>(rows.size()) - 1);
            slot_.reserve(row_count_ + rows.size());
            for (int r : rows) {
                // New rows take the source's slot numbers directly. No AddSlots is needed, since
                // ShareColumnsOf already set cells_ to the source's slot count.
                slot_.push_back(source.slot_[static_cast<size_t>(r)]);
            }
            row_count_ += rows.size();
            marks_.resize(row_count_, 0);
            EndInsert();
            return;
        }
        BeginInsert(first, first + static_cast<int>(rows.size()) - 1);
        // Column by column, each sized once; cells that lie back to back in
        // the source (all of them when every row matches a search) are
        // copied as one run.
        for (size_t c = 0; c < columns_.size(); ++c) {
            CellColumn& column = Own(c);
            const size_t first = column.spans_.size();
            column.spans_.resize(first + rows.size());
            CellColumn::Span* out_spans = column.spans_.data() + first;
            size_t at = column.bytes_.size();
            if (c >= source.columns_.size()) {
                // When the source has fewer columns, the extra columns get empty cells placed at
                // the current end.
                std::fill(out_spans, out_spans + rows.size(),
                          CellColumn::Span{static_cast<uint32_t>(at), 0});
                continue;
            }
            const CellColumn& from = *source.columns_[c];
            auto span_of = [&](int r) {
                return r >= 0 && static_cast<size_t>(r) < source_rows
                           ? from.spans_[source.slot_[static_cast<size_t>(r)]]
                           : CellColumn::Span{0, 0};
            };
            size_t bytes = 0;
            for (int r : rows) {
                bytes += span_of(r).size;
            }
            // Grows the buffer once to the total size; the memcpy calls below write into that
            // space.
            column.bytes_.resize(at + bytes);
            char* out = column.bytes_.data();
            const char* in = from.bytes_.data();
            size_t run_from = 0;
            size_t run_size = 0;
            for (size_t i = 0; i < rows.size(); ++i) {
                const CellColumn::Span span = span_of(rows[i]);
                if (span.size > 0) {
                    // Example: spans (0,3) and (3,2) form one 5-byte run. A following span at
                    // offset 10 breaks it, so those 5 bytes are copied and a new run starts at 10.
                    // Empty cells neither extend nor break a run.
                    if (run_size > 0 && span.offset != run_from + run_size) {
                        std::memcpy(out + at, in + run_from, run_size);
                        at += run_size;
                        run_size = 0;
                    }
                    if (run_size == 0) {
                        run_from = span.offset;
                    }
                }
                // Each output offset is where the span's bytes will land once the pending run is
                // flushed.
                out_spans[i] = {static_cast<uint32_t>(at + run_size), span.size};
                run_size += span.size;
            }
            if (run_size > 0) {
                std::memcpy(out + at, in + run_from, run_size);
                at += run_size;
            }
            column.cell_start_ = at;
        }
        AddSlots(rows.size());
        EndInsert();
    }

    // RemoveAll then AppendFrom, the views told only of the difference in
    // rows: the rows before are repainted, not removed and inserted again.
    bool ReplaceWithRowsOf(const ReportModel& source, const std::vector<int>& rows) {
        const size_t before = row_count_;
        const size_t after = rows.size();
        const QModelIndexList persistent = persistentIndexList();
        // Persistent indexes, such as the selection and the current cell, are turned invalid
        // because their rows now hold other contents.
        changePersistentIndexList(persistent, QModelIndexList(persistent.size()));
        // Example: going from 10 rows to 4 announces the removal of rows 4 to 9, and rows 0 to 3
        // are repainted by the dataChanged below.
        if (after < before) {
            beginRemoveRows({}, static_cast<int>(after), static_cast<int>(before) - 1);
        } else if (after > before) {
            beginInsertRows({}, static_cast<int>(before), static_cast<int>(after) - 1);
        }
        const size_t kept = std::min(before, after);
        // Quiet: the notification is the one above.
        quiet_ = true;
        // Emptying the list first lets AppendFrom share the source's columns when the column
        // counts match.
        const bool freed = RemoveAll();
        AppendFrom(source, rows);
        quiet_ = false;
        if (after < before) {
            endRemoveRows();
        } else if (after > before) {
            endInsertRows();
        }
        if (kept > 0 && !titles_.empty()) {
            emit dataChanged(index(0, 0), index(static_cast<int>(kept) - 1, columnCount() - 1));
        }
        return freed;
    }

    // Removal rather than a reset keeps the header's column state. True when
    // the storage was large enough to be freed rather than kept.
    bool RemoveAll() {
        // A list with no rows and no slots returns at once, without notifying the views.
        if (row_count_ == 0 && cells_ == 0) {
            return false;
        }
        if (row_count_ > 0 && !quiet_) {
            beginRemoveRows({}, 0, rowCount() - 1);
        }
        const size_t storage = StorageBytes();
        for (auto& column : columns_) {
            // A column another list also uses is dropped, not cleared, so that list keeps its
            // cells.
            if (column.use_count() > 1) {
                column = std::make_shared<CellColumn>();  // another list's too: let go
            }
        }
        // Up to 16 MiB of capacity is kept for reuse; anything larger is released.
        if (storage <= kKeptStorageBytes) {
            for (auto& column : columns_) {
                column->bytes_.clear();
                column->spans_.clear();
                column->cell_start_ = 0;
                column->unused_ = 0;
            }
            slot_.clear();
            marks_.clear();
        } else {
            for (auto& column : columns_) {
                column->Release();
            }
            std::vector<uint32_t>().swap(slot_);
            std::vector<char>().swap(marks_);
        }
        cells_ = 0;
        const bool had_rows = row_count_ > 0;
        row_count_ = 0;
        if (had_rows && !quiet_) {
            endRemoveRows();
        }
        // Resets marked_ to 0 and first_mark_ to -1 now that marks_ is empty.
        RecountMarks();
        return storage > kKeptStorageBytes;
    }

    size_t StorageBytes() const {
        // Counts capacity rather than size, and leaves out shared columns, since another list
        // holds those too.
        size_t bytes = slot_.capacity() * sizeof(uint32_t) + marks_.capacity();
        for (const auto& column : columns_) {
            if (column.use_count() == 1) {
                bytes += column->CapacityBytes();
            }
        }
        return bytes;
    }

    // Reorders the rows by order (new row i is old row order[i]) and moves the
    // persistent indexes (selection, current) with their rows.
    void Permute(const std::vector<int>& order) {
        // order must be a permutation of the current rows. Example: with {2,0,1}, new row 0 is old
        // row 2, and where gives {1,2,0}, so a selection on old row 0 moves to row 1.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<uint32_t> new_slots(slot_.size());
        std::vector<char> marks(marks_.size());
        std::vector<int> where(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            const auto from = static_cast<size_t>(order[i]);
            new_slots[i] = slot_[from];
            marks[i] = marks_[from];
            where[from] = static_cast<int>(i);
        }
        slot_ = std::move(new_slots);
        marks_ = std::move(marks);
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& old : before) {
            after.push_back(index(where[static_cast<size_t>(old.row())], old.column()));
        }
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        RecountMarks();
    }

    // ---- multi-select marks

    void SetMulti(bool multi, const QColor& background, const QColor& text) {
        multi_ = multi;
        mark_background_ = background;
        mark_text_ = text;
        // Marks never carry over a switch of mode.
        ClearMarks();
    }
    bool Multi() const { return multi_; }
    bool Marked(int row) const {
        return row >= 0 && row < rowCount() && marks_[static_cast<size_t>(row)] != 0;
    }
    int FirstMarked() const { return first_mark_; }

    void Mark(int row, bool on) {
        // Out-of-range rows and unchanged marks are ignored, which keeps marked_ an exact count.
        if (row < 0 || row >= rowCount() || Marked(row) == on) {
            return;
        }
        marks_[static_cast<size_t>(row)] = on ? 1 : 0;
        marked_ += on ? 1 : -1;
        if (on) {
            if (first_mark_ < 0 || row < first_mark_) {
                first_mark_ = row;
            }
        } else if (row == first_mark_) {
            // Unmarking the first marked row searches forward for the next; -1 when none remains.
            first_mark_ = NextMark(row + 1);
        }
        // Repaints only this row's colours; the max keeps the last index at 0 when there are no
        // columns.
        emit dataChanged(index(row, 0), index(row, std::max(columnCount() - 1, 0)),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
    }

    void SetMarks(const std::vector<char>& selected) {
        // selected is per row. Entries past the row count are ignored, and rows past its end are
        // left unmarked.
        const size_t n = std::min(selected.size(), marks_.size());
        for (size_t r = 0; r < n; ++r) {
            marks_[r] = selected[r] != 0 ? 1 : 0;
        }
        std::fill(marks_.begin() + static_cast<std::ptrdiff_t>(n), marks_.end(), 0);
        RecountMarks();
        if (row_count_ > 0 && !titles_.empty()) {
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                             {Qt::BackgroundRole, Qt::ForegroundRole});
        }
    }

    void SetMarkedRows(const std::vector<int>& rows) {
        // Duplicate row numbers are harmless, and out-of-range ones are skipped.
        std::fill(marks_.begin(), marks_.end(), 0);
        for (int r : rows) {
            if (r >= 0 && static_cast<size_t>(r) < marks_.size()) {
                marks_[static_cast<size_t>(r)] = 1;
            }
        }
        RecountMarks();
        if (row_count_ > 0 && !titles_.empty()) {
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                             {Qt::BackgroundRole, Qt::ForegroundRole});
        }
    }

    void ClearMarks() {
        // With nothing marked there is nothing to clear or repaint.
        if (marked_ == 0) {
            return;
        }
        std::fill(marks_.begin(), marks_.end(), 0);
        marked_ = 0;
        first_mark_ = -1;
        if (row_count_ > 0 && !titles_.empty()) {
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                             {Qt::BackgroundRole, Qt::ForegroundRole});
        }
    }

  private:
    // While quiet_ is set, the caller announces the change itself.
    void BeginInsert(int first, int last) {
        if (!quiet_) {
            beginInsertRows({}, first, last);
        }
    }
    void EndInsert() {
        if (!quiet_) {
            endInsertRows();
        }
    }
    // Column c for writing: a column another list shares is copied first.
    CellColumn& Own(size_t c) {
        // Copy-on-write: the first write to a shared column copies all of its cells, even those of
        // rows this list does not show.
        if (columns_[c].use_count() > 1) {
            columns_[c] = std::make_shared<CellColumn>(*columns_[c]);
        }
        return *columns_[c];
    }
    // Takes over source's columns, shared, when this list has no cells and
    // the same number of columns; true when it shares them now.
    bool ShareColumnsOf(const ReportModel& source) {
        // A list with no columns, or a different number of them, never shares.
        if (columns_.empty() || columns_.size() != source.columns_.size()) {
            return false;
        }
        bool shared = true;
        for (size_t c = 0; c < columns_.size(); ++c) {
            shared = shared && columns_[c] == source.columns_[c];
        }
        // Already sharing every column, for example after an earlier AppendFrom, counts as sharing
        // even though cells exist.
        if (shared) {
            return true;
        }
        // Otherwise this list must be empty, so no cells of its own are lost.
        if (cells_ != 0 || row_count_ != 0) {
            return false;
        }
        columns_ = source.columns_;
        cells_ = source.cells_;
        return true;
    }
    // New rows get fresh slots after the highest slot in use. For example, with cells_ at 5 and
    // two rows added, the rows get slots 5 and 6, and cells_ becomes 7.
    void AddSlots(size_t added) {
        slot_.reserve(row_count_ + added);
        for (size_t i = 0; i < added; ++i) {
            slot_.push_back(static_cast<uint32_t>(cells_ + i));
        }
        cells_ += added;
        row_count_ += added;
        marks_.resize(row_count_, 0);
    }
    // Drops the unused bytes that overwritten cells left behind.
    static void Compact(CellColumn& cells) {
        // Rewrites the bytes in slot order with no gaps; each span's offset is moved to its new
        // place.
        MappedString bytes;
        bytes.reserve(cells.bytes_.size() - cells.unused_);
        for (auto& span : cells.spans_) {
            const auto offset = static_cast<uint32_t>(bytes.size());
            bytes.append(cells.bytes_, span.offset, span.size);
            span.offset = offset;
        }
        cells.bytes_ = std::move(bytes);
        cells.cell_start_ = cells.bytes_.size();
        cells.unused_ = 0;
    }
    int NextMark(int from) const {
        for (int r = std::max(from, 0); r < rowCount(); ++r) {
            if (marks_[static_cast<size_t>(r)] != 0) {
                return r;
            }
        }
        return -1;
    }
    void RecountMarks() {
        // Marks hold only 0 or 1, so counting the 1s gives the number marked.
        marked_ = static_cast<int>(std::count(marks_.begin(), marks_.end(), 1));
        first_mark_ = marked_ > 0 ? NextMark(0) : -1;
    }

    std::vector<std::string> titles_;
    std::vector<int> images_;
    bool show_arrows_ = false;
    QPixmap arrows_[2];
    // columns_[column]->At(slot); a column may be another list's too.
    std::vector<std::shared_ptr<CellColumn>> columns_;
    size_t cells_ = 0;            // slots in use
    std::vector<uint32_t> slot_;  // slot_[row]: where its cells are
    size_t row_count_ = 0;
    bool quiet_ = false;  // rows change without telling the views, who are told at once
    bool multi_ = false;
    // One entry per row, moved with its row by Permute.
    std::vector<char> marks_;
    int marked_ = 0;
    int first_mark_ = -1;
    QColor mark_background_, mark_text_;
};

// ------------------------------------------------------------ ReportList

template <typename F>
void ReportList::Change(F&& f) {
    // Runs the change on the window thread and waits for it. changing_ holds back
    // NotifyCurrentChanged until the change is done.
    RunOnWindowThreadAndWait([this, &f] {
        const bool nested = changing_;
        changing_ = true;
        f();
        changing_ = nested;
        if (!nested) {
            // Only the outermost Change reports, so a nested change gives at most one
            // on_current_row_changed.
            NotifyCurrentChanged();
        }
    });
}

ReportList::ReportList(QWidget* parent)
    : QTableView(parent), model_(std::make_unique<ReportModel>()) {
    setFont(MakeFont({}));
    setModel(model_.get());
    setShowGrid(false);
    setWordWrap(false);
    // Header clicks are passed to on_column_click; the view never sorts by itself.
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // A single whole row is selected at a time, and no cell can be edited.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Tab leaves the list rather than moving between cells.
    setTabKeyNavigation(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::white);
    setPalette(palette);
    SetBorder(Border::Single);

    SetUpRowHeader(verticalHeader());

    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        if (on_column_click) {
            on_column_click(column);
        }
    });
    // Every selection change is checked by NotifyCurrentChanged, which reports only a different
    // row.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { NotifyCurrentChanged(); });
}

ReportList::~ReportList() {
    // The view lets go of the model before the model goes.
    setModel(nullptr);
}

void ReportList::SetColumns(const std::vector<std::pair<std::string, int>>& titles_and_widths) {
    Change([&] {
        std::vector<std::string> titles;
        titles.reserve(titles_and_widths.size());
        for (const auto& [title, width] : titles_and_widths) {
            titles.push_back(title);
        }
        model_->SetColumns(std::move(titles));
        for (size_t i = 0; i < titles_and_widths.size(); ++i) {
            const int column = static_cast<int>(i);
            const int width = titles_and_widths[i].second;
            // A width of 0 or less hides the column instead of sizing it.
            setColumnHidden(column, width <= 0);
            if (width > 0) {
                setColumnWidth(column, width);
            }
        }
    });
}

void ReportList::SetMultiSelect(bool multi) {
    Change([&] {
        selectionModel()->clear();
        // In multi mode Qt's own selection is turned off; the model's marks, drawn in the
        // palette's highlight colours, take its place.
        setSelectionMode(multi ? QAbstractItemView::NoSelection
                               : QAbstractItemView::SingleSelection);
        model_->SetMulti(multi, palette().color(QPalette::Active, QPalette::Highlight),
                         palette().color(QPalette::Active, QPalette::HighlightedText));
        // A Shift-click range needs a fresh anchor after the mode changes.
        anchor_ = -1;
    });
}

void ReportList::SetBorder(Border border) {
    ApplyFrameBorder(this, border);
}

int ReportList::ColumnCount() const {
    return model_->columnCount();
}

int ReportList::RowCount() const {
    return model_->rowCount();
}

void ReportList::AddRows(std::vector<std::vector<std::string>> rows) {
    Change([&] { model_->Append(std::move(rows)); });
}

void ReportList::AddColumns(std::vector<CellColumn> columns) {
    Change([&] { model_->AppendColumns(std::move(columns)); });
}

void ReportList::AddRowsFrom(const ReportList& source, const std::vector<int>& rows) {
    Change([&] { model_->AppendFrom(*source.model_, rows); });
}

void ReportList::SetRowsFrom(const ReportList& source, const std::vector<int>& rows) {
    Change([&] {
        // The selection is cleared before the rows change under it.
        selectionModel()->clear();
        anchor_ = -1;
        if (model_->ReplaceWithRowsOf(*source.model_, rows)) {
            // Returns freed heap memory to the system, but only when the list was large enough for
            // its storage to be released.
            malloc_trim(0);  // a large list's storage went back
        }
        // The new rows are shown from the top.
        verticalScrollBar()->setValue(0);
    });
}

void ReportList::DeleteAllRows(bool trim) {
    Change([&] {
        const bool freed = model_->RemoveAll();
        selectionModel()->clear();
        anchor_ = -1;
        if (freed) {
            // The row header keeps an entry per row it once had (its list
            // never shrinks): a new one holds none.
            SetUpRowHeader(new QHeaderView(Qt::Vertical, this));
            if (trim) {
                // Freed blocks inside the heap go back to the system only when asked.
                malloc_trim(0);
            }
        }
    });
}

size_t ReportList::StorageBytes() const {
    return model_->StorageBytes();
}

std::string ReportList::Cell(int row, int column) const {
    return std::string(model_->Cell(row, column));
}

std::string_view ReportList::CellView(int row, int column) const {
    return model_->Cell(row, column);
}

void ReportList::SetCell(int row, int column, const std::string& text) {
    Change([&] { model_->SetCell(row, column, text); });
}

void ReportList::StoredCells(int column, std::vector<std::string_view>& cells,
                             std::vector<uint32_t>& slot_of_row) const {
    model_->StoredCells(column, cells, slot_of_row);
}

bool ReportList::SetColumnCells(int column, CellColumn cells) {
    bool done = false;
    // False when the column is out of range or the cell count does not match the row count.
    Change([&] { done = model_->ReplaceColumn(column, std::move(cells)); });
    return done;
}

int ReportList::SelectedRow() const {
    if (model_->Multi()) {
        // In multi mode the selected row is the first marked one.
        return model_->FirstMarked();
    }
    int first = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        // Takes the topmost selected row; with single selection there is at most one range.
        if (range.isValid() && (first < 0 || range.top() < first)) {
            first = range.top();
        }
    }
    // A selection left past the last row counts as none.
    return first < RowCount() ? first : -1;
}

void ReportList::SetSelectedRow(int row) {
    Change([&] {
        const bool valid = row >= 0 && row < RowCount();
        if (model_->Multi()) {
            model_->ClearMarks();
            if (valid) {
                model_->Mark(row, true);
            }
            // The selected row becomes the anchor for a later Shift-click; no valid row means no
            // anchor.
            anchor_ = valid ? row : -1;
            return;
        }
        if (valid) {
            // Makes the row current and the only one selected; an invalid row clears the
            // selection.
            selectionModel()->setCurrentIndex(
                model_->index(row, 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        } else {
            selectionModel()->clear();
        }
    });
}

void ReportList::SetRowsSelected(const std::vector<char>& selected) {
    // In single mode these calls are ignored.
    if (!model_->Multi()) {
        return;
    }
    Change([&] { model_->SetMarks(selected); });
}

void ReportList::SetRowsSelected(const std::vector<int>& rows) {
    if (!model_->Multi()) {
        return;
    }
    Change([&] { model_->SetMarkedRows(rows); });
}

int ReportList::HeaderImage(int column) const {
    return model_->Image(column);
}

void ReportList::SetHeaderImage(int column, int image) {
    // Uses no Change, since header images do not touch the selection.
    RunOnWindowThreadAndWait([&] { model_->SetImage(column, image); });
}

void ReportList::SetHeaderArrows(bool on) {
    RunOnWindowThreadAndWait([&] { model_->SetShowArrows(on); });
}

void ReportList::ReorderRows(const std::vector<int>& order) {
    // A size mismatch, or fewer than two rows, leaves the order as it is.
    if (order.size() != static_cast<size_t>(RowCount()) || order.size() < 2) {
        return;
    }
    Change([&] {
        model_->Permute(order);
        // The selected row moves with its row, so the index it ends at is stored now; the check at
        // the end of Change then finds no change, and no callback fires for the reorder itself.
        last_current_ = SelectedRow();
        anchor_ = -1;
    });
}

void ReportList::NotifyCurrentChanged() {
    if (changing_) {
        return;
    }
    const int now = SelectedRow();
    // Fires only when the row index differs from the last one reported.
    if (now == last_current_) {
        return;
    }
    last_current_ = now;
    if (on_current_row_changed) {
        on_current_row_changed();
    }
}

void ReportList::SetUpRowHeader(QHeaderView* header) {
    if (header != verticalHeader()) {
        setVerticalHeader(header);  // deletes the old one
    }
    // The row header is hidden and rows have a fixed height.
    header->hide();
    header->setSectionResizeMode(QHeaderView::Fixed);
    // A minimum of 1 lets small fonts give short rows.
    header->setMinimumSectionSize(1);
    UpdateRowHeight();
}

void ReportList::UpdateRowHeight() {
    const int pixels = font().pixelSize();
    // Example: a 12-pixel font gives (132 + 4) / 8 = 17 pixels. A font sized in points gives its
    // line height plus 2. Every row is at least 8 pixels.
    const int height = pixels > 0 ? (pixels * 11 + 4) / 8 : fontMetrics().height() + 2;
    verticalHeader()->setDefaultSectionSize(std::max(height, 8));
}

void ReportList::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        UpdateRowHeight();
    }
}

void ReportList::keyPressEvent(QKeyEvent* event) {
    // The key is reported before the table moves the current row.
    ReportKeyDown(*event, on_key_down);
    QTableView::keyPressEvent(event);
}

void ReportList::mousePressEvent(QMouseEvent* event) {
    // rowAt gives -1 for a press below the last row.
    const int row = rowAt(event->position().toPoint().y());
    if (event->button() == Qt::RightButton) {
        // As the list view does: the row under the pointer is selected first.
        if (row < 0 || !model_->Multi() || !model_->Marked(row)) {
            SetSelectedRow(row);
        }
        setFocus(Qt::MouseFocusReason);
        // Right-clicks are not passed to QTableView, so its own handling does not change what was
        // just selected.
        event->accept();
        if (on_right_click) {
            on_right_click();
        }
        return;
    }
    if (event->button() == Qt::LeftButton && row < 0) {
        SetSelectedRow(-1);  // a press below the rows selects nothing
    } else if (event->button() == Qt::LeftButton && model_->Multi()) {
        Change([&] {
            const auto modifiers = event->modifiers();
            if (modifiers & Qt::ControlModifier) {
                model_->Mark(row, !model_->Marked(row));
                anchor_ = row;
            } else if ((modifiers & Qt::ShiftModifier) && anchor_ >= 0 && anchor_ < RowCount()) {
                model_->ClearMarks();
                for (int r = std::min(anchor_, row); r <= std::max(anchor_, row); ++r) {
                    model_->Mark(r, true);
                }
            } else {
                model_->ClearMarks();
                model_->Mark(row, true);
                anchor_ = row;
            }
        });
    }
    // Still passed on for focus and the current index; in multi mode the view's NoSelection mode
    // keeps Qt from selecting anything.
    QTableView::mousePressEvent(event);
}

}  // namespace kob
