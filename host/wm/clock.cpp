/*
 * Holds the clock in force in an atomic pointer that starts at a steady-clock real clock; SetClock
 * swaps it and returns null instead of the real clock, so passing that result back restores the
 * real clock.
 */
#include "host/wm/clock.h"

#include <chrono>

namespace {

class TRealClock : public IClock {
public:
  uint64_t NowMs() override {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
};

TRealClock RealClock;
std::atomic<IClock*> Current{&RealClock};

}  // namespace

IClock& Clock() { return *Current.load(std::memory_order_acquire); }

IClock* SetClock(IClock* clock) {
  IClock* previous = Current.exchange(clock ? clock : &RealClock, std::memory_order_acq_rel);
  return previous == &RealClock ? nullptr : previous;
}
