#pragma once

// Where a SearchPicker's rows come from and how they look: a query that answers
// the rows for the typed text, the text (and second line) of a row, an optional
// painter of its own, and the optional "add new" row under the results.
//
// The query is a plain function, or a lambda that is not itself a coroutine,
// that starts a coroutine taking its inputs by value (a capturing coroutine
// lambda would dangle once the lambda is gone).

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class Clock;
class QPainter;
class QRect;

// How a row is to be drawn.
struct PickerRowLook {
  bool current = false;  // the row the keys or the pointer are on
  bool isDark = false;
};

template <class T>
struct PickerSource {
  // The rows for the typed text (trimmed).
  std::function<QCoro::Task<QList<T>>(QString query)> query;
  // A row's text: what the list shows in bold and what assistive technology reads.
  std::function<QString(const T&)> text;
  // The line under it (a phone number, a code); none, or empty: one line.
  std::function<QString(const T&)> detail{};
  // Paints a result row itself, its highlight while current included; none: the
  // text and the detail line.
  std::function<void(QPainter&, const QRect&, const T&, const PickerRowLook&)> paint{};
  // The "add new" row under the results, its text for the typed text; none (or
  // an empty text): no such row.
  std::function<QString(const QString& query)> addNewText{};
  // The row shown when nothing matches (the typed text given); none: "No matches".
  std::function<QString(const QString& query)> emptyText{};
  // Typed characters before the source is asked; 0 asks at opening too.
  int minQueryLength = 0;
  // The source filters rows it already holds: it is asked on every key, without
  // the wait that spares the back end.
  bool answersAtOnce = false;
  // Whether the list says so when nothing matches (false: its owner shows that
  // in a row of its own under the list).
  bool showsEmptyRow = true;
  // A row's height; 0: 40, or 54 with a detail line.
  int rowHeight = 0;
  // The clock the wait after the last key is timed on; none: the steady clock.
  std::shared_ptr<Clock> clock{};
};
