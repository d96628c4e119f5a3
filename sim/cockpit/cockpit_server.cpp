/*
 * Answers the cockpit page's requests by joining the script, the panel host and the simulator's
 * state to an HTTP server. Each request passes Admit on its head alone and then Serve, which
 * routes it to a change, a stream, a picture, a description or a page file. Handlers that touch
 * the simulator take fsimLock, the same lock the caller holds when it reports cycles and key
 * events. Those reports feed the news and sound streams and keep the picture cache current. Start
 * must bind before the guard exists, and the guard must exist before serving begins.
 */
#include "sim/cockpit/cockpit_server.h"

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/cp1252_utf8.h"
#include "sim/cockpit/form_fields.h"
#include "sim/cockpit/http_server.h"
#include "sim/cockpit/news_hub.h"
#include "sim/cockpit/page_files.h"
#include "sim/cockpit/page_request.h"
#include "sim/cockpit/panel_description.h"
#include "sim/cockpit/picture_cache.h"
#include "sim/cockpit/request_guard.h"
#include "sim/cockpit/sound_feed.h"
#include "sim/panel/panel_commands.h"
#include "sim/script/json.h"
#include "sim/sound/sound_mixer.h"

namespace merrow::sim::cockpit {
namespace {

// Two streams for each page the pilot has open, a few pages at most.
constexpr int kMaxStreams = 8;
// Three seconds of pictures changing at every cycle: a page further behind gets the whole panel.
constexpr std::size_t kKeptPictures = 54;
// Two seconds of panel cycles: a page that falls further behind skips ahead.
constexpr std::size_t kKeptSoundChunks = 2 * sound::kCyclesPerSecond;

HttpAnswer Json(int status, std::string json) {
  HttpAnswer answer;
  answer.status = status;
  answer.contentType = "application/json";
  answer.body = std::move(json);
  return answer;
}

// The text is converted from UTF-8 to CP1252 before it is handed to the JSON writer.
HttpAnswer Error(int status, const std::string& text) {
  JsonWriter json;
  json.BeginObject().Key("error").String(platform::Utf8ToCp1252(text)).EndObject();
  return Json(status, json.text());
}

HttpAnswer Bytes(std::string contentType, std::string bytes) {
  HttpAnswer answer;
  answer.contentType = std::move(contentType);
  answer.body = std::move(bytes);
  answer.headers.emplace_back("Cache-Control", "no-store");
  return answer;
}

// The view points into request.target and lasts only as long as the request. For "/frame?since=4"
// it is "since=4"; without a '?' it is empty.
std::string_view QueryOf(const HttpRequest& request) {
  const std::size_t mark = request.target.find('?');
  return mark == std::string::npos ? std::string_view()
                                   : std::string_view(request.target).substr(mark + 1);
}

// The form body's fields; none for a body of another type.
RequestFields BodyFieldsOf(const HttpRequest& request) {
  // Parameters after a ';' are cut off before comparing, so "application/x-www-form-urlencoded;
  // charset=UTF-8" is accepted. Without a ';' substr takes the whole value.
  const std::string_view type = request.Header("Content-Type").value_or("");
  if (type.substr(0, type.find(';')) != "application/x-www-form-urlencoded") return {};
  return ParseFormFields(request.body);
}

// A stream holding one of the places kMaxStreams allows, given back when its answer ends.
class PlacedStream : public HttpStream {
 public:
  // Does not raise the count itself: ServeStream has already taken the place, and the destructor
  // gives it back.
  PlacedStream(std::unique_ptr<HttpStream> stream, std::atomic<int>& places)
      : stream_(std::move(stream)), places_(places) {}
  ~PlacedStream() override { --places_; }
  bool Next(std::string& bytes) override { return stream_->Next(bytes); }

 private:
  std::unique_ptr<HttpStream> stream_;
  std::atomic<int>& places_;
};

}  // namespace

// The state behind CockpitServer and the routes its HTTP server calls from connection threads. The
// server is declared last, so it is destroyed first, while the members its routes and streams
// still use exist; openStreams in particular must outlive every PlacedStream.
struct CockpitServer::Impl : HttpRoutes {
  Script& script;
  panel::PanelHost& host;
  SimState& state;
  std::mutex& fsimLock;
  const bool readOnly;
  const std::string secret;

  NewsHub news{kKeptKeyEvents};
  SoundFeed sound{kKeptSoundChunks};
  PictureCache pictures;                               // under fsimLock
  std::optional<std::vector<ReportTime>> reportTimes;  // set before serving
  std::optional<RequestGuard> guard;                   // set once bound, before serving
  std::atomic<int> openStreams{0};
  HttpServer server{HttpLimits{}, *this};

  Impl(Script& s, panel::PanelHost& h, SimState& st, std::mutex& lock, bool ro, std::string key)
      : script(s),
        host(h),
        state(st),
        fsimLock(lock),
        readOnly(ro),
        secret(std::move(key)),
        pictures(h, kKeptPictures) {}

  // Under fsimLock: the cycle's news for the streams, if it brought any.
  void Announce(bool pictureChanged) {
    // Reads the current picture number, so a caller that draws must do so before calling.
    news.Announce(pictureChanged, pictures.picture(), MessageText(state));
  }

  // Under fsimLock: the panel as the latest cycle left it. While no page follows the panel the
  // cycles draw nothing, so a request draws it then.
  void EnsurePicture() {
    // Draw runs before the body of Announce, so the number announced is that of the picture just
    // drawn, and open streams hear of it too.
    if (!pictures.Drawn()) Announce(pictures.Draw());
  }

  // Judges a request by its head, before its body is read; nullopt lets it through. The secret may
  // come in a header or as a field of the query. carriesKey is set before the refusal is asked
  // for, so it is reported for refused requests too.
  std::optional<HttpAnswer> Admit(const HttpRequest& head, bool& carriesKey) override {
    RequestFields query;
    try {
      query = ParseFormFields(QueryOf(head));
    } catch (const RequestError& error) {
      return Error(400, error.what());
    }
    std::optional<std::string_view> inAddress;
    if (const auto key = query.find(kSecretField); key != query.end()) inAddress = key->second;
    // Holds views into head and query, so both must stay alive and unchanged until the guard has
    // answered.
    const GuardedRequest guarded{head.path, head.Header("Host"), head.Header("Origin"),
                                 head.Header(kSecretHeader), inAddress};
    carriesKey = guard->CarriesSecret(guarded);
    if (const std::optional<std::string> refusal = guard->Refusal(guarded)) {
      return Error(403, *refusal);
    }
    return std::nullopt;
  }

  // The outermost handler: an exception that no route turned into an answer becomes a 500 here,
  // and the two headers below go on error answers as well.
  HttpAnswer Serve(const HttpRequest& request) override {
    HttpAnswer answer;
    try {
      answer = Route(request);
    } catch (const std::exception& error) {
      answer = Error(500, error.what());
    }
    answer.headers.emplace_back("Referrer-Policy", "no-referrer");
    answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return answer;
  }

  HttpAnswer Route(const HttpRequest& request) {
    const std::string& path = request.path;
    if (request.method == "POST") {
      if (path == "/api/mouse") {
        // host.Placed() is read inside the lambda because ServeChange calls it with fsimLock held;
        // reading it here would be outside the lock.
        return ServeChange(request, [this](const RequestFields& fields) {
          return MouseLine(fields, host.Placed());
        });
      }
      if (path == "/api/var") return ServeChange(request, VarLine);
      if (path == "/api/fail") return ServeChange(request, FailLine);
      return Error(404, "no such endpoint: " + path);
    }
    if (request.method != "GET" && request.method != "HEAD") {
      return Error(405, "the page only gets and posts");
    }
    // Covers both the parsing of the query and the handlers, so a RequestError from either is
    // answered with 400 instead of Serve's 500.
    try {
      const RequestFields fields = ParseFormFields(QueryOf(request));
      if (path == "/events") return ServeStream(news.OpenStream(), "text/event-stream");
      if (path == "/sound") return ServeStream(sound.OpenStream(), "application/octet-stream");
      if (path == "/frame.png") return ServePng();
      if (path == "/frame") return ServeRegions(fields);
      if (path == "/api/panel") return ServePanel();
      if (path == "/api/cursor") return ServeCursor(fields);
    } catch (const RequestError& error) {
      return Error(400, error.what());
    }
    // A GET that matches no endpoint above falls through to here, where an unknown path becomes a
    // 404.
    return ServePageFile(path);
  }

  // Runs the line the page's request stands for, under the script's lock.
  template <typename LineOf>
  HttpAnswer ServeChange(const HttpRequest& request, const LineOf& lineOf) {
    // Checked before anything is parsed or locked, so a read-only page gets 403 even for a
    // malformed change.
    if (readOnly) return Error(403, "the page is read-only (--http-readonly)");
    try {
      // Any '?' is refused, even one with nothing after it.
      if (request.target.find('?') != std::string::npos) {
        throw RequestError("a change takes its fields from its body only");
      }
      const RequestFields fields = BodyFieldsOf(request);
      // The body is parsed before the lock is taken, so the script's loop does not wait for that.
      // Building the line and running it share one hold of the lock, so the line is run against
      // the same panel it was made from.
      const std::lock_guard lock(fsimLock);
      const ScriptAnswer answer = script.Run(lineOf(fields));
      // A script error keeps its own text as the body; only the status differs.
      return Json(answer.kind == ScriptAnswer::Kind::kError ? 400 : 200, answer.text);
    } catch (const RequestError& error) {
      return Error(400, error.what());
    }
  }

  HttpAnswer ServeStream(std::unique_ptr<HttpStream> stream, std::string contentType) {
    // Counts first and checks after, so two requests arriving together cannot both take the last
    // place. With 8 open the ninth makes it 9, is refused and takes its count back; the stream
    // already opened for it is destroyed on return.
    if (++openStreams > kMaxStreams) {
      --openStreams;
      return Error(503, "too many open streams");
    }
    HttpAnswer answer;
    answer.contentType = std::move(contentType);
    answer.headers.emplace_back("Cache-Control", "no-store");
    // From here on the place is given back by the stream's destructor, whichever way the answer
    // ends.
    answer.stream = std::make_unique<PlacedStream>(std::move(stream), openStreams);
    return answer;
  }

  HttpAnswer ServePng() {
    const std::lock_guard lock(fsimLock);
    // Must come before Png, since no cycle may have drawn the panel's latest state.
    EnsurePicture();
    return Bytes("image/png", pictures.Png());
  }

  HttpAnswer ServeRegions(const RequestFields& fields) {
    // Read before the lock is taken, as it needs only the request's own fields.
    const std::optional<std::uint32_t> shown = ShownPictureOf(fields);
    const std::lock_guard lock(fsimLock);
    EnsurePicture();
    return Bytes("application/octet-stream", pictures.RegionsSince(shown));
  }

  HttpAnswer ServePanel() {
    JsonWriter json;
    {
      // Held only while the description is written; the finished text belongs to this call and is
      // copied out after the lock is released.
      const std::lock_guard lock(fsimLock);
      WritePanelDescription({host, state, readOnly, reportTimes}, json);
    }
    return Json(200, json.text());
  }

  HttpAnswer ServeCursor(const RequestFields& fields) {
    try {
      // Covers both finding the module among those placed and asking for its cursor, so the panel
      // cannot change between the two.
      const std::lock_guard lock(fsimLock);
      const CursorRequest asked = CursorRequestOf(fields, host.Placed());
      JsonWriter json;
      json.BeginObject()
          .Key("cursor")
          .Int(static_cast<std::int32_t>(host.CursorAt(asked.module, asked.point)))
          .EndObject();
      return Json(200, json.text());
    } catch (const std::exception& error) {
      // Every standard exception ends as 400 here, not only a RequestError, so a failure of the
      // cursor lookup never reaches Serve's 500.
      return Error(400, error.what());
    }
  }

  // Everything that is not an endpoint is one of the page's own files or nothing. The page
  // itself carries the run's secret for its script to send.
  HttpAnswer ServePageFile(const std::string& path) const {
    const PageFile* file = FindPageFile(path);
    if (file == nullptr) return Error(404, "no such page file: " + path);
    HttpAnswer answer;
    answer.contentType = std::string(file->contentType);
    answer.body = std::string(file->bytes);
    if (file->path == "/index.html") {
      static constexpr std::string_view kKeyMeta = "<meta name=\"cockpit-key\" content=\"";
      const std::size_t at = answer.body.find(kKeyMeta);
      // Reached only if the page's markup no longer contains the exact text of kKeyMeta; Serve
      // answers it with a 500.
      if (at == std::string::npos) throw std::logic_error("the page has no place for its key");
      // Goes right after the opening quote of the content attribute, in this answer's copy; the
      // stored file stays unchanged.
      answer.body.insert(at + kKeyMeta.size(), secret);
      // Only the page itself is marked so, as it is the one file that carries the secret of this
      // run.
      answer.headers.emplace_back("Cache-Control", "no-store");
    }
    return answer;
  }
};

CockpitServer::CockpitServer(Script& script, panel::PanelHost& host, SimState& state,
                             std::mutex& fsimLock, bool readOnly, std::string secret)
    : impl_(std::make_unique<Impl>(script, host, state, fsimLock, readOnly, std::move(secret))) {}

CockpitServer::~CockpitServer() {
  Stop();
}

// The streams are ended first because the server's Stop waits for its connection threads, and one
// of them may be waiting inside a stream. Do not call it while holding fsimLock: a request waiting
// for that lock could then never finish, and the join would hang.
void CockpitServer::Stop() {
  impl_->news.Stop();
  impl_->sound.Stop();
  impl_->server.Stop();
}

// Listen comes first because the guard needs the port really bound, which differs from the one
// asked for when that is 0. Serve comes last because Admit uses the guard without checking that it
// is set.
std::uint16_t CockpitServer::Start(const LoopbackAddress& address) {
  const std::uint16_t port = impl_->server.Listen(address.host, address.port);
  impl_->guard.emplace(address.host, port, impl_->secret);
  impl_->server.Serve();
  return port;
}

// Uses the guard, which is empty until Start has bound the address.
std::string CockpitServer::PageAddress() const {
  return impl_->guard->PageAddress();
}

void CockpitServer::FollowTape(std::unique_ptr<TapeFollower> tape) {
  impl_->sound.FollowTape(std::move(tape));
}

// Written without fsimLock, which is why it must happen before connection threads can read it in
// ServePanel.
void CockpitServer::ShowReportTimes(std::vector<ReportTime> times) {
  impl_->reportTimes = std::move(times);
}

// The sound and the picture cache hear of every cycle, but the panel is drawn only while a stream
// is followed, since && skips Draw otherwise. Announce runs either way, as key events or a new
// message can be news without a new picture.
void CockpitServer::NoteCycle(std::span<const std::int16_t> panelSamples) {
  impl_->sound.NoteCycle(panelSamples);
  impl_->pictures.NoteCycle();
  impl_->Announce(impl_->news.Followed() && impl_->pictures.Draw());
}

void CockpitServer::NoteKeyEvent(std::uint32_t eventId, std::uint32_t value) {
  impl_->news.NoteKeyEvent(eventId, value);
}

}  // namespace merrow::sim::cockpit
