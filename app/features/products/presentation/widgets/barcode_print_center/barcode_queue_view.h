#pragma once

// The print queue's rows as a model and a painted delegate: the code in a box,
// the name and stock, and at the end minus, the count, plus and remove. A count
// change repaints only its row; the rows' buttons answer the mouse, and with a
// row current, "+" and "-" change its count and Delete removes it.

#include "features/products/data/models/barcode_print_item.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

#include <functional>

class BarcodeQueueModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // Takes the queue: rows whose entry changed are repainted, a changed set of
  // codes resets the rows (appends insert them).
  void setQueue(const QList<BarcodePrintItem>& queue);
  [[nodiscard]] const QList<BarcodePrintItem>& queue() const { return m_queue; }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<BarcodePrintItem> m_queue;
};

// What the rows' buttons ask for.
struct BarcodeQueueActions {
  std::function<void(int row)> decrease;
  std::function<void(int row)> increase;
  std::function<void(int row)> remove;
};

class BarcodeQueueDelegate : public QStyledItemDelegate {
 public:
  enum class Part { none, minus, plus, remove };

  BarcodeQueueDelegate(const QList<BarcodePrintItem>* queue, BarcodeQueueActions actions, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  // Where each button of a row in the rectangle stands (for the view's tests too).
  [[nodiscard]] static QRect partRect(const QRect& row, Part part);

 private:
  const QList<BarcodePrintItem>* m_queue;
  BarcodeQueueActions m_actions;
};

// The sticker imitations of the preview: header, a decorative stripe and the
// code on a white card, 180 × 108 (large) or 100 × 60.
class StickerImitation : public QWidget {
 public:
  StickerImitation(bool large, QWidget* parent);
  void setTexts(const QString& header, const QString& code);
  [[nodiscard]] QString header() const { return m_header; }
  [[nodiscard]] QString code() const { return m_code; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_large;
  QString m_header;
  QString m_code;
};
