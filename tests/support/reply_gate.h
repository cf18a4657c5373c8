#pragma once

// A reply held back until the test lets it go: the test back end keeps each reply
// that carries the gate (ScriptedResponse::gate) until open(), or until the back
// end stops. A test looks at a loading state for as long as it likes, or lets an
// older reply arrive after a newer one, without waiting out a time:
//
//   auto gate = ReplyGate::make();
//   backend.on("GET", "/api/v1/things", [gate](const RecordedRequest&) {
//     ScriptedResponse r = ScriptedResponse::data(things);
//     r.gate = gate;
//     return r;
//   });
//   ... ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
//   ... the loading state is on screen ...
//   gate->open();
//
// One gate may hold several replies; once open it lets every later one through.
// Shared by the test and the server's threads.

#include <condition_variable>
#include <memory>
#include <mutex>

class ReplyGate {
 public:
  static std::shared_ptr<ReplyGate> make() { return std::make_shared<ReplyGate>(); }

  void open();
  [[nodiscard]] bool isOpen() const;
  // Replies held behind the gate now: requests that arrived and wait.
  [[nodiscard]] int held() const;
  // Run by the server: returns once the gate is open (a gate never opened lets
  // its reply go after 60 s, so a test fails on its own checks, not by hanging).
  void pass();

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_opened;
  bool m_open = false;
  int m_held = 0;
};
