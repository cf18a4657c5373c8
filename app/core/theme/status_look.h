#pragma once

// How a status shows: its label, the theme role its colour comes from and its
// icon. Each status enum has one look table beside its spelling table
// (core/utils/wire_status.h), declared beside the enum and found by
// argument-dependent lookup:
//
//   std::span<const StatusLookRow<QuotationStatus>> statusLooks(QuotationStatus);
//
// with one row per value, `other` included: that row is the look of a spelling
// outside the spelling table, shown with its text as it came. Every screen that
// shows a status takes its colour from its row (StatusLooks::of), paints it
// with the one StatusPill (core/widgets/status_pill.h) and builds its status
// chips from the table (StatusLooks::chips); no screen keeps a status → colour
// function of its own.

#include "core/utils/wire_status.h"
#include "core/widgets/line_icon.h"

#include <QColor>
#include <QList>
#include <QString>

#include <initializer_list>
#include <span>
#include <utility>

// The theme colour a status takes: the theme's tokens (brand, success, warning,
// danger), a grey for states with no colour of their own, teal for a state that
// is done but not a success (returned, handed back), the accent violet for a
// state under way between two others (dispatched, diagnosing), and the grey of
// a voided record. The calendars (appointments, bookings, the room board) tell
// more states apart than the tokens do and add their own hues: sky (booked,
// not yet confirmed), teal (confirmed), indigo (a stay booked), orange
// (missed), green (a guest in the room) and slate (a stay over).
enum class StatusRole {
  neutral,
  brand,
  info,
  success,
  warning,
  danger,
  accent,
  voided,
  sky,
  teal,
  indigo,
  orange,
  green,
  slate
};

struct StatusLook {
  const char* label;
  StatusRole role;
  LineIcon icon;
};

template <typename E>
struct StatusLookRow {
  E value;
  StatusLook look;
};

// A status as a screen shows it.
struct ShownStatus {
  QString label;  // the row's label; the text as it came for a spelling outside the table
  StatusRole role = StatusRole::neutral;
  LineIcon icon = LineIcon::document;
  QString wire;        // the text sent and compared
  bool known = false;  // a value of the spelling table (read without regard to case)
};

namespace StatusLooks {

// The row of a value; the `other` row when the table has no row of the value.
template <typename E>
const StatusLook& rowOf(E value) {
  const std::span<const StatusLookRow<E>> table = statusLooks(E{});
  for (const StatusLookRow<E>& row : table) {
    if (row.value == value) return row.look;
  }
  for (const StatusLookRow<E>& row : table) {
    if (row.value == E::other) return row.look;
  }
  return table.front().look;
}

// The look of a status. A spelling outside the table that matches one but for
// case ("PAID", "Resolved": the back end's case varies) takes that row; any
// other takes the `other` row with its own text.
template <typename E>
ShownStatus of(const WireStatus<E>& status) {
  const E value = status.valueIgnoringCase();
  const StatusLook& look = rowOf(value);
  ShownStatus shown;
  shown.known = value != E::other;
  shown.label = shown.known ? QString::fromUtf8(look.label) : status.wire();
  shown.role = look.role;
  shown.icon = look.icon;
  shown.wire = status.wire();
  return shown;
}

template <typename E>
ShownStatus of(E value) {
  return of(WireStatus<E>(value));
}

// The look of a text as the back end sent it.
template <typename E>
ShownStatus ofText(const QString& text) {
  return of(WireStatus<E>::fromWire(text));
}

// The filter chip of a value: (its label, its wire spelling).
template <typename E>
std::pair<QString, QString> chipOf(E value) {
  return {QString::fromUtf8(rowOf(value).label), WireStatus<E>::spelling(value)};
}

// A list screen's status chips in the table's order, `other` left out.
template <typename E>
QList<std::pair<QString, QString>> chips() {
  QList<std::pair<QString, QString>> out;
  for (const StatusLookRow<E>& row : statusLooks(E{})) {
    if (row.value != E::other) out.append(chipOf(row.value));
  }
  return out;
}

// The chips of some of the values, in the order given.
template <typename E>
QList<std::pair<QString, QString>> chipsOf(std::initializer_list<E> values) {
  QList<std::pair<QString, QString>> out;
  for (const E value : values) out.append(chipOf(value));
  return out;
}

// The solid colour of a status (a calendar block, a chip's accent, a dot); of
// a value, its own row (`other` for a spelling a kind compares exactly).
template <typename E>
QColor colorOf(const WireStatus<E>& status, bool isDark = false);
template <typename E>
QColor colorOf(E value, bool isDark = false);
template <typename E>
QColor colorOfText(const QString& text, bool isDark = false);

// A record in the trash or deactivated, whatever its status: "Void".
[[nodiscard]] ShownStatus voided();

// The solid colour of a role (the pill's accent, a label's text before it is
// made readable on its fill).
[[nodiscard]] QColor color(StatusRole role, bool isDark);

// The pale pair of a role: a light fill with deep text, in the light theme; a
// faint fill of the hue with light text in the dark theme.
struct PaleColors {
  QColor fill;
  QColor text;
};
[[nodiscard]] PaleColors pale(StatusRole role, bool isDark);

template <typename E>
QColor colorOf(const WireStatus<E>& status, bool isDark) {
  return color(of(status).role, isDark);
}

template <typename E>
QColor colorOf(E value, bool isDark) {
  return color(rowOf(value).role, isDark);
}

template <typename E>
QColor colorOfText(const QString& text, bool isDark) {
  return colorOf(WireStatus<E>::fromWire(text), isDark);
}

}  // namespace StatusLooks
