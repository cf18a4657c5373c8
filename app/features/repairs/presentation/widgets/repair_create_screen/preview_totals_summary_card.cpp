/*
 * Shows a job's finished totals as label and amount rows inside a rounded panel. The constructor
 * builds the panel and an empty row list; setInputs then clears that list and adds the rows again
 * from the totals it is given, so a card shows no amounts until its first call. The figures are
 * taken as given, apart from a gross total that was not supplied and the sign of a negative
 * balance.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/preview_totals_summary_card.h"

#include "features/repairs/presentation/widgets/repair_create_screen/repair_totals_rows.h"

#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/tint_panel.h"

#include <QVBoxLayout>

PreviewTotalsSummaryCard::PreviewTotalsSummaryCard(bool isDark, QWidget* parent) : QFrame(parent), m_dark(isDark) {
  setObjectName(QStringLiteral("previewTotalsSummaryCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_panel = new TintPanel(TintPanel::Look(), this);
  outer->addWidget(m_panel);
  auto* col = new QVBoxLayout(m_panel);
  col->setContentsMargins(16, 14, 16, 14);
  m_rows = new RepairTotalsRows(isDark, 16, m_panel);
  col->addWidget(m_rows);
}

void PreviewTotalsSummaryCard::setInputs(const PreviewTotalsInputs& in) {
  using L = RepairTotalsRows::Look;
  using T = RepairTotalsRows::Tint;
  TintPanel::Look look;
  // The tint uses the light theme's brand colour in both themes; the dark theme raises its opacity
  // from 0.05 to 0.12.
  look.fill =
      in.highlighted ? Tokens::withAlpha(Tokens::light().brand, m_dark ? 0.12 : 0.05) : PanelParts::surface(m_dark);
  look.border = ThemeColors::line(m_dark);
  look.radius = 14;
  m_panel->setLook(look);
  const RepairIntake::Totals& t = in.totals;
  const QString& symbol = in.currencySymbol;
  const auto money = [&symbol](double v) { return RepairTotalsText::amount(symbol, v); };
  m_rows->clear();
  m_rows->addRow(QStringLiteral("Subtotal"), money(t.subtotal));
  if (t.taxRate > 0) {
    // The rate is rounded to one decimal for the label, so 7.46 reads "Tax (7.5%)"; the amount
    // beside it comes from taxAmount, not from the rounded rate.
    m_rows->addRow(QStringLiteral("Tax (") + QString::number(t.taxRate, 'f', 1) + QStringLiteral("%)"),
                   money(t.taxAmount));
  }
  if (t.discount > 0)
    m_rows->addRow(QStringLiteral("Discount"), QStringLiteral("-") + money(t.discount), L::plain, T::green);
  m_rows->addRow(QStringLiteral("Grand Total"), money(t.grandTotal), L::bold);
  if (t.inspectionCharge > 0) {
    m_rows->addRow(QStringLiteral("Inspection Charge"), money(t.inspectionCharge));
    m_rows->addDivider();
    // A gross of zero or less counts as not supplied and is added up here: a grand total of 1000
    // and a charge of 150 give 1150.
    const double gross = t.grossBillable > 0 ? t.grossBillable : t.grandTotal + t.inspectionCharge;
    m_rows->addRow(QStringLiteral("Gross Billable Total"), money(gross), L::boldLarge);
  }
  // Both optionals are tested for presence, not value, so a foreign total of 0.0 still gets its
  // row. It is shown as given, with the billing currency's own symbol.
  if (in.billingCurrency && in.foreignTotal) {
    m_rows->addDivider();
    m_rows->addRow(QStringLiteral("Billing Total (") + *in.billingCurrency + QStringLiteral(")"),
                   CurrencyNumExt::toCurrencyDisplay(*in.foreignTotal, CurrencyUtils::getSymbol(*in.billingCurrency)),
                   L::bold, T::blue);
  }
  m_rows->addDivider();
  m_rows->addRow(QStringLiteral("Down Payment"), money(t.paidAmount), L::bold, T::green);
  if (t.advancePayment > 0) {
    m_rows->addRow(QStringLiteral("  (Advance Payment)"), money(t.advancePayment), L::plain, T::darkGreen);
  }
  if (t.inspectionCharge > 0 && in.inspectionChargePaid) {
    m_rows->addRow(QStringLiteral("  (Inspection Charge)"), money(t.inspectionCharge), L::plain, T::darkGreen);
  }
  if (t.balanceAmount >= 0) {
    m_rows->addRow(QStringLiteral("Balance Due on Handover"), money(t.balanceAmount), L::boldLarge, T::blue);
  } else {
    // Overpaid: a balance of -250 shows 0.00 due and a credit of 250. A balance of exactly 0 takes
    // the branch above and gets no credit row.
    m_rows->addRow(QStringLiteral("Balance Due on Handover"), symbol + QStringLiteral("0.00"), L::boldLarge, T::green);
    m_rows->addRow(QStringLiteral("Customer Credit"), money(-t.balanceAmount), L::boldLarge, T::darkBlue);
  }
}

QStringList PreviewTotalsSummaryCard::shownRows() const { return m_rows->shownRows(); }
