#include "sim/cockpit/cockpit_server.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/cp1252_utf8.h"
#include "sim/cockpit/connection_server.h"
#include "sim/cockpit/page_files.h"
#include "sim/cockpit/page_request.h"
#include "sim/cockpit/panel_description.h"
#include "sim/cockpit/picture_history.h"
#include "sim/cockpit/region_frame.h"
#include "sim/cockpit/request_guard.h"
#include "sim/cockpit/sound_stream.h"
#include "sim/cockpit/tape_follower.h"
#include "sim/model/key_event_names.h"
#include "sim/panel/panel_commands.h"
#include "sim/render/png.h"
#include "sim/script/json.h"
#include "sim/sound/sound_mixer.h"

namespace merrow::sim::cockpit {
namespace {

constexpr std::size_t kKeptKeyEvents = 256;
// The page's largest request is a form of a few short fields.
constexpr std::size_t kMaxBodyBytes = 4096;
// Two streams for each page the pilot has open, a few pages at most.
constexpr int kMaxStreams = 8;
// How long a still stream waits before it writes a comment line, so that a page that has gone
// gives its stream's place back.
constexpr auto kEventWait = std::chrono::milliseconds(500);
constexpr std::string_view kKeepAlive = ":\n\n";
// Three seconds of pictures changing at every cycle: a page further behind gets the whole panel.
constexpr std::size_t kKeptPictures = 54;
constexpr int kSoundWaitMs = 500;
// Two seconds of panel cycles: a page that falls further behind skips ahead.
constexpr std::size_t kKeptSoundChunks = 2 * sound::kCyclesPerSecond;

struct NumberedKeyEvent {
  std::uint64_t number = 0;
  std::uint32_t eventId = 0;
  std::uint32_t value = 0;
};

std::string EventIdText(std::uint32_t eventId) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(eventId));
  return text;
}

void AnswerJson(httplib::Response& response, int status, const std::string& json) {
  response.status = status;
  response.set_content(json, "application/json");
}

void AnswerError(httplib::Response& response, int status, const std::string& text) {
  JsonWriter json;
  json.BeginObject().Key("error").String(platform::Utf8ToCp1252(text)).EndObject();
  AnswerJson(response, status, json.text());
}

std::optional<std::string_view> HeaderOf(const httplib::Request& request, const char* name) {
  const auto found = request.headers.find(name);
  if (found == request.headers.end()) return std::nullopt;
  return std::string_view(found->second);
}

RequestFields FieldsOf(const httplib::Request& request) {
  RequestFields fields;
  for (const auto& [name, value] : request.params) {
    if (!fields.emplace(name, value).second) {
      throw RequestError("the field \"" + name + "\" is given twice");
    }
  }
  return fields;
}

}  // namespace

struct CockpitServer::Impl {
  Script& script;
  panel::PanelHost& host;
  SimState& state;
  std::mutex& fsimLock;
  const bool readOnly;
  const std::string secret;

  ConnectionServer server{ConnectionLimits{}};
  std::thread thread;
  std::optional<RequestGuard> guard;  // set once bound, before serving
  std::atomic<int> openStreams{0};
  std::atomic<int> eventStreams{0};  // the pages that follow the panel

  std::mutex eventsMutex;  // guards what follows; taken after fsimLock, never before it
  std::condition_variable newsCame;
  std::uint64_t news = 0;  // counts the cycles that changed the picture, keys or message
  std::uint32_t picture = 0;
  std::string messageSent;  // the message line as the last news had it
  std::uint64_t keyEventCount = 0;
  std::deque<NumberedKeyEvent> keyEvents;
  bool stopping = false;

  // Under fsimLock.
  PictureHistory pictures{kKeptPictures};
  std::uint32_t pngPicture = 0;
  std::string png;
  std::uint64_t keysAtLastCycle = 0;
  std::uint64_t cycles = 0;
  std::uint64_t drawnAtCycle = UINT64_MAX;  // the cycle the newest drawing followed

  SoundRing soundRing{kKeptSoundChunks};
  std::unique_ptr<TapeFollower> tape;                  // under fsimLock
  std::optional<std::vector<ReportTime>> reportTimes;  // set before serving

  Impl(Script& s, panel::PanelHost& h, SimState& st, std::mutex& lock, bool ro, std::string key)
      : script(s), host(h), state(st), fsimLock(lock), readOnly(ro), secret(std::move(key)) {}

  // Runs the line the page's request stands for, under the script's lock.
  void ServeChange(const httplib::Request& request, httplib::Response& response,
                   std::string (*lineOf)(Impl&, const RequestFields&)) {
    if (readOnly) {
      AnswerError(response, 403, "the page is read-only (--http-readonly)");
      return;
    }
    try {
      if (request.target.find('?') != std::string::npos) {
        throw RequestError("a change takes its fields from its body only");
      }
      const RequestFields fields = FieldsOf(request);
      const std::lock_guard lock(fsimLock);
      const ScriptAnswer answer = script.Run(lineOf(*this, fields));
      AnswerJson(response, answer.kind == ScriptAnswer::Kind::kError ? 400 : 200, answer.text);
    } catch (const RequestError& error) {
      AnswerError(response, 400, error.what());
    }
  }

  // A stream's place, given back when its answer ends; false when all are taken.
  bool TakeStream(httplib::Response& response) {
    if (++openStreams > kMaxStreams) {
      --openStreams;
      AnswerError(response, 503, "too many open streams");
      return false;
    }
    return true;
  }

  // Under fsimLock: the panel drawn now, the newest picture if it changed any pixel.
  bool PublishDrawing() {
    drawnAtCycle = cycles;
    return pictures.Publish(host.Render());
  }

  // Under fsimLock: the panel as the latest cycle left it. While no page follows the panel the
  // cycles draw nothing, so a request draws it then.
  void EnsurePicture() {
    if (drawnAtCycle == cycles) return;
    AnnounceNews(PublishDrawing());
  }

  // Under fsimLock: tells the streams of the cycle's news, if it brought any.
  void AnnounceNews(bool pictureChanged) {
    std::string messageNow = MessageText(state);
    {
      const std::lock_guard lock(eventsMutex);
      const bool keysCame = keyEventCount != keysAtLastCycle;
      keysAtLastCycle = keyEventCount;
      if (!pictureChanged && !keysCame && messageNow == messageSent) return;
      ++news;
      picture = pictures.picture();
      messageSent = std::move(messageNow);
    }
    newsCame.notify_all();
  }

  void ServeEvents(httplib::Response& response) {
    if (!TakeStream(response)) return;
    ++eventStreams;
    response.set_header("Cache-Control", "no-store");
    auto sent = std::make_shared<std::uint64_t>(UINT64_MAX);
    auto keysSent = std::make_shared<std::uint64_t>(0);
    {
      const std::lock_guard lock(eventsMutex);
      *keysSent = keyEventCount;
    }
    response.set_chunked_content_provider(
        "text/event-stream",
        [this, sent, keysSent](std::size_t, httplib::DataSink& sink) {
          std::unique_lock lock(eventsMutex);
          if (!newsCame.wait_for(lock, kEventWait, [&] { return stopping || news != *sent; })) {
            lock.unlock();
            return sink.write(kKeepAlive.data(), kKeepAlive.size());
          }
          if (stopping) return false;
          JsonWriter json;
          json.BeginObject().Key("frame").Int(static_cast<std::int64_t>(picture));
          json.Key("keys").BeginArray();
          for (const NumberedKeyEvent& event : keyEvents) {
            if (event.number < *keysSent) continue;
            json.BeginObject()
                .Key("event")
                .String(EventIdText(event.eventId))
                .Key("name")
                .String(KeyEventName(event.eventId))
                .Key("value")
                .Int(event.value)
                .EndObject();
          }
          json.EndArray().Key("message").String(messageSent).EndObject();
          *sent = news;
          *keysSent = keyEventCount;
          lock.unlock();
          const std::string message = "data: " + json.text() + "\n\n";
          return sink.write(message.data(), message.size());
        },
        [this](bool) {
          --eventStreams;
          --openStreams;
        });
  }

  void ServeSound(httplib::Response& response) {
    if (!TakeStream(response)) return;
    response.set_header("Cache-Control", "no-store");
    soundRing.Listen(1);
    auto from = std::make_shared<std::uint32_t>(soundRing.NextNumber());
    response.set_chunked_content_provider(
        "application/octet-stream",
        [this, from](std::size_t, httplib::DataSink& sink) {
          std::string bytes;
          if (!soundRing.TakeFrom(*from, kSoundWaitMs, bytes)) return false;
          return bytes.empty() || sink.write(bytes.data(), bytes.size());
        },
        [this](bool) {
          soundRing.Listen(-1);
          --openStreams;
        });
  }

  void ServePng(httplib::Response& response) {
    std::string bytes;
    {
      const std::lock_guard lock(fsimLock);
      EnsurePicture();
      if (pictures.picture() != pngPicture) {
        const std::vector<std::uint8_t> encoded = render::EncodePng(pictures.canvas());
        png.assign(encoded.begin(), encoded.end());
        pngPicture = pictures.picture();
      }
      bytes = png;
    }
    response.set_header("Cache-Control", "no-store");
    response.set_content(std::move(bytes), "image/png");
  }

  void ServeRegions(const httplib::Request& request, httplib::Response& response) {
    std::string bytes;
    try {
      const std::optional<std::uint32_t> shown = ShownPictureOf(FieldsOf(request));
      const std::lock_guard lock(fsimLock);
      EnsurePicture();
      bytes = RegionFrameBytes(pictures.Since(shown), pictures.canvas());
    } catch (const RequestError& error) {
      AnswerError(response, 400, error.what());
      return;
    }
    response.set_header("Cache-Control", "no-store");
    response.set_content(std::move(bytes), "application/octet-stream");
  }

  void ServePanel(httplib::Response& response) {
    JsonWriter json;
    {
      const std::lock_guard lock(fsimLock);
      WritePanelDescription({host, state, readOnly, reportTimes}, json);
    }
    AnswerJson(response, 200, json.text());
  }

  void ServeCursor(const httplib::Request& request, httplib::Response& response) {
    try {
      const RequestFields fields = FieldsOf(request);
      const std::lock_guard lock(fsimLock);
      const CursorRequest asked = CursorRequestOf(fields, host.Placed());
      JsonWriter json;
      json.BeginObject()
          .Key("cursor")
          .Int(static_cast<std::int32_t>(host.CursorAt(asked.module, asked.point)))
          .EndObject();
      AnswerJson(response, 200, json.text());
    } catch (const std::exception& error) {
      AnswerError(response, 400, error.what());
    }
  }

  // Everything that is not an endpoint is one of the page's own files or nothing. The page
  // itself carries the run's secret for its script to send.
  void ServePageFile(const httplib::Request& request, httplib::Response& response) const {
    const PageFile* file = FindPageFile(request.path);
    if (file == nullptr) {
      AnswerError(response, 404, "no such page file: " + request.path);
      return;
    }
    std::string bytes(file->bytes);
    if (file->path == "/index.html") {
      static constexpr std::string_view kKeyMeta = "<meta name=\"cockpit-key\" content=\"";
      const std::size_t at = bytes.find(kKeyMeta);
      if (at == std::string::npos) throw std::logic_error("the page has no place for its key");
      bytes.insert(at + kKeyMeta.size(), secret);
      response.set_header("Cache-Control", "no-store");
    }
    response.set_content(std::move(bytes), std::string(file->contentType));
  }

  // Where every request enters: nothing is answered that the guard refuses.
  httplib::Server::HandlerResponse Admit(const httplib::Request& request,
                                         httplib::Response& response) const {
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_header("X-Content-Type-Options", "nosniff");
    std::optional<std::string_view> inAddress;
    const auto key = request.params.find(kSecretField);
    if (key != request.params.end()) inAddress = key->second;
    const std::optional<std::string> refusal =
        guard->Refusal({request.path, HeaderOf(request, "Host"), HeaderOf(request, "Origin"),
                        HeaderOf(request, kSecretHeader), inAddress});
    if (refusal) {
      AnswerError(response, 403, *refusal);
      return httplib::Server::HandlerResponse::Handled;
    }
    // Refused before it is read, however long it says it is.
    if (request.get_header_value<std::uint64_t>("Content-Length") > kMaxBodyBytes) {
      AnswerError(response, 413, "the request's body is larger than any the page sends");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  }

  static void AnswerFailure(httplib::Response& response, const std::exception_ptr& failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& error) {
      AnswerError(response, 500, error.what());
    } catch (...) {
      AnswerError(response, 500, "unexpected failure");
    }
  }

  void Route() {
    using Request = httplib::Request;
    using Response = httplib::Response;
    server.set_payload_max_length(kMaxBodyBytes);
    server.set_pre_routing_handler(
        [this](const Request& request, Response& response) { return Admit(request, response); });
    server.Get("/events", [this](const Request&, Response& response) { ServeEvents(response); });
    server.Get("/sound", [this](const Request&, Response& response) { ServeSound(response); });
    server.Get("/frame.png", [this](const Request&, Response& response) { ServePng(response); });
    server.Get("/frame", [this](const Request& request, Response& response) {
      ServeRegions(request, response);
    });
    server.Get("/api/panel", [this](const Request&, Response& response) { ServePanel(response); });
    server.Get("/api/cursor", [this](const Request& request, Response& response) {
      ServeCursor(request, response);
    });
    server.Post("/api/mouse", [this](const Request& request, Response& response) {
      ServeChange(request, response, [](Impl& impl, const RequestFields& fields) {
        return MouseLine(fields, impl.host.Placed());
      });
    });
    server.Post("/api/var", [this](const Request& request, Response& response) {
      ServeChange(request, response,
                  [](Impl&, const RequestFields& fields) { return VarLine(fields); });
    });
    server.Post("/api/fail", [this](const Request& request, Response& response) {
      ServeChange(request, response,
                  [](Impl&, const RequestFields& fields) { return FailLine(fields); });
    });
    server.Get(".*", [this](const Request& request, Response& response) {
      ServePageFile(request, response);
    });
    server.set_exception_handler(
        [](const Request&, Response& response, std::exception_ptr failure) {
          AnswerFailure(response, failure);
        });
  }
};

CockpitServer::CockpitServer(Script& script, panel::PanelHost& host, SimState& state,
                             std::mutex& fsimLock, bool readOnly, std::string secret)
    : impl_(std::make_unique<Impl>(script, host, state, fsimLock, readOnly, std::move(secret))) {
  impl_->Route();
}

CockpitServer::~CockpitServer() {
  Stop();
}

void CockpitServer::Stop() {
  {
    const std::lock_guard lock(impl_->eventsMutex);
    impl_->stopping = true;
  }
  impl_->newsCame.notify_all();
  impl_->soundRing.Stop();
  impl_->server.Stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::uint16_t CockpitServer::Start(const LoopbackAddress& address) {
  const std::uint16_t port = impl_->server.Bind(address.host, address.port);
  const bool ipv6 = address.host.find(':') != std::string::npos;
  impl_->guard.emplace(
      (ipv6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(port), impl_->secret);
  impl_->thread = std::thread([this] { impl_->server.Serve(); });
  return port;
}

std::string CockpitServer::PageAddress() const {
  return impl_->guard->PageAddress();
}

void CockpitServer::FollowTape(std::unique_ptr<TapeFollower> tape) {
  impl_->tape = std::move(tape);
}

void CockpitServer::ShowReportTimes(std::vector<ReportTime> times) {
  impl_->reportTimes = std::move(times);
}

void CockpitServer::NoteCycle(std::span<const std::int16_t> panelSamples) {
  impl_->soundRing.Add(SoundSource::kPanel, sound::kTapeFormat.sampleRateHz, panelSamples);
  if (impl_->tape) {
    const std::vector<std::int16_t> morse = impl_->tape->Take();
    impl_->soundRing.Add(SoundSource::kMorse, impl_->tape->sampleRateHz(), morse);
  }
  ++impl_->cycles;
  impl_->AnnounceNews(impl_->eventStreams > 0 && impl_->PublishDrawing());
}

void CockpitServer::NoteKeyEvent(std::uint32_t eventId, std::uint32_t value) {
  const std::lock_guard lock(impl_->eventsMutex);
  impl_->keyEvents.push_back({impl_->keyEventCount++, eventId, value});
  if (impl_->keyEvents.size() > kKeptKeyEvents) impl_->keyEvents.pop_front();
}

}  // namespace merrow::sim::cockpit
