/*
 * Supplies the labels, pills and clickable rows that the home page's cards are assembled from, and
 * opens routes for them. A link row is made in a fixed order: linkRow creates the button, the
 * caller gives it a layout and child widgets, and passClicks then lets the mouse through to the
 * button. The text styles start from the app's own and change only size and weight.
 */
#include "features/dashboard/presentation/widgets/dashboard_card_parts.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/panel_parts.h"

#include <QPushButton>

#include <any>

namespace dashboardui {

namespace {

// Waits for the pushed page and drops its result; the coroutine owns the task, so it lives as long
// as the wait.
QCoro::Task<> dashboardCardPartsAwaitPage(QCoro::Task<std::any> page) { (void)co_await std::move(page); }

}  // namespace

void pushRoute(AppRouter& router, const QString& location) {
  runDetached(dashboardCardPartsAwaitPage(router.push(location)), "[Dashboard] open");
}

TextStyle strong(bool dark, int size, int weight) {
  return AppTextStyles::bodyMedium(dark).withSize(size).withWeight(weight);
}

TextStyle muted(bool dark, int size, int weight) {
  return AppTextStyles::bodySmall(dark, true).withSize(size).withWeight(weight);
}

QLabel* text(const QString& s, const TextStyle& style, QWidget* parent, bool wrap) {
  return PanelParts::label(s, style, parent, Qt::AlignLeft | Qt::AlignVCenter, wrap);
}

QLabel* elidedText(const QString& s, const TextStyle& style, QWidget* parent) {
  auto* label = new ElidedLabel(s, parent);
  label->setToolTip(s);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  style.applyTo(label);
  return label;
}

namespace {
::Pill::Look pillLook(double fill) {
  ::Pill::Look look;
  look.fill = fill;
  return look;
}
}  // namespace

CardPill::CardPill(const QString& s, const QColor& color, int size, QWidget* parent, double fill)
    : ::Pill(s, color, pillLook(fill), parent) {
  setFont(AppTextStyles::bodySmall(false).withSize(size).withWeight(700).font());
}

CardPill* chip(const QString& s, const QColor& color, int size, QWidget* parent) {
  return new CardPill(s, color, size, parent);
}

QPushButton* linkRow(const QString& name, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setAccessibleName(name);
  button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; text-align: left; }"
                                       "QPushButton:focus { background: %1; border-radius: 8px; }")
                            .arg(Tokens::rgba(Tokens::light().brand, 0.10)));
  return button;
}

// Reaches the widgets that exist at the time of the call, nested ones included, so call it after
// the last part is in the row.
void passClicks(QWidget* container) {
  for (QWidget* child : container->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace dashboardui
