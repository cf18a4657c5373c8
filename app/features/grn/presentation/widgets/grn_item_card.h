#pragma once

// The received lines of the goods-received wizard's details step, newest
// first: a model over the lines, a delegate that paints each card and gives
// its height, and the card's controls as the editor of the cards on screen
// (the stepper, the quantity and pricing dialogs, the cost and discount
// inputs, the serial chips, input and continuous scanner). A card owns no
// line: it reports each change to the step, which works out the new line and
// passes it back.

#include "features/grn/data/models/grn_item_model.h"
#include "features/grn/domain/wizard/grn_item_card_rules.h"

#include "core/widgets/panel_parts.h"

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>

class DiscountSection;
class GrnItemInputField;
class QLineEdit;
class QPushButton;
class QLabel;

// What every card of the note shares.
struct GrnItemCardContext {
  QString symbol = QStringLiteral("Rs.");
  QString currencyCode = QStringLiteral("LKR");
  double billDiscount = 0;  // in force
  double linesTotal = 0;
};

class GrnItemListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // The lines anew: the same count changes the rows in place (the open editors
  // stay); one line more at `insertedRow` is inserted there (the other rows keep
  // their editors); another count resets.
  void setLines(const QList<GrnItemModel>& lines, const QList<bool>& serialErrors, const GrnItemCardContext& context,
                int insertedRow = -1);
  [[nodiscard]] const GrnItemModel& lineAt(int row) const { return m_lines.at(row); }
  [[nodiscard]] bool serialErrorAt(int row) const { return row < m_errors.size() && m_errors.at(row); }
  [[nodiscard]] const GrnItemCardContext& context() const { return m_context; }
  // A card's height in the width.
  [[nodiscard]] int heightOf(int row, int width) const;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<GrnItemModel> m_lines;
  QList<bool> m_errors;
  GrnItemCardContext m_context;
  mutable QList<int> m_heights;  // -1: not worked out yet
  mutable int m_heightWidth = -1;
};

// What a card reports, by row.
struct GrnItemHandlers {
  std::function<void(int row)> remove;
  std::function<void(int row, double quantity)> quantity;
  std::function<void(int row, double cost)> cost;
  std::function<void(int row, double value, const QString& type)> discount;
  std::function<void(int row, const QList<GrnSerialEntry>& entries)> serials;
  std::function<void(int row, const GrnCardRules::Pricing& pricing)> pricing;
};

class GrnItemDelegate : public QStyledItemDelegate {
 public:
  GrnItemDelegate(bool isDark, GrnItemHandlers handlers, QObject* parent = nullptr);

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 private:
  bool m_dark;
  GrnItemHandlers m_handlers;
};

// A card's controls over its painted look.
class GrnItemCard : public QWidget {
  Q_OBJECT

 public:
  GrnItemCard(int row, bool isDark, GrnItemHandlers handlers, QWidget* parent = nullptr);
  ~GrnItemCard() override;

  void setLine(const GrnItemModel& line, bool serialError, const GrnItemCardContext& context);
  [[nodiscard]] const GrnItemModel& line() const { return m_line; }
  [[nodiscard]] const GrnCardRules::CardTexts& texts() const { return m_texts; }
  [[nodiscard]] QString serialMessage() const { return m_message; }

  [[nodiscard]] QAbstractButton* removeButton() const { return m_remove; }
  [[nodiscard]] QAbstractButton* minusButton() const { return m_minus; }
  [[nodiscard]] QAbstractButton* quantityButton() const { return m_qty; }
  [[nodiscard]] QAbstractButton* plusButton() const { return m_plus; }
  [[nodiscard]] QAbstractButton* priceTagButton() const { return m_priceTag; }
  [[nodiscard]] QAbstractButton* maxDiscountButton() const { return m_maxTag; }
  [[nodiscard]] QAbstractButton* discountTypeButton() const { return m_discTag; }
  [[nodiscard]] QLineEdit* costInput() const;
  [[nodiscard]] QLineEdit* discountInput() const;
  [[nodiscard]] QLineEdit* serialInput() const;
  [[nodiscard]] QPushButton* addSerialButton() const { return m_addSerial; }
  [[nodiscard]] QAbstractButton* scanButton() const { return m_scan; }
  [[nodiscard]] QList<QAbstractButton*> chipRemoveButtons() const { return m_chipCrosses; }

  // The serial typed in, as "Add" and Return take it.
  void addTypedSerial();
  // One serial through the add rule.
  void addSerialValue(const QString& value);
  // A code of the continuous scanner: added while units lack a serial; false
  // once the sheet should close.
  bool takeScannedCode(const QString& code);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();
  void rebuildChips();
  static QCoro::Task<> editQuantity(QPointer<GrnItemCard> self);
  static QCoro::Task<> editPricing(QPointer<GrnItemCard> self);
  static QCoro::Task<> scan(QPointer<GrnItemCard> self);

  int m_row;
  bool m_dark;
  GrnItemHandlers m_handlers;
  GrnItemModel m_line;
  bool m_serialError = false;
  bool m_hasLine = false;
  GrnItemCardContext m_context;
  GrnCardRules::CardTexts m_texts;
  QString m_message;
  QAbstractButton* m_remove;
  QAbstractButton* m_priceTag;
  QAbstractButton* m_maxTag;
  QAbstractButton* m_minus;
  QAbstractButton* m_qty;
  QAbstractButton* m_plus;
  QAbstractButton* m_discTag;
  GrnItemInputField* m_cost;
  GrnItemInputField* m_discount;
  GrnItemInputField* m_serial;
  QPushButton* m_addSerial;
  QAbstractButton* m_scan;
  QList<QAbstractButton*> m_chipCrosses;
};

// "Enter Quantity": OK answers the value the card's rule takes.
class GrnQuantityDialog : public SurfacePanel {
 public:
  GrnQuantityDialog(const GrnItemModel& line, bool isDark);
  static QCoro::Task<std::optional<double>> ask(QWidget* context, GrnItemModel line);
  [[nodiscard]] QLineEdit* field() const { return m_field; }
  [[nodiscard]] QPushButton* okButton() const { return m_ok; }

 private:
  GrnItemModel m_line;
  bool m_dark;
  QLineEdit* m_field = nullptr;
  QPushButton* m_ok = nullptr;
};

// "Edit Pricing & Discounts": the selling price, apply to all batches and the
// cash and card discounts; "Save Pricing" answers them once the discounts pass
// their check.
class GrnPricingDialog : public SurfacePanel {
 public:
  GrnPricingDialog(const GrnItemModel& line, const QString& symbol, const QString& currencyCode, bool isDark);
  static QCoro::Task<std::optional<GrnCardRules::Pricing>> ask(QWidget* context, GrnItemModel line, QString symbol,
                                                               QString currencyCode);
  [[nodiscard]] QLineEdit* priceInput() const { return m_price; }
  [[nodiscard]] QAbstractButton* allBatchesSwitch() const { return m_all; }
  [[nodiscard]] DiscountSection* discounts() const { return m_discounts; }
  [[nodiscard]] QPushButton* saveButton() const { return m_save; }

 private:
  bool m_dark;
  GrnCardRules::Pricing m_values;
  QLineEdit* m_price = nullptr;
  QAbstractButton* m_all = nullptr;
  DiscountSection* m_discounts = nullptr;
  QPushButton* m_save = nullptr;
};
