#pragma once

// Runs a task to its end and keeps its failure. QCoro::waitFor never returns when
// the awaited task throws, so tests that expect a failure go through these.

#include "support/widget_fixture.h"

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace tasktest {

template <class T>
struct Result {
  std::optional<T> value;
  std::exception_ptr error;
};

template <>
struct Result<void> {
  std::exception_ptr error;
};

template <class T>
QCoro::Task<Result<T>> capture(QCoro::Task<T> task) {
  Result<T> result;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await task;
    } else {
      result.value = co_await task;
    }
  } catch (...) {
    result.error = std::current_exception();
  }
  co_return result;
}

template <class T>
Result<T> run(QCoro::Task<T> task) {
  return QCoro::waitFor(capture(std::move(task)));
}

// Runs the task for at most timeoutMs: its result, or none when it has not ended
// by then, so a test of something that must not hang fails at once instead of
// waiting for CTest's time-out. A task still running then is left running.
template <class T>
std::optional<Result<T>> runWithin(QCoro::Task<T> task, int timeoutMs) {
  auto out = std::make_shared<std::optional<Result<T>>>();
  auto keep = [](QCoro::Task<T> t, std::shared_ptr<std::optional<Result<T>>> into) -> QCoro::Task<> {
    *into = co_await capture(std::move(t));
  };
  auto* running = new QCoro::Task<>(keep(std::move(task), out));
  testui::waitUntil([&] { return out->has_value(); }, timeoutMs);
  if (out->has_value()) delete running;
  return *out;
}

// Runs the task to its end: its value, or its failure thrown again.
template <class T>
T awaitTask(QCoro::Task<T> task) {
  Result<T> result = run(std::move(task));
  if (result.error) std::rethrow_exception(result.error);
  if constexpr (!std::is_void_v<T>) return std::move(*result.value);
}

// The failure as E, or none when the task succeeded or failed otherwise.
template <class E>
std::optional<E> errorAs(const std::exception_ptr& error) {
  if (!error) return std::nullopt;
  try {
    std::rethrow_exception(error);
  } catch (const E& e) {
    return e;
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace tasktest
