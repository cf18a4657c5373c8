#include "core/widgets/app_date_range_chip.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/widgets/line_icons.h"

namespace {

constexpr int kHeight = 36;
constexpr int kPadH = 12;
constexpr int kIcon = 16;
constexpr int kGap = 6;
constexpr int kCross = 18;

QColor mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                          a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QFont chipFont() { return AppTextStyles::bodySmall(false).withSize(13).withWeight(600).font(); }

// The cross: its own button, so a tap on it only clears.
class CrossButton : public QAbstractButton {
 public:
  explicit CrossButton(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(kCross, kCross);
    setAccessibleName(QStringLiteral("Clear"));
    setToolTip(QStringLiteral("Clear"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    LineIcons::paint(p, LineIcon::close, QRectF(rect()), AppColors::kPrimary);
    if (hasFocus()) {
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(AppColors::kPrimary, 1.5));
      p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
  }
};

}  // namespace

ChipColors ChipColors::of(bool isActive, bool isDark) {
  if (isActive) {
    QColor fill = AppColors::kPrimary;
    fill.setAlphaF(0.12);
    return {fill, AppColors::kPrimary, AppColors::kPrimary};
  }
  if (isDark) return {QColor(0x1E, 0x29, 0x3B), QColor(0x33, 0x41, 0x55), QColor(0xF8, 0xFA, 0xFC)};
  return {QColor(0xF5, 0xF5, 0xF5), QColor(0xEE, 0xEE, 0xEE), QColor(0x0F, 0x17, 0x2A)};
}

AppDateRangeChip::AppDateRangeChip(QString label, bool isActive, bool isDark, std::function<void()> onTap,
                                   std::function<void()> onClear, QWidget* parent)
    : QAbstractButton(parent),
      m_label(std::move(label)),
      m_active(isActive),
      m_dark(isDark),
      m_onClear(std::move(onClear)),
      m_cross(new CrossButton(this)),
      m_fade(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("appDateRangeChip"));
  setText(m_label);
  setFont(chipFont());
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  if (onTap) connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
  connect(m_cross, &QAbstractButton::clicked, this, [this] {
    if (m_onClear) m_onClear();
  });
  m_fade->setDuration(kFadeMs);
  m_fade->setStartValue(0.0);
  m_fade->setEndValue(1.0);
  connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    const double t = v.toDouble();
    m_shown = {mix(m_from.fill, m_to.fill, t), mix(m_from.outline, m_to.outline, t),
               mix(m_from.content, m_to.content, t)};
    update();
  });
  m_to = ChipColors::of(m_active, m_dark);
  m_shown = m_to;
  restyle(false);
}

void AppDateRangeChip::setLabel(const QString& label) {
  m_label = label;
  setText(label);
  updateGeometry();
  update();
}

void AppDateRangeChip::setActive(bool isActive) {
  if (m_active == isActive) return;
  m_active = isActive;
  restyle(true);
}

void AppDateRangeChip::setDark(bool isDark) {
  if (m_dark == isDark) return;
  m_dark = isDark;
  restyle(true);
}

void AppDateRangeChip::setOnClear(std::function<void()> onClear) {
  m_onClear = std::move(onClear);
  restyle(false);
}

QAbstractButton* AppDateRangeChip::clearButton() const { return m_cross->isVisibleTo(this) ? m_cross : nullptr; }

void AppDateRangeChip::restyle(bool animate) {
  const ChipColors target = ChipColors::of(m_active, m_dark);
  m_from = m_shown;
  m_to = target;
  if (animate) {
    m_fade->stop();
    m_fade->start();
  } else {
    m_shown = target;
  }
  m_cross->setVisible(m_active && static_cast<bool>(m_onClear));
  updateGeometry();
  placeCross();
  update();
}

QSize AppDateRangeChip::sizeHint() const {
  const QFontMetrics fm(font());
  int w = kPadH + kIcon + kGap + fm.horizontalAdvance(m_label) + kPadH;
  if (m_active && m_onClear) w += kGap + kCross;
  return {w, kHeight};
}

void AppDateRangeChip::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  placeCross();
}

void AppDateRangeChip::placeCross() { m_cross->move(width() - kPadH - kCross, (height() - kCross) / 2); }

void AppDateRangeChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double radius = box.height() / 2;
  p.setPen(QPen(hasFocus() ? AppColors::kPrimary : m_shown.outline, hasFocus() ? 2.0 : 1.0));
  p.setBrush(m_shown.fill);
  p.drawRoundedRect(box, radius, radius);
  LineIcons::paint(p, LineIcon::calendar, QRectF(kPadH, (height() - kIcon) / 2.0, kIcon, kIcon), m_shown.content);
  p.setPen(m_shown.content);
  p.setFont(font());
  const int textX = kPadH + kIcon + kGap;
  const int right = m_cross->isVisibleTo(this) ? m_cross->x() - kGap : width() - kPadH;
  p.drawText(QRect(textX, 0, right - textX, height()), Qt::AlignVCenter | Qt::AlignLeft,
             QFontMetrics(font()).elidedText(m_label, Qt::ElideRight, right - textX));
}
