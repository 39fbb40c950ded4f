#pragma once
// Holds the test process's address space to what it uses now and Extra bytes more while a
// probe of a script's budgets runs, so that a budget that fails to hold ends the test with an
// allocation failure instead of taking the machine's memory. Under the address sanitizer,
// whose shadow memory takes a vast address space, no limit is set.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

class TAddressSpaceLimit {
public:
  explicit TAddressSpaceLimit(std::uint64_t Extra) {
#if !defined(__SANITIZE_ADDRESS__)
    std::uint64_t Pages = 0;
    std::ifstream("/proc/self/statm") >> Pages;
    if (Pages == 0 || getrlimit(RLIMIT_AS, &FWas) != 0) return;
    rlimit Now = FWas;
    const std::uint64_t Limit = Pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) + Extra;
    if (FWas.rlim_cur != RLIM_INFINITY && FWas.rlim_cur < Limit) return;
    Now.rlim_cur = Limit;
    FSet = setrlimit(RLIMIT_AS, &Now) == 0;
#else
    (void)Extra;
#endif
  }
  ~TAddressSpaceLimit() {
    if (FSet) setrlimit(RLIMIT_AS, &FWas);
  }
  TAddressSpaceLimit(const TAddressSpaceLimit&) = delete;
  TAddressSpaceLimit& operator=(const TAddressSpaceLimit&) = delete;

private:
  rlimit FWas{};
  bool FSet = false;
};
