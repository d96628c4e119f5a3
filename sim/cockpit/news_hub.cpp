/*
 * Passes news from the update cycles to any number of event streams, which sleep on one condition
 * variable. NoteKeyEvent only stores numbered events; Announce decides whether there is news,
 * raises the news counter and wakes the streams. Each stream remembers the news and key numbers it
 * has sent and so finds its own backlog. All shared state is under the hub's mutex, and the hub
 * must outlive its streams, which hold a reference to it.
 */
#include "sim/cockpit/news_hub.h"

#include <chrono>
#include <cstdio>
#include <string_view>

#include "sim/model/key_event_names.h"
#include "sim/script/json.h"

namespace merrow::sim::cockpit {
namespace {

constexpr auto kEventWait = std::chrono::milliseconds(500);
constexpr std::string_view kKeepAlive = ":\n\n";

std::string EventIdText(std::uint32_t eventId) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(eventId));
  return text;
}

}  // namespace

class NewsHub::EventStream : public HttpStream {
 public:
  explicit EventStream(NewsHub& hub) : hub_(hub) {
    const std::lock_guard lock(hub_.mutex_);
    ++hub_.followers_;
    // Key events from before the stream opened are not replayed: if 5 were counted, numbers 0 to 4
    // are skipped and number 5 is the first sent.
    keysSent_ = hub_.keyEventCount_;
  }
  ~EventStream() override {
    const std::lock_guard lock(hub_.mutex_);
    --hub_.followers_;
  }

  bool Next(std::string& bytes) override {
    std::unique_lock lock(hub_.mutex_);
    if (!hub_.newsCame_.wait_for(lock, kEventWait,
                                 [&] { return hub_.stopping_ || hub_.news_ != sent_; })) {
      bytes = kKeepAlive;
      return true;
    }
    // Looked at before the news, so a stopping hub ends the stream even if something is still
    // unsent.
    if (hub_.stopping_) return false;
    JsonWriter json;
    json.BeginObject().Key("frame").Int(static_cast<std::int64_t>(hub_.picture_));
    json.Key("keys").BeginArray();
    for (const NumberedKeyEvent& event : hub_.keyEvents_) {
      if (event.number < keysSent_) continue;
      json.BeginObject()
          .Key("event")
          .String(EventIdText(event.eventId))
          .Key("name")
          .String(KeyEventName(event.eventId))
          .Key("value")
          .Int(event.value)
          .EndObject();
    }
    json.EndArray().Key("message").String(hub_.messageSent_).EndObject();
    sent_ = hub_.news_;
    keysSent_ = hub_.keyEventCount_;
    lock.unlock();
    bytes = "data: " + json.text() + "\n\n";
    return true;
  }

 private:
  NewsHub& hub_;
  // Differs from a counter that starts at 0, so the first Next sends the current state without
  // waiting.
  std::uint64_t sent_ = UINT64_MAX;
  std::uint64_t keysSent_ = 0;
};

NewsHub::NewsHub(std::size_t keptKeyEvents) : keptKeyEvents_(keptKeyEvents) {}

void NewsHub::NoteKeyEvent(std::uint32_t eventId, std::uint32_t value) {
  const std::lock_guard lock(mutex_);
  keyEvents_.push_back({keyEventCount_++, eventId, value});
  // Only the newest events are kept; a stream that falls further behind misses the dropped ones.
  if (keyEvents_.size() > keptKeyEvents_) keyEvents_.pop_front();
}

void NewsHub::Announce(bool pictureChanged, std::uint32_t picture, std::string message) {
  {
    const std::lock_guard lock(mutex_);
    const bool keysCame = keyEventCount_ != keysAtLastNews_;
    keysAtLastNews_ = keyEventCount_;
    // Counting keys since the last call makes events noted between two cycles news once, even with
    // the picture and message unchanged.
    if (!pictureChanged && !keysCame && message == messageSent_) return;
    ++news_;
    picture_ = picture;
    messageSent_ = std::move(message);
  }
  newsCame_.notify_all();
}

std::unique_ptr<HttpStream> NewsHub::OpenStream() {
  return std::make_unique<EventStream>(*this);
}

bool NewsHub::Followed() const {
  const std::lock_guard lock(mutex_);
  return followers_ > 0;
}

void NewsHub::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  newsCame_.notify_all();
}

}  // namespace merrow::sim::cockpit
