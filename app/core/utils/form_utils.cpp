/*
 * Searches a form's widget tree for a field in error and animates the vertical bar of each scroll
 * area around it.
 */
#include "core/utils/form_utils.h"

#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

bool FormUtils::hasError(const QWidget* field) {
  const QVariant text = field->property("errorText");
  if (text.isValid() && !text.toString().isEmpty()) return true;
  const QVariant flag = field->property("error");
  return flag.isValid() && flag.toBool();
}

namespace {

QWidget* firstError(QWidget* root) {
  for (QObject* child : root->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    // Child windows such as dialogs are skipped with everything below them.
    if (!w || w->isWindow()) continue;
    // A widget is tested before its children, so a container in error is returned instead of a
    // field inside it.
    if (FormUtils::hasError(w)) return w;
    if (QWidget* found = firstError(w)) return found;
  }
  return nullptr;
}

}  // namespace

QWidget* FormUtils::scrollToFirstError(QWidget* context) {
  if (!context) return nullptr;
  QWidget* field = firstError(context);
  if (!field) return nullptr;
  scrollIntoView(field);
  return field;
}

void FormUtils::scrollIntoView(QWidget* field) {
  if (!field) return;
  // The walk goes on past the first scroll area, so nested areas all move.
  for (QWidget* p = field->parentWidget(); p; p = p->parentWidget()) {
    auto* area = qobject_cast<QScrollArea*>(p);
    if (!area || !area->widget()) continue;
    QScrollBar* bar = area->verticalScrollBar();
    const int fieldTop = field->mapTo(area->widget(), QPoint(0, 0)).y();
    const int viewport = area->viewport()->height();
    // With a viewport of 600, a field 40 high and its top at 500, the target is 500 - 168 = 332,
    // then kept within the bar's range.
    const int target =
        std::clamp(fieldTop - static_cast<int>(0.3 * (viewport - field->height())), bar->minimum(), bar->maximum());
    auto* animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(400);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    animation->setStartValue(bar->value());
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
  }
}

QCoro::Task<> vibrateImpl() { co_return; }
