#pragma once
// The texts of a column of cells in one buffer: built off the window thread
// (the members' totals, the records' loads) and handed to a list whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/mapped_memory.h"

namespace kob {

class ReportModel;

// The texts of one column's cells, back to back in one buffer: a list keeps
// its cells this way, and a load builds whole columns of them and hands them
// over, so a million rows cost no allocation per cell.
class CellColumn {
  public:
    size_t CellCount() const { return spans_.size(); }
    std::string_view At(size_t cell) const {
        const Span& s = spans_[cell];
        return {bytes_.data() + s.offset, s.size};
    }
    // A cell of one text; or one built from pieces, then EndCell.
    void Add(std::string_view text) {
        bytes_.append(text);
        EndCell();
    }
    void Append(std::string_view piece) { bytes_.append(piece); }
    void AppendGbk(std::string_view gbk);
    void EndCell();
    void Reserve(size_t cells, size_t bytes) {
        spans_.reserve(cells);
        bytes_.reserve(bytes);
    }
    // Room for cells more cells and bytes more bytes, growing at least
    // twofold: a column filled on other threads is allocated on the caller's.
    void ReserveMore(size_t cells, size_t bytes) {
        if (spans_.size() + cells > spans_.capacity()) {
            spans_.reserve(std::max(spans_.size() + cells, 2 * spans_.capacity()));
        }
        if (bytes_.size() + bytes > bytes_.capacity()) {
            bytes_.reserve(std::max(bytes_.size() + bytes, 2 * bytes_.capacity()));
        }
    }
    size_t ByteCount() const { return bytes_.size(); }
    // The bytes its buffers hold on the heap, used or not (a short string
    // lives inside the object).
    size_t CapacityBytes() const {
        const size_t text = bytes_.capacity() > MappedString().capacity() ? bytes_.capacity() : 0;
        return text + spans_.capacity() * sizeof(Span);
    }
    // Empties it and frees its buffers. Assigning a new CellColumn would not:
    // a string move-assigned from an empty one keeps its own heap buffer.
    void Release() {
        MappedString().swap(bytes_);
        MappedVector<Span>().swap(spans_);
        cell_start_ = 0;
        unused_ = 0;
    }

  private:
    friend class ReportModel;
    // A cell's text lies at offset in bytes_; a cell written over with a
    // longer text moves to the end and leaves its old bytes unused.
    struct Span {
        uint32_t offset;
        uint32_t size;
    };
    // Mapped: a list's storage goes back whole when it is emptied.
    MappedString bytes_;
    MappedVector<Span> spans_;
    size_t cell_start_ = 0;  // of the cell being built
    size_t unused_ = 0;      // bytes that overwritten cells left behind
};

}  // namespace kob
