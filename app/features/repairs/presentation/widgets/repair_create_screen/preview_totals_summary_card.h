#pragma once

// The intake preview's money summary: subtotal, tax, discount, grand total,
// the inspection charge and gross billable total, the billing total in the
// foreign currency, the down payment with its parts, and the balance due on
// handover (or, overpaid, 0.00 and the customer's credit). Highlighted on the
// wide page. The inspection charge is listed under the down payment only when
// it is collected at intake.

#include "features/repairs/presentation/utils/repair_intake_totals.h"

#include <QFrame>
#include <QString>

#include <optional>

class RepairTotalsRows;
class TintPanel;

struct PreviewTotalsInputs {
  RepairIntake::Totals totals;
  QString currencySymbol;
  bool highlighted = false;
  std::optional<QString> billingCurrency;
  std::optional<double> foreignTotal;
  bool inspectionChargePaid = true;
};

class PreviewTotalsSummaryCard : public QFrame {
 public:
  explicit PreviewTotalsSummaryCard(bool isDark, QWidget* parent = nullptr);
  void setInputs(const PreviewTotalsInputs& inputs);
  [[nodiscard]] QStringList shownRows() const;
  [[nodiscard]] RepairTotalsRows* rows() const { return m_rows; }

 private:
  bool m_dark;
  TintPanel* m_panel = nullptr;
  RepairTotalsRows* m_rows = nullptr;
};
