#pragma once
// Counts the C++ heap allocations (every form of operator new) made while
// a count is open. Linking this library replaces the program's global
// operator new and delete with counting ones over malloc and free.

#include <cstdint>

namespace test {

class HeapCount {
public:
    HeapCount();
    ~HeapCount();
    HeapCount(const HeapCount&) = delete;
    HeapCount& operator=(const HeapCount&) = delete;

    // Allocations since this count opened (all threads).
    int64_t Allocations() const;

private:
    int64_t start_;
};

}  // namespace test
