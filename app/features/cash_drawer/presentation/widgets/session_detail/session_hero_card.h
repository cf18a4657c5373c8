#pragma once

// The top card of a session's audit: the variance status, the business date
// (with "SHIFT #" for a shift), the branch and cashier, the variance pill, and
// the sign-off chips (approval, blind count, the closing time).

#include "features/cash_drawer/data/models/drawer_model.h"

#include <QWidget>

class QLabel;

class SessionHeroCard : public QWidget {
 public:
  SessionHeroCard(const CashDrawerSessionDetail& detail, const QString& currencyCode, bool isDark,
                  QWidget* parent = nullptr);

  // The approval chip: "Approved by <name>" ("Manager" without one), or
  // "Pending Approval".
  [[nodiscard]] static QString approvalText(const SessionEODInfo& info);

  [[nodiscard]] QLabel* pill() const { return m_pill; }

 private:
  QLabel* m_pill = nullptr;
};
