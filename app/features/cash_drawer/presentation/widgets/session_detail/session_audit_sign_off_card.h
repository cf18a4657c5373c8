#pragma once

// "AUDIT SIGN-OFF & NOTES": the notes in italics, who reconciled the count
// (the cashier when the sign-off names no one) and who approved it ("Not
// Approved" in grey until someone did).

#include "features/cash_drawer/data/models/drawer_model.h"

#include <QWidget>

class QLabel;

class SessionAuditSignOffCard : public QWidget {
 public:
  SessionAuditSignOffCard(const CashDrawerSessionDetail& detail, bool isDark, QWidget* parent = nullptr);

  [[nodiscard]] QLabel* reconciledBy() const { return m_reconciled; }
  [[nodiscard]] QLabel* approvedBy() const { return m_approved; }
  [[nodiscard]] QLabel* notes() const { return m_notes; }

 private:
  QLabel* m_reconciled = nullptr;
  QLabel* m_approved = nullptr;
  QLabel* m_notes = nullptr;
};
