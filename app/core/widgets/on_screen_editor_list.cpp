#include "core/widgets/on_screen_editor_list.h"

#include "core/widgets/card_list.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

OnScreenEditorList::OnScreenEditorList(const QString& accessibleName, QWidget* parent) : QListView(parent) {
  setAccessibleName(accessibleName);
  setUpCardList(this);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setUniformItemSizes(false);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setLayoutMode(QListView::SinglePass);
}

void OnScreenEditorList::setModel(QAbstractItemModel* model) {
  QListView::setModel(model);
  const auto changed = [this] { refit(); };
  connect(model, &QAbstractItemModel::modelReset, this, changed);
  connect(model, &QAbstractItemModel::rowsInserted, this, changed);
  connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
  connect(model, &QAbstractItemModel::layoutChanged, this, changed);
  connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
    // The view brings one changed row's editor up to date itself; a range here.
    for (int row = from.row(); from != to && row <= to.row(); ++row) {
      if (QWidget* editor = indexWidget(this->model()->index(row, 0))) {
        itemDelegateForIndex(this->model()->index(row, 0))->setEditorData(editor, this->model()->index(row, 0));
      }
    }
    refit();
  });
  refit();
}

int OnScreenEditorList::contentHeight() const {
  if (!model()) return 0;
  int height = 0;
  for (int row = 0; row < model()->rowCount(); ++row) height += sizeHintForRow(row);
  return height;
}

QSize OnScreenEditorList::sizeHint() const { return {QListView::sizeHint().width(), contentHeight()}; }
QSize OnScreenEditorList::minimumSizeHint() const { return {0, contentHeight()}; }

void OnScreenEditorList::refit() {
  scheduleDelayedItemsLayout();
  executeDelayedItemsLayout();
  const int height = contentHeight();
  if (this->height() != height) setFixedHeight(height);
  if (m_syncQueued) return;
  m_syncQueued = true;
  // After the page has laid the view out at its new height.
  QTimer::singleShot(0, this, [this] {
    m_syncQueued = false;
    syncEditors();
  });
}

QList<int> OnScreenEditorList::openRows() const {
  QList<int> rows = m_open.values();
  std::sort(rows.begin(), rows.end());
  return rows;
}

QWidget* OnScreenEditorList::editorOf(int row) const {
  return model() && row >= 0 && row < model()->rowCount() ? indexWidget(model()->index(row, 0)) : nullptr;
}

void OnScreenEditorList::watchScrollArea() {
  if (m_area) return;
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(w)) {
      m_area = area;
      connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { syncEditors(); });
      area->viewport()->installEventFilter(this);
      return;
    }
  }
}

void OnScreenEditorList::syncEditors() {
  if (!model()) return;
  watchScrollArea();
  // The part of this view that shows: inside the scroll area's view, or all of it.
  QRect shown = rect();
  if (m_area) {
    const QPoint top = viewport()->mapFrom(m_area->viewport(), QPoint(0, 0));
    shown = QRect(top, m_area->viewport()->size()).adjusted(0, -kMargin, 0, kMargin);
  }
  QSet<int> wanted;
  for (int row = 0; row < model()->rowCount(); ++row) {
    const QModelIndex index = model()->index(row, 0);
    if (visualRect(index).intersects(shown)) wanted.insert(row);
  }
  for (int row : m_open) {
    if (!wanted.contains(row) && row < model()->rowCount()) closePersistentEditor(model()->index(row, 0));
  }
  QSet<int> open;
  for (int row : wanted) {
    const QModelIndex index = model()->index(row, 0);
    if (!isPersistentEditorOpen(index)) openPersistentEditor(index);
    open.insert(row);
  }
  m_open = open;
  updateGeometries();
}

void OnScreenEditorList::showEvent(QShowEvent* event) {
  QListView::showEvent(event);
  watchScrollArea();
  refit();
}

void OnScreenEditorList::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  // Row heights follow the width.
  if (event->oldSize().width() != width()) refit();
}

void OnScreenEditorList::wheelEvent(QWheelEvent* event) {
  // The page scrolls, not this view.
  event->ignore();
}

bool OnScreenEditorList::eventFilter(QObject* watched, QEvent* event) {
  if (m_area && watched == m_area->viewport() && event->type() == QEvent::Resize) {
    QTimer::singleShot(0, this, [this] { syncEditors(); });
  }
  return QListView::eventFilter(watched, event);
}
