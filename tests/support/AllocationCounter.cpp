/*
 * Replaces the global operator new and delete with malloc and free, adding one to a per-thread
 * count for each request; the array form forwards to the single one.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace corvane::test
{
thread_local std::size_t allocationsOnThisThread = 0;
}

void* operator new (std::size_t size)
{
    ++corvane::test::allocationsOnThisThread;
    // malloc (0) may return null, which would pass for exhaustion.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
