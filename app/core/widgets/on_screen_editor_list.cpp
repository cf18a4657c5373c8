#include "core/widgets/on_screen_editor_list.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

OnScreenEditorList::OnScreenEditorList(const QString& accessibleName, QWidget* parent) : QListView(parent) {
  setAccessibleName(accessibleName);
  // A card list without a style sheet: under one, every control on the cards
  // would be polished and painted through it.
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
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
  // The open editors move with their rows.
  connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
    QSet<int> moved;
    for (int row : std::as_const(m_open)) moved.insert(row >= first ? row + (last - first + 1) : row);
    m_open = moved;
    refit();
  });
  connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
    QSet<int> moved;
    for (int row : std::as_const(m_open)) {
      if (row > last) moved.insert(row - (last - first + 1));
      else if (row < first) moved.insert(row);
    }
    m_open = moved;
    refit();
  });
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
  // The bottom of the last row as laid out.
  if (!model() || model()->rowCount() == 0) return 0;
  return rectForIndex(model()->index(model()->rowCount() - 1, 0)).bottom() + 1;
}

// The height measured at the last refit: the page's layouts ask often, and
// measuring every card each time would cost the most.
QSize OnScreenEditorList::sizeHint() const { return {QListView::sizeHint().width(), m_height}; }
QSize OnScreenEditorList::minimumSizeHint() const { return {0, m_height}; }

void OnScreenEditorList::refit() {
  scheduleDelayedItemsLayout();
  executeDelayedItemsLayout();
  const int height = contentHeight();
  if (height != m_height) {
    m_height = height;
    updateGeometry();
  }
  if (this->height() != height) setFixedHeight(height);
  if (m_syncQueued || !m_painted) return;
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
      m_areaViewport = area->viewport();
      m_areaViewport->installEventFilter(this);
      return;
    }
  }
}

void OnScreenEditorList::syncEditors() {
  if (!model() || !m_painted) return;
  watchScrollArea();
  // The part of this view that shows: inside the scroll area's view, or all of it.
  QRect shown = rect();
  if (m_area) {
    const QPoint top = viewport()->mapFrom(m_area->viewport(), QPoint(0, 0));
    shown = QRect(top, m_area->viewport()->size()).adjusted(0, -kMargin, 0, kMargin);
  }
  // The rows are laid out top to bottom: from the first row in the shown part
  // to the first one below it.
  QSet<int> wanted;
  const QRect all = viewport()->rect();
  const QModelIndex first = indexAt(QPoint(all.left() + 1, std::max(shown.top(), all.top())));
  for (int row = first.isValid() ? first.row() : 0; row < model()->rowCount(); ++row) {
    const QRect at = visualRect(model()->index(row, 0));
    if (at.top() > shown.bottom()) break;
    if (at.intersects(shown)) wanted.insert(row);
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
  if (m_areaViewport && watched == m_areaViewport.data() && event->type() == QEvent::Resize) {
    QTimer::singleShot(0, this, [this] { syncEditors(); });
  }
  return QListView::eventFilter(watched, event);
}

bool OnScreenEditorList::viewportEvent(QEvent* event) {
  const bool handled = QListView::viewportEvent(event);
  if (event->type() == QEvent::Paint && !m_painted) {
    // The cards are on screen as painted; the editors open over them now.
    m_painted = true;
    if (!m_syncQueued) {
      m_syncQueued = true;
      QTimer::singleShot(0, this, [this] {
        m_syncQueued = false;
        syncEditors();
      });
    }
  }
  return handled;
}
