#pragma once

// "CASH FLOW RECONCILIATION WATERFALL": the opening float, the cash in and the
// cash out, the expected till cash and the counted cash as the back end sent
// them (nothing is added up here), then the session's net variance.

#include "features/cash_drawer/data/models/drawer_model.h"

#include <QWidget>

class QLabel;

class SessionCashFlowWaterfallCard : public QWidget {
 public:
  SessionCashFlowWaterfallCard(const CashDrawerSessionDetail& detail, const QString& currencyCode, bool isDark,
                               QWidget* parent = nullptr);

  [[nodiscard]] QLabel* varianceText() const { return m_variance; }

 private:
  QLabel* m_variance = nullptr;
};
