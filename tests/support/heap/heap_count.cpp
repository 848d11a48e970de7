#include "tests/support/heap/heap_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> gAllocations{0};

void* Allocate(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t size) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

}  // namespace

namespace test {

HeapCount::HeapCount() : start_(gAllocations.load()) {}
HeapCount::~HeapCount() = default;
int64_t HeapCount::Allocations() const { return gAllocations.load() - start_; }

}  // namespace test

// Every plain form is replaced, so each block is freed by the allocator that
// made it (the sanitizer checks the pairing).
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// The nothrow forms come here too: the sanitizer's own do not call the plain
// form, so their blocks would reach the free() below as a mismatch. Weak,
// because tests/support/test_memory.cpp replaces them with refusable forms
// over the plain one here; but that object is linked only when something
// pulls it out of its archive, so the pairing must not depend on it.
__attribute__((weak)) void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size);
}
__attribute__((weak)) void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
