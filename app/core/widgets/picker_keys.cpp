/*
 * Gives pickers their keyboard handling through an event filter, in one of two modes. With a view
 * set, keys from the search field move and pick the view's selected row while the focus stays in
 * the field; without one, the filter sits on a column and its buttons and moves the focus itself.
 * Returning true takes a key, and false lets it go on to the widget it was meant for, so the
 * return values of the move and pick methods decide what the field still receives.
 */
#include "core/widgets/picker_keys.h"

#include "core/widgets/accessible_adoption.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

PickerKeys::PickerKeys(QObject* parent) : QObject(parent) {}

PickerKeys* PickerKeys::forList(QLineEdit* field, QAbstractItemView* view, OnPick onPick) {
  // The parent decides the lifetime: the object goes with the field, or with the view when there
  // is no field.
  auto* keys = new PickerKeys(field ? static_cast<QObject*>(field) : view);
  keys->m_field = field;
  keys->m_view = view;
  keys->m_onPick = std::move(onPick);
  // The key methods recognise their row by its being selected, so under NoSelection Return would
  // never find one to pick.
  if (view->selectionMode() == QAbstractItemView::NoSelection) {
    view->setSelectionMode(QAbstractItemView::SingleSelection);
  }
  if (field) field->installEventFilter(keys);
  // The keys' row is theirs: a row the pointer took (a tick in a list that stays
  // open) does not stay marked.
  QObject::connect(view, &QAbstractItemView::clicked, keys, [view] {
    // Clearing the selection leaves the view's current index alone, which is why moveInList and
    // pickInList test for selection too. The next Down then starts at the first pickable row.
    if (view->selectionModel()) view->selectionModel()->clearSelection();
  });
  return keys;
}

PickerKeys* PickerKeys::forRows(QWidget* column, Rows rows, QLineEdit* field) {
  auto* keys = new PickerKeys(column);
  keys->m_field = field;
  keys->m_rows = std::move(rows);
  // The keys are taken before the rows' own (a button walks the whole tab chain
  // on them) and the field's.
  column->installEventFilter(keys);
  if (field) field->installEventFilter(keys);
  // Covers the rows present now; those added later are caught in eventFilter.
  for (QAbstractButton* row : column->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
    row->installEventFilter(keys);
  }
  AccessibleAdoption::adopt(new QAccessibleWidget(column, QAccessible::List));
  return keys;
}

// With five rows, current 1 and step 1, an unpickable row 2 is passed over and 3 returned. From -1
// a step of -1 begins at row 4. Running off either end returns current, which stays -1 if there
// was none.
int PickerKeys::nextRow(int rows, int current, int step, const std::function<bool(int)>& pickable) {
  int row = current;
  for (int i = 0; i < rows; ++i) {
    row = row < 0 ? (step > 0 ? 0 : rows - 1) : row + step;
    if (row < 0 || row >= rows) return current;
    if (pickable(row)) return row;
  }
  return current;
}

bool PickerKeys::handleKey(int key) {
  if (!m_view) return false;
  switch (key) {
    case Qt::Key_Down:
      return moveInList(1);
    case Qt::Key_Up:
      return moveInList(-1);
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return pickInList();
    default:
      return false;
  }
}

bool PickerKeys::moveInList(int step) {
  QAbstractItemModel* model = m_view->model();
  // An empty list does not take the key, so the field may still use it.
  if (!model || model->rowCount(m_view->rootIndex()) == 0) return false;
  const QModelIndex root = m_view->rootIndex();
  const auto* list = qobject_cast<const QListView*>(m_view);
  const std::function<bool(int)> pickable = [&](int row) {
    const Qt::ItemFlags flags = model->flags(model->index(row, 0, root));
    return !(list && list->isRowHidden(row)) && flags.testFlag(Qt::ItemIsEnabled) &&
           flags.testFlag(Qt::ItemIsSelectable);
  };
  const QModelIndex current = m_view->currentIndex();
  const bool shown = current.isValid() && m_view->selectionModel()->isSelected(current);
  // A current row that is unselected or no longer pickable counts as none, so the move starts
  // afresh from an end.
  const int from = shown && pickable(current.row()) ? current.row() : -1;
  const int row = nextRow(model->rowCount(root), from, step, pickable);
  // There are rows but none can be picked: the key is still taken.
  if (row < 0) return true;
  const QModelIndex next = model->index(row, 0, root);
  if (row != from || !m_view->selectionModel()->isSelected(next)) {
    m_view->selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
  }
  m_view->scrollTo(next);
  // Assistive technology reads the row the keys moved to.
  QAccessibleEvent moved(m_view, QAccessible::Focus);
  moved.setChild(row);
  QAccessible::updateAccessibility(&moved);
  return true;
}

bool PickerKeys::pickInList() {
  const QModelIndex current = m_view->currentIndex();
  // Without a marked row Return is not taken and stays with the field.
  if (!current.isValid() || !m_view->selectionModel()->isSelected(current)) return false;
  if (!current.flags().testFlag(Qt::ItemIsSelectable)) return false;
  if (m_onPick) {
    m_onPick(current);
  } else {
    emit m_view->activated(current);
  }
  return true;
}

bool PickerKeys::moveInRows(QWidget* from, int step) {
  QList<QAbstractButton*> shown;
  // Rows are asked for on each key, so a rebuilt column needs no notice here; hidden and disabled
  // ones are left out of the walk.
  for (QAbstractButton* row : m_rows()) {
    if (row->isVisibleTo(row->window()) && row->isEnabled()) shown << row;
  }
  const int at = static_cast<int>(shown.indexOf(qobject_cast<QAbstractButton*>(from)));
  // The focus is on neither a row nor the field, for instance on another button, so the key is
  // left to that widget.
  if (at < 0 && from != m_field) return false;
  if (shown.isEmpty()) return true;
  if (at < 0) {
    (step > 0 ? shown.first() : shown.last())->setFocus(Qt::TabFocusReason);
    return true;
  }
  const int next = at + step;
  // Up from the first row returns to the field if it is shown; otherwise the focus stays where it
  // is.
  if (next < 0) {
    if (m_field && m_field->isVisibleTo(m_field->window())) m_field->setFocus(Qt::BacktabFocusReason);
    return true;
  }
  // Down from the last row moves nothing: with three rows, next is 3 and fails the test, yet the
  // key is taken.
  if (next < shown.size()) shown.at(next)->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

bool PickerKeys::eventFilter(QObject* watched, QEvent* event) {
  // Waits for the polished event because on ChildAdded the child may still be under construction
  // and not yet castable to a button. Installing the filter again on a known row does not make it
  // run twice.
  if (!m_view && event->type() == QEvent::ChildPolished) {
    if (auto* row = qobject_cast<QAbstractButton*>(static_cast<QChildEvent*>(event)->child())) {
      row->installEventFilter(this);
    }
  }
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  auto* press = static_cast<QKeyEvent*>(event);
  // The keypad modifier is not in the mask, so Enter on the number pad works like Return.
  if (press->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) {
    return QObject::eventFilter(watched, event);
  }
  const int key = press->key();
  if (m_view) {
    if (watched == m_field && handleKey(key)) return true;
    return QObject::eventFilter(watched, event);
  }
  // Starts from the focused widget and not from watched, because a key its receiver ignored can
  // arrive here again through the column.
  if ((key == Qt::Key_Down || key == Qt::Key_Up) &&
      moveInRows(QApplication::focusWidget(), key == Qt::Key_Down ? 1 : -1)) {
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // A focused row is pressed (where a sheet's buttons do not take Return themselves).
    auto* row = qobject_cast<QAbstractButton*>(watched);
    // The filter also sits on direct child buttons that may not be rows; for those Return is left
    // alone.
    if (row && row->hasFocus() && m_rows().contains(row)) {
      row->click();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
