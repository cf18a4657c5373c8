/*
 * Builds a card with three label-and-amount rows for the day's receipts: cash, the other methods
 * together, and the overall figure. The constructor fills a small table and one loop turns each
 * entry into a widget, so another row needs only another table entry. The first two amounts are
 * worked out here from the per-method map, while the third is shown as the model gives it.
 */
#include "features/cash_drawer/presentation/widgets/daily_receipt_summary_card.h"

#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/utils/currency_utils.h"

#include <QVBoxLayout>

DailyReceiptSummaryCard::DailyReceiptSummaryCard(const TodayDrawerModel& data, const QString& currencySymbol,
                                                 bool isDark, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("dailyReceiptSummaryCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new drawerui::DrawerCardFrame("dailyReceiptFrame", isDark, this);
  outer->addWidget(card);
  card->column()->addWidget(drawerui::caption(QStringLiteral("DAILY RECEIPT TOTALS"), isDark, card));
  struct Row {
    const char* label;
    double amount;
    const char* tip;
    bool strong;
  };
  const Row rows[] = {
      {"Total Cash Received:", cashReceived(data), "Total cash payments received today.", false},
      {"Total Non-Cash Received:", nonCashReceived(data),
       "Total payments received today via non-cash methods (Card, Cheque, Bank Transfer, etc).", false},
      {"Total Drawer Receipts:", data.totalReceivedToday, "Total cash and non-cash payments received today.", true},
  };
  for (const Row& row : rows) {
    QWidget* line = drawerui::amountRow(
        QLatin1String(row.label), CurrencyUtils::formatCurrency(row.amount, currencySymbol), isDark, card, row.strong);
    line->setToolTip(QLatin1String(row.tip));
    card->column()->addWidget(line);
  }
}

double DailyReceiptSummaryCard::cashReceived(const TodayDrawerModel& data) {
  const auto it = data.byMethod.constFind(QStringLiteral("Cash"));
  // A day with no cash entry gives 0, and the lookup adds nothing to the map.
  return it == data.byMethod.constEnd() ? 0 : it->total;
}

double DailyReceiptSummaryCard::nonCashReceived(const TodayDrawerModel& data) {
  qint64 cents = 0;
  for (auto it = data.byMethod.constBegin(); it != data.byMethod.constEnd(); ++it) {
    // Each total is turned into cents before it is added, so binary fractions cannot pile up: 0.10
    // and 0.20 add as 10 + 20 = 30 cents.
    if (it.key() != QLatin1String("Cash")) cents += CurrencyUtils::toCents(it->total);
  }
  return CurrencyUtils::fromCents(cents);
}
