#pragma once

// "NON-CASH PAYMENT METHODS (REFERENCE ONLY)": the session's card, bank
// transfer, cheque and other takings from its "byMethod" totals (0 when an
// entry or its total is missing), in two rows of two pills.

#include "features/cash_drawer/data/models/drawer_model.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

class SessionNonCashMethodsCard : public QWidget {
 public:
  SessionNonCashMethodsCard(const CashDrawerSessionDetail& detail, const QString& currencyCode, bool isDark,
                            QWidget* parent = nullptr);

  // A method's total: the entry's "total" when it is an object with a number
  // there, else 0.
  [[nodiscard]] static double totalOf(const QJsonObject& byMethod, const QString& method);
  // The pills' texts: "Card POS: Rs. 1,500.00", ...
  [[nodiscard]] QStringList pillTexts() const { return m_texts; }

 private:
  QStringList m_texts;
};
