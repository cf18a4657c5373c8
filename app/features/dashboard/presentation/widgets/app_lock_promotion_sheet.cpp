#include "features/dashboard/presentation/widgets/app_lock_promotion_sheet.h"

#include "features/dashboard/presentation/widgets/dashboard_palette.h"
#include "features/settings/presentation/providers/security_provider.h"

#include "core/providers/clock_provider.h"
#include "core/providers/detached_task.h"
#include "core/storage/secure_storage_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/utils/clock.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/pin_pad.h"
#include "core/widgets/pin_setup_keys.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <exception>

namespace {

using namespace dashboardpalette;

// The offer's content; pops true for "Enable App Lock".
class OfferSheet : public SurfacePanel {
 public:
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

// The PIN sheet's result is not needed: it reports by itself.
QCoro::Task<> awaitSheet(QCoro::Task<std::optional<bool>> sheet) { (void)co_await std::move(sheet); }

void showSubtitle(QLabel* label, const QString& text, bool error, bool dark) {
  label->setText(text);
  TextStyle style =
      error ? AppTextStyles::bodyMedium(dark).withColor(kRed).withWeight(700) : AppTextStyles::bodyMedium(dark, true);
  style.applyTo(label);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(style.color.name()));
}

}  // namespace

QCoro::Task<> AppLockPromotionSheet::checkAndPrompt(QPointer<QWidget> screen, ProviderContainer* container) {
  const std::shared_ptr<Clock> clock = container->readShared(clockProvider);
  co_await clock->sleep(std::chrono::milliseconds(kDelayMs));
  if (!screen) co_return;
  const std::shared_ptr<SecureStorageService> storage = container->readShared(secureStorageProvider);
  {
    QCoro::Task<bool> enabledRead = storage->getAppLockEnabled();
    const bool enabled = co_await std::move(enabledRead);
    QCoro::Task<std::optional<QString>> pinRead = storage->getAppLockPin();
    const std::optional<QString> pin = co_await std::move(pinRead);
    if (!screen) co_return;
    if (enabled && pin && !pin->isEmpty()) co_return;
  }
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

QCoro::Task<> AppLockPromotionSheet::show(QPointer<QWidget> screen, ProviderContainer* container) {
  const bool dark = AppTheme::isDark(container->read(themeProvider).state());
  OverlayOptions options;
  options.title = QStringLiteral("Secure Your Account?");
  QCoro::Task<std::optional<bool>> sheet = OverlayHost::showBottomSheet<bool>(screen, new OfferSheet(dark), options);
  const std::optional<bool> enable = co_await std::move(sheet);
  // However the offer closed, it counts as made.
  if (!screen) co_return;
  const std::shared_ptr<SecurityNotifier> security = container->readShared(securityProvider);
  runDetached(security->markPrompted(), "[AppLockPromotionSheet] prompted");
  if (!enable.value_or(false)) co_return;
  OverlayOptions pinOptions;
  pinOptions.title = QStringLiteral("Set a PIN Code");
  runDetached(awaitSheet(OverlayHost::showBottomSheet<bool>(screen, new DashboardPinSetupBottomSheet(*container, dark),
                                                            pinOptions)),
              "[AppLockPromotionSheet] PIN sheet");
}

DashboardPinSetupBottomSheet::DashboardPinSetupBottomSheet(ProviderContainer& container, bool isDark, QWidget* parent)
    : SurfacePanel(PanelParts::surface(isDark), 24, true, parent),
      m_security(container.readShared(securityProvider)),
      m_dark(isDark) {
  setObjectName(QStringLiteral("dashboardPinSetupSheet"));
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 12, 24, 24);
  column->setSpacing(8);
  column->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);
  QColor tint = kBrand;
  tint.setAlphaF(0.12);
  column->addWidget(new IconBadge(LineIcon::check, kBrand, tint, 56, 26, true, this), 0, Qt::AlignHCenter);
  m_title = PanelParts::label(QString(), AppTextStyles::h3(isDark), this, Qt::AlignCenter);
  m_title->setObjectName(QStringLiteral("pinSetupTitle"));
  m_subtitle = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark, true), this, Qt::AlignCenter, true);
  m_subtitle->setObjectName(QStringLiteral("pinSetupSubtitle"));
  m_dots = new PinDotsRow(14, 12, 16, this);
  PinPadOptions options;
  options.keySize = 60;
  options.columnSpacing = 40;
  options.namePrefix = QStringLiteral("dashboardPin");
  m_pad = new PinPad(options, this);
  m_pad->setDark(isDark);
  column->addWidget(m_title);
  column->addWidget(m_subtitle);
  column->addSpacing(16);
  column->addWidget(m_dots, 0, Qt::AlignHCenter);
  column->addSpacing(16);
  column->addWidget(m_pad, 0, Qt::AlignHCenter);
  // The offer counts as made once a PIN is stored from it.
  m_keys = new PinSetupKeys(
      m_pad, m_dots, [security = m_security](QString pin) { return storePin(security, pin); }, this);
  m_keys->changed = [this] { render(); };
  m_keys->saved = [this] {
    if (!OverlayHost::dismiss(this)) return;
    AppToast::showSuccess(QStringLiteral("App Lock enabled successfully!"));
  };
  render();
}

DashboardPinSetupBottomSheet::~DashboardPinSetupBottomSheet() = default;

const PinSetupEntry& DashboardPinSetupBottomSheet::entry() const { return m_keys->entry(); }

QCoro::Task<> DashboardPinSetupBottomSheet::storePin(std::shared_ptr<SecurityNotifier> security, QString pin) {
  co_await security->setPin(pin);
  co_await security->markPrompted();
}

void DashboardPinSetupBottomSheet::render() {
  const PinSetupEntry& entry = m_keys->entry();
  const bool step1 = entry.step() == 1;
  m_title->setText(step1 ? QStringLiteral("Set a PIN Code") : QStringLiteral("Confirm your PIN"));
  if (!entry.error().isEmpty()) {
    showSubtitle(m_subtitle, entry.error(), true, m_dark);
  } else {
    showSubtitle(m_subtitle,
                 step1 ? QStringLiteral("Create a secure 4-digit code")
                       : QStringLiteral("Re-enter your 4-digit code to confirm"),
                 false, m_dark);
  }
  setAccessibleName(m_title->text());
  setAccessibleDescription(m_subtitle->text());
  m_dots->set(static_cast<int>(entry.current().size()), !entry.error().isEmpty(), m_dark);
}

void DashboardPinSetupBottomSheet::keyPressEvent(QKeyEvent* event) {
  if (m_keys->handleKey(event->key())) {
    event->accept();
    return;
  }
  SurfacePanel::keyPressEvent(event);
}
