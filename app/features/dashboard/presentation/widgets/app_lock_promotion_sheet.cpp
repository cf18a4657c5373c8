/*
 * Decides whether to offer the app lock, shows the offer and leads on to choosing a PIN.
 * checkAndPrompt() waits, then passes stored and in-memory conditions in turn before calling
 * show(), which waits for the sheet's yes or no, records the offer and, on yes, opens the PIN
 * sheet with a callback that stores the code. The screen can be deleted during any wait, so its
 * guarded pointer is tested again afterwards, before the container is used. What has been set up
 * or offered is held by the security notifier and the secure storage, not here.
 */
#include "features/dashboard/presentation/widgets/app_lock_promotion_sheet.h"

#include "features/dashboard/presentation/widgets/dashboard_palette.h"
#include "features/settings/presentation/providers/security_provider.h"

#include "core/providers/clock_provider.h"
#include "core/providers/detached_task.h"
#include "core/storage/secure_storage_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/clock.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/pin_sheet.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

namespace {

using namespace dashboardpalette;

// The offer's content; pops true for "Enable App Lock".
class OfferSheet : public SurfacePanel {
 public:
  // Each button closes the sheet through the overlay host with its answer, and that answer is what
  // show() is waiting for. A sheet closed without either button yields no value.
  explicit OfferSheet(bool dark) : SurfacePanel(PanelParts::surface(dark), 24, true) {
    setObjectName(QStringLiteral("appLockOfferSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 24);
    column->setSpacing(12);
    column->addWidget(new DragHandle(dark, this), 0, Qt::AlignHCenter);
    QColor tint = kBrand;
    tint.setAlphaF(0.12);
    column->addWidget(new IconBadge(LineIcon::check, kBrand, tint, 64, 30, true, this), 0, Qt::AlignHCenter);
    QLabel* title =
        PanelParts::label(QStringLiteral("Secure Your Account?"), AppTextStyles::h3(dark), this, Qt::AlignCenter);
    column->addWidget(title);
    column->addWidget(PanelParts::label(QStringLiteral("Enable 4-digit PIN code & device biometrics to protect active "
                                                       "sessions, draft invoices, and sensitive customer data."),
                                        AppTextStyles::bodyMedium(dark, true), this, Qt::AlignCenter, true));
    QPushButton* enable = PanelParts::filledButton(QStringLiteral("Enable App Lock"), kBrand, this);
    enable->setObjectName(QStringLiteral("enableAppLock"));
    QPushButton* skip = PanelParts::textButton(QStringLiteral("Skip for Now"), PanelParts::mutedText(dark), this);
    skip->setObjectName(QStringLiteral("skipAppLock"));
    column->addSpacing(8);
    column->addWidget(enable);
    column->addWidget(skip);
    QObject::connect(enable, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
    QObject::connect(skip, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
    setAccessibleName(title->text());
  }
};

// Stores the PIN first and marks the offer second, so an exception from setPin skips the mark. The
// shared pointer and the PIN are parameters, which live in the coroutine's own frame, so the
// notifier stays alive across both waits.
QCoro::Task<> appLockOfferStorePin(std::shared_ptr<SecurityNotifier> security, QString pin) {
  co_await security->setPin(std::move(pin));
  co_await security->markPrompted();
}

}  // namespace

// The container is a plain pointer. After every wait it is used only once the screen has proved to
// be alive, so the caller must pass a container that lives at least as long as the screen.
QCoro::Task<> AppLockPromotionSheet::checkAndPrompt(QPointer<QWidget> screen, ProviderContainer* container) {
  const std::shared_ptr<Clock> clock = container->readShared(clockProvider);
  // The clock comes from the container rather than a timer, so a replaced clock governs the delay;
  // the shared pointer keeps it alive while sleeping.
  co_await clock->sleep(std::chrono::milliseconds(kDelayMs));
  if (!screen) co_return;
  const std::shared_ptr<SecureStorageService> storage = container->readShared(secureStorageProvider);
  {
    QCoro::Task<bool> enabledRead = storage->getAppLockEnabled();
    const bool enabled = co_await std::move(enabledRead);
    QCoro::Task<std::optional<QString>> pinRead = storage->getAppLockPin();
    const std::optional<QString> pin = co_await std::move(pinRead);
    if (!screen) co_return;
    // A stored lock counts only when it is enabled and has a PIN: enabled with an empty PIN goes
    // on to the next checks.
    if (enabled && pin && !pin->isEmpty()) co_return;
  }
  // Here any one of the three flags is enough to stop. The reference is used up before the next
  // wait, since the state behind it may change while the coroutine is suspended.
  const SecurityState& security = container->read(securityProvider).state();
  if (security.isLockEnabled || security.hasPinSet || security.hasPromptedSetup) co_return;
  QCoro::Task<bool> promptedRead = storage->getAppLockPrompted();
  const bool prompted = co_await std::move(promptedRead);
  // A home page the user has left (the point of sale, a pushed page) keeps its
  // widget alive but hidden: the offer is made only while it is on screen.
  if (prompted || !screen || !screen->isVisible()) co_return;
  QCoro::Task<> offer = show(screen, container);
  co_await std::move(offer);
}

// Makes none of the checks of checkAndPrompt(): a direct call opens the offer even if the lock is
// set up or the offer was made before.
QCoro::Task<> AppLockPromotionSheet::show(QPointer<QWidget> screen, ProviderContainer* container) {
  const bool dark = AppTheme::isDark(container->read(themeProvider).state());
  OverlayOptions options;
  options.title = QStringLiteral("Secure Your Account?");
  QCoro::Task<std::optional<bool>> sheet = OverlayHost::showBottomSheet<bool>(screen, new OfferSheet(dark), options);
  const std::optional<bool> enable = co_await std::move(sheet);
  // However the offer closed, it counts as made.
  if (!screen) co_return;
  // Held by shared pointer because both the detached write and the PIN sheet's save callback can
  // outlast this coroutine.
  const std::shared_ptr<SecurityNotifier> security = container->readShared(securityProvider);
  // Detached, so the PIN sheet opens without waiting for the write.
  runDetached(security->markPrompted(), "[AppLockPromotionSheet] prompted");
  // No value, from a sheet closed without a button, is treated like "Skip for Now".
  if (!enable.value_or(false)) co_return;
  // The offer counts as made once a PIN is stored from it.
  PinSetupBottomSheet::Options pin;
  // The lambda is no coroutine itself: it copies the notifier into the free function's parameters,
  // so the task it returns does not depend on the lambda's captures.
  pin.save = [security](QString code) { return appLockOfferStorePin(security, std::move(code)); };
  pin.savedText = QStringLiteral("App Lock enabled successfully!");
  pin.objectName = QStringLiteral("dashboardPinSetupSheet");
  pin.keyPrefix = QStringLiteral("dashboardPin");
  (new PinSetupBottomSheet(*container, std::move(pin)))->open(screen);
}
