#pragma once

// The whole point-of-sale cart: its lines (newest first), the buyer, the order
// discount, tax, payment choice and the saved sale being edited. A value that
// CartNotifier replaces on every change. Every total is worked out when read,
// as a plain double that is never rounded.

#include "features/pos/data/local/models/pos_customer.h"
#include "features/pos/data/models/pos_sale_item.h"
#include "features/pos/domain/models/cart_item.h"

#include <QList>
#include <QString>

#include <optional>

struct CartState {
  QList<CartItem> items{};
  std::optional<PosCustomer> customer{};
  double discountPercent = 0.0;
  double discountAmount = 0.0;
  double taxRate = 0.0;
  bool discountsEnabled = true;
  QString paymentMethod = QStringLiteral("cash");
  QString cashSource = QStringLiteral("TILL");
  std::optional<QString> bankAccountId{};
  double amountTendered = 0.0;
  std::optional<QString> note{};
  std::optional<QString> editingSaleId{};
  std::optional<QString> editingSaleNumber{};
  // The edited sale's lines as they were loaded; empty otherwise.
  QList<PosSaleItem> savedSaleItems{};
  // A sale is being saved: set by CartNotifier::checkout from its first step to
  // its end, kept by copyWith and by every replacement of the cart meanwhile.
  bool isSaving = false;

  // The fields copyWith replaces; one left empty keeps the cart's value.
  // clearCustomer drops the buyer whatever customer says; cashSource is taken
  // and ignored (always "TILL"). The note and the edit fields are kept: only
  // building a new CartState sets them.
  struct Changes {
    std::optional<QList<CartItem>> items{};
    std::optional<PosCustomer> customer{};
    bool clearCustomer = false;
    std::optional<double> discountPercent{};
    std::optional<double> discountAmount{};
    std::optional<double> taxRate{};
    std::optional<bool> discountsEnabled{};
    std::optional<QString> paymentMethod{};
    std::optional<QString> cashSource{};
    std::optional<QString> bankAccountId{};
    std::optional<double> amountTendered{};
  };
  [[nodiscard]] CartState copyWith(const Changes& changes) const;

  [[nodiscard]] double grossSubtotal() const;
  [[nodiscard]] double subtotal() const;
  [[nodiscard]] double totalLineDiscounts() const;
  // Never more than the subtotal, so the tax base cannot go below zero.
  [[nodiscard]] double orderDiscount() const;
  [[nodiscard]] double totalServiceCharge() const;
  [[nodiscard]] double taxAmount() const;
  [[nodiscard]] double grandTotal() const;
  [[nodiscard]] double totalDiscount() const;
  [[nodiscard]] double change() const;
  [[nodiscard]] bool isEditing() const;
};
