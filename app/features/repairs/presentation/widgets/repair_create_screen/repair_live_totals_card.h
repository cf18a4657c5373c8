#pragma once

// The intake form's running totals (the invoice form has its own card of this
// name, hence the namespace): gross subtotal, tax, discount, grand total, the
// inspection charge and the gross billable total, and, once something is paid,
// the down payment with its parts and the balance (or, overpaid, a balance of
// 0.00 and the customer's credit). The inspection charge is listed under the
// down payment only when it is collected at intake.

#include "features/repairs/presentation/utils/repair_intake_totals.h"

#include <QFrame>
#include <QString>

class RepairTotalsRows;

namespace repairs {

class LiveTotalsCard : public QFrame {
 public:
  explicit LiveTotalsCard(bool isDark, QWidget* parent = nullptr);

  void setTotals(const RepairIntake::Totals& totals, const QString& currencySymbol, bool inspectionChargePaid);
  [[nodiscard]] QStringList shownRows() const;
  [[nodiscard]] RepairTotalsRows* rows() const { return m_rows; }

 private:
  RepairTotalsRows* m_rows = nullptr;
};

}  // namespace repairs
