// The fuzz targets' checks: a property that does not hold names itself and
// aborts, which the fuzzing engine and the replay driver report as a fault.
#pragma once

#include <cstdio>
#include <cstdlib>

#define VX_FUZZ_CHECK(condition)                                                                  \
  do {                                                                                            \
    if (!(condition)) {                                                                           \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);        \
      std::abort();                                                                               \
    }                                                                                             \
  } while (false)
