#pragma once
// The program's own allocator of small blocks (block_pool.cpp): every
// operator new of up to 256 bytes, on the one thread the program runs on.

// Whether the pool serves the program's small blocks in this build (not
// under AddressSanitizer, which keeps its own allocator).
bool blockPoolInUse();
// Whether a block came from the pool.
bool fromBlockPool(const void* block);
