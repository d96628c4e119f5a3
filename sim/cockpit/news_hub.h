#pragma once
// The news the page's event streams (GET /events) wait for: one for each update cycle that
// changed the picture, brought key events or changed the message line, and the latest key
// events. A stream sends each news once as one event, {"frame": the newest picture's number,
// "message", "keys": each key event since its last news, with its id, name and value}, and a
// comment line when it has waited a while without any, so that a page that has gone gives its
// stream's place back.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "sim/cockpit/http_server.h"

namespace merrow::sim::cockpit {

class NewsHub {
 public:
  explicit NewsHub(std::size_t keptKeyEvents);

  // For each key event as it is triggered.
  void NoteKeyEvent(std::uint32_t eventId, std::uint32_t value);
  // After a cycle or a drawing: news for the streams if the picture changed, key events came
  // or the message line is not the one last sent.
  void Announce(bool pictureChanged, std::uint32_t picture, std::string message);

  // A stream of the news from now on; its place is the caller's to bound.
  std::unique_ptr<HttpStream> OpenStream();
  // Whether a stream is open: only then do the cycles draw the panel.
  bool Followed() const;
  // Every stream ends at its next wait.
  void Stop();

 private:
  class EventStream;
  struct NumberedKeyEvent {
    std::uint64_t number = 0;
    std::uint32_t eventId = 0;
    std::uint32_t value = 0;
  };

  const std::size_t keptKeyEvents_;
  mutable std::mutex mutex_;  // guards what follows
  std::condition_variable newsCame_;
  std::uint64_t news_ = 0;
  std::uint32_t picture_ = 0;
  std::string messageSent_;
  std::uint64_t keyEventCount_ = 0;
  std::uint64_t keysAtLastNews_ = 0;
  std::deque<NumberedKeyEvent> keyEvents_;
  int followers_ = 0;
  bool stopping_ = false;
};

}  // namespace merrow::sim::cockpit
