/*
 * Builds a lock page from a pulsing badge, labels, digit dots and a key pad, all redrawn by one
 * render() from the current state. The pad's digits go through PinCheckKeys, which runs the PIN
 * check given to it and calls back when something changed; the security, language and theme
 * watches lead to the same render(). A right PIN or a biometric success acts on the shared
 * SecurityNotifier, not on this widget. Work that may outlast the page captures the notifier or
 * the container instead of the screen. The constructor must create the key handler before anything
 * can call render().
 */
#include "features/auth/presentation/screens/app_lock_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/providers/sign_out.h"
#include "features/settings/presentation/providers/security_provider.h"

#include "core/providers/detached_task.h"
#include "core/services/localization_notifier.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pin_check_keys.h"
#include "core/widgets/pin_pad.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Both accents come from the light palette and stay the same in the dark theme.
const QColor kLockBlue = Tokens::light().brand;
const QColor kLockRed = Tokens::light().danger;
constexpr int kKeySize = 66;

// The biometric check's answer is not needed: it unlocks by itself on success.
QCoro::Task<> awaitUnlock(QCoro::Task<bool> check) { co_await std::move(check); }

// A right PIN unlocks, also when the screen has gone meanwhile.
QCoro::Task<PinTry> tryAndUnlock(std::shared_ptr<SecurityNotifier> security, QString pin) {
  // The notifier is held by value in the coroutine, so it stays alive across the wait even if the
  // screen drops its own reference. Nothing here touches the widget.
  const PinTry result = co_await security->tryPin(std::move(pin), QStringLiteral("[AppLockScreen]"));
  if (result.matched) security->unlock();
  co_return result;
}

// The style's font, and its colour as the label's own style sheet: a palette
// colour does not survive the frame's style sheet polishing the label later.
void styleLabel(QLabel* label, const TextStyle& style) {
  label->setFont(style.font());
  label->setStyleSheet(QStringLiteral("color: %1;").arg(style.color.name()));
}

}  // namespace

namespace applock {

// The lock icon on a tinted disc that pulses gently while shown.
class LockBadge : public QWidget {
 public:
  // The value runs 0, 1, 0 over two seconds and loops without end; starting and ending on the same
  // value avoids a jump at each turn. The fixed size of 108 is twice the largest disc radius of
  // 54, so the pulse is not clipped.
  explicit LockBadge(QWidget* parent) : QWidget(parent) {
    setFixedSize(108, 108);
    m_pulse = new QVariantAnimation(this);
    m_pulse->setStartValue(0.0);
    m_pulse->setKeyValueAt(0.5, 1.0);
    m_pulse->setEndValue(0.0);
    m_pulse->setDuration(2000);
    m_pulse->setLoopCount(-1);
    m_pulse->setEasingCurve(QEasingCurve::InOutSine);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this] { update(); });
    m_pulse->start();
  }
  // Only the lock's drawing changes with a wrong PIN; both discs stay blue.
  void setWrong(bool wrong) {
    m_wrong = wrong;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = m_pulse->currentValue().toDouble();
    const QColor accent = m_wrong ? kLockRed : kLockBlue;
    const QPointF c = QRectF(rect()).center();
    p.setPen(Qt::NoPen);
    // At t = 0 the outer disc has radius 44 and opacity 0.08, at t = 1 radius 54 and opacity 0.14.
    // The inner disc keeps radius 40, so a ring of at least 4 pixels stays visible around it.
    p.setBrush(Tokens::withAlpha(kLockBlue, 0.08 + 0.06 * t));
    const double outer = 44 + 10 * t;
    p.drawEllipse(c, outer, outer);
    p.setBrush(Tokens::withAlpha(kLockBlue, 0.14));
    p.drawEllipse(c, 40, 40);
    PinPadIcons::drawLock(p, QRectF(c.x() - 20, c.y() - 21, 40, 40), accent, !m_wrong);
  }

 private:
  QVariantAnimation* m_pulse;
  bool m_wrong = false;
};

// "Forgot PIN?": laid over the lock screen itself (which covers every other
// layer), closed by its two actions.
class ForgotPinDialog : public QWidget {
 public:
  // The parent must not be null, since place() takes its size from it. The caller also has to call
  // place() and show(): the constructor only builds the card and wires the buttons.
  ForgotPinDialog(QWidget* parent, bool dark, const QString& cancelText, std::function<void()> onLogout)
      : QWidget(parent) {
    setObjectName(QStringLiteral("forgotPinDialog"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("forgotPinCard"));
    m_card = card;
    const QColor surface = Tokens::of(dark).raisedSurface;
    // The id selector limits the background and the rounding to the card; a bare rule would
    // cascade to the labels and buttons inside.
    card->setStyleSheet(
        QStringLiteral("QWidget#forgotPinCard { background: %1; border-radius: 16px; }").arg(surface.name()));
    card->setFixedWidth(400);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Forgot PIN?"), card);
    title->setObjectName(QStringLiteral("forgotPinTitle"));
    styleLabel(title, AppTextStyles::h3(dark));
    auto* text = new QLabel(QStringLiteral("If you cannot remember your 4-digit PIN, you must log out and sign "
                                           "in again using your email and password."),
                            card);
    text->setWordWrap(true);
    styleLabel(text, AppTextStyles::bodyMedium(dark, true));
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_cancel = new QPushButton(cancelText, card);
    m_cancel->setObjectName(QStringLiteral("forgotPinCancel"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                                           " padding: 10px 16px; font-weight: 600; }")
                                .arg(kLockBlue.name()));
    m_logout = new QPushButton(QStringLiteral("Log Out"), card);
    m_logout->setObjectName(QStringLiteral("forgotPinLogout"));
    m_logout->setCursor(Qt::PointingHandCursor);
    m_logout->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                           " border-radius: 10px; padding: 10px 18px; font-weight: 600; }")
                                .arg(kLockRed.name(), Tokens::css(ThemeColors::kOnAccent)));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_logout);
    column->addWidget(title);
    column->addWidget(text);
    column->addSpacing(4);
    column->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
      deleteLater();
      hide();
    });
    // Hiding comes first, so logoutDialog() gives null before onLogout runs. deleteLater() waits
    // for the event loop, which keeps this handler and its captured callback alive until the call
    // returns.
    connect(m_logout, &QPushButton::clicked, this, [this, onLogout] {
      hide();
      deleteLater();
      onLogout();
    });
  }
  // Covers the parent and centres the card, both on opening and on each resize while the dialog is
  // open. adjustSize() has to come before the move because the height follows from the wrapped
  // text: a card of 400 by 200 in a 1000 by 700 window lands at 300, 250.
  void place() {
    setGeometry(parentWidget()->rect());
    m_card->adjustSize();
    m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), ThemeColors::scrim(115));
  }
  // An empty override leaves the press accepted; QWidget's own handler would ignore it and let it
  // travel on to the lock screen.
  void mousePressEvent(QMouseEvent*) override {}  // taps on the dim do not close it

 private:
  QWidget* m_card;
  QPushButton* m_cancel;
  QPushButton* m_logout;
};

}  // namespace applock

using applock::ForgotPinDialog;
using applock::LockBadge;

AppLockScreen::AppLockScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container), m_security(container.readShared(securityProvider)) {
  setObjectName(QStringLiteral("appLockScreen"));
  // The screen itself must be able to hold the focus, so that keyPressEvent receives the physical
  // keys. The log-out button and the scroll area refuse focus for the same reason.
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(false);

  m_content = new QWidget();
  m_content->setObjectName(QStringLiteral("appLockContent"));
  auto* column = new QVBoxLayout(m_content);
  column->setContentsMargins(0, 28, 0, 20);
  column->setSpacing(0);
  column->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  m_badge = new LockBadge(m_content);
  m_title = new QLabel(QStringLiteral("Tessaro"), m_content);
  m_title->setObjectName(QStringLiteral("appLockTitle"));
  m_title->setAlignment(Qt::AlignCenter);
  m_prompt = new QLabel(m_content);
  m_prompt->setObjectName(QStringLiteral("appLockPrompt"));
  m_prompt->setAlignment(Qt::AlignCenter);
  m_hint = new QLabel(m_content);
  m_hint->setObjectName(QStringLiteral("appLockHint"));
  m_hint->setAlignment(Qt::AlignCenter);
  m_hint->setWordWrap(true);
  m_dots = new PinDotsRow(18, 14, 20, m_content);

  PinPadOptions padOptions;
  padOptions.keySize = kKeySize;
  padOptions.columnSpacing = 40;
  padOptions.rowSpacing = 12;
  padOptions.biometricsKey = true;
  padOptions.namePrefix = QStringLiteral("appLock");
  m_pad = new PinPad(padOptions, m_content);
  connect(m_pad, &PinPad::biometricsPressed, this, &AppLockScreen::triggerBiometrics);
  auto* keypad = m_pad;

  auto* logout = new QPushButton(QStringLiteral("Reset App / Log Out"), m_content);
  logout->setObjectName(QStringLiteral("appLockLogout"));
  logout->setCursor(Qt::PointingHandCursor);
  logout->setFocusPolicy(Qt::NoFocus);
  // Drawn at 36 pixels and shown at 18, so the strokes are scaled down instead of up.
  logout->setIcon([] {
    QPixmap pm(36, 36);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kLockRed, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(16, 6), QPointF(6, 6), QPointF(6, 30), QPointF(16, 30)}));
    p.drawLine(QPointF(14, 18), QPointF(31, 18));
    p.drawPolyline(QPolygonF({QPointF(25, 11), QPointF(31, 18), QPointF(25, 25)}));
    return QIcon(pm);
  }());
  logout->setIconSize(QSize(18, 18));
  logout->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                                       " padding: 8px 14px; font-weight: 600; font-size: 14px; }"
                                       "QPushButton:hover { background: %2;"
                                       " border-radius: 10px; }")
                            .arg(kLockRed.name(), Tokens::rgba(kLockRed, 0.08)));
  connect(logout, &QPushButton::clicked, this, &AppLockScreen::showLogoutDialog);
  m_logout = logout;

  column->addWidget(m_badge, 0, Qt::AlignHCenter);
  column->addSpacing(12);
  column->addWidget(m_title);
  column->addSpacing(10);
  column->addWidget(m_prompt);
  column->addSpacing(6);
  column->addWidget(m_hint);
  column->addSpacing(16);
  column->addWidget(m_dots, 0, Qt::AlignHCenter);
  column->addSpacing(20);
  column->addWidget(keypad, 0, Qt::AlignHCenter);
  column->addSpacing(16);
  column->addWidget(logout, 0, Qt::AlignHCenter);

  ResponsiveContentOptions options;
  options.maxWidth = 480;
  auto* wrapper = new ResponsiveContentWrapper(m_content, options);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("appLockScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // The content follows the window's width, and a window too short for the whole pad scrolls
  // vertically.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setWidget(wrapper);
  // The backdrop and veil are painted by the screen itself, beneath its children, so the scroll
  // area over them has to be see-through.
  PanelParts::seeThrough(scroll);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);

  // A right PIN unlocks at once; a failed check counts as a miss, and
  // backspace with no digits leaves the error shown.
  PinCheckKeys::Options keys;
  keys.backspaceClearsError = false;
  keys.keepDigitsWhenNotCompared = false;
  // The check captures its own reference to the notifier, not this, so a check already under way
  // does not depend on the screen.
  m_keys = new PinCheckKeys(
      m_pad, m_dots, [security = m_security](QString pin) { return tryAndUnlock(security, std::move(pin)); }, keys,
      this);
  // render() reads m_keys without a null check, so this callback, the watches and the first
  // render() all have to come after its creation.
  m_keys->changed = [this] { render(); };

  m_securityWatch = container.listen(securityProvider, [this] { render(); });
  m_languageWatch = container.listen(localizationProvider, [this] { render(); });
  m_themeWatch = container.listen(themeProvider, [this] { render(); });
  render();
  // Hands over the holder's remaining wait at opening, so a new screen does not offer its keys
  // during a back-off that began earlier. It follows the first render(), when the widgets and the
  // callback are ready.
  m_keys->startWaitWhenDue(m_security->pinRetryWaitSeconds(), QStringLiteral("[AppLockScreen]"));
}

AppLockScreen::~AppLockScreen() = default;

// The digits, the error, the shake count and the wait live in m_keys alone. These getters pass
// them on, so there is no second copy to keep in step.
QString AppLockScreen::enteredPin() const { return m_keys->pin(); }

bool AppLockScreen::isWrongPin() const { return m_keys->isWrong(); }

int AppLockScreen::shakeCount() const { return m_keys->shakeCount(); }

int AppLockScreen::waitSeconds() const { return m_keys->waitSeconds(); }

QAbstractButton* AppLockScreen::keyButton(int digit) const { return m_pad->key(digit); }

QAbstractButton* AppLockScreen::backspaceButton() const { return m_pad->backspace(); }

QAbstractButton* AppLockScreen::biometricsButton() const { return m_pad->biometrics(); }

QString AppLockScreen::waitText(int seconds) { return PinPad::waitText(seconds); }

bool AppLockScreen::isDark() const { return AppTheme::isDark(m_container.read(themeProvider).state()); }

// Needs both flags: a check that is enabled but not available at the moment is not offered.
bool AppLockScreen::biometricsOffered() const {
  const SecurityState& s = m_security->state();
  return s.isBiometricsEnabled && s.isBiometricsAvailable;
}

// Rebuilds texts, colours and key states from scratch, so it may run at any time and any number of
// times. Wrong and waiting are independent: after a miss that starts a wait, the prompt shows the
// wrong-PIN text while the hint shows the seconds left.
void AppLockScreen::render() {
  const bool dark = isDark();
  const bool waiting = m_keys->isWaiting();
  const bool wrong = m_keys->isWrong();
  m_badge->setWrong(wrong);
  styleLabel(m_title, AppTextStyles::h1(dark));
  if (wrong) {
    m_prompt->setText(LocalizationRefExtension::tr(m_container, QStringLiteral("invalid_pin")));
    styleLabel(m_prompt, AppTextStyles::h3(dark).withColor(kLockRed));
  } else {
    m_prompt->setText(LocalizationRefExtension::tr(m_container, QStringLiteral("enter_pin_title")));
    styleLabel(m_prompt, AppTextStyles::h3(dark));
  }
  if (waiting) {
    m_hint->setText(waitText(m_keys->waitSeconds()));
    styleLabel(m_hint, AppTextStyles::bodyMedium(dark).withColor(kLockRed));
  } else {
    m_hint->setText(wrong ? QStringLiteral("Please try entering your PIN again")
                          : LocalizationRefExtension::tr(m_container, QStringLiteral("enter_pin_subtitle")));
    styleLabel(m_hint, AppTextStyles::bodyMedium(dark, true));
  }
  // The dots get only the number of digits, not the digits themselves.
  m_dots->set(static_cast<int>(m_keys->pin().size()), wrong, dark);
  m_pad->setDark(dark);
  // Waiting turns off the pad's keys only; the log-out button is separate and keeps working.
  m_pad->setKeysEnabled(!waiting);
  m_pad->biometrics()->setActive(biometricsOffered());
  update();
}

void AppLockScreen::triggerBiometrics() {
  // Checked here because both the pad's key and the first show lead to this method, and the
  // setting may have changed since the key was last rendered.
  if (!biometricsOffered()) return;
  // Unlocks on success; a refusal or failure leaves the PIN pad as it is.
  runDetached(awaitUnlock(m_security->authenticateBiometrically()), "[AppLockScreen] biometric unlock");
}

namespace {
// "Forgot PIN?": the sign-out keeps what has not been uploaded for the next
// sign-in to the business.
QCoro::Task<> forgotPinSignOut(ProviderContainer* container) {
  (void)co_await UnsentSalesSignOut::signOutKeepingUnsentSales(*container);
}
}  // namespace

void AppLockScreen::showLogoutDialog() {
  // A second click while the dialog is open does nothing. A closed dialog counts as gone as soon
  // as it is hidden, even before its deletion.
  if (logoutDialog()) return;
  // Signing out may remove this screen while the task still runs, so the callback holds the
  // container's address and not this. The container has to outlive the task.
  ProviderContainer* container = &m_container;
  auto* dialog =
      new ForgotPinDialog(this, isDark(), LocalizationRefExtension::tr(m_container, QStringLiteral("cancel")),
                          [container] { runDetached(forgotPinSignOut(container), "[AppLockScreen] sign-out"); });
  // Placed before it is shown, so it appears at full size at once, then raised above the scroll
  // area. The QPointer that keeps it turns null by itself when the dialog is deleted.
  dialog->place();
  dialog->show();
  dialog->raise();
  m_dialog = dialog;
}

void AppLockScreen::setBackdrop(const QPixmap& beneath) {
  // Cleared first, so a null pixmap removes an earlier backdrop and leaves the plain page colour.
  m_backdrop = QImage();
  if (!beneath.isNull()) {
    // Halved four times and doubled back: each step averages its neighbours, so
    // the result is smooth and blurred past reading.
    const QImage full = beneath.toImage();
    QImage image = full;
    // A page of 1600 by 960 shrinks to 800x480, 400x240, 200x120 and 100x60. Each side is held at
    // 1 or more, since an empty size would give a null image.
    for (int i = 0; i < 4; ++i) {
      image = image.scaled((image.size() / 2).expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    for (int i = 0; i < 3; ++i) {
      image = image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The three doublings reach only half size, and rounding may shift that: a width of 1601 goes
    // 801, 401, 201, 101 and back to 808. The last step therefore scales to the exact original
    // size. All this runs once per backdrop, not on each paint.
    m_backdrop = image.scaled(full.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  update();
}

void AppLockScreen::paintEvent(QPaintEvent*) {
  // The page beneath, blurred, under a mostly opaque layer in the page colour.
  QPainter p(this);
  const bool dark = isDark();
  const QColor page = (dark ? AppTheme::darkTheme(this) : AppTheme::lightTheme(this)).scaffoldBackground;
  // Without a backdrop the fill is fully opaque, so nothing beneath can be seen.
  if (m_backdrop.isNull()) {
    p.fillRect(rect(), page);
    return;
  }
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // Stretched to the current size, so a window resized after setBackdrop() is still covered. At
  // 0.94 the layer above leaves 6 percent of the image: a white spot under a black page comes out
  // at about 15 of 255.
  p.drawImage(QRectF(rect()), m_backdrop);
  p.fillRect(rect(), Tokens::withAlpha(page, 0.94));
}

void AppLockScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Taken on each show, as the focus may have gone elsewhere while the screen was hidden.
  setFocus(Qt::OtherFocusReason);
  // The biometric check starts by itself only on the first show; later shows leave it to the pad's
  // key. The zero timer lets the show event finish first, and with this as its context it does not
  // fire once the screen is destroyed.
  if (m_firstShow) {
    m_firstShow = false;
    QTimer::singleShot(0, this, &AppLockScreen::triggerBiometrics);
  }
}

void AppLockScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The cast holds because showLogoutDialog() is the only place that sets m_dialog, always to a
  // ForgotPinDialog.
  if (logoutDialog()) static_cast<ForgotPinDialog*>(m_dialog.data())->place();
}

// Accepting the event stops it here; an ignored key would be passed on to the parent widget.
void AppLockScreen::keyPressEvent(QKeyEvent* event) { event->accept(); }

// Refusing the move keeps Tab and Shift+Tab from taking the focus to a child or to the page
// beneath; those keys then end in keyPressEvent like the others.
bool AppLockScreen::focusNextPrevChild(bool) { return false; }
