#pragma once

// Turns one plug-in operation that answers through a callback (at once, or later
// on the event loop) into a future a coroutine can await:
//
//   const Result r = co_await pluginCall<Result>([&](auto done) { api->read(key, std::move(done)); });
//
// Capture by reference only: this compiler destroys a temporary that holds its
// own copies inside a co_await expression twice.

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
