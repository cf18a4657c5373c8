#pragma once

// The grand total of a goods received note: with a line or bill discount, the
// gross total, the items' discount and the supplier's bill discount above the
// stored "Grand Total Cost"; without one, that row alone.

#include "features/grn/data/models/grn_item_model.h"

#include <QList>
#include <QString>
#include <QWidget>

class GrnGrandTotalCard : public QWidget {
 public:
  GrnGrandTotalCard(double totalAmount, double billDiscount, const QList<GrnItemModel>& items,
                    const QString& currencySymbol, bool isDark, QWidget* parent = nullptr);
};
