#pragma once

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>

// The bytes of addresses that the process has mapped, which a limit on its addresses counts.
inline size_t MappedBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Lets the process map `room` bytes of addresses more than it has now, and no more.
inline void LimitAddressesTo(size_t room) {
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = MappedBytes() + room;
  setrlimit(RLIMIT_AS, &limit);
}

// Maps `bytes` of addresses, as a host that keeps them for its own use; null when the limit leaves too few.
inline void* MapAddresses(size_t bytes) {
  void* const mapping = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return mapping == MAP_FAILED ? nullptr : mapping;
}
