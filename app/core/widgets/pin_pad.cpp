/*
 * Draws the PIN dots and the keypad and reports presses as signals; the entry itself is kept by
 * the owner. PinPad lays out PinKeyButton keys in a grid and sends both mouse clicks and handled
 * physical keys through the buttons' clicked signal. PinDotsRow is told a state through set and
 * animates from the look before it to the new one, with the shake as a separate animation on top.
 * Both animations only ask for a repaint; paintEvent reads their current values.
 */
#include "core/widgets/pin_pad.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"

#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace {

QColor emptyDotColor(bool dark) { return ThemeColors::controlOutline(dark); }

}  // namespace

namespace PinPadIcons {

// Every measure is a fraction of the width of r, so the icon scales with it; r is expected to be
// square.
void drawLock(QPainter& p, const QRectF& r, const QColor& color, bool shield) {
  const double s = r.width();
  p.setPen(QPen(color, s * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const QRectF shackle(r.left() + s * 0.3, r.top() + s * 0.08, s * 0.4, s * 0.44);
  // Qt counts arc angles in sixteenths of a degree from three o'clock, counter-clockwise, so this
  // is the upper half of the ellipse. The two lines below carry its ends down to the body.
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
  // The keyhole is drawn last, over the body, and takes the alpha of the lock's colour so that a
  // faint lock gets an equally faint keyhole.
  p.setBrush(Tokens::withAlpha(ThemeColors::kOnAccent, color.alphaF()));
  p.drawEllipse(QPointF(r.center().x(), r.top() + s * 0.64), s * 0.065, s * 0.065);
}

}  // namespace PinPadIcons

PinDotsRow::PinDotsRow(int filledDiameter, int emptyDiameter, int gap, QWidget* parent)
    : QWidget(parent), m_filled(filledDiameter), m_empty(emptyDiameter), m_gap(gap) {
  // The extra 40 px leave 20 on each side, room for the shake, which moves the dots by less than
  // 10 px. Dots of 14 px with gaps of 16 give 56 + 48 + 40 = 144 px by 28.
  setFixedSize(kLength * filledDiameter + (kLength - 1) * gap + 40, filledDiameter + 14);
  setAccessibleName(QStringLiteral("PIN digits"));
  m_change = new QVariantAnimation(this);
  m_change->setStartValue(0.0);
  m_change->setEndValue(1.0);
  m_change->setDuration(kChangeMs);
  connect(m_change, &QVariantAnimation::valueChanged, this, [this] { update(); });
  m_shake = new QVariantAnimation(this);
  m_shake->setStartValue(0.0);
  m_shake->setEndValue(1.0);
  m_shake->setDuration(kShakeMs);
  connect(m_shake, &QVariantAnimation::valueChanged, this, [this] { update(); });
  // Gives the first paint a valid look to start from: four empty dots of the light theme.
  for (int i = 0; i < kLength; ++i) m_from[i] = look(i);
}

void PinDotsRow::set(int entered, bool wrong, bool dark) {
  const bool changed = entered != m_entered || wrong != m_wrong || dark != m_dark;
  if (!changed) return;
  // The old look must be taken before the fields change, as look() reads them. A change during a
  // running animation therefore starts from the look the last one was heading for, not from the
  // halfway size.
  for (int i = 0; i < kLength; ++i) m_from[i] = look(i);
  m_entered = entered;
  m_wrong = wrong;
  m_dark = dark;
  setAccessibleDescription(QStringLiteral("%1 of %2 entered").arg(entered).arg(kLength));
  // start() does nothing on a running animation, so it is stopped first to begin again at 0.
  m_change->stop();
  m_change->start();
}

void PinDotsRow::shake() {
  m_shake->stop();
  m_shake->start();
}

bool PinDotsRow::isShaking() const { return m_shake->state() == QAbstractAnimation::Running; }

QColor PinDotsRow::dotColor(int i) const { return look(i).color; }

int PinDotsRow::dotDiameter(int i) const { return static_cast<int>(look(i).diameter); }

PinDotsRow::Look PinDotsRow::look(int i) const {
  // An error changes only the colour: digits still held keep their large dots.
  if (m_wrong) return {double(i < m_entered ? m_filled : m_empty), Tokens::light().danger};
  if (i < m_entered) return {double(m_filled), Tokens::light().brand};
  return {double(m_empty), emptyDotColor(m_dark)};
}

void PinDotsRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // With no animation running both values are 1, which gives the settled look and, through the
  // factor 1 - s, no sideways offset.
  const double t = m_change->state() == QAbstractAnimation::Running ? m_change->currentValue().toDouble() : 1.0;
  const double s = m_shake->state() == QAbstractAnimation::Running ? m_shake->currentValue().toDouble() : 1.0;
  // Three full swings that fade out evenly. At s = 0.25 the sine is -1 and the row stands 10 *
  // 0.75 = 7.5 px left of its place.
  const double dx = std::sin(s * M_PI * 6) * 10 * (1 - s);
  // The step uses the filled diameter for every dot, so the centres stay put while dots grow and
  // shrink.
  const double step = m_filled + m_gap;
  const double x0 = width() / 2.0 - step * (kLength - 1) / 2.0 + dx;
  p.setPen(Qt::NoPen);
  for (int i = 0; i < kLength; ++i) {
    const Look to = look(i);
    const Look& from = m_from[i];
    const double r = (from.diameter + (to.diameter - from.diameter) * t) / 2.0;
    p.setBrush(Tokens::blend(from.color, to.color, t));
    p.drawEllipse(QPointF(x0 + i * step, height() / 2.0), r, r);
  }
}

PinKeyButton::PinKeyButton(Kind kind, const QString& label, int size, QWidget* parent)
    : QAbstractButton(parent), m_kind(kind) {
  setText(label);
  setFixedSize(size, size);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(kind == Kind::digit        ? label
                    : kind == Kind::biometrics ? QStringLiteral("Biometrics")
                                               : QStringLiteral("Backspace"));
}

void PinKeyButton::setDark(bool dark) {
  m_dark = dark;
  update();
}

void PinKeyButton::setActive(bool active) {
  m_active = active;
  // A disabled button emits no clicked, so an inactive key sends nothing to the pad's owner.
  setEnabled(active);
  setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

void PinKeyButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // One pixel inside the widget, so the outline of the circle is not cut off at the edge.
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  const bool usable = isEnabled();
  const QColor ink = Tokens::of(m_dark).text;
  if (m_kind == Kind::digit) {
    QColor fill = m_dark ? ThemeColors::Palette::kSlate800.lighter(115) : ThemeColors::Palette::kSlate100;
    if (isDown()) fill = Tokens::withAlpha(Tokens::light().brand, 0.18);
    else if (underMouse() && usable) fill = fill.darker(104);
    p.setPen(QPen(Tokens::of(m_dark).border, 1));
    p.setBrush(fill);
    p.drawEllipse(r);
    QFont f = AppTextStyles::h2(m_dark).font();
    // The digit grows with the key but never falls below 16 px: a key of 60 px gives 60 * 26 / 66
    // = 23.
    f.setPixelSize(qMax(16, height() * 26 / 66));
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(usable ? ink : Tokens::withAlpha(ink, 0.35));
    p.drawText(r, Qt::AlignCenter, text());
    return;
  }
  // The same scale for the icons: on a 60 px key half is about 11.8, an icon about 23.6 px wide.
  const double half = height() * 13.0 / 66.0;
  const QRectF icon(r.center().x() - half, r.center().y() - half, 2 * half, 2 * half);
  if (m_kind == Kind::biometrics) {
    PinPadIcons::drawLock(p, icon, m_active ? Tokens::light().brand : Tokens::withAlpha(ink, 0.08), true);
    return;
  }
  // Delete-left: a tag pointing left with a cross in it.
  const QColor color = usable ? ink : Tokens::withAlpha(ink, 0.35);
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
  // The pointed end takes the first 8 px of the icon, so the middle of the straight part lies 4 px
  // right of the icon's centre.
  const QPointF c(icon.center().x() + 4, icon.center().y());
  p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
  p.drawLine(c + QPointF(4, -4), c + QPointF(-4, 4));
}

PinPad::PinPad(PinPadOptions options, QWidget* parent) : QWidget(parent) {
  setObjectName(options.namePrefix);
  // Three keys and the two gaps between them: 3 * 60 + 2 * 20 = 220 px with the default options.
  setFixedWidth(3 * options.keySize + 2 * options.columnSpacing);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(options.columnSpacing);
  grid->setVerticalSpacing(options.rowSpacing);
  // makeKey captures by reference because it runs only inside this constructor. The connected
  // lambda lives as long as the key, so it holds its digit by value.
  auto makeKey = [&](int digit) {
    auto* key = new PinKeyButton(PinKeyButton::Kind::digit, QString::number(digit), options.keySize, this);
    key->setObjectName(options.namePrefix + QStringLiteral("Key") + QString::number(digit));
    connect(key, &QAbstractButton::clicked, this, [this, digit] { emit digitPressed(digit); });
    m_keys[digit] = key;
    return key;
  };
  for (int digit = 1; digit <= 9; ++digit) {
    // Rows of three from the top left: 6 goes to row 5 / 3 = 1, column 5 % 3 = 2.
    grid->addWidget(makeKey(digit), (digit - 1) / 3, (digit - 1) % 3, Qt::AlignCenter);
  }
  if (options.biometricsKey) {
    m_biometrics = new PinKeyButton(PinKeyButton::Kind::biometrics, QString(), options.keySize, this);
    m_biometrics->setObjectName(options.namePrefix + QStringLiteral("Biometrics"));
    connect(m_biometrics, &QAbstractButton::clicked, this, &PinPad::biometricsPressed);
    grid->addWidget(m_biometrics, 3, 0, Qt::AlignCenter);
  } else {
    // Fills the bottom-left cell at key size, so the last row has three places like the others.
    auto* empty = new QWidget(this);
    empty->setFixedSize(options.keySize, options.keySize);
    grid->addWidget(empty, 3, 0, Qt::AlignCenter);
  }
  grid->addWidget(makeKey(0), 3, 1, Qt::AlignCenter);
  m_backspace = new PinKeyButton(PinKeyButton::Kind::backspace, QString(), options.keySize, this);
  m_backspace->setObjectName(options.namePrefix + QStringLiteral("Backspace"));
  connect(m_backspace, &QAbstractButton::clicked, this, &PinPad::backspacePressed);
  grid->addWidget(m_backspace, 3, 2, Qt::AlignCenter);
}

QAbstractButton* PinPad::key(int digit) const { return digit >= 0 && digit <= 9 ? m_keys[digit] : nullptr; }

void PinPad::setDark(bool dark) {
  for (PinKeyButton* key : m_keys) key->setDark(dark);
  m_backspace->setDark(dark);
  if (m_biometrics) m_biometrics->setDark(dark);
}

// The biometrics key is left out: setActive alone decides whether it can be used.
void PinPad::setKeysEnabled(bool enabled) {
  for (PinKeyButton* key : m_keys) key->setEnabled(enabled);
  m_backspace->setEnabled(enabled);
}

bool PinPad::handleKey(int qtKey) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    // Qt numbers Key_0 to Key_9 in a row, so the difference is the digit.
    QAbstractButton* pressed = m_keys[qtKey - Qt::Key_0];
    // click() emits the same signal as a mouse press. A disabled key is skipped but still counts
    // as handled, so the caller does not pass the key on.
    if (pressed->isEnabled()) pressed->click();
    return true;
  }
  if (qtKey == Qt::Key_Backspace) {
    if (m_backspace->isEnabled()) m_backspace->click();
    return true;
  }
  return false;
}

QString PinPad::waitText(int seconds) { return QStringLiteral("Too many wrong PINs. Try again in %1s").arg(seconds); }
