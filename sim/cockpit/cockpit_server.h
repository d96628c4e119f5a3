#pragma once
// fsim's cockpit: a small web server on a loopback address beside the script. It serves the
// page's own files and answers the page:
//   GET  /events       server-sent events, one for each update cycle that changed a pixel of
//                      the panel, brought key events or changed the message line: {"frame":
//                      the newest picture's number, "message", "keys": each key event with its
//                      id, name and value}; a still stream gets a comment line now and then
//   GET  /frame        what changed since the picture the page shows (?since=N), as rectangles
//                      of raw pixels (see region_frame.h); the whole panel to a page that shows
//                      none or one too old (see picture_history.h)
//   GET  /frame.png    the whole panel, the newest picture, as `render` draws it
//   GET  /api/panel    the modules and their places, the variables they looked up, the
//                      failures, the message line, the clock and when the next radio report
//                      falls due, whether the page may change anything (panel_description.h)
//   GET  /api/cursor   module, x, y: the cursor the module shows there
//   GET  /sound        the sound from the moment asked on, as it is mixed: chunks of samples
//                      (see sound_stream.h), each cycle's panel mix and the followed tape's news
//   POST /api/mouse, /api/var, /api/fail: the script's click/drag/hold, var and fail, their
//                      fields in a form body (never in the address)
// Only requests that name the bound address as their Host and carry the run's secret are
// answered (see request_guard.h); heads, bodies, connections, the time a request may take to
// arrive and a write may wait are bounded (see http_server.h), and streams are at most
// kMaxStreams. Every request that reads or changes
// the panel runs under the lock the script's loop holds while it runs a line or an update
// cycle, so script and page see one fsim. A change the page makes is the script line it
// stands for; its answer is that line's answer (400 for an error answer or a malformed
// request, 403 for any change when the page is read-only or a request the guard refuses).
//
// Locks, always taken in this order and never the other way: the script loop's lock
// (fsimLock; the picture cache and the tape follower are under it), then the news hub's, then
// the sound ring's. The HTTP server's own lock is never held while a route runs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "sim/cockpit/loopback_address.h"
#include "sim/cockpit/report_times.h"
#include "sim/model/state.h"
#include "sim/panel/panel_host.h"
#include "sim/script/script.h"

namespace merrow::sim::cockpit {

class TapeFollower;

// The latest key events kept, for the script's `keys` and for the page's streams alike.
inline constexpr std::size_t kKeptKeyEvents = 10000;

class CockpitServer {
 public:
  // fsimLock is the lock of the script's loop; the server takes it for each request. secret:
  // the run's, which every request but those for the page's script and style must carry.
  CockpitServer(Script& script, panel::PanelHost& host, SimState& state, std::mutex& fsimLock,
                bool readOnly, std::string secret);
  ~CockpitServer();  // Stop
  CockpitServer(const CockpitServer&) = delete;
  CockpitServer& operator=(const CockpitServer&) = delete;

  // Binds the address and serves from threads of its own; returns the port bound. Throws
  // std::runtime_error when the address cannot be bound.
  std::uint16_t Start(const LoopbackAddress& address);
  // Ends every stream, stops accepting, closes every connection and joins every connection's
  // thread. When it returns no request is being served and none will be: whatever the
  // requests use (the script, the panel, their observers) may go. Idempotent.
  void Stop();
  // After Start: the address that opens the page, its secret in it.
  std::string PageAddress() const;

  // The page plays also what is added to the tape it follows (read-only). Before Start.
  void FollowTape(std::unique_ptr<TapeFollower> tape);

  // The page says when the next of these radio reports falls due. Before Start.
  void ShowReportTimes(std::vector<ReportTime> times);

  // At the end of each update cycle (the lock held), with the samples the cycle mixed: while a
  // page follows the panel (/events), draws it and tells the pages what changed.
  void NoteCycle(std::span<const std::int16_t> panelSamples);
  // For each key event as it is triggered (the lock held).
  void NoteKeyEvent(std::uint32_t eventId, std::uint32_t value);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace merrow::sim::cockpit
