/*
 * Runs a scripted HTTP server inside the test's own process. A request arrives on one of the HTTP
 * library's threads, is matched against the routes and recorded, gets its answer from the route's
 * handler, and may wait for a delay or a gate before the body goes out, whole or in pieces. The
 * test's thread adds routes and reads the records meanwhile, so a mutex guards those lists.
 * Stopping opens the gates in use, stops the server, ends idle connections and only then joins the
 * thread. Routes, records and port survive that, so a restart carries on with them.
 */
#include "support/test_backend.h"

#include "support/reply_gate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char may hold for bytes above 127.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Empty segments are dropped: "/a//b/" gives "a" and "b", and "/" gives nothing. Leading, trailing
// and doubled slashes therefore make no difference to matching.
std::vector<std::string> split(const std::string& path) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : path) {
    if (c == '/') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

// A ":name" segment takes exactly one segment of the path: "/shops/:id" matches "/shops/7" with id
// = "7", but not "/shops/7/items", whose segment count differs. `params` is written only on a
// match, so a failed try leaves the caller's map alone.
bool matchPath(const std::string& pattern, const std::string& path, std::map<std::string, std::string>& params) {
  const auto want = split(pattern);
  const auto have = split(path);
  if (want.size() != have.size()) return false;
  std::map<std::string, std::string> found;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (!want[i].empty() && want[i][0] == ':') {
      found[want[i].substr(1)] = have[i];
    } else if (want[i] != have[i]) {
      return false;
    }
  }
  params = std::move(found);
  return true;
}

// Ends at once the server's connections on `port` that wait, idle, for a client's
// next request (the server would keep each for 5 s, and stopping would wait that
// long). Connections whose client port is in `busy` are serving a request: they
// close by themselves once their reply is out.
void endIdleConnectionsOn(int port, const std::multiset<int>& busy) {
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return;
  while (const dirent* entry = readdir(fds)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    // Skips "." and "..", which are not numbers, and the descriptor of this directory listing
    // itself.
    if (end == entry->d_name || *end != '\0' || fd == dirfd(fds)) continue;
    struct stat info {};
    if (fstat(int(fd), &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (getsockname(int(fd), reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET ||
        ntohs(local.sin_port) != port) {
      continue;
    }
    // Only the server's own ends have the port as their address and a peer.
    sockaddr_in peer{};
    length = sizeof peer;
    // The listening socket has no peer, so it fails here and is left alone.
    if (getpeername(int(fd), reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
    // Shutting down only the reading side lets the server's waiting read see the end of the
    // stream. The descriptor stays open, since closing it is the server's task.
    if (busy.count(ntohs(peer.sin_port)) == 0) ::shutdown(int(fd), SHUT_RD);
  }
  closedir(fds);
}

struct Route {
  std::string method;
  std::string pattern;
  TestBackend::Handler handler;
};

}  // namespace

bool RecordedRequest::hasHeader(const std::string& name) const { return headers.find(lower(name)) != headers.end(); }

// Names are stored in lower case by Impl::handle, so the lookup lowers its argument too. A missing
// header gives a null QString; hasHeader() tells it from one sent empty.
QString RecordedRequest::header(const std::string& name) const {
  auto it = headers.find(lower(name));
  return it == headers.end() ? QString() : QString::fromStdString(it->second);
}

QString RecordedRequest::param(const std::string& name) const {
  auto it = params.find(name);
  return it == params.end() ? QString() : QString::fromStdString(it->second);
}

// An empty body does not parse either, so it gives Undefined and not an empty object.
QJsonValue RecordedRequest::json() const {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(body), &error);
  if (error.error != QJsonParseError::NoError) return QJsonValue(QJsonValue::Undefined);
  if (doc.isArray()) return doc.array();
  return doc.object();
}

ScriptedResponse ScriptedResponse::json(int status, const QJsonValue& body) {
  ScriptedResponse r;
  r.status = status;
  if (body.isObject()) {
    r.body = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact).toStdString();
  } else if (body.isArray()) {
    r.body = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact).toStdString();
  } else {
    // Scalars: wrap and cut the brackets off.
    const QByteArray wrapped = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact);
    // For the string hi the array is ["hi"], 6 bytes; the 4 bytes from index 1 are "hi" with its
    // quotes.
    r.body = wrapped.mid(1, wrapped.size() - 2).toStdString();
  }
  return r;
}

ScriptedResponse ScriptedResponse::data(const QJsonValue& data) {
  return json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), data}});
}

// The success flag follows the status: 399 still gives true, 400 gives false.
ScriptedResponse ScriptedResponse::message(int status, const QString& message) {
  return json(status, QJsonObject{{QStringLiteral("success"), status < 400}, {QStringLiteral("message"), message}});
}

ScriptedResponse ScriptedResponse::cutOff(int status, std::string body, std::size_t sentBytes) {
  ScriptedResponse r;
  r.status = status;
  // The length must be read before the next statement moves `body` away.
  r.streamLength = body.size();
  // With a body of 10 bytes and sentBytes 4, offset 0 gives 4 bytes and offset 4 gives an empty
  // piece, which ends the connection 6 bytes short.
  r.stream = [whole = std::move(body), sentBytes](std::size_t offset) {
    return offset < sentBytes ? whole.substr(offset, sentBytes - offset) : std::string();
  };
  return r;
}

ScriptedResponse ScriptedResponse::hugeMessage(int status, std::size_t messageBytes) {
  const std::string head = R"({"success":false,"message":")";
  const std::string tail = R"("})";
  ScriptedResponse r;
  r.status = status;
  r.streamLength = head.size() + messageBytes + tail.size();
  // The piece depends on the offset alone. With a head of 28 bytes and messageBytes 100000, offset
  // 28 gives 65536 letters, offset 65564 the remaining 34464, and offset 100028 the closing quote
  // and brace.
  r.stream = [head, tail, messageBytes](std::size_t offset) {
    constexpr std::size_t kPiece = 64 * 1024;
    if (offset < head.size()) return head.substr(offset);
    const std::size_t inMessage = offset - head.size();
    if (inMessage < messageBytes) return std::string(std::min(kPiece, messageBytes - inMessage), 'x');
    return tail.substr(inMessage - messageBytes);
  };
  return r;
}

// The flag changes under the lock, so a thread about to wait in pass() cannot miss it. All waiters
// are woken, as several replies may share one gate.
void ReplyGate::open() {
  {
    std::lock_guard lock(m_mutex);
    m_open = true;
  }
  m_opened.notify_all();
}

bool ReplyGate::isOpen() const {
  std::lock_guard lock(m_mutex);
  return m_open;
}

int ReplyGate::held() const {
  std::lock_guard lock(m_mutex);
  return m_held;
}

// Counts the caller as held before waiting, and the wait releases the mutex, so held() and open()
// work meanwhile. An open gate lets the caller through without waiting.
void ReplyGate::pass() {
  std::unique_lock lock(m_mutex);
  ++m_held;
  // A gate a test forgot to open lets its reply go in the end: the test fails on
  // its own assertions instead of hanging its server's thread.
  m_opened.wait_for(lock, std::chrono::seconds(60), [this] { return m_open; });
  --m_held;
}

// The mutex guards the routes, requests, busy ports and held gates, which the serving threads
// share with the test. The server's callbacks keep a pointer to this object, so it must stay in
// place while the server runs.
struct TestBackend::Impl {
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  int port = 0;
  mutable std::mutex mutex;
  std::vector<Route> routes;
  std::vector<RecordedRequest> requests;
  std::multiset<int> busyClientPorts;                 // client ports of the requests being served
  std::vector<std::shared_ptr<ReplyGate>> heldGates;  // gates a reply waits behind now

  void handle(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest rec;
    rec.method = req.method;
    rec.path = req.path;
    const auto q = req.target.find('?');
    rec.query = q == std::string::npos ? std::string() : req.target.substr(q + 1);
    // Without a "?" q is npos and this takes the whole target; "/a?b=1" gives "/a", with "b=1" as
    // the query.
    rec.rawPath = req.target.substr(0, q);
    // Of a query parameter sent more than once, the last value iterated is kept.
    for (const auto& [k, v] : req.params) rec.params[k] = v;
    for (const auto& [k, v] : req.headers) rec.headers.emplace(lower(k), v);
    rec.body = req.body;
    for (const auto& [name, part] : req.files) {
      rec.parts.push_back(RecordedPart{part.name, part.filename, part.content_type, part.content});
    }

    // The handler is copied out under the lock and called after its release, so it may itself add
    // routes or read requests, and a slow one does not block other requests.
    Handler handler;
    {
      std::lock_guard lock(mutex);
      // Searched from the newest route back, so a later "/a/:id" also wins over an earlier "/a/1".
      for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
        std::map<std::string, std::string> params;
        if ((it->method == "*" || it->method == req.method) && matchPath(it->pattern, req.path, params)) {
          rec.pathParams = std::move(params);
          handler = it->handler;
          break;
        }
      }
      // Recorded before the handler, delay and gate, so a test can see a request whose reply is
      // still pending.
      requests.push_back(rec);
      busyClientPorts.insert(req.remote_port);
    }

    ScriptedResponse out = handler ? handler(rec) : ScriptedResponse::message(404, QStringLiteral("Route not found"));
    if (out.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(out.delayMs));
    if (out.gate) {
      {
        std::lock_guard lock(mutex);
        // Listed here so that shutdown() can find the gate and open it.
        heldGates.push_back(out.gate);
      }
      out.gate->pass();
      std::lock_guard lock(mutex);
      // Removes one entry only: another reply behind the same gate has its own.
      heldGates.erase(std::find(heldGates.begin(), heldGates.end(), out.gate));
    }
    res.status = out.status;
    for (const auto& [k, v] : out.headers) res.set_header(k, v);
    if (out.stream && out.streamLength == 0) {
      res.set_chunked_content_provider(out.contentType,
                                       [stream = out.stream](std::size_t offset, httplib::DataSink& sink) {
                                         const std::string piece = stream(offset);
                                         if (piece.empty()) {
                                           sink.done();
                                           return true;
                                         }
                                         return sink.write(piece.data(), piece.size());
                                       });
    } else if (out.stream) {
      res.set_content_provider(out.streamLength, out.contentType,
                               [stream = out.stream](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 std::string piece = stream(offset);
                                 if (piece.empty()) return false;  // ends the connection here
                                 // A piece may exceed what is still announced, so it is cut to
                                 // that.
                                 if (piece.size() > length) piece.resize(length);
                                 return sink.write(piece.data(), piece.size());
                               });
    } else if (!out.body.empty() || out.status != 304) {
      res.set_content(out.body, out.contentType);
    }
  }

  void listen(int wantedPort) {
    server = std::make_unique<httplib::Server>();
    auto dispatch = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    for (auto* method : {"GET", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"}) {
      const std::string m = method;
      if (m == "GET") server->Get(".*", dispatch);
      else if (m == "POST") server->Post(".*", dispatch);
      else if (m == "PUT") server->Put(".*", dispatch);
      else if (m == "PATCH") server->Patch(".*", dispatch);
      else if (m == "DELETE") server->Delete(".*", dispatch);
      else server->Options(".*", dispatch);
    }
    // The server logs a request once its reply is out: the connection is idle again.
    server->set_logger([this](const httplib::Request& req, const httplib::Response&) {
      std::lock_guard lock(mutex);
      // Erasing by iterator removes a single entry; erasing by value would remove all equal ones.
      const auto it = busyClientPorts.find(req.remote_port);
      if (it != busyClientPorts.end()) busyClientPorts.erase(it);
    });
    // Replies go uncompressed: the client offers "br", and the server's brotli at
    // its highest quality cost every test program a twentieth of its time on a
    // connection that never leaves the machine. The request is the server's own
    // copy, read by nothing else before the routes.
    server->set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
      const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server->set_payload_max_length(64 * 1024 * 1024);
    if (wantedPort == 0) {
      port = server->bind_to_any_port("127.0.0.1");
    } else {
      server->bind_to_port("127.0.0.1", wantedPort);
      port = wantedPort;
    }
    // The thread uses the server through a plain pointer, so the server must not be destroyed
    // before the thread is joined.
    thread = std::thread([s = server.get()] { s->listen_after_bind(); });
    while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  // Does nothing when already stopped, so the destructor may follow stop().
  void shutdown() {
    if (server) {
      // A held reply goes now: stopping waits for the threads that serve.
      {
        std::lock_guard lock(mutex);
        for (const auto& gate : heldGates) gate->open();
      }
      server->stop();
      // Held while the busy ports are read, and released at the end of this block, before the
      // join: serving threads need this mutex to finish their requests, so joining under it would
      // deadlock.
      std::lock_guard lock(mutex);
      endIdleConnectionsOn(port, busyClientPorts);
    }
    if (thread.joinable()) thread.join();
    server.reset();
  }
};

TestBackend::TestBackend(int port) : d(std::make_unique<Impl>()) { d->listen(port); }

TestBackend::~TestBackend() { d->shutdown(); }

int TestBackend::port() const { return d->port; }

QString TestBackend::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(d->port); }

// May be called while the server runs; requests matched from then on see the new route.
void TestBackend::on(const std::string& method, const std::string& path, Handler handler) {
  std::lock_guard lock(d->mutex);
  d->routes.push_back(Route{method, path, std::move(handler)});
}

void TestBackend::onJson(const std::string& method, const std::string& path, int status, const QJsonValue& body) {
  const ScriptedResponse response = ScriptedResponse::json(status, body);
  on(method, path, [response](const RecordedRequest&) { return response; });
}

std::vector<RecordedRequest> TestBackend::requests() const {
  std::lock_guard lock(d->mutex);
  return d->requests;
}

// Compares the decoded path exactly, without the query: "/a" finds a request for "/a?x=1", while a
// pattern such as "/a/:id" is not expanded.
std::vector<RecordedRequest> TestBackend::requestsTo(const std::string& method, const std::string& path) const {
  std::lock_guard lock(d->mutex);
  std::vector<RecordedRequest> out;
  for (const auto& r : d->requests) {
    if (r.method == method && r.path == path) out.push_back(r);
  }
  return out;
}

int TestBackend::count(const std::string& method, const std::string& path) const {
  return static_cast<int>(requestsTo(method, path).size());
}

void TestBackend::clearRequests() {
  std::lock_guard lock(d->mutex);
  d->requests.clear();
}

void TestBackend::stop() { d->shutdown(); }

// Does nothing while the server runs. The port kept from the first start is bound again, so
// baseUrl() stays valid.
void TestBackend::start() {
  if (!d->server) d->listen(d->port);
}
