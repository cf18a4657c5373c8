/*
 * Asks for the current PIN and runs a follow-up once it matches, and opens this sheet or the setup
 * sheet. PinCheckKeys holds the entry state (digits, wrong flag, wait) and reports back through
 * two callbacks: changed leads to render(), which redraws everything from that state, and matched
 * leads to verified(), which closes the sheet. The sheet keeps no copy of the state, so its
 * getters ask m_keys, which has to exist before the first render().
 */
#include "features/settings/presentation/widgets/pin_sheets.h"

#include "features/settings/presentation/providers/security_provider.h"

#include "core/services/localization_notifier.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/pin_check_keys.h"
#include "core/widgets/pin_pad.h"

#include <QKeyEvent>
#include <QLabel>

PinVerifyBottomSheet::PinVerifyBottomSheet(ProviderContainer& container, std::function<void()> onVerified,
                                           QWidget* parent)
    : SurfacePanel(PanelParts::surface(false), 20, true, parent),
      m_container(container),
      m_security(container.readShared(securityProvider)),
      m_onVerified(std::move(onVerified)),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  // The base class is built before m_dark has its value, so it starts with the light surface and
  // gets the right one here.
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
  // A wait still running (also one the lock screen began) refuses the try
  // before the PIN is compared.
  std::shared_ptr<SecurityNotifier> security = m_security;
  // The try captures its own shared pointer to the notifier instead of the sheet, so the notifier
  // stays alive for as long as the try does.
  m_keys = new PinCheckKeys(
      m_pad, m_dots,
      [security](QString pin) { return security->tryPin(std::move(pin), QStringLiteral("[PinVerifyBottomSheet]")); },
      {}, this);
  m_keys->changed = [this] { render(); };
  m_keys->matched = [this] { verified(); };
  render();
  // Comes after the callbacks are set, so that a wait started here finds render() already
  // connected.
  m_keys->startWaitWhenDue(m_security->pinRetryWaitSeconds(), QStringLiteral("[PinVerifyBottomSheet]"));
}

PinVerifyBottomSheet::~PinVerifyBottomSheet() = default;

const QString& PinVerifyBottomSheet::enteredPin() const { return m_keys->pin(); }

bool PinVerifyBottomSheet::hasError() const { return m_keys->isWrong(); }

int PinVerifyBottomSheet::shakeCount() const { return m_keys->shakeCount(); }

int PinVerifyBottomSheet::waitSeconds() const { return m_keys->waitSeconds(); }

// Safe to repeat, as it sets each part anew from m_keys. A wait outranks a wrong PIN in the
// subtitle, because the user needs to know how long the keys stay off.
void PinVerifyBottomSheet::render() {
  const bool waiting = m_keys->isWaiting();
  const bool error = m_keys->isWrong();
  m_title->setText(LocalizationRefExtension::tr(m_container, QStringLiteral("enter_pin_title")));
  if (waiting) {
    PinSheetColumn::showSubtitle(m_subtitle, PinPad::waitText(m_keys->waitSeconds()), true, m_dark);
  } else if (error) {
    PinSheetColumn::showSubtitle(m_subtitle, LocalizationRefExtension::tr(m_container, QStringLiteral("invalid_pin")),
                                 true, m_dark);
  } else {
    PinSheetColumn::showSubtitle(
        m_subtitle, LocalizationRefExtension::tr(m_container, QStringLiteral("enter_pin_subtitle")), false, m_dark);
  }
  m_icon->setColor(error || waiting ? Tokens::light().danger : Tokens::light().brand);
  setAccessibleName(m_title->text());
  setAccessibleDescription(m_subtitle->text());
  m_dots->set(static_cast<int>(m_keys->pin().size()), error, m_dark);
  m_pad->setKeysEnabled(!waiting);
}

void PinVerifyBottomSheet::verified() {
  // Closed first, then the follow-up; a sheet dismissed meanwhile runs nothing.
  const std::function<void()> onVerified = m_onVerified;
  // The follow-up was copied to a local above because the sheet may be gone after this call; no
  // member may be used from here on.
  if (!OverlayHost::dismiss(this)) return;
  if (onVerified) onVerified();
}

// Digits typed on the keyboard go to the same m_keys as the pad's. Keys it does not handle
// continue to the base class.
void PinVerifyBottomSheet::keyPressEvent(QKeyEvent* event) {
  if (m_keys->handleKey(event->key())) {
    event->accept();
    return;
  }
  SurfacePanel::keyPressEvent(event);
}

namespace PinSheets {

// Setting and changing a PIN take the same path through setPin; isChangingPin selects just the
// message shown afterwards.
void showSetup(QWidget* context, ProviderContainer& container, bool isChangingPin) {
  PinSetupBottomSheet::Options options;
  std::shared_ptr<SecurityNotifier> security = container.readShared(securityProvider);
  options.save = [security](QString pin) { return security->setPin(std::move(pin)); };
  options.savedText =
      isChangingPin ? QStringLiteral("PIN changed successfully!") : QStringLiteral("App Lock enabled successfully!");
  (new PinSetupBottomSheet(container, std::move(options)))->open(context);
}

// The title can be read at once because the constructor has already rendered the sheet.
void showVerify(QWidget* context, ProviderContainer& container, std::function<void()> onVerified) {
  auto* sheet = new PinVerifyBottomSheet(container, std::move(onVerified));
  PinSheetColumn::open(context, sheet, sheet->titleLabel()->text());
}

}  // namespace PinSheets
