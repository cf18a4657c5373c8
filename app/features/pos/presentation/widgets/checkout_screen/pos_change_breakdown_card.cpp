/*
 * Splits the change into notes and shows one tile per denomination used. setChangeAmount does the
 * whole update: it drops the old tiles, runs calculateBreakdown over the denominations given at
 * construction, lays out new tiles and hides the card when there are none.
 */
#include "features/pos/presentation/widgets/checkout_screen/pos_change_breakdown_card.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/panel_parts.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kTilesPerRow = 3;
}

PosChangeBreakdownCard::PosChangeBreakdownCard(MoneyFormatter formatMoney, QList<int> changeDenominations,
                                               QWidget* parent)
    : QWidget(parent), m_formatMoney(std::move(formatMoney)), m_denominations(std::move(changeDenominations)) {
  const bool dark = Tokens::of(this).isDark;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(8);
  column->addWidget(PanelParts::label(QStringLiteral("RECOMMENDED CHANGE BREAKDOWN"),
                                      AppTextStyles::bodySmall(dark, true).withWeight(700), this));
  m_tiles = new QGridLayout();
  m_tiles->setSpacing(6);
  column->addLayout(m_tiles);
  // There is nothing to show until setChangeAmount finds a note to give.
  hide();
}

void PosChangeBreakdownCard::setTight(bool tight) {
  // The cast relies on the constructor having installed a QVBoxLayout.
  auto* column = static_cast<QVBoxLayout*>(layout());
  column->setContentsMargins(0, tight ? 0 : 8, 0, 0);
  column->setSpacing(tight ? 4 : 8);
  m_tiles->setSpacing(tight ? 4 : 6);
}

// Takes as many of the largest note as fit, then goes on with the rest: 1880 from 1000, 500, 100,
// 50, 20 and 10 gives 1, 1, 3, 1, 1 and 1. A rest smaller than the smallest note is left out of
// the result.
QList<QPair<int, int>> PosChangeBreakdownCard::calculateBreakdown(double changeAmount, QList<int> denominations) {
  QList<QPair<int, int>> out;
  // Written as a negation so that NaN is turned away along with zero and negative amounts.
  if (!(changeAmount > 0)) return out;
  // std::round takes halves away from zero (12.5 -> 13).
  long long remainder = std::llround(changeAmount);
  // Largest first is what the loop depends on. The list is a by-value parameter, so the card's own
  // order stays as it was.
  std::sort(denominations.begin(), denominations.end(), std::greater<>());
  for (const int value : denominations) {
    // Turning away zero also protects the division below. A denomination listed twice is skipped
    // the second time, because the rest is by then smaller than it.
    if (value <= 0 || remainder < value) continue;
    const long long count = remainder / value;
    out.append({value, static_cast<int>(count)});
    remainder -= count * value;
  }
  return out;
}

void PosChangeBreakdownCard::setChangeAmount(double changeAmount) {
  // Deleting a tile also takes it out of the grid, so the new ones can start again at the first
  // cell.
  qDeleteAll(m_tileLabels);
  m_tileLabels.clear();
  const auto pairs = calculateBreakdown(changeAmount, m_denominations);
  const bool dark = Tokens::of(this).isDark;
  int index = 0;
  for (const auto& [value, count] : pairs) {
    auto* tile = PanelParts::label(m_formatMoney(value) + QStringLiteral(" x ") + QString::number(count),
                                   AppTextStyles::bodySmall(dark).withWeight(700), this, Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: 6px; padding: 4px 8px; }")
                            .arg(PanelParts::neutralBorder(dark).name()));
    // Fills row by row: the fifth tile, index 4, goes to row 1, column 1.
    m_tiles->addWidget(tile, index / kTilesPerRow, index % kTilesPerRow);
    // Shown now, not after the next event: the panel measures its height with it.
    tile->show();
    m_tileLabels.append(tile);
    ++index;
  }
  setVisible(!pairs.isEmpty());
}

QStringList PosChangeBreakdownCard::tileTexts() const {
  QStringList texts;
  for (const QLabel* tile : m_tileLabels) texts.append(tile->text());
  return texts;
}
