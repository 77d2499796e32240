#pragma once

#include <atomic>
#include <cstddef>

// Counts heap allocations made by the current thread between construction and
// count(). The global operator new that feeds it lives in AllocationCounter.cpp.
namespace corvane::test
{
extern thread_local std::size_t allocationsOnThisThread;

class AllocationCounter
{
public:
    AllocationCounter()
        : start (allocationsOnThisThread)
    {}
    std::size_t count() const { return allocationsOnThisThread - start; }

private:
    std::size_t start;
};
} // namespace corvane::test
