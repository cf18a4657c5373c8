#pragma once

// Runs a task to its end and keeps its failure. QCoro::waitFor never returns when
// the awaited task throws, so tests that expect a failure go through these.

#include <QCoroTask>

#include <exception>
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
