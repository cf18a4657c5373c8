/*
 * Builds the bottom sheet in which a new PIN is chosen, and the column of icon, title, subtitle,
 * dots and pad inside it. PinSheetColumn::build creates the widgets and hands back pointers to
 * them; PinSetupBottomSheet connects the dots and pad to a PinSetupKeys, which holds the entry.
 * Each change there runs render, which copies the entry's state into the labels and dots. Once the
 * PIN is stored, the sheet dismisses itself and shows a toast.
 */
#include "core/widgets/pin_sheet.h"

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
#include "core/widgets/pin_setup_keys.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kPinSheetKeySize = 60;

void pinSheetStyleLabel(QLabel* label, const TextStyle& style) {
  label->setFont(style.font());
  label->setStyleSheet(QStringLiteral("color: %1;").arg(style.color.name()));
}

// Measures the window that holds the overlay host, since the sheet itself is not laid out yet.
// Without a host the answer is false and the sheet gets no drag handle.
bool pinSheetOnPhoneWidth() {
  const QWidget* context = appOverlayHostKey.current();
  const QWidget* window = context ? context->window() : nullptr;
  return window && ResponsiveUtils::deviceTypeForWidth(window->width()) == DeviceType::mobile;
}

// The title is taken by value so that the coroutine owns it while suspended. The sheet's result is
// dropped: a save reports through the callbacks of PinSetupKeys instead.
QCoro::Task<> pinSheetShow(QWidget* context, QWidget* sheet, QString title) {
  OverlayOptions options;
  options.title = std::move(title);
  options.maxWidth = 640;
  (void)co_await OverlayHost::showBottomSheet<bool>(context, sheet, options);
}

}  // namespace

PinSheetIcon::PinSheetIcon(bool lock, QWidget* parent) : QWidget(parent), m_lock(lock), m_color(Tokens::light().brand) {
  setFixedSize(40, 40);
  setAccessibleName(lock ? QStringLiteral("Lock") : QStringLiteral("Shield"));
}

void PinSheetIcon::setColor(const QColor& color) {
  m_color = color;
  update();
}

void PinSheetIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(2, 2, 36, 36);
  if (m_lock) {
    PinPadIcons::drawLock(p, box, m_color, true);
    return;
  }
  // The right side is drawn from the top point down to the tip, then mirrored back up the left.
  // The tick goes over it afterwards.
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

// The widgets belong to their Qt parents, so the returned struct owns nothing and its pointers
// hold only while the sheet lives. Title and subtitle come back without text, and the subtitle
// also without a style: the caller has to fill them, the latter through showSubtitle.
PinSheetColumn PinSheetColumn::build(SurfacePanel* sheet, bool lockIcon, bool dark, const QString& labelPrefix,
                                     const QString& keyPrefix) {
  const bool handle = pinSheetOnPhoneWidth();
  auto* outer = new QHBoxLayout(sheet);
  outer->setContentsMargins(24, handle ? 12 : 24, 24, 24);
  auto* content = new QWidget(sheet);
  content->setMaximumWidth(450);
  // The content takes nearly all the width until it reaches its maximum of 450 px; the two
  // stretches then share the rest and keep it centred. In a sheet 640 px wide, 592 remain inside
  // the margins and 71 go to each side.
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
  PinSheetColumn c;
  c.icon = new PinSheetIcon(lockIcon, content);
  column->addWidget(c.icon, 0, Qt::AlignHCenter);
  column->addSpacing(16);
  c.title = new QLabel(content);
  c.title->setObjectName(labelPrefix + QStringLiteral("Title"));
  c.title->setAlignment(Qt::AlignCenter);
  pinSheetStyleLabel(c.title, AppTextStyles::h3(dark));
  c.subtitle = new QLabel(content);
  c.subtitle->setObjectName(labelPrefix + QStringLiteral("Subtitle"));
  c.subtitle->setAlignment(Qt::AlignCenter);
  c.subtitle->setWordWrap(true);
  c.dots = new PinDotsRow(14, 12, 16, content);
  PinPadOptions options;
  options.keySize = kPinSheetKeySize;
  // Wider gaps than the pad's default: 3 * 60 + 2 * 40 = 260 px across, well within the 450 of the
  // column.
  options.columnSpacing = 40;
  options.rowSpacing = 12;
  options.namePrefix = keyPrefix;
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

// Font and colour are both set on every call, so going back from an error to a plain text also
// removes the bold and the red.
void PinSheetColumn::showSubtitle(QLabel* label, const QString& text, bool error, bool dark) {
  label->setText(text);
  if (!error) {
    pinSheetStyleLabel(label, AppTextStyles::bodyMedium(dark, true));
    return;
  }
  QFont font = AppTextStyles::bodyMedium(dark).font();
  font.setBold(true);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(Tokens::light().danger.name()));
}

void PinSheetColumn::open(QWidget* context, QWidget* sheet, const QString& title) {
  runDetached(pinSheetShow(context, sheet, title), "[PinSheet] open");
  // The pad's keys take no focus, so the sheet needs it for typed digits to reach keyPressEvent.
  sheet->setFocus(Qt::PopupFocusReason);
}

// Only savedText and save are moved out of the options; objectName and keyPrefix are still read in
// the body. The theme is read once, so an open sheet keeps the colours it was built with.
PinSetupBottomSheet::PinSetupBottomSheet(ProviderContainer& container, Options options, QWidget* parent)
    : SurfacePanel(PanelParts::surface(PanelParts::isDark(parent)), 20, true, parent),
      m_container(container),
      m_savedText(std::move(options.savedText)),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  // The base class needed a fill before m_dark was known and got one from the parent's brightness;
  // the app's theme now replaces it.
  setFill(PanelParts::surface(m_dark));
  setObjectName(options.objectName);
  setFocusPolicy(Qt::StrongFocus);
  const PinSheetColumn c = PinSheetColumn::build(this, false, m_dark, QStringLiteral("pinSetup"), options.keyPrefix);
  m_title = c.title;
  m_subtitle = c.subtitle;
  m_dots = c.dots;
  m_pad = c.pad;
  m_keys = new PinSetupKeys(m_pad, m_dots, std::move(options.save), this);
  m_keys->changed = [this] { render(); };
  m_keys->saved = [this] {
    // Shown only while the sheet is still open: a sheet dismissed meanwhile has
    // saved the PIN but says nothing more.
    if (!OverlayHost::dismiss(this)) return;
    AppToast::showSuccess(m_savedText);
  };
  // Needed before the sheet opens: open() takes the overlay's title from the label filled here.
  render();
}

PinSetupBottomSheet::~PinSetupBottomSheet() = default;

const PinSetupEntry& PinSetupBottomSheet::entry() const { return m_keys->entry(); }

void PinSetupBottomSheet::open(QWidget* context) { PinSheetColumn::open(context, this, m_title->text()); }

// Works from the entry alone, so it can run after any change. An error takes the place of the
// step's hint and turns the dots red, and the accessible texts are copied from the labels once
// both are set.
void PinSetupBottomSheet::render() {
  const PinSetupEntry& entry = m_keys->entry();
  const bool step1 = entry.step() == 1;
  m_title->setText(LocalizationRefExtension::tr(
      m_container, step1 ? QStringLiteral("setup_pin_title") : QStringLiteral("setup_pin_confirm")));
  if (!entry.error().isEmpty()) {
    PinSheetColumn::showSubtitle(m_subtitle, entry.error(), true, m_dark);
  } else {
    PinSheetColumn::showSubtitle(m_subtitle,
                                 step1 ? QStringLiteral("Create a secure 4-digit code")
                                       : QStringLiteral("Re-enter your 4-digit code to confirm"),
                                 false, m_dark);
  }
  setAccessibleName(m_title->text());
  setAccessibleDescription(m_subtitle->text());
  // set() returns early when nothing differs, so a repeated render does not restart the dots'
  // animation.
  m_dots->set(static_cast<int>(entry.current().size()), !entry.error().isEmpty(), m_dark);
}

void PinSetupBottomSheet::keyPressEvent(QKeyEvent* event) {
  // Number keys and backspace stop here, even while the pad ignores them; other keys go on to the
  // base class.
  if (m_keys->handleKey(event->key())) {
    event->accept();
    return;
  }
  SurfacePanel::keyPressEvent(event);
}
