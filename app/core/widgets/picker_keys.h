#pragma once

// What every picker shares beside its own layout: the one wait after the last
// key before it asks the back end, and its keys. With a search field over a
// list, Down and Up move the list's current row while the focus stays in the
// field (rows that cannot be picked are passed over; at an end the row stays),
// and Return picks the current row; without one Return is the field's own (a
// scanner's end of code, a submit). A column of row buttons takes Down and Up as
// moves of the focus from row to row, Return presses the focused row, and the
// column reads as a list. Escape is left to the
// sheet or drop-down holding the picker, which closes on it.

#include "core/widgets/picker_wait.h"

#include <QList>
#include <QObject>

#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QLineEdit;
class QModelIndex;
class QWidget;

class PickerKeys final : public QObject {
 public:
  using OnPick = std::function<void(const QModelIndex&)>;

  // The keys of `field` drive `view`; a picked row goes to `onPick` (none: the
  // view's activated signal). Both belong to the caller; the keys go with the
  // field. No field: the caller hands the keys on through handleKey.
  static PickerKeys* forList(QLineEdit* field, QAbstractItemView* view, OnPick onPick = {});
  // Down and Up move the focus through the rows `rows` gives now (from `field`
  // too, when given, into the first or last row; Up from the first row goes
  // back to the field); Return presses the focused row. `column` holds the rows
  // and the field, and reads as a list.
  using Rows = std::function<QList<QAbstractButton*>()>;
  static PickerKeys* forRows(QWidget* column, Rows rows, QLineEdit* field = nullptr);

  // The row `step` away from `current` (-1: none; from none, the first or the
  // last) that `pickable` allows; `current` itself when there is none that way.
  static int nextRow(int rows, int current, int step, const std::function<bool(int)>& pickable);

  // A key from the field of a list picker, for callers that filter the field's
  // keys themselves: true when it was taken.
  bool handleKey(int key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PickerKeys(QObject* parent);
  bool moveInList(int step);
  bool pickInList();
  bool moveInRows(QWidget* from, int step);

  QLineEdit* m_field = nullptr;
  QAbstractItemView* m_view = nullptr;
  OnPick m_onPick;
  Rows m_rows;
};
