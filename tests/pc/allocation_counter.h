// Counts the program's heap allocations while a counter is alive.
#pragma once

namespace orbilux::testing {

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  int Count() const;
};

}  // namespace orbilux::testing
