/*
 * Lays a short text over the middle of a root widget and hides it again by timer. show() finds or
 * builds one label per root, a direct child under a fixed object name, so later calls restyle and
 * reuse it; current() looks it up the same way. Both start from rootOf(), so they agree on the
 * label for a given context.
 */
#include "core/widgets/short_notice.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/overlay_host.h"

#include <QAccessible>
#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace {

const QString kName = QStringLiteral("shortNotice");

// The host's parent comes first, so contexts under one host share a notice; without a host the
// context's window serves, and a null result makes show() do nothing.
QWidget* rootOf(const QWidget* context) {
  OverlayHost* host = OverlayHost::of(context);
  if (host && host->parentWidget()) return host->parentWidget();
  return context ? context->window() : nullptr;
}

}  // namespace

namespace ShortNotice {

void show(const QWidget* context, const QString& text, const QColor& background, const QColor& foreground) {
  QWidget* root = rootOf(context);
  if (!root) return;
  auto* label = root->findChild<QLabel*>(kName, Qt::FindDirectChildrenOnly);
  if (!label) {
    label = new QLabel(root);
    label->setObjectName(kName);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setFont(AppTextStyles::bodyMedium(false).withSize(14).withWeight(600).font());
    auto* timer = new QTimer(label);
    timer->setObjectName(QStringLiteral("shortNoticeTimer"));
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, label, &QWidget::hide);
  }
  label->setStyleSheet(QStringLiteral("QLabel#shortNotice { background: %1; color: %2; border-radius: 18px;"
                                      " padding: 9px 18px; }")
                           .arg(background.name(QColor::HexArgb), foreground.name(QColor::HexArgb)));
  label->setText(text);
  label->setAccessibleName(text);
  // A root 400 wide allows a notice of 352; below 208 the floor of 160 holds.
  label->setMaximumWidth(std::max(160, root->width() - 48));
  label->setWordWrap(false);
  label->adjustSize();
  if (label->width() > label->maximumWidth()) {
    label->setWordWrap(true);
    label->resize(label->maximumWidth(), label->heightForWidth(label->maximumWidth()));
  }
  label->move((root->width() - label->width()) / 2, (root->height() - label->height()) / 2);
  label->show();
  label->raise();
  QAccessibleEvent alert(label, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
  // start() on a running timer begins the count anew, so a replacing notice is not cut short by
  // the one before.
  label->findChild<QTimer*>(QStringLiteral("shortNoticeTimer"))->start(kShownMs);
}

QLabel* current(const QWidget* context) {
  QWidget* root = rootOf(context);
  auto* label = root ? root->findChild<QLabel*>(kName, Qt::FindDirectChildrenOnly) : nullptr;
  return label && label->isVisible() ? label : nullptr;
}

}  // namespace ShortNotice
