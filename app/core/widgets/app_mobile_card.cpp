/*
 * Fills a swipeable card with the screen's content, wiring up the tap and, when enabled, the
 * delete swipe.
 */
#include "core/widgets/app_mobile_card.h"

#include <QVBoxLayout>

AppMobileCard::AppMobileCard(AppMobileCardOptions o, QWidget* parent) : SwipeableCard(o.isDark, parent) {
  setObjectName(QStringLiteral("appMobileCard"));
  setOnTap(o.onTap);
  if (o.enableSwipeToDelete) setSwipe(o.onDelete, o.swipeKey);
  auto* layout = new QVBoxLayout(content());
  layout->setContentsMargins(16, 14, 16, 14);
  if (o.child) {
    o.child->setParent(content());
    layout->addWidget(o.child);
    if (accessibleName().isEmpty()) setAccessibleName(o.child->accessibleName());
  }
  // Taken after the child is in the layout, so that its height counts: 40 + 14 + 14 = 68.
  setMinimumHeight(content()->sizeHint().height());
}
