/*
 * Records triggered key events up to a bound and passes each on, first to the observer and then to
 * the effect registered for its id. Take hands over the record and restarts the count of dropped
 * events. Panel failures are a separate set of flags limited to the keys in kPanelFailures.
 */
#include "sim/model/key_events.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace merrow::sim {

void KeyEvents::AddEffect(std::uint32_t eventId, Effect effect) {
  effects_[eventId] = std::move(effect);
}

void KeyEvents::Trigger(std::uint32_t eventId, std::uint32_t value) {
  const KeyEvent event{eventId, value};
  // With a bound of 0 nothing is stored, yet each event counts as dropped and still reaches the
  // observer and its effect.
  if (triggered_.size() >= keptAtMost_) {
    if (!triggered_.empty()) triggered_.pop_front();
    ++dropped_;
  }
  if (keptAtMost_ > 0) triggered_.push_back(event);
  if (observer_) observer_(event);
  const auto effect = effects_.find(eventId);
  if (effect != effects_.end()) effect->second(value);
}

std::vector<KeyEvent> KeyEvents::Take() {
  std::vector<KeyEvent> taken(triggered_.begin(), triggered_.end());
  triggered_.clear();
  dropped_ = 0;
  return taken;
}

bool PanelFailures::IsKnownKey(std::int32_t key) {
  for (const PanelFailure& failure : kPanelFailures) {
    if (failure.key == key) return true;
  }
  return false;
}

void PanelFailures::Set(std::int32_t key, bool failed) {
  if (!IsKnownKey(key)) {
    std::string known;
    for (const PanelFailure& failure : kPanelFailures) {
      known += (known.empty() ? "" : ", ") + std::to_string(failure.key) + " (" + failure.name + ")";
    }
    throw std::invalid_argument("failure key " + std::to_string(key) + " is not one of " + known);
  }
  failed_[key] = failed;
}

bool PanelFailures::Failed(std::int32_t key) const {
  // A key that was never set counts as not failed.
  const auto found = failed_.find(key);
  return found != failed_.end() && found->second;
}

}  // namespace merrow::sim
