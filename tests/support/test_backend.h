#pragma once

// An HTTP back end on 127.0.0.1 for tests and for the demo: routes are scripted per
// test and every request is recorded (method, path, query, headers, body).

#include "support/qt_printers.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One part of a multipart form, as the server parsed it.
struct RecordedPart {
  std::string field;
  std::string fileName;  // empty for a plain field
  std::string contentType;
  std::string bytes;
};

struct RecordedRequest {
  std::string method;
  std::string path;                                 // decoded
  std::string rawPath;                              // as sent, still percent-encoded, without the query
  std::string query;                                // raw, without "?"
  std::map<std::string, std::string> params;        // decoded query parameters
  std::map<std::string, std::string> pathParams;    // ":name" segments of the matched route
  std::multimap<std::string, std::string> headers;  // names in lower case
  std::string body;                                 // empty for a multipart form: see parts
  std::vector<RecordedPart> parts;                  // a multipart form's parts, by field name

  [[nodiscard]] bool hasHeader(const std::string& name) const;
  [[nodiscard]] QString header(const std::string& name) const;
  [[nodiscard]] QString param(const std::string& name) const;
  [[nodiscard]] QJsonValue json() const;  // the body parsed as JSON (Undefined when not JSON)
};

// A gate a reply can be held behind (support/reply_gate.h).
class ReplyGate;

struct ScriptedResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
  // Sent after this time: for a test about time itself (a client's time limit);
  // a test that only needs a reply to come later holds it behind a gate.
  int delayMs = 0;
  // Sent once the gate opens (after delayMs, when both are set): see ReplyGate.
  std::shared_ptr<ReplyGate> gate;
  // A body made while it is sent, in place of `body`: `streamLength` bytes are
  // announced ("Content-Length") and stream(offset) gives the next piece. An empty
  // piece closes the connection there, before the announced end. With a
  // streamLength of 0 the body goes in chunks, without a length, and an empty piece
  // ends it. Only the piece being sent is held, so a reply of any size costs the
  // test no memory.
  std::size_t streamLength = 0;
  std::function<std::string(std::size_t offset)> stream;

  static ScriptedResponse json(int status, const QJsonValue& body);
  // {"data": data} with status 200, as the back end wraps its payloads.
  static ScriptedResponse data(const QJsonValue& data);
  static ScriptedResponse message(int status, const QString& message);
  // `body` sent as far as `sentBytes`, with the whole body's length announced:
  // the reply is cut off.
  static ScriptedResponse cutOff(int status, std::string body, std::size_t sentBytes);
  // {"success": false, "message": "xxx…"} with a message of `messageBytes` letters,
  // sent as a stream.
  static ScriptedResponse hugeMessage(int status, std::size_t messageBytes);
};

class TestBackend {
 public:
  using Handler = std::function<ScriptedResponse(const RecordedRequest&)>;

  // Starts at once, on a free port unless one is given. Handlers run on the
  // server's own threads: what they share with the test must be thread-safe.
  explicit TestBackend(int port = 0);
  ~TestBackend();
  TestBackend(const TestBackend&) = delete;
  TestBackend& operator=(const TestBackend&) = delete;

  [[nodiscard]] int port() const;
  [[nodiscard]] QString baseUrl() const;  // "http://127.0.0.1:<port>"

  // Routes: method ("GET", ..., or "*") and a path with optional ":name" segments.
  // A later route for the same method and path replaces the earlier one.
  void on(const std::string& method, const std::string& path, Handler handler);
  void onJson(const std::string& method, const std::string& path, int status, const QJsonValue& body);

  [[nodiscard]] std::vector<RecordedRequest> requests() const;
  [[nodiscard]] std::vector<RecordedRequest> requestsTo(const std::string& method, const std::string& path) const;
  [[nodiscard]] int count(const std::string& method, const std::string& path) const;
  void clearRequests();

  // Stops listening (the back end is "down"); start() listens again on the same port.
  void stop();
  void start();

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};
