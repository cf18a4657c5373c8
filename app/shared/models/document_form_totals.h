#pragma once

// The totals inputs of a document form's lines, the same for invoices and
// quotations: the figures the form shows live and the record it hands over
// both come from DocumentTotals::compute over this input, so what is saved is
// what was shown.

#include "shared/models/document_item_model.h"
#include "shared/models/document_totals.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace DocumentTotals {

// The service-charge rate of a catalogue product that carries a charge; none
// when the product is unknown or carries none.
using ProductChargeRate = std::function<std::optional<double>(const QString& productId)>;

// A line is charged only when its own switch is on, at its product's rate when
// the product carries a charge, else at its own.
inline Input formInput(const QList<DocumentItemModel>& items, double discountValue, bool percentageDiscount,
                       double taxRate, bool serviceChargeOn, const ProductChargeRate& productRate) {
  Input in;
  for (const DocumentItemModel& item : items) {
    Line line;
    line.quantity = item.quantity;
    line.unitPrice = item.unitPrice;
    line.discount = item.discount;
    line.discountType = item.discountType;
    line.chargeApplies = item.applyServiceCharge;
    line.chargeRate = item.serviceChargePercentage;
    if (item.productId && productRate) {
      if (const std::optional<double> rate = productRate(*item.productId)) line.chargeRate = *rate;
    }
    in.lines.append(line);
  }
  in.discountValue = discountValue;
  in.percentageDiscount = percentageDiscount;
  in.taxRate = taxRate;
  in.serviceChargeOn = serviceChargeOn;
  return in;
}

}  // namespace DocumentTotals
