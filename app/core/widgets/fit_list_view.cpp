/*
 * Keeps the view's fixed height equal to the row count times the row height, and turns a click or
 * an activating key into one callback with the row number. A model reset, inserted or removed rows
 * and a new row height each work the height out again.
 */
#include "core/widgets/fit_list_view.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QWheelEvent>

FitListView::FitListView(int rowHeight, const QString& accessibleName, QWidget* parent)
    : QListView(parent), m_rowHeight(rowHeight) {
  setAccessibleName(accessibleName);
  setFrameShape(QFrame::NoFrame);
  // The view measures one row and takes its size for the rest, so the delegate must give every row
  // the same size.
  setUniformItemSizes(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setMouseTracking(true);
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (m_onActivated && index.isValid()) m_onActivated(index.row());
  });
  fitHeight();
}

void FitListView::setModel(QAbstractItemModel* model) {
  QListView::setModel(model);
  if (!model) return;
  connect(model, &QAbstractItemModel::modelReset, this, &FitListView::fitHeight);
  connect(model, &QAbstractItemModel::rowsInserted, this, &FitListView::fitHeight);
  connect(model, &QAbstractItemModel::rowsRemoved, this, &FitListView::fitHeight);
  fitHeight();
}

void FitListView::setRowHeight(int rowHeight) {
  if (rowHeight == m_rowHeight) return;
  m_rowHeight = rowHeight;
  fitHeight();
  // The new height alone leaves the rows where they were; the layout pass places them again by the
  // delegate's size hint.
  scheduleDelayedItemsLayout();
}

// Needs a model to be set.
QRect FitListView::rowRect(int row) const { return visualRect(model()->index(row, 0)); }

void FitListView::fitHeight() {
  const int rows = model() ? model()->rowCount() : 0;
  // Five rows of 48 give 240 pixels; an empty list or no model gives 1, never 0.
  setFixedHeight(std::max(1, rows * m_rowHeight));
}

void FitListView::keyPressEvent(QKeyEvent* event) {
  const bool activate =
      event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
  // Without a current row or a callback the key goes on to QListView.
  if (activate && currentIndex().isValid() && m_onActivated) {
    m_onActivated(currentIndex().row());
    event->accept();
    return;
  }
  QListView::keyPressEvent(event);
}

// The page scrolls, not the list.
void FitListView::wheelEvent(QWheelEvent* event) { event->ignore(); }
