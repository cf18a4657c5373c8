#pragma once

// The cards of the receiving screen: one line card per transfer line (a model
// over the line states, a delegate that paints every card and gives its
// height, and the card's controls as the editor of the cards on screen), the
// overview card with the verification progress, the instruction banner and the
// summary with the confirm button.

#include "features/stock_transfers/domain/transfer_receipt.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <utility>

class AppButton;
class QLabel;
class QProgressBar;

// Where a line card's parts go in a card of a width; the same for the painted
// card and its editor.
struct ReceiveCardGeometry {
  QRect card;  // the card in the row (the gap below it left out)
  QRect header, status, tags;
  QRect caption, subline;
  // A quantity line: "Receive All", then the count's label, minus, count, plus.
  QRect receiveAll, countLabel, minus, count, plus;
  // A serialised line: "Approve All", "Clear", the search and a chip per shown serial.
  QRect approveAll, clear, search;
  QList<QRect> chips;
  QRect lossBox, lossCaption, lossChoice;
  int height = 0;  // the row's height, gap included

  [[nodiscard]] static ReceiveCardGeometry of(const TransferReceiveItemState& state, int width);
};

class TransferReceiveItemModel : public QAbstractListModel {
 public:
  explicit TransferReceiveItemModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  void setStates(const QList<TransferReceiveItemState>* states);
  // One line's state changed: its row is painted (and sized) again.
  void changed(int row);
  [[nodiscard]] const TransferReceiveItemState& stateAt(int row) const { return m_states->at(row); }
  // The row's card height at that width, laid out once until its line changes.
  [[nodiscard]] int heightAt(int row, int width) const;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  const QList<TransferReceiveItemState>* m_states = nullptr;
  mutable QHash<int, std::pair<int, int>> m_heights;  // row: the width and the height there
};

class TransferReceiveItemDelegate : public QStyledItemDelegate {
 public:
  // A change a card's control made to its line's state.
  using OnChange = std::function<void(int row, const TransferReceiveItemState& next)>;

  TransferReceiveItemDelegate(bool isDark, QString currencySymbol, OnChange onChange, QObject* parent = nullptr);

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

  // The static parts of a card (frame, texts, tags, the serial chips and, when
  // asked, the controls as they look), painted into the row's rectangle.
  static void paintCard(QPainter& p, const QRect& row, const TransferReceiveItemState& state, int position,
                        const QString& symbol, bool isDark, bool withControls);

 private:
  bool m_dark;
  QString m_symbol;
  OnChange m_onChange;
};

// A card's controls over its painted form: "Receive All", minus and plus, or
// "Approve All", "Clear", the search and the serial chips, and the loss reason.
class TransferReceiveItemCard : public QWidget {
  Q_OBJECT

 public:
  TransferReceiveItemCard(int row, bool isDark, QString symbol, TransferReceiveItemDelegate::OnChange onChange,
                          QWidget* parent = nullptr);

  void setState(const TransferReceiveItemState& state);
  [[nodiscard]] const TransferReceiveItemState& state() const { return m_state; }
  [[nodiscard]] QList<QWidget*> controls() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void rebuildChips();
  // The loss reason's choice, there while units are missing.
  void syncLossChoice();
  void place();
  void change(const std::function<void(TransferReceiveItemState&)>& edit);

  int m_row;
  bool m_dark;
  QString m_symbol;
  TransferReceiveItemDelegate::OnChange m_onChange;
  TransferReceiveItemState m_state;
  QString m_builtShape;  // the kind of line the controls were built for
  QString m_builtChips;  // the serials the chips were built for
  QList<QWidget*> m_controls;
};

// "Verification Progress: 3 of 4 Units (75%)" with its tag and bar.
class TransferReceiveOverviewCard : public QWidget {
 public:
  TransferReceiveOverviewCard(const StockTransferModel& transfer, bool isDark, QWidget* parent = nullptr);
  void setTotals(const TransferReceiptTotals& totals);
  [[nodiscard]] QString progressText() const;
  [[nodiscard]] QString progressTag() const;

 private:
  bool m_dark;
  QLabel* m_progress = nullptr;
  QWidget* m_tagHost = nullptr;
  QString m_tag;
  QProgressBar* m_bar = nullptr;
};

// The summary rows, the note and the confirm button; without the right to
// confirm (or for a transfer not on its way), the notice in the button's place.
class TransferReceiveSummaryCard : public QWidget {
 public:
  TransferReceiveSummaryCard(const StockTransferModel& transfer, bool isDark, std::function<void()> onConfirm,
                             QWidget* parent = nullptr);
  void setTotals(const TransferReceiptTotals& totals, bool submitting);
  // In the button's place: the notice (its text) and its look.
  void setBlocked(const QString& notice, bool locked);
  [[nodiscard]] AppButton* confirmButton() const { return m_confirm; }
  [[nodiscard]] QString blockedNotice() const { return m_blockedText; }
  [[nodiscard]] QString rowValue(const QString& label) const;

 private:
  bool m_dark;
  QWidget* m_rows = nullptr;
  QList<QPair<QString, QLabel*>> m_values;
  QWidget* m_lossRow = nullptr;
  AppButton* m_confirm = nullptr;
  QWidget* m_blocked = nullptr;
  QLabel* m_blockedLabel = nullptr;
  QString m_blockedText;
};
