/*
 * Holds the outcome of one load as a whole: a factory sets the status together with the field that
 * goes with it, and there are no setters, so moving on means assigning a new object.
 */
#pragma once

#include <QString>

#include <optional>
#include <utility>

// The state of a one-shot asynchronous value: loading, data or error.
template <class T>
class AsyncValue {
 public:
  enum class Status { Loading, Data, Error };

  AsyncValue() = default;  // loading
  static AsyncValue loading() { return AsyncValue(); }
  static AsyncValue data(T value) {
    AsyncValue v;
    v.m_status = Status::Data;
    v.m_value = std::move(value);
    return v;
  }
  static AsyncValue error(QString message) {
    AsyncValue v;
    v.m_status = Status::Error;
    v.m_error = std::move(message);
    return v;
  }

  [[nodiscard]] Status status() const { return m_status; }
  [[nodiscard]] bool isLoading() const { return m_status == Status::Loading; }
  [[nodiscard]] bool hasValue() const { return m_status == Status::Data; }
  [[nodiscard]] bool hasError() const { return m_status == Status::Error; }
  // Only with hasValue().
  [[nodiscard]] const T& value() const { return *m_value; }
  // Empty while loading and after an error, so unlike value() it may be read in any status.
  [[nodiscard]] const std::optional<T>& valueOrNone() const { return m_value; }
  [[nodiscard]] const QString& error() const { return m_error; }

 private:
  Status m_status = Status::Loading;
  // Optional, so T needs no default constructor for the loading and error states.
  std::optional<T> m_value;
  QString m_error;
};
