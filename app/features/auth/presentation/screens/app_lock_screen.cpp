#include "features/auth/presentation/screens/app_lock_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/providers/sign_out.h"
#include "features/settings/presentation/providers/security_provider.h"

#include "core/providers/detached_task.h"
#include "core/services/localization_notifier.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/responsive_layout.h"

#include <QAbstractButton>
#include <QDebug>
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
#include <exception>

namespace {

const QColor kBlue = AppColors::kPrimary;
const QColor kRed = AppColors::kError;
constexpr int kPinLength = 4;
constexpr int kKeySize = 66;

// The biometric check's answer is not needed: it unlocks by itself on success.
QCoro::Task<> awaitUnlock(QCoro::Task<bool> check) { co_await std::move(check); }

QColor withAlpha(QColor c, double alpha) {
  c.setAlphaF(alpha);
  return c;
}

// The style's font, and its colour as the label's own style sheet: a palette
// colour does not survive the frame's style sheet polishing the label later.
void styleLabel(QLabel* label, const TextStyle& style) {
  label->setFont(style.font());
  label->setStyleSheet(QStringLiteral("color: %1;").arg(style.color.name()));
}

QColor mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                          a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// A padlock in the square r; with the shield form, a shield replaces the body.
void drawLock(QPainter& p, const QRectF& r, const QColor& color, bool shield) {
  const double s = r.width();
  p.setPen(QPen(color, s * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const QRectF shackle(r.left() + s * 0.3, r.top() + s * 0.08, s * 0.4, s * 0.44);
  p.drawArc(shackle, 0, 180 * 16);
  p.drawLine(QPointF(shackle.left(), shackle.center().y()), QPointF(shackle.left(), r.top() + s * 0.42));
  p.drawLine(QPointF(shackle.right(), shackle.center().y()), QPointF(shackle.right(), r.top() + s * 0.42));
  p.setBrush(color);
  p.setPen(Qt::NoPen);
  if (shield) {
    QPainterPath path;
    const double top = r.top() + s * 0.4;
    path.moveTo(r.left() + s * 0.18, top);
    path.lineTo(r.right() - s * 0.18, top);
    path.lineTo(r.right() - s * 0.18, top + s * 0.22);
    path.quadTo(r.right() - s * 0.22, top + s * 0.46, r.center().x(), r.bottom() - s * 0.02);
    path.quadTo(r.left() + s * 0.22, top + s * 0.46, r.left() + s * 0.18, top + s * 0.22);
    path.closeSubpath();
    p.drawPath(path);
  } else {
    p.drawRoundedRect(QRectF(r.left() + s * 0.16, r.top() + s * 0.42, s * 0.68, s * 0.5), s * 0.08, s * 0.08);
  }
  p.setBrush(withAlpha(Qt::white, color.alphaF()));
  p.drawEllipse(QPointF(r.center().x(), r.top() + s * 0.64), s * 0.065, s * 0.065);
}

}  // namespace

namespace applock {

// The lock icon on a tinted disc that pulses gently while shown.
class LockBadge : public QWidget {
 public:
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
  void setWrong(bool wrong) {
    m_wrong = wrong;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = m_pulse->currentValue().toDouble();
    const QColor accent = m_wrong ? kRed : kBlue;
    const QPointF c = QRectF(rect()).center();
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(kBlue, 0.08 + 0.06 * t));
    const double outer = 44 + 10 * t;
    p.drawEllipse(c, outer, outer);
    p.setBrush(withAlpha(kBlue, 0.14));
    p.drawEllipse(c, 40, 40);
    drawLock(p, QRectF(c.x() - 20, c.y() - 21, 40, 40), accent, !m_wrong);
  }

 private:
  QVariantAnimation* m_pulse;
  bool m_wrong = false;
};

// Four circles: entered ones larger, filled and bordered in blue; the rest small
// and light grey; all red after a wrong PIN. Changes animate over 200 ms; the row
// shakes for 400 ms on shake().
class DotsRow : public QWidget {
 public:
  explicit DotsRow(QWidget* parent) : QWidget(parent) {
    setFixedSize(4 * 18 + 3 * 20 + 40, 32);
    m_change = new QVariantAnimation(this);
    m_change->setStartValue(0.0);
    m_change->setEndValue(1.0);
    m_change->setDuration(200);
    connect(m_change, &QVariantAnimation::valueChanged, this, [this] { update(); });
    m_shake = new QVariantAnimation(this);
    m_shake->setStartValue(0.0);
    m_shake->setEndValue(1.0);
    m_shake->setDuration(400);
    connect(m_shake, &QVariantAnimation::valueChanged, this, [this] { update(); });
  }

  void set(int entered, bool wrong, bool dark) {
    m_dark = dark;
    if (entered == m_entered && wrong == m_wrong) {
      update();
      return;
    }
    for (int i = 0; i < kPinLength; ++i) m_from[i] = look(i);
    m_entered = entered;
    m_wrong = wrong;
    m_change->stop();
    m_change->start();
  }
  void shake() {
    m_shake->stop();
    m_shake->start();
  }
  [[nodiscard]] QColor dotColor(int i) const { return look(i).color; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = m_change->state() == QAbstractAnimation::Running ? m_change->currentValue().toDouble() : 1.0;
    const double s = m_shake->state() == QAbstractAnimation::Running ? m_shake->currentValue().toDouble() : 1.0;
    const double dx = std::sin(s * M_PI * 6) * 10 * (1 - s);
    const double step = 18 + 20;
    const double x0 = width() / 2.0 - step * 1.5 + dx;
    for (int i = 0; i < kPinLength; ++i) {
      const Look to = look(i);
      const Look& from = m_from[i];
      const double r = from.radius + (to.radius - from.radius) * t;
      const QPointF c(x0 + i * step, height() / 2.0);
      p.setBrush(mix(from.color, to.color, t));
      const QColor border = mix(from.border, to.border, t);
      p.setPen(border.alpha() > 0 ? QPen(border, 2) : QPen(Qt::NoPen));
      p.drawEllipse(c, r, r);
    }
  }

 private:
  struct Look {
    double radius = 7;
    QColor color;
    QColor border = Qt::transparent;
  };
  [[nodiscard]] Look look(int i) const {
    if (m_wrong) return {9, kRed, kRed};
    if (i < m_entered) return {9, kBlue, kBlue};
    return {7, m_dark ? QColor(0x47, 0x55, 0x69) : QColor(0xE2, 0xE8, 0xF0), Qt::transparent};
  }

  QVariantAnimation* m_change;
  QVariantAnimation* m_shake;
  Look m_from[kPinLength];
  int m_entered = 0;
  bool m_wrong = false;
  bool m_dark = false;
};

// A round key: a digit, the biometrics icon or the delete-left icon.
class KeyButton : public QAbstractButton {
 public:
  enum class Kind { digit, biometrics, backspace };
  KeyButton(Kind kind, QString label, QWidget* parent) : QAbstractButton(parent), m_kind(kind) {
    setText(label);
    setFixedSize(kKeySize, kKeySize);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(kind == Kind::digit        ? label
                      : kind == Kind::biometrics ? QStringLiteral("Biometrics")
                                                 : QStringLiteral("Backspace"));
  }
  void setDark(bool dark) {
    m_dark = dark;
    update();
  }
  // The biometrics key: blue and tappable, or almost invisible and inert.
  void setActive(bool active) {
    m_active = active;
    setEnabled(active);
    setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool usable = isEnabled();
    const QColor ink = m_dark ? AppColors::kStrongTextDark : AppColors::kStrongTextLight;
    if (m_kind == Kind::digit) {
      QColor fill = m_dark ? QColor(0x1E, 0x29, 0x3B) : QColor(0xF1, 0xF5, 0xF9);
      if (isDown()) fill = withAlpha(kBlue, 0.18);
      else if (underMouse() && usable) fill = fill.darker(104);
      p.setPen(QPen(m_dark ? AppColors::kBorderDark : AppColors::kBorderLight, 1));
      p.setBrush(fill);
      p.drawEllipse(r);
      QFont f = AppTextStyles::h2(m_dark).font();
      f.setPixelSize(26);
      f.setWeight(QFont::DemiBold);
      p.setFont(f);
      p.setPen(usable ? ink : withAlpha(ink, 0.35));
      p.drawText(r, Qt::AlignCenter, text());
      return;
    }
    const QRectF icon(r.center().x() - 13, r.center().y() - 13, 26, 26);
    if (m_kind == Kind::biometrics) {
      drawLock(p, icon, m_active ? kBlue : withAlpha(ink, 0.08), true);
      return;
    }
    // Delete-left: a tag pointing left with a cross in it.
    const QColor color = usable ? ink : withAlpha(ink, 0.35);
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath tag;
    tag.moveTo(icon.left(), icon.center().y());
    tag.lineTo(icon.left() + 8, icon.top() + 5);
    tag.lineTo(icon.right(), icon.top() + 5);
    tag.lineTo(icon.right(), icon.bottom() - 5);
    tag.lineTo(icon.left() + 8, icon.bottom() - 5);
    tag.closeSubpath();
    p.drawPath(tag);
    const QPointF c(icon.center().x() + 4, icon.center().y());
    p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
    p.drawLine(c + QPointF(4, -4), c + QPointF(-4, 4));
  }

 private:
  Kind m_kind;
  bool m_dark = false;
  bool m_active = true;
};

// "Forgot PIN?": laid over the lock screen itself (which covers every other
// layer), closed by its two actions.
class ForgotPinDialog : public QWidget {
 public:
  ForgotPinDialog(QWidget* parent, bool dark, const QString& cancelText, std::function<void()> onLogout)
      : QWidget(parent) {
    setObjectName(QStringLiteral("forgotPinDialog"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("forgotPinCard"));
    m_card = card;
    const QColor surface = dark ? QColor(0x1E, 0x29, 0x3B) : QColor(0xFF, 0xFF, 0xFF);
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
                                .arg(kBlue.name()));
    m_logout = new QPushButton(QStringLiteral("Log Out"), card);
    m_logout->setObjectName(QStringLiteral("forgotPinLogout"));
    m_logout->setCursor(Qt::PointingHandCursor);
    m_logout->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                           " border-radius: 10px; padding: 10px 18px; font-weight: 600; }")
                                .arg(kRed.name()));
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
    connect(m_logout, &QPushButton::clicked, this, [this, onLogout] {
      hide();
      deleteLater();
      onLogout();
    });
  }
  void place() {
    setGeometry(parentWidget()->rect());
    m_card->adjustSize();
    m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 115));
  }
  void mousePressEvent(QMouseEvent*) override {}  // taps on the dim do not close it

 private:
  QWidget* m_card;
  QPushButton* m_cancel;
  QPushButton* m_logout;
};

}  // namespace applock

using applock::DotsRow;
using applock::ForgotPinDialog;
using applock::KeyButton;
using applock::LockBadge;

AppLockScreen::AppLockScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container), m_security(container.readShared(securityProvider)) {
  setObjectName(QStringLiteral("appLockScreen"));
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
  m_dots = new DotsRow(m_content);

  auto* keypad = new QWidget(m_content);
  keypad->setFixedWidth(3 * kKeySize + 2 * 40);
  auto* grid = new QGridLayout(keypad);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(40);
  grid->setVerticalSpacing(12);
  for (int digit = 1; digit <= 9; ++digit) {
    grid->addWidget(buildKeypadButton(digit), (digit - 1) / 3, (digit - 1) % 3, Qt::AlignCenter);
  }
  grid->addWidget(buildBiometricsButton(), 3, 0, Qt::AlignCenter);
  grid->addWidget(buildKeypadButton(0), 3, 1, Qt::AlignCenter);
  grid->addWidget(buildBackspaceButton(), 3, 2, Qt::AlignCenter);

  auto* logout = new QPushButton(QStringLiteral("Reset App / Log Out"), m_content);
  logout->setObjectName(QStringLiteral("appLockLogout"));
  logout->setCursor(Qt::PointingHandCursor);
  logout->setFocusPolicy(Qt::NoFocus);
  logout->setIcon([] {
    QPixmap pm(36, 36);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kRed, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(16, 6), QPointF(6, 6), QPointF(6, 30), QPointF(16, 30)}));
    p.drawLine(QPointF(14, 18), QPointF(31, 18));
    p.drawPolyline(QPolygonF({QPointF(25, 11), QPointF(31, 18), QPointF(25, 25)}));
    return QIcon(pm);
  }());
  logout->setIconSize(QSize(18, 18));
  logout->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                                       " padding: 8px 14px; font-weight: 600; font-size: 14px; }"
                                       "QPushButton:hover { background: rgba(239, 68, 68, 0.08);"
                                       " border-radius: 10px; }")
                            .arg(kRed.name()));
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
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  scroll->setWidget(wrapper);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);

  m_waitTimer = new QTimer(this);
  m_waitTimer->setInterval(1000);
  connect(m_waitTimer, &QTimer::timeout, this, &AppLockScreen::tickWait);

  m_securityWatch = container.listen(securityProvider, [this] { render(); });
  m_languageWatch = container.listen(localizationProvider, [this] { render(); });
  m_themeWatch = container.listen(themeProvider, [this] { render(); });
  render();
  runDetached(checkWait(QPointer<AppLockScreen>(this), m_security), "[AppLockScreen] wait check");
}

AppLockScreen::~AppLockScreen() = default;

QAbstractButton* AppLockScreen::keyButton(int digit) const {
  return digit >= 0 && digit <= 9 ? m_keys[digit] : nullptr;
}

QString AppLockScreen::waitText(int seconds) {
  return QStringLiteral("Too many wrong PINs. Try again in %1s").arg(seconds);
}

bool AppLockScreen::isDark() const { return AppTheme::isDark(m_container.read(themeProvider).state()); }

bool AppLockScreen::biometricsOffered() const {
  const SecurityState& s = m_security->state();
  return s.isBiometricsEnabled && s.isBiometricsAvailable;
}

QAbstractButton* AppLockScreen::buildKeypadButton(int digit) {
  auto* key = new KeyButton(KeyButton::Kind::digit, QString::number(digit), m_content);
  key->setObjectName(QStringLiteral("appLockKey%1").arg(digit));
  connect(key, &QAbstractButton::clicked, this, [this, digit] { onKeyPress(digit); });
  m_keys[digit] = key;
  return key;
}

QAbstractButton* AppLockScreen::buildBiometricsButton() {
  auto* key = new KeyButton(KeyButton::Kind::biometrics, QString(), m_content);
  key->setObjectName(QStringLiteral("appLockBiometrics"));
  connect(key, &QAbstractButton::clicked, this, &AppLockScreen::triggerBiometrics);
  m_biometrics = key;
  return key;
}

QAbstractButton* AppLockScreen::buildBackspaceButton() {
  auto* key = new KeyButton(KeyButton::Kind::backspace, QString(), m_content);
  key->setObjectName(QStringLiteral("appLockBackspace"));
  connect(key, &QAbstractButton::clicked, this, &AppLockScreen::onBackspace);
  m_backspace = key;
  return key;
}

void AppLockScreen::render() {
  const bool dark = isDark();
  const bool waiting = m_waitSeconds > 0;
  m_badge->setWrong(m_wrongPin);
  styleLabel(m_title, AppTextStyles::h1(dark));
  if (m_wrongPin) {
    m_prompt->setText(LocalizationRefExtension::tr(m_container, QStringLiteral("invalid_pin")));
    styleLabel(m_prompt, AppTextStyles::h3(dark).withColor(kRed));
  } else {
    m_prompt->setText(LocalizationRefExtension::tr(m_container, QStringLiteral("enter_pin_title")));
    styleLabel(m_prompt, AppTextStyles::h3(dark));
  }
  if (waiting) {
    m_hint->setText(waitText(m_waitSeconds));
    styleLabel(m_hint, AppTextStyles::bodyMedium(dark).withColor(kRed));
  } else {
    m_hint->setText(m_wrongPin ? QStringLiteral("Please try entering your PIN again")
                               : LocalizationRefExtension::tr(m_container, QStringLiteral("enter_pin_subtitle")));
    styleLabel(m_hint, AppTextStyles::bodyMedium(dark, true));
  }
  m_dots->set(static_cast<int>(m_pin.size()), m_wrongPin, dark);
  for (QAbstractButton* key : m_keys) {
    static_cast<KeyButton*>(key)->setDark(dark);
    key->setEnabled(!waiting);
  }
  static_cast<KeyButton*>(m_backspace)->setDark(dark);
  m_backspace->setEnabled(!waiting);
  static_cast<KeyButton*>(m_biometrics)->setDark(dark);
  static_cast<KeyButton*>(m_biometrics)->setActive(biometricsOffered());
  update();
}

void AppLockScreen::onKeyPress(int digit) {
  if (m_waitSeconds > 0 || m_pin.size() >= kPinLength) return;
  m_pin.append(QString::number(digit));
  m_wrongPin = false;
  render();
  if (m_pin.size() == kPinLength && !m_verifying) {
    m_verifying = true;
    runDetached(verifyPin(QPointer<AppLockScreen>(this), m_security, m_pin), "[AppLockScreen] PIN check");
  }
}

void AppLockScreen::onBackspace() {
  if (m_pin.isEmpty() || m_verifying) return;
  m_pin.chop(1);
  m_wrongPin = false;
  render();
}

QCoro::Task<> AppLockScreen::verifyPin(QPointer<AppLockScreen> self, std::shared_ptr<SecurityNotifier> security,
                                       QString pin) {
  // A wait that is still running (also one that began before a restart) refuses
  // the try before the PIN is compared.
  int wait = 0;
  bool matches = false;
  bool checked = false;
  try {
    wait = co_await security->pinRetryWaitSeconds();
    if (wait == 0) {
      matches = co_await security->verifyPin(pin);
      checked = true;
    }
  } catch (const std::exception& e) {
    qWarning().noquote() << "[AppLockScreen] The PIN could not be checked:" << e.what();
  }
  if (matches) {
    security->unlock();
    runDetached(security->resetWrongPins(), "[AppLockScreen] wrong-PIN reset");
    if (self) {
      self->m_verifying = false;
      self->m_pin.clear();
    }
    co_return;
  }
  if (!self) co_return;
  self->m_verifying = false;
  self->m_pin.clear();
  self->m_wrongPin = true;
  ++self->m_shakeCount;
  self->m_dots->shake();
  if (wait > 0) self->startWait(wait);
  self->render();
  if (!checked) co_return;  // no comparison took place: nothing to count
  int next = 0;
  try {
    next = co_await security->recordWrongPin();
  } catch (const std::exception& e) {
    qWarning().noquote() << "[AppLockScreen] The wrong PIN could not be counted:" << e.what();
  }
  if (self && next > 0) self->startWait(next);
}

QCoro::Task<> AppLockScreen::checkWait(QPointer<AppLockScreen> self, std::shared_ptr<SecurityNotifier> security) {
  int wait = 0;
  try {
    wait = co_await security->pinRetryWaitSeconds();
  } catch (const std::exception& e) {
    qWarning().noquote() << "[AppLockScreen] The PIN wait could not be read:" << e.what();
  }
  if (self && wait > 0) self->startWait(wait);
}

void AppLockScreen::startWait(int seconds) {
  m_waitSeconds = seconds;
  m_pin.clear();
  m_waitTimer->start();
  render();
}

void AppLockScreen::tickWait() {
  if (m_waitSeconds > 0) --m_waitSeconds;
  if (m_waitSeconds == 0) m_waitTimer->stop();
  render();
}

void AppLockScreen::triggerBiometrics() {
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
  if (logoutDialog()) return;
  ProviderContainer* container = &m_container;
  auto* dialog =
      new ForgotPinDialog(this, isDark(), LocalizationRefExtension::tr(m_container, QStringLiteral("cancel")),
                          [container] { runDetached(forgotPinSignOut(container), "[AppLockScreen] sign-out"); });
  dialog->place();
  dialog->show();
  dialog->raise();
  m_dialog = dialog;
}

void AppLockScreen::setBackdrop(const QPixmap& beneath) {
  m_backdrop = QImage();
  if (!beneath.isNull()) {
    // Halved four times and doubled back: each step averages its neighbours, so
    // the result is smooth and blurred past reading.
    const QImage full = beneath.toImage();
    QImage image = full;
    for (int i = 0; i < 4; ++i) {
      image = image.scaled((image.size() / 2).expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    for (int i = 0; i < 3; ++i) {
      image = image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    m_backdrop = image.scaled(full.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  update();
}

void AppLockScreen::paintEvent(QPaintEvent*) {
  // The page beneath, blurred, under a mostly opaque layer in the page colour.
  QPainter p(this);
  const bool dark = isDark();
  const QColor page = (dark ? AppTheme::darkTheme(this) : AppTheme::lightTheme(this)).scaffoldBackground;
  if (m_backdrop.isNull()) {
    p.fillRect(rect(), page);
    return;
  }
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(rect()), m_backdrop);
  p.fillRect(rect(), withAlpha(page, 0.94));
}

void AppLockScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  setFocus(Qt::OtherFocusReason);
  if (m_firstShow) {
    m_firstShow = false;
    QTimer::singleShot(0, this, &AppLockScreen::triggerBiometrics);
  }
}

void AppLockScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (logoutDialog()) static_cast<ForgotPinDialog*>(m_dialog.data())->place();
}

void AppLockScreen::keyPressEvent(QKeyEvent* event) { event->accept(); }

bool AppLockScreen::focusNextPrevChild(bool) { return false; }
