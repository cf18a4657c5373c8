/*
 * Animates a page change by moving both pages side by side as one group, and makes the new page
 * current only when the group has finished.
 */
#include "shared/widgets/pager_slide.h"

#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStackedWidget>

namespace PagerSlide {

void to(QStackedWidget* pager, int index, QParallelAnimationGroup*& running) {
  if (running) {
    running->stop();
    delete running;
    running = nullptr;
  }
  QWidget* from = pager->currentWidget();
  QWidget* next = pager->widget(index);
  if (!next || from == next) return;
  if (!pager->isVisible() || pager->width() <= 0) {
    pager->setCurrentWidget(next);
    return;
  }
  const int w = pager->width();
  // With a width of 400, going from page 0 to 1 gives dir 1: the new page moves from x 400 to 0
  // and the old one from 0 to -400. Going back mirrors this.
  const int dir = pager->indexOf(next) > pager->indexOf(from) ? 1 : -1;
  next->setGeometry(QRect(0, 0, w, pager->height()).translated(dir * w, 0));
  next->show();
  next->raise();
  auto* slide = new QParallelAnimationGroup(pager);
  const auto move = [slide](QWidget* page, QPoint a, QPoint b) {
    auto* anim = new QPropertyAnimation(page, "pos", slide);
    anim->setDuration(350);
    anim->setEasingCurve(QEasingCurve::InOutQuad);
    anim->setStartValue(a);
    anim->setEndValue(b);
    slide->addAnimation(anim);
  };
  move(from, QPoint(0, 0), QPoint(-dir * w, 0));
  move(next, QPoint(dir * w, 0), QPoint(0, 0));
  running = slide;
  QPointer<QWidget> fromPage(from);
  // The finished handler writes through this address, so the caller's variable must outlive the
  // slide.
  QParallelAnimationGroup** holder = &running;
  QObject::connect(slide, &QAbstractAnimation::finished, pager, [pager, next, fromPage, slide, holder] {
    pager->setCurrentWidget(next);
    if (fromPage) fromPage->move(0, 0);
    slide->deleteLater();
    // Clears the variable only if it still holds this slide, not one started since.
    if (*holder == slide) *holder = nullptr;
  });
  slide->start();
}

}  // namespace PagerSlide
