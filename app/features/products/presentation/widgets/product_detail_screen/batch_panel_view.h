#pragma once

// Stock batches as painted panels: a model over the batch list, a delegate
// that paints each batch (FIFO mark, name, stock, edit chip, printed MRP, cost,
// margin, discount caps with their lowest prices, selling-option chips, the
// note, supplier and received date), and a view as tall as its panels, one or
// two to a row, inside the page's scroll area. A click on the name link or the
// note pill opens the note, one on the edit chip (or, where the whole panel is
// the edit target, anywhere else) opens the pricing editor. By keyboard: the
// arrows move between batches, Return edits, Shift+Return opens the note.

#include "features/products/data/models/product_batch_model.h"

#include <QAbstractListModel>
#include <QListView>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>

// How the panels read: the product page's batches card or the commercial
// settings page.
struct BatchPanelStyle {
  bool commercial = false;    // "Stock Batch #n", "Available", the whole panel edits
  bool warrantyMode = false;  // option chips (commercial) and the edit tooltip
  bool canEdit = true;        // the edit chip and the edit tap
  QString symbol = QStringLiteral("Rs.");
  bool isDark = false;
};

class BatchPanelModel : public QAbstractListModel {
 public:
  explicit BatchPanelModel(QObject* parent = nullptr);
  // The batches shown and the id of the batch FIFO selling takes next (empty:
  // none is marked).
  void setBatches(QList<ProductBatchModel> batches, QString fifoNextId);
  [[nodiscard]] const ProductBatchModel& batchAt(int row) const { return m_batches.at(row); }
  [[nodiscard]] bool isFifoNext(int row) const;
  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  void setStyle(const BatchPanelStyle& style);
  [[nodiscard]] const BatchPanelStyle& style() const { return m_style; }

 private:
  QList<ProductBatchModel> m_batches;
  QString m_fifoNextId;
  BatchPanelStyle m_style;
};

// The texts of one panel, as painted and as read to assistive technology.
struct BatchPanelTexts {
  QString name;
  bool nameIsLink = false;
  QString stock;
  QString mrp, cost, margin, marginPercent;
  bool belowCost = false;
  QString cashCap, cardCap;
  std::optional<QString> cashMin, cardMin;
  QString grnPill;  // "GRN: GRN-7", empty without a number
  QString vendor, received;
  bool footer = false;
  QString editTip;
};
[[nodiscard]] BatchPanelTexts batchPanelTexts(const ProductBatchModel& batch, int position,
                                              const BatchPanelStyle& style);

class BatchPanelView : public QListView {
 public:
  enum class Area { none, edit, grn, panel };

  explicit BatchPanelView(BatchPanelModel* model, QWidget* parent = nullptr);
  void setOnEdit(std::function<void(const ProductBatchModel&)> onEdit) { m_onEdit = std::move(onEdit); }
  void setOnOpenGrn(std::function<void(const ProductBatchModel&)> onGrn) { m_onGrn = std::move(onGrn); }
  // Two panels to a row from this width on (0: always one).
  void setTwoColumnsFrom(int width);
  [[nodiscard]] int columns() const;
  // The panel's rectangle and the place of an area in it (view coordinates).
  [[nodiscard]] QRect panelRect(int row) const;
  [[nodiscard]] QRect areaRect(int row, Area area) const;
  [[nodiscard]] Area areaAt(const QPoint& pos, int* row = nullptr) const;
  [[nodiscard]] BatchPanelModel* panelModel() const { return m_model; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void updateGeometries() override;

 private:
  void relayout();
  void activate(int row, Area area);

  BatchPanelModel* m_model;
  int m_twoFrom = 0;
  int m_fitted = -1;
  std::function<void(const ProductBatchModel&)> m_onEdit;
  std::function<void(const ProductBatchModel&)> m_onGrn;
};
