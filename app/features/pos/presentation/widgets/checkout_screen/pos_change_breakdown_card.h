#pragma once

// The suggested notes for the change to return: the change rounded to a whole
// amount (halves away from zero), then taken greedily from the largest note
// down. Shows nothing when no note is suggested.

#include "features/pos/presentation/widgets/checkout_screen/money_formatter.h"

#include <QList>
#include <QPair>
#include <QWidget>

class QGridLayout;
class QLabel;

class PosChangeBreakdownCard : public QWidget {
 public:
  PosChangeBreakdownCard(MoneyFormatter formatMoney, QList<int> changeDenominations, QWidget* parent = nullptr);

  // Closer rows on a short window.
  void setTight(bool tight);

  // Note value and count, largest note first; notes with no count are absent.
  [[nodiscard]] static QList<QPair<int, int>> calculateBreakdown(double changeAmount, QList<int> denominations);

  void setChangeAmount(double changeAmount);
  // The tiles' texts, largest note first ("Rs. 100.00 x 2").
  [[nodiscard]] QStringList tileTexts() const;

 private:
  MoneyFormatter m_formatMoney;
  QList<int> m_denominations;
  QGridLayout* m_tiles = nullptr;
  QList<QLabel*> m_tileLabels;
};
