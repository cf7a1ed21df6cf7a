// The window manager's one clock: GetTickCount, timers, double-click timing
// and hover all read it, so tests can swap in a fake clock and advance time
// by hand.
#pragma once

#include <atomic>
#include <cstdint>

class IClock {
public:
  virtual ~IClock() = default;
  // Milliseconds since an arbitrary start; never goes backwards.
  virtual uint64_t NowMs() = 0;
};

// The clock in force (a monotonic real-time clock unless replaced).
IClock& Clock();
inline uint64_t ClockNowMs() { return Clock().NowMs(); }
// Installs a clock (not owned); null restores the real clock. Returns the previous one.
IClock* SetClock(IClock* clock);

// Time that moves only when told to.
class TFakeClock : public IClock {
public:
  explicit TFakeClock(uint64_t start = 10000) : FNow(start) {}
  uint64_t NowMs() override { return FNow.load(std::memory_order_relaxed); }
  void Advance(uint64_t ms) { FNow.fetch_add(ms, std::memory_order_relaxed); }
  void Set(uint64_t ms) { FNow.store(ms, std::memory_order_relaxed); }

private:
  std::atomic<uint64_t> FNow;
};
