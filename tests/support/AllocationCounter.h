// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Counts every allocation of the test program: it replaces the global operator new and delete. Include it in
// exactly one file of a test program; `allocations` is the count so far.

#include <atomic>
#include <cstdlib>
#include <new>

namespace keyvora::test {
inline std::atomic<long> allocations{0};
}  // namespace keyvora::test

void* operator new(std::size_t size) {
    keyvora::test::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
