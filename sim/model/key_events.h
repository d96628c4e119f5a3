#pragma once
// Key events the gauges trigger (and the host triggers for their mouse areas): each is
// recorded for the script's `keys` and then applied to the simulator state through the
// effect registered for its id, if any. The couplings are added by the instruments that need
// them.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace merrow::sim {

struct KeyEvent {
  std::uint32_t eventId = 0;
  std::uint32_t value = 0;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

class KeyEvents {
 public:
  // Must not throw.
  using Effect = std::function<void(std::uint32_t value)>;

  void AddEffect(std::uint32_t eventId, Effect effect);
  void Trigger(std::uint32_t eventId, std::uint32_t value);
  // Whether an effect is registered for the event: one without is recorded and does nothing.
  bool HasEffect(std::uint32_t eventId) const { return effects_.contains(eventId); }
  // Every event since the last take, in order; with a bound kept, the latest ones.
  std::vector<KeyEvent> Take();
  // How many events the bound dropped since the last take.
  std::uint64_t dropped() const { return dropped_; }
  // Keeps at most that many events for the next take, dropping the oldest (when nothing may
  // ever take them, as with a page that runs without a script that does).
  void KeepAtMost(std::size_t events) { keptAtMost_ = events; }
  // Sees every event as it is triggered, before its effect (null: nothing). Must not throw.
  void SetObserver(std::function<void(const KeyEvent&)> observer) {
    observer_ = std::move(observer);
  }

 private:
  std::map<std::uint32_t, Effect> effects_;
  std::deque<KeyEvent> triggered_;
  std::size_t keptAtMost_ = SIZE_MAX;
  std::uint64_t dropped_ = 0;
  std::function<void(const KeyEvent&)> observer_;
};

struct PanelFailure {
  std::int32_t key;
  const char* name;  // as the simulator's failure list names it
};

// The failures `fail KEY on|off` sets.
inline constexpr PanelFailure kPanelFailures[] = {
    {1, "electrical system"},
    {5, "ADF"},
    {9, "communications radio"},
    {10, "fuel indicators"},
};

class PanelFailures {
 public:
  static bool IsKnownKey(std::int32_t key);
  // Throws std::invalid_argument for a key not known.
  void Set(std::int32_t key, bool failed);
  bool Failed(std::int32_t key) const;

 private:
  std::map<std::int32_t, bool> failed_;
};

}  // namespace merrow::sim
