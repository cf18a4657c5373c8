#include "features/settings/presentation/widgets/pin_sheets.h"

#include "features/settings/presentation/providers/security_provider.h"

#include "core/providers/detached_task.h"
#include "core/services/localization_notifier.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/pin_pad.h"
#include "core/widgets/pin_retry_wait.h"

#include <QKeyEvent>
#include <QLabel>

PinVerifyBottomSheet::PinVerifyBottomSheet(ProviderContainer& container, std::function<void()> onVerified,
                                           QWidget* parent)
    : SurfacePanel(PanelParts::surface(false), 20, true, parent),
      m_container(container),
      m_security(container.readShared(securityProvider)),
      m_onVerified(std::move(onVerified)),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setFill(PanelParts::surface(m_dark));
  setObjectName(QStringLiteral("pinVerifySheet"));
  setFocusPolicy(Qt::StrongFocus);
  const PinSheetColumn c =
      PinSheetColumn::build(this, true, m_dark, QStringLiteral("pinVerify"), QStringLiteral("pinVerify"));
  m_icon = c.icon;
  m_title = c.title;
  m_subtitle = c.subtitle;
  m_dots = c.dots;
  m_pad = c.pad;
  connect(m_pad, &PinPad::digitPressed, this, &PinVerifyBottomSheet::onDigit);
  connect(m_pad, &PinPad::backspacePressed, this, &PinVerifyBottomSheet::onBackspace);
  m_wait = new PinRetryWait(this);
  connect(m_wait, &PinRetryWait::started, this, [this] { m_pin.clear(); });
  connect(m_wait, &PinRetryWait::changed, this, &PinVerifyBottomSheet::render);
  render();
  runDetached(
      PinRetryWait::startWhenDue(m_wait, m_security->pinRetryWaitSeconds(), QStringLiteral("[PinVerifyBottomSheet]")),
      "[PinVerifyBottomSheet] wait check");
}

PinVerifyBottomSheet::~PinVerifyBottomSheet() = default;

int PinVerifyBottomSheet::waitSeconds() const { return m_wait->seconds(); }

void PinVerifyBottomSheet::render() {
  const bool waiting = m_wait->isActive();
  m_title->setText(LocalizationRefExtension::tr(m_container, QStringLiteral("enter_pin_title")));
  if (waiting) {
    PinSheetColumn::showSubtitle(m_subtitle, PinPad::waitText(m_wait->seconds()), true, m_dark);
  } else if (m_error) {
    PinSheetColumn::showSubtitle(m_subtitle, LocalizationRefExtension::tr(m_container, QStringLiteral("invalid_pin")),
                                 true, m_dark);
  } else {
    PinSheetColumn::showSubtitle(
        m_subtitle, LocalizationRefExtension::tr(m_container, QStringLiteral("enter_pin_subtitle")), false, m_dark);
  }
  m_icon->setColor(m_error || waiting ? Tokens::light().danger : Tokens::light().brand);
  setAccessibleName(m_title->text());
  setAccessibleDescription(m_subtitle->text());
  m_dots->set(static_cast<int>(m_pin.size()), m_error, m_dark);
  m_pad->setKeysEnabled(!waiting);
}

void PinVerifyBottomSheet::onDigit(int digit) {
  if (m_wait->isActive() || m_checking || m_pin.size() >= PinSetupEntry::kLength) return;
  m_pin.append(QChar(u'0' + digit));
  m_error = false;
  render();
  if (m_pin.size() == PinSetupEntry::kLength) {
    m_checking = true;
    runDetached(verify(QPointer<PinVerifyBottomSheet>(this), m_security, m_pin), "[PinVerifyBottomSheet] check");
  }
}

void PinVerifyBottomSheet::onBackspace() {
  if (m_checking || m_wait->isActive()) return;
  if (!m_pin.isEmpty()) m_pin.chop(1);
  m_error = false;
  render();
}

QCoro::Task<> PinVerifyBottomSheet::verify(QPointer<PinVerifyBottomSheet> self,
                                           std::shared_ptr<SecurityNotifier> security, QString pin) {
  // A wait still running (also one the lock screen began) refuses the try
  // before the PIN is compared.
  const PinTry result = co_await security->tryPin(std::move(pin), QStringLiteral("[PinVerifyBottomSheet]"));
  if (!self) co_return;
  self->m_checking = false;
  if (result.matched) {
    // Closed first, then the follow-up; a sheet dismissed meanwhile runs nothing.
    const std::function<void()> onVerified = self->m_onVerified;
    if (!OverlayHost::dismiss(self)) co_return;
    if (onVerified) onVerified();
    co_return;
  }
  if (!result.compared && result.waitSeconds == 0) co_return;  // the check itself failed: the four dots stay
  self->m_pin.clear();
  self->m_error = true;
  ++self->m_shakeCount;
  self->m_dots->shake();
  if (result.waitSeconds > 0) self->m_wait->start(result.waitSeconds);
  self->render();
}

void PinVerifyBottomSheet::keyPressEvent(QKeyEvent* event) {
  if (m_pad->handleKey(event->key())) {
    event->accept();
    return;
  }
  SurfacePanel::keyPressEvent(event);
}

namespace PinSheets {

void showSetup(QWidget* context, ProviderContainer& container, bool isChangingPin) {
  PinSetupBottomSheet::Options options;
  std::shared_ptr<SecurityNotifier> security = container.readShared(securityProvider);
  options.save = [security](QString pin) { return security->setPin(std::move(pin)); };
  options.savedText =
      isChangingPin ? QStringLiteral("PIN changed successfully!") : QStringLiteral("App Lock enabled successfully!");
  (new PinSetupBottomSheet(container, std::move(options)))->open(context);
}

void showVerify(QWidget* context, ProviderContainer& container, std::function<void()> onVerified) {
  auto* sheet = new PinVerifyBottomSheet(container, std::move(onVerified));
  PinSheetColumn::open(context, sheet, sheet->titleLabel()->text());
}

}  // namespace PinSheets
