#pragma once

// Turns one plug-in operation that answers through a callback (at once, or later
// on the event loop) into a future a coroutine can await:
//
//   QFuture<Result> reading = pluginCall<Result>([&](auto done) { api->read(key, std::move(done)); });
//   const Result r = co_await reading;
//
// Start the call outside the awaited expression: GCC 12 destroys a closure
// temporary of a co_await operand twice (tests/co_await_check.py rejects it).

#include <QFuture>
#include <QPromise>

#include <functional>
#include <memory>
#include <utility>

template <class Result, class Start>
QFuture<Result> pluginCall(Start start) {
  auto promise = std::make_shared<QPromise<Result>>();
  promise->start();
  QFuture<Result> future = promise->future();
  start(std::function<void(Result)>([promise](Result result) {
    promise->addResult(std::move(result));
    promise->finish();
  }));
  return future;
}
