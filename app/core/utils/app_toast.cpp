#include "core/utils/app_toast.h"

#include "core/utils/global_keys.h"
#include "core/widgets/toast_card.h"

#include <QPointer>

namespace {

QPointer<ToastCard>& onScreen() {
  static QPointer<ToastCard> card;
  return card;
}

void showToast(const QString& message, ToastType type) {
  QWidget* host = appNavigatorKey.overlayHost();
  if (!host) return;
  if (ToastCard* old = onScreen().data()) {
    // Replaced at once, without its exit animation or dismissal action.
    onScreen() = nullptr;
    old->hide();
    old->deleteLater();
  }
  auto* card = new ToastCard(host, message, type);
  QPointer<ToastCard> self(card);
  onScreen() = card;
  // The dismissal action removes this card, and forgets it only while it is
  // still the one on screen (an older card never clears a newer one).
  card->setDismissAction([self] {
    if (!self) return;
    if (onScreen().data() == self.data()) onScreen() = nullptr;
    self->hide();
    self->deleteLater();
  });
}

}  // namespace

void AppToast::show(const QString& message) { showToast(message, ToastType::info); }
void AppToast::showSuccess(const QString& message) { showToast(message, ToastType::success); }
void AppToast::showError(const QString& message) { showToast(message, ToastType::error); }
void AppToast::showWarning(const QString& message) { showToast(message, ToastType::warning); }

void AppToast::dismiss() {
  if (ToastCard* card = onScreen().data()) card->dismiss();
}

ToastCard* AppToast::current() { return onScreen().data(); }
