#pragma once

// The lines of a new transfer: one card per line (a model over what each card
// shows, a delegate that paints them and gives their heights, and the card's
// controls as the editor of the cards on screen) and the quantity dialog. A
// card changes nothing itself: it reports a new quantity, a new serial list or
// a removal to the screen, which owns the lines.

#include "features/stock_transfers/domain/transfer_draft.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

// What one card shows: the line, the stock at the source and the marks.
struct TransferLineView {
  TransferLineItem line;
  double sourceStock = 0;
  bool hasSource = false;
  bool serialError = false;  // set after a save attempt for an incomplete serialised line
  QString currencySymbol = QStringLiteral("Rs.");

  [[nodiscard]] bool overStock() const { return hasSource && sourceStock < line.quantity; }
  // "Stock: 4 pcs" or "Source Stock: 4.50 kg".
  [[nodiscard]] QString stockBadge() const;
};

struct TransferItemGeometry {
  QRect card, name, remove, badges, notice, qtyCaption, minus, box, plus, serialCaption, serialChip, footer;
  int height = 0;
  [[nodiscard]] static TransferItemGeometry of(const TransferLineView& view, int width);
};

class TransferLineModel : public QAbstractListModel {
 public:
  explicit TransferLineModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // The cards anew: the same count changes the rows in place, another resets.
  void setViews(QList<TransferLineView> views);
  [[nodiscard]] const TransferLineView& viewAt(int row) const { return m_views.at(row); }
  [[nodiscard]] const QList<TransferLineView>& views() const { return m_views; }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<TransferLineView> m_views;
};

// What a card reports.
struct TransferLineHandlers {
  std::function<void(int row, double quantity)> quantity;
  std::function<void(int row)> remove;
  std::function<void(int row)> pickSerials;
  std::function<void(int row)> editQuantity;
};

class TransferItemDelegate : public QStyledItemDelegate {
 public:
  TransferItemDelegate(bool isDark, TransferLineHandlers handlers, QObject* parent = nullptr);

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

  static void paintCard(QPainter& p, const QRect& row, const TransferLineView& view, int position, bool isDark,
                        bool withControls);

 private:
  bool m_dark;
  TransferLineHandlers m_handlers;
};

// A card's controls: remove, minus, the quantity box (the dialog), plus and
// the serial chip.
class TransferItemCard : public QWidget {
  Q_OBJECT

 public:
  TransferItemCard(int row, bool isDark, TransferLineHandlers handlers, QWidget* parent = nullptr);
  void setView(const TransferLineView& view);
  [[nodiscard]] const TransferLineView& view() const { return m_view; }
  [[nodiscard]] QPushButton* removeButton() const { return m_remove; }
  [[nodiscard]] QPushButton* minusButton() const { return m_minus; }
  [[nodiscard]] QPushButton* quantityButton() const { return m_box; }
  [[nodiscard]] QPushButton* plusButton() const { return m_plus; }
  [[nodiscard]] QPushButton* serialChip() const { return m_serials; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();

  int m_row;
  bool m_dark;
  TransferLineHandlers m_handlers;
  TransferLineView m_view;
  QPushButton* m_remove;
  QPushButton* m_minus;
  QPushButton* m_box;
  QPushButton* m_plus;
  QPushButton* m_serials;
};

// "Update Quantity": the product, what the source holds, the field; Confirm
// answers the value once the draft's check lets it through (an unreadable or
// non-positive entry keeps the dialog open silently, a refused one with the
// refusal as an error toast).
class TransferQuantityDialog : public QWidget {
 public:
  TransferQuantityDialog(const TransferLineView& view, bool isDark);
  static QCoro::Task<std::optional<double>> ask(QWidget* context, TransferLineView view);
  [[nodiscard]] QLineEdit* field() const { return m_field; }
  [[nodiscard]] QPushButton* confirmButton() const { return m_confirm; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TransferLineView m_view;
  bool m_dark;
  QLineEdit* m_field = nullptr;
  QPushButton* m_confirm = nullptr;
};
