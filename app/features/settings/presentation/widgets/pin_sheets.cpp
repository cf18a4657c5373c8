#include "features/settings/presentation/widgets/pin_sheets.h"

#include "features/settings/presentation/providers/security_provider.h"

#include "core/providers/detached_task.h"
#include "core/services/localization_notifier.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/pin_pad.h"
#include "core/widgets/pin_retry_wait.h"
#include "core/widgets/pin_setup_keys.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace pinsheet {

// The sheet's 36-high icon: a shield (setup) or a lock with a shield (check).
class SheetIcon : public QWidget {
 public:
  SheetIcon(bool lock, QWidget* parent) : QWidget(parent), m_lock(lock) {
    setFixedSize(40, 40);
    setAccessibleName(lock ? QStringLiteral("Lock") : QStringLiteral("Shield"));
  }
  void setColor(const QColor& color) {
    m_color = color;
    update();
  }
  [[nodiscard]] QColor color() const { return m_color; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(2, 2, 36, 36);
    if (m_lock) {
      PinPadIcons::drawLock(p, box, m_color, true);
      return;
    }
    QPainterPath shield;
    shield.moveTo(box.center().x(), box.top() + 1);
    shield.lineTo(box.right() - 4, box.top() + 7);
    shield.lineTo(box.right() - 4, box.top() + 17);
    shield.quadTo(box.right() - 6, box.bottom() - 6, box.center().x(), box.bottom() - 1);
    shield.quadTo(box.left() + 6, box.bottom() - 6, box.left() + 4, box.top() + 17);
    shield.lineTo(box.left() + 4, box.top() + 7);
    shield.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawPath(shield);
    p.setPen(QPen(ThemeColors::kOnAccent, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(
        QPolygonF({QPointF(box.center().x() - 7, box.center().y()), QPointF(box.center().x() - 2, box.center().y() + 5),
                   QPointF(box.center().x() + 7, box.center().y() - 5)}));
  }

 private:
  bool m_lock;
  QColor m_color = Tokens::light().brand;
};

}  // namespace pinsheet

namespace {

constexpr int kKeySize = 60;

void pinSheetsStyleLabel(QLabel* label, const TextStyle& style) {
  label->setFont(style.font());
  label->setStyleSheet(QStringLiteral("color: %1;").arg(style.color.name()));
}

bool isPhoneWidth(const QWidget* context) {
  const QWidget* window = context ? context->window() : nullptr;
  return window && ResponsiveUtils::deviceTypeForWidth(window->width()) == DeviceType::mobile;
}

// The shared column: handle (phone width only), icon, title, subtitle, dots,
// keypad; at most 450 wide, centred, 24 from the edges.
struct SheetColumn {
  QLabel* title;
  QLabel* subtitle;
  PinDotsRow* dots;
  PinPad* pad;
};

SheetColumn buildColumn(SurfacePanel* sheet, QWidget* icon, bool dark, bool handle, const QString& prefix) {
  auto* outer = new QHBoxLayout(sheet);
  outer->setContentsMargins(24, handle ? 12 : 24, 24, 24);
  auto* content = new QWidget(sheet);
  content->setMaximumWidth(450);
  outer->addStretch(1);
  outer->addWidget(content, 100);
  outer->addStretch(1);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (handle) {
    column->addWidget(new DragHandle(dark, content), 0, Qt::AlignHCenter);
    column->addSpacing(20);
  }
  icon->setParent(content);
  column->addWidget(icon, 0, Qt::AlignHCenter);
  column->addSpacing(16);
  SheetColumn c{};
  c.title = new QLabel(content);
  c.title->setObjectName(prefix + QStringLiteral("Title"));
  c.title->setAlignment(Qt::AlignCenter);
  pinSheetsStyleLabel(c.title, AppTextStyles::h3(dark));
  c.subtitle = new QLabel(content);
  c.subtitle->setObjectName(prefix + QStringLiteral("Subtitle"));
  c.subtitle->setAlignment(Qt::AlignCenter);
  c.subtitle->setWordWrap(true);
  c.dots = new PinDotsRow(14, 12, 16, content);
  PinPadOptions options;
  options.keySize = kKeySize;
  options.columnSpacing = 40;
  options.rowSpacing = 12;
  options.namePrefix = prefix;
  c.pad = new PinPad(options, content);
  c.pad->setDark(dark);
  column->addWidget(c.title);
  column->addSpacing(8);
  column->addWidget(c.subtitle);
  column->addSpacing(24);
  column->addWidget(c.dots, 0, Qt::AlignHCenter);
  column->addSpacing(24);
  column->addWidget(c.pad, 0, Qt::AlignHCenter);
  return c;
}

void showSubtitle(QLabel* label, const QString& text, bool error, bool dark) {
  label->setText(text);
  if (error) {
    TextStyle style = AppTextStyles::bodyMedium(dark).withColor(Tokens::light().danger);
    QFont f = style.font();
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Tokens::light().danger.name()));
  } else {
    pinSheetsStyleLabel(label, AppTextStyles::bodyMedium(dark, true));
  }
}

}  // namespace

using pinsheet::SheetIcon;

PinSetupBottomSheet::PinSetupBottomSheet(ProviderContainer& container, bool isChangingPin, QWidget* parent)
    : SurfacePanel(PanelParts::surface(PanelParts::isDark(parent)), 20, true, parent),
      m_container(container),
      m_security(container.readShared(securityProvider)),
      m_isChangingPin(isChangingPin),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setFill(PanelParts::surface(m_dark));
  setObjectName(QStringLiteral("pinSetupSheet"));
  setFocusPolicy(Qt::StrongFocus);
  auto* icon = new SheetIcon(false, this);
  const SheetColumn c = buildColumn(this, icon, m_dark, isPhoneWidth(appOverlayHostKey.current()), "pinSetup");
  m_title = c.title;
  m_subtitle = c.subtitle;
  m_dots = c.dots;
  m_pad = c.pad;
  m_keys = new PinSetupKeys(
      m_pad, m_dots, [security = m_security](QString pin) { return security->setPin(std::move(pin)); }, this);
  m_keys->changed = [this] { render(); };
  m_keys->saved = [this] {
    // Shown only while the sheet is still open: a sheet dismissed meanwhile has
    // saved the PIN but says nothing more.
    if (!OverlayHost::dismiss(this)) return;
    AppToast::showSuccess(m_isChangingPin ? QStringLiteral("PIN changed successfully!")
                                          : QStringLiteral("App Lock enabled successfully!"));
  };
  render();
}

PinSetupBottomSheet::~PinSetupBottomSheet() = default;

const PinSetupEntry& PinSetupBottomSheet::entry() const { return m_keys->entry(); }

void PinSetupBottomSheet::render() {
  const PinSetupEntry& entry = m_keys->entry();
  const bool step1 = entry.step() == 1;
  m_title->setText(LocalizationRefExtension::tr(
      m_container, step1 ? QStringLiteral("setup_pin_title") : QStringLiteral("setup_pin_confirm")));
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

void PinSetupBottomSheet::keyPressEvent(QKeyEvent* event) {
  if (m_keys->handleKey(event->key())) {
    event->accept();
    return;
  }
  SurfacePanel::keyPressEvent(event);
}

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
  m_icon = new SheetIcon(true, this);
  const SheetColumn c = buildColumn(this, m_icon, m_dark, isPhoneWidth(appOverlayHostKey.current()), "pinVerify");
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
    showSubtitle(m_subtitle, PinPad::waitText(m_wait->seconds()), true, m_dark);
  } else if (m_error) {
    showSubtitle(m_subtitle, LocalizationRefExtension::tr(m_container, QStringLiteral("invalid_pin")), true, m_dark);
  } else {
    showSubtitle(m_subtitle, LocalizationRefExtension::tr(m_container, QStringLiteral("enter_pin_subtitle")), false,
                 m_dark);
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
    qWarning().noquote() << "[PinVerifyBottomSheet] The PIN could not be checked:" << e.what();
  }
  if (matches) {
    runDetached(security->resetWrongPins(), "[PinVerifyBottomSheet] wrong-PIN reset");
    if (!self) co_return;
    self->m_checking = false;
    // Closed first, then the follow-up; a sheet dismissed meanwhile runs nothing.
    const std::function<void()> onVerified = self->m_onVerified;
    if (!OverlayHost::dismiss(self)) co_return;
    if (onVerified) onVerified();
    co_return;
  }
  if (!self) co_return;
  self->m_checking = false;
  if (!checked && wait == 0) co_return;  // the check itself failed: the four dots stay
  self->m_pin.clear();
  self->m_error = true;
  ++self->m_shakeCount;
  self->m_dots->shake();
  if (wait > 0) self->m_wait->start(wait);
  self->render();
  if (!checked) co_return;
  int next = 0;
  try {
    next = co_await security->recordWrongPin();
  } catch (const std::exception& e) {
    qWarning().noquote() << "[PinVerifyBottomSheet] The wrong PIN could not be counted:" << e.what();
  }
  if (self && next > 0) self->m_wait->start(next);
}

void PinVerifyBottomSheet::keyPressEvent(QKeyEvent* event) {
  if (m_pad->handleKey(event->key())) {
    event->accept();
    return;
  }
  SurfacePanel::keyPressEvent(event);
}

namespace PinSheets {

namespace {
QCoro::Task<> open(QWidget* context, QWidget* sheet, QString title) {
  OverlayOptions options;
  options.title = std::move(title);
  options.maxWidth = 640;
  (void)co_await OverlayHost::showBottomSheet<bool>(context, sheet, options);
}
}  // namespace

void showSetup(QWidget* context, ProviderContainer& container, bool isChangingPin) {
  auto* sheet = new PinSetupBottomSheet(container, isChangingPin);
  runDetached(open(context, sheet, sheet->titleLabel()->text()), "[PinSetupBottomSheet] open");
  sheet->setFocus(Qt::PopupFocusReason);
}

void showVerify(QWidget* context, ProviderContainer& container, std::function<void()> onVerified) {
  auto* sheet = new PinVerifyBottomSheet(container, std::move(onVerified));
  runDetached(open(context, sheet, sheet->titleLabel()->text()), "[PinVerifyBottomSheet] open");
  sheet->setFocus(Qt::PopupFocusReason);
}

}  // namespace PinSheets
