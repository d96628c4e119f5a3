#include "sim/model/key_events.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace merrow::sim {

void KeyEvents::AddEffect(std::uint32_t eventId, Effect effect) {
  effects_[eventId] = std::move(effect);
}

void KeyEvents::Trigger(std::uint32_t eventId, std::uint32_t value) {
  triggered_.push_back({eventId, value});
  if (observer_) observer_(triggered_.back());
  const auto effect = effects_.find(eventId);
  if (effect != effects_.end()) effect->second(value);
}

std::vector<KeyEvent> KeyEvents::Take() {
  return std::exchange(triggered_, {});
}

bool PanelFailures::IsKnownKey(std::int32_t key) {
  return key == 1 || key == 5 || key == 9 || key == 10;
}

void PanelFailures::Set(std::int32_t key, bool failed) {
  if (!IsKnownKey(key)) {
    throw std::invalid_argument("failure key " + std::to_string(key) +
                                " is not one of 1 (electrical), 5 (ADF), 9 (COM radio), "
                                "10 (fuel indicators)");
  }
  failed_[key] = failed;
}

bool PanelFailures::Failed(std::int32_t key) const {
  const auto found = failed_.find(key);
  return found != failed_.end() && found->second;
}

}  // namespace merrow::sim
