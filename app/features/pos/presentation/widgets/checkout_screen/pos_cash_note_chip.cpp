/*
 * Paints one chip of the cash tender and turns raw mouse input into a tap or a long press. A left
 * press on a note chip starts the m_hold timer; if it runs out, m_holdFired marks the press as
 * answered, and the move and release handlers then keep it from QAbstractButton, which would
 * otherwise go on to a click. A press that ends sooner takes the base class's normal path, and
 * clicked is passed on as tapped(). The setters store the value, count and selection and ask for a
 * repaint, and paintEvent derives the whole look from them.
 */
#include "features/pos/presentation/widgets/checkout_screen/pos_cash_note_chip.h"

#include "features/pos/presentation/widgets/checkout_screen/compact_height_watch.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/panel_parts.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

constexpr int kHeight = 44;
constexpr int kCompactHeight = 36;
constexpr int kRadius = 10;

// sizeHint and paintEvent both take their fonts from here, so the width asked for is measured in
// the font that is drawn.
QFont labelFont() { return AppTextStyles::bodyMedium(false).withWeight(700).font(); }
QFont badgeFont() { return AppTextStyles::bodySmall(false).withSize(11).withWeight(800).font(); }

// The primary colour's light container (dark theme: a deep blue).
QColor primaryContainer(bool dark) { return dark ? ThemeColors::kChosenNoteDark : ThemeColors::Palette::kBlue100; }

}  // namespace

PosCashNoteChip::PosCashNoteChip(double noteValue, MoneyFormatter formatMoney, bool isExact, QWidget* parent)
    : QAbstractButton(parent), m_value(noteValue), m_formatMoney(std::move(formatMoney)), m_exact(isExact) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setText(labelText());
  setAccessibleName(labelText());
  m_hold = new QTimer(this);
  m_hold->setSingleShot(true);
  m_hold->setInterval(kLongPressMs);
  // The flag is set before longPressed() goes out, so the release still to come is already known
  // to be spent. setDown(false) lets the chip look released while the button is still held.
  connect(m_hold, &QTimer::timeout, this, [this] {
    m_holdFired = true;
    setDown(false);
    emit longPressed();
  });
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (!m_holdFired) emit tapped();
  });
  // The chip's height depends on the compact state, so a change there must make the layout ask for
  // the size hints again.
  m_compactWatch = new CompactHeightWatch(this, [this](bool) { updateGeometry(); });
}

// Runs at each show, as a chip may be built before it is placed in its final window.
void PosCashNoteChip::showEvent(QShowEvent* event) {
  m_compactWatch->attach();
  QAbstractButton::showEvent(event);
}

// The amount is part of the label, so a new value changes the text, the accessible name and the
// width wanted, not just the picture.
void PosCashNoteChip::setNoteValue(double value) {
  if (value == m_value) return;
  m_value = value;
  setText(labelText());
  setAccessibleName(labelText());
  updateGeometry();
  update();
}

void PosCashNoteChip::setNoteCount(int count) {
  if (count == m_count) return;
  m_count = count;
  update();
}

void PosCashNoteChip::setSelectedNote(bool selected) {
  if (selected == m_selected) return;
  m_selected = selected;
  update();
}

QString PosCashNoteChip::labelText() const {
  // Without a formatter the amount is a plain number with two decimals: 1500 gives "1500.00".
  const QString amount = m_formatMoney ? m_formatMoney(m_value) : QString::number(m_value, 'f', 2);
  return m_exact ? QStringLiteral("Exact Amount [F8] (") + amount + QLatin1Char(')') : amount;
}

QString PosCashNoteChip::badgeText() const {
  return m_count > 0 ? QStringLiteral("x") + QString::number(m_count) : QString();
}

int PosCashNoteChip::chipHeight() const { return ResponsiveUtils::isCompactHeight(this) ? kCompactHeight : kHeight; }

QSize PosCashNoteChip::sizeHint() const {
  // 28 px of padding around the label, and 34 more for the gap and badge once a note is counted:
  // an 80 px label with a count of 2 asks for 142 px.
  const int width = QFontMetrics(labelFont()).horizontalAdvance(labelText()) + 28 + (m_count > 0 ? 34 : 0);
  return {width, chipHeight()};
}

// The chip may get far narrower than its label, because paintEvent cuts the label with an
// ellipsis.
QSize PosCashNoteChip::minimumSizeHint() const { return {48, chipHeight()}; }

void PosCashNoteChip::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // A right click is the mouse's long press; the exact chip has none.
    if (!m_exact) emit longPressed();
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton) {
    // Each left press starts clean, or the long press before it would swallow this tap. The exact
    // chip does not start the timer, so holding it still ends in a tap.
    m_holdFired = false;
    if (!m_exact) m_hold->start();
  }
  QAbstractButton::mousePressEvent(event);
}

void PosCashNoteChip::mouseReleaseEvent(QMouseEvent* event) {
  // Stopped before anything else, so a short press cannot turn into a long one after its release.
  m_hold->stop();
  if (m_holdFired && event->button() == Qt::LeftButton) {
    // The long press already answered this press.
    event->accept();
    return;
  }
  QAbstractButton::mouseReleaseEvent(event);
}

void PosCashNoteChip::mouseMoveEvent(QMouseEvent* event) {
  if (m_holdFired) {
    event->accept();  // the press is answered: moving does not press the chip again
    return;
  }
  // Leaving the chip cancels the long press for good, as coming back does not restart the timer. A
  // release back inside still counts as a tap.
  if (!rect().contains(event->position().toPoint())) m_hold->stop();
  QAbstractButton::mouseMoveEvent(event);
}

// The right press was handled in mousePressEvent; accepting the menu event keeps it from
// travelling on to the parent.
void PosCashNoteChip::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

void PosCashNoteChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = Tokens::of(this).isDark;
  const bool highlighted = isHighlighted();
  const qreal borderWidth = highlighted ? 1.5 : 1.0;
  // A pen is centred on its path, so the box is pulled in by half the border (0.75 px for 1.5) to
  // keep the stroke from being clipped at the widget's edge.
  const QRectF box = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
  QPainterPath shape;
  shape.addRoundedRect(box, kRadius, kRadius);
  QColor fill = highlighted ? primaryContainer(dark) : ThemeColors::quietFill(dark);
  if (isDown()) fill = fill.darker(108);
  p.fillPath(shape, fill);
  p.setPen(QPen(highlighted ? Tokens::light().brand : ThemeColors::controlOutline(dark), borderWidth));
  p.drawPath(shape);

  const QFont label = labelFont();
  const QFontMetrics labelMetrics(label);
  const QString badge = badgeText();
  const QFont badgeF = badgeFont();
  const int badgeWidth = badge.isEmpty() ? 0 : QFontMetrics(badgeF).horizontalAdvance(badge) + 12;
  const int gap = badge.isEmpty() ? 0 : 6;
  // The badge and its gap are reserved first and the label gets the rest: 120 px wide with a 26 px
  // badge leaves 120 - 16 - 26 - 6 = 72 px.
  const int room = qMax(0, width() - 16 - badgeWidth - gap);
  const QString shown = labelMetrics.elidedText(labelText(), Qt::ElideRight, room);
  const int labelWidth = labelMetrics.horizontalAdvance(shown);
  // Label, gap and badge are centred as one group: with a 60 px label in that example x is (120 -
  // 60 - 6 - 26) / 2 = 14, and the badge ends 14 px from the right edge.
  int x = (width() - labelWidth - gap - badgeWidth) / 2;
  p.setFont(label);
  p.setPen(highlighted ? (dark ? ThemeColors::Palette::kBlue200 : ThemeColors::kChosenNoteInk)
                       : PanelParts::strongText(dark));
  p.drawText(QRect(x, 0, labelWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
  if (!badge.isEmpty()) {
    x += labelWidth + gap;
    // 18 px high with a radius of 9, which gives the pill fully round ends.
    const QRectF pill(x, height() / 2.0 - 9, badgeWidth, 18);
    QPainterPath pillPath;
    pillPath.addRoundedRect(pill, 9, 9);
    p.fillPath(pillPath, Tokens::light().brand);
    p.setFont(badgeF);
    p.setPen(ThemeColors::kOnAccent);
    p.drawText(pill, Qt::AlignCenter, badge);
  }
}
