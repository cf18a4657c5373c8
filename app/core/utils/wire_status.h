#pragma once

// A status the back end sends as a text ("OPEN", "IN_STOCK", ...), held as a
// value of its enum. Each status enum has one spelling table, declared beside
// the enum and found by argument-dependent lookup:
//
//   std::span<const StatusSpelling<ShiftStatus>> statusSpellings(ShiftStatus);
//
// and an `other` value for a spelling outside the table. Such a spelling is
// kept as it came (compared exactly, case included), so a record that shows the
// status or writes it back still has the text the back end sent.

#include <QLatin1String>
#include <QString>

#include <optional>
#include <span>

template <typename E>
struct StatusSpelling {
  E value;
  const char* wire;
};

template <typename E>
class WireStatus {
 public:
  // Implicit, so that records can default a status to a value and compare it.
  WireStatus(E value) : m_value(value) {}  // NOLINT(google-explicit-constructor)
  // A status as the back end spells it (fromWire), so that a record's status
  // can be given as the text it is sent as.
  WireStatus(const QString& text) : WireStatus(fromWire(text)) {}  // NOLINT(google-explicit-constructor)
  WireStatus(const char* text) : WireStatus(fromWire(QString::fromLatin1(text))) {}  // NOLINT

  // The value spelled `text`; `E::other` keeping the text when no spelling matches.
  static WireStatus fromWire(const QString& text) {
    for (const StatusSpelling<E>& s : statusSpellings(E{})) {
      if (text == QLatin1String(s.wire)) return WireStatus(s.value);
    }
    WireStatus unknown(E::other);
    unknown.m_other = text;
    return unknown;
  }

  // The wire spelling of a value of the table; empty for `E::other`.
  static QString spelling(E value) {
    for (const StatusSpelling<E>& s : statusSpellings(E{})) {
      if (s.value == value) return QString::fromLatin1(s.wire);
    }
    return {};
  }

  [[nodiscard]] E value() const { return m_value; }
  [[nodiscard]] bool isKnown() const { return m_value != E::other; }
  // The text to send or show: the table's spelling, or the unknown text as it came.
  [[nodiscard]] QString wire() const { return isKnown() ? spelling(m_value) : m_other; }
  // The value, an unknown spelling read again without regard to case ("PAID"
  // is `paid`): for the screens that compared the text in any case.
  [[nodiscard]] E valueIgnoringCase() const {
    if (isKnown()) return m_value;
    for (const StatusSpelling<E>& s : statusSpellings(E{})) {
      if (m_other.compare(QLatin1String(s.wire), Qt::CaseInsensitive) == 0) return s.value;
    }
    return E::other;
  }
  [[nodiscard]] bool isEmpty() const { return wire().isEmpty(); }
  // Read as its wire text where a text is wanted (a list of texts, a message).
  operator QString() const { return wire(); }  // NOLINT(google-explicit-constructor)

  friend bool operator==(const WireStatus&, const WireStatus&) = default;
  // The wire text compared exactly, case included.
  friend bool operator==(const WireStatus& status, const QString& text) { return status.wire() == text; }
  friend bool operator==(const WireStatus& status, QLatin1String text) { return status.wire() == text; }
  friend bool operator==(const WireStatus& status, const char* text) { return status.wire() == QLatin1String(text); }

 private:
  E m_value;
  QString m_other;  // only for E::other
};

// One allowed change of a status: `event` moves `from` to `to`.
template <typename S, typename E>
struct StatusTransition {
  S from;
  E event;
  S to;
};

// Where `event` moves `from` in `table`; none when the table allows no such move.
template <typename S, typename E>
constexpr std::optional<S> nextStatus(std::span<const StatusTransition<S, E>> table, S from, E event) {
  for (const StatusTransition<S, E>& row : table) {
    if (row.from == from && row.event == event) return row.to;
  }
  return std::nullopt;
}
