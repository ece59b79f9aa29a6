// Counts heap allocations made through operator new, for allocations-per-frame figures.
#pragma once
#include <cstdint>

namespace bench {
uint64_t AllocationCount();
}
