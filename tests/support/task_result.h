#pragma once

// Runs a task to its end and keeps its failure, within a bound. QCoro::waitFor
// never returns when the awaited task throws, and waits for ever on a task that is
// never resumed; tests await through these instead, so such a fault fails the test
// at once with a message naming what it waited for.

#include "support/widget_fixture.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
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

// Runs the task for at most timeoutMs on an event loop (as QCoro::waitFor does):
// its result, or none when it has not ended by then, so a test of something that
// must not hang fails at once instead of waiting for CTest's time-out. A task
// still running then is left running.
template <class T>
std::optional<Result<T>> runWithin(QCoro::Task<T> task, int timeoutMs) {
  struct Waiting {
    std::optional<Result<T>> result;
    QEventLoop* loop = nullptr;
  };
  auto waiting = std::make_shared<Waiting>();
  auto keep = [](QCoro::Task<T> t, std::shared_ptr<Waiting> into) -> QCoro::Task<> {
    into->result = co_await capture(std::move(t));
    if (into->loop) into->loop->quit();
  };
  auto* running = new QCoro::Task<>(keep(std::move(task), waiting));
  if (!waiting->result) {
    QEventLoop loop;
    waiting->loop = &loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    waiting->loop = nullptr;
  }
  if (!waiting->result) return std::nullopt;
  delete running;
  return std::move(waiting->result);
}

// The bound of run() and awaitTask(): far above any test's own wait, far below
// CTest's time-out.
inline constexpr int kTaskBoundMs = 30000;

// Thrown when a task has not ended within its bound. Not a std::exception, so an
// EXPECT_THROW waiting for the task's own failure does not take it for that.
struct TaskTimedOut {
  std::string message;
};

// Runs the task to its end, at most timeoutMs: its result. A task that has not
// ended by then fails the test, naming `what`, and ends it (TaskTimedOut).
template <class T>
Result<T> run(QCoro::Task<T> task, const char* what = "a task", int timeoutMs = kTaskBoundMs) {
  std::optional<Result<T>> result = runWithin(std::move(task), timeoutMs);
  if (!result) {
    TaskTimedOut timedOut{std::string(what) + " did not end within " + std::to_string(timeoutMs) + " ms"};
    ADD_FAILURE() << timedOut.message;
    throw timedOut;
  }
  return std::move(*result);
}

// Runs the task to its end, as run(): its value, or its failure thrown again.
template <class T>
T awaitTask(QCoro::Task<T> task, const char* what = "a task", int timeoutMs = kTaskBoundMs) {
  Result<T> result = run(std::move(task), what, timeoutMs);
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
