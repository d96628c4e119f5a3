#include "sim/cockpit/cockpit_server.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "platform/cp1252_utf8.h"
#include "sim/cockpit/page_files.h"
#include "sim/cockpit/page_request.h"
#include "sim/cockpit/sound_stream.h"
#include "sim/cockpit/tape_follower.h"
#include "sim/model/panel_variables.h"
#include "sim/render/png.h"
#include "sim/script/json.h"
#include "sim/sound/sound_mixer.h"

namespace merrow::sim::cockpit {
namespace {

constexpr std::uint32_t kMessageOffset = 0x3380;
constexpr std::uint32_t kMessageBytes = 128;
constexpr std::size_t kKeptKeyEvents = 256;
constexpr std::int32_t kFailureKeys[] = {1, 5, 9, 10};
constexpr auto kEventWait = std::chrono::milliseconds(500);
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

  httplib::Server server;
  std::thread thread;

  std::mutex eventsMutex;  // guards what follows; taken after fsimLock, never before it
  std::condition_variable frameMoved;
  std::uint64_t frame = 0;
  std::uint64_t keyEventCount = 0;
  std::deque<NumberedKeyEvent> keyEvents;
  bool stopping = false;

  std::uint64_t pngFrame = UINT64_MAX;  // under fsimLock
  std::string png;

  SoundRing soundRing{kKeptSoundChunks};
  std::unique_ptr<TapeFollower> tape;  // under fsimLock

  Impl(Script& s, panel::PanelHost& h, SimState& st, std::mutex& lock, bool ro)
      : script(s), host(h), state(st), fsimLock(lock), readOnly(ro) {}

  std::string MessageText() const {
    const std::vector<std::uint8_t> bytes = state.Read(kMessageOffset, kMessageBytes);
    std::string text;
    for (const std::uint8_t byte : bytes) {
      if (byte == 0) break;
      text += static_cast<char>(byte);
    }
    return text;
  }

  void WritePanel(JsonWriter& json) {
    json.BeginObject().Key("readOnly").Bool(readOnly).Key("modules").BeginArray();
    for (const panel::PlacedModule& placed : host.Placed()) {
      json.BeginObject()
          .Key("name")
          .String(placed.name)
          .Key("gauge")
          .String(placed.gaugeName)
          .Key("x")
          .Int(placed.place.x)
          .Key("y")
          .Int(placed.place.y)
          .Key("width")
          .Int(placed.size.x)
          .Key("height")
          .Int(placed.size.y)
          .EndObject();
    }
    json.EndArray().Key("variables").BeginArray();
    for (const std::uint32_t token : host.variables().lookedUpTokens()) {
      const TokenInfo* info = FindToken(token);
      const TokenValue value = host.variables().Get(token);
      json.BeginObject()
          .Key("token")
          .String(TokenText(token))
          .Key("meaning")
          .String(info != nullptr ? info->name : "");
      if (value.encoding == TokenEncoding::kBcd) {
        json.Key("bcd").String(HexOffset(value.bcd));
      } else {
        json.Key("value").Double(value.number);
      }
      if (info != nullptr && info->binding) {
        json.Key("offset").String(HexOffset(info->binding->offset));
      }
      json.EndObject();
    }
    json.EndArray().Key("failures").BeginArray();
    for (const std::int32_t key : kFailureKeys) {
      json.BeginObject()
          .Key("key")
          .Int(key)
          .Key("on")
          .Bool(host.failures().Failed(key))
          .EndObject();
    }
    json.EndArray().Key("message").String(MessageText()).EndObject();
  }

  // Runs the line the page's request stands for, under the script's lock.
  void ServeChange(const httplib::Request& request, httplib::Response& response,
                   std::string (*lineOf)(Impl&, const RequestFields&)) {
    if (readOnly) {
      AnswerError(response, 403, "the page is read-only (--http-readonly)");
      return;
    }
    try {
      const RequestFields fields = FieldsOf(request);
      const std::lock_guard lock(fsimLock);
      const ScriptAnswer answer = script.Run(lineOf(*this, fields));
      AnswerJson(response, answer.kind == ScriptAnswer::Kind::kError ? 400 : 200, answer.text);
    } catch (const RequestError& error) {
      AnswerError(response, 400, error.what());
    }
  }

  void ServeEvents(httplib::Response& response) {
    response.set_header("Cache-Control", "no-store");
    auto sent = std::make_shared<std::uint64_t>(UINT64_MAX);
    auto keysSent = std::make_shared<std::uint64_t>(0);
    {
      const std::lock_guard lock(eventsMutex);
      *keysSent = keyEventCount;
    }
    response.set_chunked_content_provider(
        "text/event-stream", [this, sent, keysSent](std::size_t, httplib::DataSink& sink) {
          std::unique_lock lock(eventsMutex);
          frameMoved.wait_for(lock, kEventWait, [&] { return stopping || frame != *sent; });
          if (stopping) return false;
          JsonWriter json;
          json.BeginObject().Key("frame").Int(static_cast<std::int64_t>(frame));
          json.Key("keys").BeginArray();
          for (const NumberedKeyEvent& event : keyEvents) {
            if (event.number < *keysSent) continue;
            json.BeginObject()
                .Key("event")
                .String(EventIdText(event.eventId))
                .Key("value")
                .Int(event.value)
                .EndObject();
          }
          json.EndArray();
          *sent = frame;
          *keysSent = keyEventCount;
          lock.unlock();
          json.Key("message").String(MessageText()).EndObject();
          const std::string message = "data: " + json.text() + "\n\n";
          return sink.write(message.data(), message.size());
        });
  }

  void ServeSound(httplib::Response& response) {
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
        [this](bool) { soundRing.Listen(-1); });
  }

  void ServeFrame(httplib::Response& response) {
    std::string bytes;
    {
      const std::lock_guard lock(fsimLock);
      std::uint64_t now = 0;
      {
        const std::lock_guard events(eventsMutex);
        now = frame;
      }
      if (now != pngFrame) {
        const std::vector<std::uint8_t> encoded = render::EncodePng(host.Render());
        png.assign(encoded.begin(), encoded.end());
        pngFrame = now;
      }
      bytes = png;
    }
    response.set_header("Cache-Control", "no-store");
    response.set_content(std::move(bytes), "image/png");
  }

  void ServePanel(httplib::Response& response) {
    JsonWriter json;
    {
      const std::lock_guard lock(fsimLock);
      WritePanel(json);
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

  // Everything that is not an endpoint is one of the page's own files or nothing.
  static void ServePageFile(const httplib::Request& request, httplib::Response& response) {
    const PageFile* file = FindPageFile(request.path);
    if (file == nullptr) {
      AnswerError(response, 404, "no such page file: " + request.path);
      return;
    }
    response.set_content(std::string(file->bytes), std::string(file->contentType));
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

  // Where every request enters.
  void Route() {
    using Request = httplib::Request;
    using Response = httplib::Response;
    server.Get("/events", [this](const Request&, Response& response) { ServeEvents(response); });
    server.Get("/sound", [this](const Request&, Response& response) { ServeSound(response); });
    server.Get("/frame.png", [this](const Request&, Response& response) { ServeFrame(response); });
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
    server.Get(".*", ServePageFile);
    server.set_exception_handler(
        [](const Request&, Response& response, std::exception_ptr failure) {
          AnswerFailure(response, failure);
        });
  }
};

CockpitServer::CockpitServer(Script& script, panel::PanelHost& host, SimState& state,
                             std::mutex& fsimLock, bool readOnly)
    : impl_(std::make_unique<Impl>(script, host, state, fsimLock, readOnly)) {
  impl_->Route();
}

CockpitServer::~CockpitServer() {
  {
    const std::lock_guard lock(impl_->eventsMutex);
    impl_->stopping = true;
  }
  impl_->frameMoved.notify_all();
  impl_->soundRing.Stop();
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::uint16_t CockpitServer::Start(const LoopbackAddress& address) {
  const int port =
      address.port == 0
          ? impl_->server.bind_to_any_port(address.host)
          : (impl_->server.bind_to_port(address.host, address.port) ? address.port : -1);
  if (port <= 0) {
    throw std::runtime_error("cannot listen on " + address.host + " port " +
                             std::to_string(address.port));
  }
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  return static_cast<std::uint16_t>(port);
}

void CockpitServer::FollowTape(const std::string& path) {
  impl_->tape = std::make_unique<TapeFollower>(path);
}

void CockpitServer::NoteCycle(std::span<const std::int16_t> panelSamples) {
  impl_->soundRing.Add(SoundSource::kPanel, sound::kTapeFormat.sampleRateHz, panelSamples);
  if (impl_->tape) {
    const std::vector<std::int16_t> morse = impl_->tape->Take();
    impl_->soundRing.Add(SoundSource::kMorse, impl_->tape->sampleRateHz(), morse);
  }
  {
    const std::lock_guard lock(impl_->eventsMutex);
    ++impl_->frame;
  }
  impl_->frameMoved.notify_all();
}

void CockpitServer::NoteKeyEvent(std::uint32_t eventId, std::uint32_t value) {
  const std::lock_guard lock(impl_->eventsMutex);
  impl_->keyEvents.push_back({impl_->keyEventCount++, eventId, value});
  if (impl_->keyEvents.size() > kKeptKeyEvents) impl_->keyEvents.pop_front();
}

}  // namespace merrow::sim::cockpit
