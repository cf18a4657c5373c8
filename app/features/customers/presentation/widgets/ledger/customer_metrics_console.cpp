/*
 * Turns a customer's totals and ledger entries into three figure cards and lays them out.
 * CustomerMetrics::of gathers the numbers for all three consoles at once, cardsFor picks one
 * console by key and formats its amounts, and the constructor builds a frame for each card. The
 * cards are fixed at construction, so a changed figure, key or theme needs a new widget. Card
 * colours are the light theme's in both modes; only valueColor adapts them, for the text.
 */
#include "features/customers/presentation/widgets/ledger/customer_metrics_console.h"

#include "features/customers/data/models/customer_model.h"
#include "features/customers/presentation/widgets/customer_ui.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

namespace {

QString money(const QString& symbol, double amount) { return symbol + CurrencyNumExt::toCurrencyFormat(amount); }

// Red while something is owed, green once settled.
QColor balanceColour(double balance) { return balance > 0 ? Tokens::light().danger : Tokens::light().success; }

}  // namespace

// The billing figures are copied from the record, while the quotation and repair figures are
// summed from the lists passed in, so a partly loaded list gives lower sums.
CustomerMetrics CustomerMetrics::of(const CustomerModel& customer, const QList<LedgerEntry>& quotations,
                                    const QList<LedgerEntry>& repairs) {
  CustomerMetrics m;
  m.totalInvoiced = customer.totalInvoiced;
  m.totalPaid = customer.totalPaid;
  m.outstandingBalance = customer.outstandingBalance;
  for (const LedgerEntry& q : quotations) {
    // A quotation without an amount counts as 0. Accepted 100, sent 40 and rejected 25 give a
    // total of 165, accepted 100 and pending 40: a status outside the two groups counts in the
    // total alone, so the parts need not add up to it.
    const double total = q.amount.value_or(0.0);
    m.quotationTotal += total;
    if (q.status == QLatin1String("accepted")) m.acceptedValue += total;
    if (q.status == QLatin1String("draft") || q.status == QLatin1String("sent")) m.pendingValue += total;
  }
  for (const LedgerEntry& r : repairs) {
    m.repairTotal += r.amount.value_or(0.0);
    // Paid and balance are summed as each entry carries them, not worked out from its amount, so a
    // job without an amount still adds both.
    m.repairPaid += r.paidAmount;
    m.repairBalance += r.balanceAmount;
  }
  return m;
}

// Callers ask here first, because cardsFor has no answer for an unknown key and falls through to
// the repair figures.
bool CustomerMetricsConsole::showsFor(const QString& key) {
  return key == QLatin1String("invoices") || key == QLatin1String("quotations") || key == QLatin1String("repairs");
}

// The last card alone sets isFullWidth, which is what colours its value. Its colour follows the
// balance: 0.01 is red, while 0 and an overpaid, negative balance are both green.
QList<CustomerMetricCard> CustomerMetricsConsole::buildBillingSummaryConsole(const QString& symbol,
                                                                             const CustomerMetrics& f) {
  return {
      {Tokens::light().brand, LineIcon::document, QStringLiteral("Total Invoiced"), money(symbol, f.totalInvoiced)},
      {Tokens::light().success, LineIcon::check, QStringLiteral("Paid Amount"), money(symbol, f.totalPaid)},
      {balanceColour(f.outstandingBalance), LineIcon::dollarCircle, QStringLiteral("Balance / Outstanding Due"),
       money(symbol, f.outstandingBalance), true},
  };
}

// The pending card takes its colour from the light theme at a fixed width of 1440, so neither the
// window's size nor dark mode changes it.
QList<CustomerMetricCard> CustomerMetricsConsole::buildQuotationSummaryConsole(const QString& symbol,
                                                                               const CustomerMetrics& f) {
  return {
      {Tokens::light().brand, LineIcon::listBullet, QStringLiteral("Total Quoted"), money(symbol, f.quotationTotal)},
      {Tokens::light().success, LineIcon::check, QStringLiteral("Accepted Value"), money(symbol, f.acceptedValue)},
      {AppTheme::lightThemeForWidth(1440).colorScheme.secondary, LineIcon::clock,
       QStringLiteral("Pending / Draft Value"), money(symbol, f.pendingValue), true},
  };
}

QList<CustomerMetricCard> CustomerMetricsConsole::buildRepairSummaryConsole(const QString& symbol,
                                                                            const CustomerMetrics& f) {
  return {
      {Tokens::light().brand, LineIcon::gear, QStringLiteral("Total Repairs Value"), money(symbol, f.repairTotal)},
      {Tokens::light().success, LineIcon::check, QStringLiteral("Paid Amount"), money(symbol, f.repairPaid)},
      {balanceColour(f.repairBalance), LineIcon::dollarCircle, QStringLiteral("Balance / Outstanding Due"),
       money(symbol, f.repairBalance), true},
  };
}

QList<CustomerMetricCard> CustomerMetricsConsole::cardsFor(const QString& key, const QString& symbol,
                                                           const CustomerMetrics& figures) {
  if (key == QLatin1String("invoices")) return buildBillingSummaryConsole(symbol, figures);
  if (key == QLatin1String("quotations")) return buildQuotationSummaryConsole(symbol, figures);
  return buildRepairSummaryConsole(symbol, figures);
}

// Works by comparing the card's colour with the light tokens, so the builders must keep storing
// exactly those; a dark token or an adjusted shade would match neither test and be drawn
// unchanged.
QColor CustomerMetricsConsole::valueColor(const CustomerMetricCard& card, bool isDark) {
  if (!card.isFullWidth) return AppTextStyles::h3(isDark).color;
  // The status colours themselves read too faintly as text on the surfaces.
  if (card.color == Tokens::light().danger) return TextColors::error(isDark);
  if (card.color == Tokens::light().success) return CustomerUi::successText(isDark);
  return card.color;
}

// The cards are built from m_key, because activeKey has already been moved from by then. This
// relies on m_key being declared before m_cards in the class, since members are initialised in
// declaration order.
CustomerMetricsConsole::CustomerMetricsConsole(QString activeKey, QString symbol, const CustomerMetrics& figures,
                                               bool isDark, bool inRow, QWidget* parent)
    : QWidget(parent),
      m_key(std::move(activeKey)),
      m_cards(cardsFor(m_key, symbol, figures)),
      m_dark(isDark),
      m_inRow(inRow) {
  setObjectName(QStringLiteral("customerMetricsConsole"));
  setAccessibleName(QStringLiteral("Figures"));
  auto* box = new QBoxLayout(inRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(12);
  // The equal stretch of 1 shares the row or column evenly between the cards. buildMetricCard
  // reads m_dark, so that has to be set before this loop.
  for (const CustomerMetricCard& card : m_cards) box->addWidget(buildMetricCard(card), 1);
}

QWidget* CustomerMetricsConsole::buildMetricCard(const CustomerMetricCard& card) {
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("metricCard"));
  // The selector names the object because QLabel is itself a QFrame: a bare "QFrame" rule would
  // also draw the border and background around the two labels inside.
  frame->setStyleSheet(
      QStringLiteral("QFrame#metricCard { background: %1; border: 1px solid %2; border-radius: 14px; }")
          .arg(PanelParts::surface(m_dark).name(), PanelParts::neutralBorder(m_dark).name()));
  frame->setAccessibleName(card.label + QStringLiteral(": ") + card.value);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(14);
  QColor tint = card.color;
  // The tint is a copy at 10% opacity for the square behind the icon; the icon keeps the full
  // colour.
  tint.setAlphaF(0.10);
  row->addWidget(new IconBadge(card.icon, card.color, tint, 44, 22, false, frame), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* label = PanelParts::label(card.label, AppTextStyles::bodySmall(m_dark, true), frame, Qt::AlignLeft, true);
  label->setObjectName(QStringLiteral("metricLabel"));
  QLabel* value = PanelParts::label(card.value, AppTextStyles::h3(m_dark).withColor(valueColor(card, m_dark)), frame,
                                    Qt::AlignLeft, true);
  value->setObjectName(QStringLiteral("metricValue"));
  value->setTextInteractionFlags(Qt::TextSelectableByMouse);
  texts->addWidget(label);
  texts->addWidget(value);
  row->addLayout(texts, 1);
  return frame;
}
