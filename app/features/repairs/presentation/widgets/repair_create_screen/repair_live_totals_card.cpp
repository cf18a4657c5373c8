/*
 * Lists totals that were worked out elsewhere as labelled rows. Each setTotals() call clears the
 * rows and adds them again in display order, so a row whose condition no longer holds simply
 * disappears. The only sums done here are a fallback for the gross billable total and the sign
 * change that turns a negative balance into credit.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_live_totals_card.h"

#include "features/repairs/presentation/widgets/repair_create_screen/repair_totals_rows.h"

#include "core/theme/app_text_styles.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/card.h"

#include <QVBoxLayout>

namespace repairs {

LiveTotalsCard::LiveTotalsCard(bool isDark, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("repairLiveTotalsCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new Card(isDark, QStringLiteral("repairLiveTotals"), this);
  outer->addWidget(card);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 14, 16, 14);
  m_rows = new RepairTotalsRows(isDark, AppTextStyles::h3(isDark).pixelSize, card);
  col->addWidget(m_rows);
}

void LiveTotalsCard::setTotals(const RepairIntake::Totals& t, const QString& symbol, bool inspectionChargePaid) {
  using L = RepairTotalsRows::Look;
  using T = RepairTotalsRows::Tint;
  const auto money = [&symbol](double v) { return RepairTotalsText::amount(symbol, v); };
  m_rows->clear();
  m_rows->addRow(QStringLiteral("Gross Subtotal"), money(t.subtotal));
  m_rows->addRow(QStringLiteral("Tax (") + NumberText::keepingPointZero(t.taxRate) + QStringLiteral("%)"),
                 money(t.taxAmount));
  // The discount is expected as a positive number; the minus is put in front of the whole
  // formatted amount, currency symbol included.
  if (t.discount > 0)
    m_rows->addRow(QStringLiteral("Discount"), QStringLiteral("-") + money(t.discount), L::plain, T::green);
  m_rows->addDivider();
  m_rows->addRow(QStringLiteral("Grand Total"), money(t.grandTotal), L::bold, T::blue);
  if (t.inspectionCharge > 0) {
    m_rows->addRow(QStringLiteral("Inspection Charge"), money(t.inspectionCharge));
    m_rows->addDivider();
    // Without a gross billable total it is derived: a grand total of 100 and a charge of 20 give
    // 120. This relies on the grand total not including the charge.
    const double gross = t.grossBillable > 0 ? t.grossBillable : t.grandTotal + t.inspectionCharge;
    m_rows->addRow(QStringLiteral("Gross Billable Total"), money(gross), L::boldLarge, T::blue);
  }
  if (t.paidAmount > 0) {
    m_rows->addRow(QStringLiteral("Down Payment Received"), money(t.paidAmount), L::plain, T::green);
    if (t.advancePayment > 0) {
      m_rows->addRow(QStringLiteral("  (Advance Payment)"), money(t.advancePayment), L::plain, T::darkGreen);
    }
    // A charge due on handover still appears among the billed rows above, but not here among the
    // money received.
    if (t.inspectionCharge > 0 && inspectionChargePaid) {
      m_rows->addRow(QStringLiteral("  (Inspection Charge)"), money(t.inspectionCharge), L::plain, T::darkGreen);
    }
    m_rows->addDivider();
    // A balance of exactly 0 takes this branch and shows no credit. At -15 the other branch shows
    // a balance of 0.00 and a credit of 15, negated so that it reads as a positive amount.
    if (t.balanceAmount >= 0) {
      m_rows->addRow(QStringLiteral("Balance Due"), money(t.balanceAmount), L::bold, T::blue);
    } else {
      m_rows->addRow(QStringLiteral("Balance Due"), symbol + QStringLiteral("0.00"), L::bold, T::green);
      m_rows->addRow(QStringLiteral("Customer Credit"), money(-t.balanceAmount), L::bold, T::darkBlue);
    }
  }
}

QStringList LiveTotalsCard::shownRows() const { return m_rows->shownRows(); }

}  // namespace repairs
