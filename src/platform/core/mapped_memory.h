#pragma once
// Large buffers mapped from the system one by one, so that freeing one gives
// its pages back at once, whichever thread allocated it. From the heap they
// would stay with the process: glibc raises its threshold for mapping after
// a large free, and a helper thread's arena keeps its free top whatever
// malloc_trim is asked. Small buffers still come from the heap.
#include <cstddef>
#include <new>
#include <string>
#include <vector>

namespace kob {

// Buffers of at least this many bytes are mapped.
inline constexpr size_t kMappedBytes = size_t{64} << 10;

// bytes from the heap below kMappedBytes, else a mapping of their own; freed
// with the same size.
void* AllocateBuffer(size_t bytes);
void FreeBuffer(void* p, size_t bytes) noexcept;

template <typename T>
struct MappedAllocator {
    using value_type = T;
    MappedAllocator() = default;
    template <typename U>
    MappedAllocator(const MappedAllocator<U>& /*other*/) noexcept {}
    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(AllocateBuffer(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { FreeBuffer(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const MappedAllocator<U>& /*other*/) const noexcept {
        return true;
    }
};

using MappedString = std::basic_string<char, std::char_traits<char>, MappedAllocator<char>>;
template <typename T>
using MappedVector = std::vector<T, MappedAllocator<T>>;

}  // namespace kob
