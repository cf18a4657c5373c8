#pragma once

// The banner of an invoice made from a repair job: "LINKED REPAIR NOTE",
// "Click to view linked repair" and a chevron; a tap opens the job. Nothing at
// all for an invoice without one (the page places no card then).

#include <QAbstractButton>

class LinkedRepairCard : public QAbstractButton {
 public:
  LinkedRepairCard(const QString& repairId, bool isDark, QWidget* parent = nullptr);
  [[nodiscard]] QSize sizeHint() const override { return {320, 64}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_dark;
};
