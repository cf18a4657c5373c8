#pragma once

// The lines of the document being written (an invoice or a quotation), one card
// per line, each with its controls: edit, remove, the quantity stepper and
// dialog, the service-charge switch and, where the form assigns serial numbers
// (an `onAssignSerials` action is given: invoices), the serial section. The list
// owns no data: every change is a call back into the page, which replaces the
// line and hands the list the new lines. Cards are kept per position and
// refilled in place.

#include "shared/models/document_item_model.h"

#include <QCoroTask>
#include <QFrame>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class LineItemCard;
class QAbstractButton;
class QLabel;
class QPushButton;
class QVBoxLayout;

// What the cards need to know of a line's catalogue item.
struct LineCatalogueInfo {
  QString trackingMethod;
  bool hasServiceCharge = false;
  double serviceChargePercentage = 0;
};

struct LineItemsCallbacks {
  std::function<void(int)> onEdit;
  std::function<void(int)> onRemove;
  std::function<void(int, double)> onQuantity;
  std::function<void(int)> onAssignSerials;  // none: no serial section (quotations)
  std::function<void(int, bool)> onServiceCharge;
};

class LineItemsList : public QWidget {
  Q_OBJECT

 public:
  using CatalogueLookup = std::function<std::optional<LineCatalogueInfo>(const QString& productId)>;
  LineItemsList(LineItemsCallbacks callbacks, QString currencySymbol, bool isDark, QWidget* parent = nullptr);
  ~LineItemsList() override;

  // Redraws the cards from the lines, the catalogue and the module switch.
  void setItems(const QList<DocumentItemModel>& items, const CatalogueLookup& catalogue, bool serviceChargeModuleOn);

  [[nodiscard]] int cardCount() const;
  [[nodiscard]] LineItemCard* card(int index) const;
  [[nodiscard]] QLabel* emptyText() const { return m_empty; }

  // The quantity dialog: the new quantity when "OK" reads a number above 0.
  static QCoro::Task<std::optional<double>> showQtyDialog(QWidget* context, double currentQuantity);

 private:
  LineItemsCallbacks m_callbacks;
  QString m_symbol;
  bool m_dark;
  QVBoxLayout* m_column = nullptr;
  QWidget* m_emptyBox = nullptr;
  QLabel* m_empty = nullptr;
  std::vector<LineItemCard*> m_cards;
};

// One line's card.
class LineItemCard : public QFrame {
  Q_OBJECT

 public:
  LineItemCard(int index, const LineItemsCallbacks& callbacks, QString currencySymbol, bool isDark,
               QWidget* parent = nullptr);
  void setLine(const DocumentItemModel& item, const std::optional<LineCatalogueInfo>& product,
               bool serviceChargeModuleOn);

  [[nodiscard]] QLabel* titleLabel() const { return m_title; }
  [[nodiscard]] QPushButton* editButton() const { return m_edit; }
  [[nodiscard]] QPushButton* removeButton() const { return m_remove; }
  [[nodiscard]] QPushButton* minusButton() const { return m_minus; }
  [[nodiscard]] QPushButton* plusButton() const { return m_plus; }
  [[nodiscard]] QPushButton* quantityButton() const { return m_qty; }
  [[nodiscard]] QPushButton* serialButton() const { return m_serialButton; }
  [[nodiscard]] QAbstractButton* chargeSwitch() const { return m_chargeSwitch; }
  [[nodiscard]] QLabel* chargeCaption() const { return m_chargeCaption; }
  [[nodiscard]] QLabel* discountLabel() const { return m_discountLabel; }
  [[nodiscard]] QLabel* discountAmount() const { return m_discountAmount; }
  [[nodiscard]] QLabel* subtotalAmount() const { return m_subtotal; }
  [[nodiscard]] QLabel* totalAmount() const { return m_total; }
  [[nodiscard]] QLabel* serialsText() const { return m_serialsText; }

 private:
  int m_index;
  QString m_symbol;
  bool m_dark;
  bool m_serialsShown;
  double m_quantity = 0;
  QLabel* m_title = nullptr;
  QLabel* m_description = nullptr;
  QLabel* m_warranty = nullptr;
  QPushButton* m_edit = nullptr;
  QPushButton* m_remove = nullptr;
  QPushButton* m_minus = nullptr;
  QPushButton* m_plus = nullptr;
  QPushButton* m_qty = nullptr;
  QLabel* m_unitPrice = nullptr;
  QLabel* m_subtotal = nullptr;
  QWidget* m_discountRow = nullptr;
  QLabel* m_discountLabel = nullptr;
  QLabel* m_discountAmount = nullptr;
  QWidget* m_chargeRow = nullptr;
  QLabel* m_chargeCaption = nullptr;
  QAbstractButton* m_chargeSwitch = nullptr;
  QLabel* m_total = nullptr;
  QWidget* m_serialPanel = nullptr;
  QLabel* m_serialsText = nullptr;
  QPushButton* m_serialButton = nullptr;
  bool m_filling = false;
};
