#pragma once

// "DAILY RECEIPT TOTALS": the day's cash, the other methods together, and the
// back end's own total of everything received (not the sum of the two).

#include "features/cash_drawer/data/models/drawer_model.h"

#include <QWidget>

class DailyReceiptSummaryCard : public QWidget {
 public:
  DailyReceiptSummaryCard(const TodayDrawerModel& data, const QString& currencySymbol, bool isDark,
                          QWidget* parent = nullptr);

  // The "Cash" entry's total; the sum of every other key's total ("cash" in
  // lower case is one of those), in cents.
  [[nodiscard]] static double cashReceived(const TodayDrawerModel& data);
  [[nodiscard]] static double nonCashReceived(const TodayDrawerModel& data);
};
