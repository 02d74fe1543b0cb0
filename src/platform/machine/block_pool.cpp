// The program's small blocks: every operator new of up to 256 bytes is
// served from free lists of its own, one for each multiple of 16 bytes.
//
// Why: a pass makes some 500 small strings and vectors per folder (names,
// paths, listing lines) and frees them again at once. The C library's
// allocator spends 150 to 200 instructions on each such pair, a fifth of
// what the program does for a folder; a free list takes a tenth of that.
//
// How: the blocks come from one stretch of address space reserved at the
// first allocation, which the host backs with memory only as it is used,
// cut into 64 KiB chunks that each serve one size. Whether a block is the
// pool's, and which size it is, is told by its address alone, so a delete
// that is not told the size (as the standard library's own code calls it)
// costs no more than one that is. A block freed goes on its size's list and
// is used again for the next block of that size; nothing goes back to the
// host. Larger blocks, and everything once the stretch is used up or could
// not be reserved, go to the C library.
//
// The program runs on one thread, and so do these lists: they take no lock.
// A block asked for or freed on any other thread ends the program at once
// with a message, rather than corrupting a list.
//
// Under AddressSanitizer the sanitizer's own allocator stays in place, so
// that it can still find what it is there to find.
#include "platform/machine/block_pool.h"

#if defined(__SANITIZE_ADDRESS__)

bool blockPoolInUse() { return false; }
bool fromBlockPool(const void*) { return false; }

#else

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t granule = 16;
constexpr std::size_t largestSmall = 256;
constexpr std::size_t sizeClasses = largestSmall / granule;
constexpr std::size_t chunkShift = 16;  // 64 KiB
constexpr std::size_t chunkBytes = std::size_t{1} << chunkShift;
// Address space only: a pass peaks at a few MiB of small blocks.
constexpr std::size_t reservedBytes = std::size_t{256} << 20;
constexpr std::size_t chunks = reservedBytes / chunkBytes;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    char* base;                             // the reserved stretch, or null
    char* nextChunk;                        // the first chunk not yet given to a size
    bool reserveTried;
    const void* thread;                     // the thread the lists belong to
    FreeBlock* freeBlocks[sizeClasses];     // blocks freed, by size
    char* carved[sizeClasses];              // the next block never used, in its size's chunk
    char* chunkEnd[sizeClasses];
    std::uint8_t chunkSize[chunks];         // each chunk's size class
};

// Zero before any constructor runs: an allocation during another file's
// static construction finds it ready.
constinit Pool pool{};

[[noreturn]] void otherThread() {
    static const char message[] = "tvx: a second thread used the block pool, which serves one thread\n";
    (void)!::write(2, message, sizeof message - 1);
    std::abort();
}

const void* thisThread() { return __builtin_thread_pointer(); }

bool reserve() {
    pool.reserveTried = true;
    pool.thread = thisThread();
    void* at = ::mmap(nullptr, reservedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                      -1, 0);
    if (at == MAP_FAILED) return false;
    pool.base = static_cast<char*>(at);
    pool.nextChunk = pool.base;
    return true;
}

bool fromPool(const void* p) {
    return pool.base && static_cast<const char*>(p) >= pool.base &&
           static_cast<const char*>(p) < pool.base + reservedBytes;
}

// A new block of this size class, from its chunk or a fresh one; null when
// the stretch is used up.
void* carve(std::size_t sizeClass) {
    const std::size_t bytes = (sizeClass + 1) * granule;
    if (!pool.carved[sizeClass] || pool.carved[sizeClass] + bytes > pool.chunkEnd[sizeClass]) {
        if (pool.nextChunk == pool.base + reservedBytes) return nullptr;
        char* chunk = pool.nextChunk;
        pool.nextChunk += chunkBytes;
        pool.chunkSize[static_cast<std::size_t>(chunk - pool.base) >> chunkShift] =
            static_cast<std::uint8_t>(sizeClass);
        pool.carved[sizeClass] = chunk;
        pool.chunkEnd[sizeClass] = chunk + chunkBytes;
    }
    void* block = pool.carved[sizeClass];
    pool.carved[sizeClass] += bytes;
    return block;
}

void* takeSmall(std::size_t size) {
    if (!pool.base && (pool.reserveTried || !reserve())) return nullptr;
    if (pool.thread != thisThread()) otherThread();
    const std::size_t sizeClass = (size - 1) / granule;
    if (FreeBlock* block = pool.freeBlocks[sizeClass]) {
        pool.freeBlocks[sizeClass] = block->next;
        return block;
    }
    return carve(sizeClass);
}

void giveBack(void* p) {
    if (pool.thread != thisThread()) otherThread();
    const std::size_t sizeClass = pool.chunkSize[static_cast<std::size_t>(static_cast<char*>(p) - pool.base) >> chunkShift];
    FreeBlock* block = static_cast<FreeBlock*>(p);
    block->next = pool.freeBlocks[sizeClass];
    pool.freeBlocks[sizeClass] = block;
}

void* fromTheLibrary(std::size_t size) {
    for (;;) {
        if (void* p = std::malloc(size ? size : 1)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

}  // namespace

bool blockPoolInUse() { return true; }
bool fromBlockPool(const void* block) { return fromPool(block); }

void* operator new(std::size_t size) {
    if (size - 1 < largestSmall)
        if (void* p = takeSmall(size)) return p;
    return fromTheLibrary(size);
}

void operator delete(void* p) noexcept {
    if (fromPool(p)) giveBack(p);
    else std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

#endif
