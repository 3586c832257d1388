// Heap calls of the whole benchmark program, counted where every
// allocation ends up: malloc and its kin (operator new, the standard
// containers and C libraries all come here), handed on to the C library's
// own allocator.
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "bench/BenchSupport.h"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
std::atomic<std::uint64_t> gAllocations{0};
std::atomic<std::uint64_t> gFrees{0};
// This thread's own, to tell a step's blocks from those of a thread beside
// it (the C library's TLS for the main program needs no allocation).
thread_local std::uint64_t tAllocations = 0;
thread_local std::uint64_t tFrees = 0;
void counted() {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    ++tAllocations;
}
void freed() {
    gFrees.fetch_add(1, std::memory_order_relaxed);
    ++tFrees;
}
}  // namespace

namespace bench {
std::uint64_t allocations() { return gAllocations.load(std::memory_order_relaxed); }
std::uint64_t frees() { return gFrees.load(std::memory_order_relaxed); }
std::uint64_t allocationsHere() { return tAllocations; }
std::uint64_t freesHere() { return tFrees; }
}  // namespace bench

extern "C" {
void* malloc(std::size_t n) {
    counted();
    return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) {
    counted();
    return __libc_calloc(count, n);
}
void* realloc(void* p, std::size_t n) {
    // A growing block counts; giving one back counts as a free.
    if (n) counted();
    else if (p) freed();
    return __libc_realloc(p, n);
}
void* memalign(std::size_t align, std::size_t n) {
    counted();
    return __libc_memalign(align, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) {
    counted();
    return __libc_memalign(align, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) {
    counted();
    void* p = __libc_memalign(align, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) {
    if (p) freed();
    __libc_free(p);
}
}
