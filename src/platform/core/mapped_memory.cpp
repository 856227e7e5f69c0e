/*
 * Allocates and frees raw buffers, taking those under kMappedBytes from malloc and larger ones
 * from their own anonymous mapping; FreeBuffer picks its branch by size, so it needs the
 * allocation's size.
 */
#include "platform/core/mapped_memory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace kob {

void* AllocateBuffer(size_t bytes) {
    if (bytes < kMappedBytes) {
        // A zero request asks for one byte, so a null return always means failure.
        void* p = std::malloc(bytes == 0 ? 1 : bytes);
        if (p == nullptr) {
            throw std::bad_alloc();
        }
        return p;
    }
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        throw std::bad_alloc();
    }
    return p;
}

void FreeBuffer(void* p, size_t bytes) noexcept {
    if (p == nullptr) {
        return;
    }
    if (bytes < kMappedBytes) {
        std::free(p);
        return;
    }
    munmap(p, bytes);
}

}  // namespace kob
