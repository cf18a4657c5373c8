#pragma once

// The read-only bill beside the payment panel: the heading "Bill Preview", then
// a card with the customer, one row per cart line (a list model painted by a
// delegate, sized to its rows so the page's own scroll view scrolls it) and the
// summary down to the total order value. It draws only from the cart it is
// given and changes nothing.

#include "features/pos/domain/models/cart_state.h"
#include "features/pos/presentation/widgets/checkout_screen/money_formatter.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

class QGridLayout;
class QLabel;
class PosBillLinesModel;
class PosBillLinesView;

class PosBillPreviewCard final : public QWidget {
 public:
  PosBillPreviewCard(MoneyFormatter formatMoney, QString currencySymbol, QWidget* parent = nullptr);
  ~PosBillPreviewCard() override;

  // The business currency changed.
  void setCurrency(MoneyFormatter formatMoney, QString currencySymbol);
  // Shows this cart (called on every cart change).
  void setCart(const CartState& cart);

  // The customer line, and the phone beside the icon (empty when none).
  [[nodiscard]] QString customerText() const;
  [[nodiscard]] QString customerPhoneText() const;
  // Every line row's four cells: the item cell (the name, then the weight
  // badge, the discount chip and the service-charge line, one per text line),
  // the quantity, the unit price (the struck-through price above the net one
  // when discounted) and the total.
  [[nodiscard]] QList<QStringList> lineRows() const;
  // The summary rows shown, top to bottom: label and amount text ("Total Order
  // Value" last).
  [[nodiscard]] QList<QPair<QString, QString>> summaryRows() const;

 private:
  void render();
  // A card made before it is placed takes the theme of where it is shown.
  void showEvent(QShowEvent* event) override;
  void applyColours();

  MoneyFormatter m_formatMoney;
  QString m_symbol;
  CartState m_cart{};
  bool m_dark = false;

  QLabel* m_heading = nullptr;
  QWidget* m_card = nullptr;
  QLabel* m_title = nullptr;
  QWidget* m_customerBox = nullptr;
  QLabel* m_customerCaption = nullptr;
  QLabel* m_customer = nullptr;
  QLabel* m_phoneIcon = nullptr;
  QLabel* m_phone = nullptr;
  QList<QLabel*> m_heads{};
  QList<QWidget*> m_dividers{};
  PosBillLinesModel* m_model = nullptr;
  PosBillLinesView* m_lines = nullptr;
  QGridLayout* m_summary = nullptr;
  QList<QPair<QLabel*, QLabel*>> m_summaryRows{};
  QWidget* m_totalBox = nullptr;
  QLabel* m_totalLabel = nullptr;
  QLabel* m_totalAmount = nullptr;
};
