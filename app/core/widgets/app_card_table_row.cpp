/*
 * Fills a swipeable card with the shared slot layout and keeps the stored number, its label and
 * the accessible name in step when the row is renumbered.
 */
#include "core/widgets/app_card_table_row.h"

#include "core/widgets/app_card_table.h"

#include <QHBoxLayout>
#include <QLabel>

AppCardTableRow::AppCardTableRow(AppCardTableRowOptions o, QWidget* parent)
    : SwipeableCard(o.isDark, parent), m_rowNumber(o.rowNumber) {
  setObjectName(QStringLiteral("appCardTableRow"));
  setAccessibleName(QStringLiteral("Row %1").arg(o.rowNumber));
  setOnTap(o.onTap);
  if (o.enableSwipeToDelete) setSwipe(o.onDelete, o.swipeKey);
  setBorder(o.border);
  auto* layout = new QHBoxLayout(content());
  layout->setContentsMargins(16, 12, 16, 12);
  layout->setSpacing(0);
  m_number = AppCardTable::buildRowNumber(o.isDark, o.rowNumber, 14);
  AppCardTable::layOutSlots(layout, m_number, o.cells, o.flexes, o.alignments, o.trailing, o.trailingWidth);
  // Has to follow layOutSlots(): before it, the content's hint would hold little more than the
  // layout's margins, 12 + 12 = 24 pixels.
  setMinimumHeight(content()->sizeHint().height());
}

void AppCardTableRow::setRowNumber(int number) {
  if (number == m_rowNumber) return;
  m_rowNumber = number;
  m_number->setText(QString::number(number) + QLatin1Char('.'));
  setAccessibleName(QStringLiteral("Row %1").arg(number));
}
