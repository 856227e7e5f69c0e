#include "platform/core/cell_column.h"

#include "platform/core/text.h"

namespace kob {

void CellColumn::AppendGbk(std::string_view gbk) {
    AppendGbkAsUtf8(bytes_, gbk);
}

void CellColumn::EndCell() {
    // Offsets are 32-bit: a column holds up to 4 GiB of text.
    spans_.push_back(
        {static_cast<uint32_t>(cell_start_), static_cast<uint32_t>(bytes_.size() - cell_start_)});
    cell_start_ = bytes_.size();
}

}  // namespace kob
