/*
 * Moves a content child sideways over a painted background and turns mouse and key input into a
 * tap or a delete. m_offset ties it together: setOffset shifts the content and repaints, driven by
 * the mouse during a drag and by m_slide on the way back. A press notes its position, a long
 * enough move makes it a drag, and the release of a drag decides on the delete. Without a drag the
 * events go on to QAbstractButton, whose clicked signal runs the tap action.
 */
#include "core/widgets/swipeable_card.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
constexpr int kSwipeCardRadius = 12;
constexpr int kDragStart = 8;  // pixels before a press turns into a drag
}  // namespace

SwipeableCard::SwipeableCard(bool isDark, QWidget* parent)
    : QAbstractButton(parent), m_isDark(isDark), m_content(new QWidget(this)), m_slide(new QVariantAnimation(this)) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  // Children (the cells) take their colours from WindowText like any page text,
  // not from a button's ButtonText.
  m_content->setBackgroundRole(QPalette::Window);
  m_content->setForegroundRole(QPalette::WindowText);
  m_slide->setDuration(200);
  m_slide->setEasingCurve(QEasingCurve::OutCubic);
  connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setOffset(v.toInt()); });
  // The action is looked up at each click, so setOnTap can replace or clear it later without
  // reconnecting.
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (m_onTap) m_onTap();
  });
}

// The focus policy is set from the tap action alone, so call this before setSwipe: an empty action
// given afterwards would take away the focus that setSwipe granted.
void SwipeableCard::setOnTap(std::function<void()> onTap) {
  m_onTap = std::move(onTap);
  setFocusPolicy(m_onTap ? Qt::StrongFocus : Qt::NoFocus);
  setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SwipeableCard::setSwipe(std::function<void()> onDelete, std::optional<QString> swipeKey) {
  m_onDelete = std::move(onDelete);
  m_swipeKey = std::move(swipeKey);
  // A row that can be deleted takes the focus even without a tap action.
  if (canSwipe()) setFocusPolicy(Qt::StrongFocus);
}

void SwipeableCard::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  // Keeps the current offset, so a resize in the middle of a drag or slide does not make the
  // content jump.
  m_content->setGeometry(m_offset, 0, width(), height());
}

void SwipeableCard::setOffset(int offset) {
  m_offset = offset;
  m_content->setGeometry(m_offset, 0, width(), height());
  update();
}

void SwipeableCard::slideBack() {
  m_slide->stop();
  m_slide->setStartValue(m_offset);
  m_slide->setEndValue(0);
  m_slide->start();
}

void SwipeableCard::mousePressEvent(QMouseEvent* event) {
  m_pressAt = event->position().toPoint();
  m_dragging = false;
  m_slide->stop();
  QAbstractButton::mousePressEvent(event);
}

void SwipeableCard::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return QAbstractButton::mouseMoveEvent(event);
  const int dx = event->position().toPoint().x() - m_pressAt.x();
  // The move must exceed the threshold: a dx of -8 is still a press, -9 starts the drag. From then
  // on it stays a drag until release, even if the pointer comes back.
  if (!m_dragging && canSwipe() && dx < -kDragStart) {
    m_dragging = true;
    setDown(false);  // a drag is no tap
  }
  if (m_dragging) {
    // Only from the end towards the start.
    setOffset(std::min(0, dx));
    return;
  }
  QAbstractButton::mouseMoveEvent(event);
}

void SwipeableCard::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_dragging) return QAbstractButton::mouseReleaseEvent(event);
  m_dragging = false;
  setDown(false);
  // Read before slideBack starts returning the offset to 0. A card 200 px wide needs 80 px of
  // travel; 79 only slides back.
  const bool completed = -m_offset >= width() * kDismissThreshold;
  // The swipe is always refused: the card comes back; removing the record is the
  // caller's business.
  slideBack();
  // The action runs last, once the card's own drag state is settled.
  if (completed && m_onDelete) m_onDelete();
}

void SwipeableCard::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_onTap) {
    // Goes through the button's own click, so the card shows as pressed and the action runs from
    // the clicked connection, as with the mouse.
    animateClick();
    return;
  }
  // The keyboard's way to the delete swipe.
  if (event->key() == Qt::Key_Delete && canSwipe()) {
    // canSwipe has already ensured that the action is set. It runs directly, with no slide.
    m_onDelete();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void SwipeableCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel in on each side, so that a 1 px border is not cut off at the widget's edge.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath shape;
  shape.addRoundedRect(box, kSwipeCardRadius, kSwipeCardRadius);
  // The red fills the whole shape and the card is painted over it, shifted, so only the strip it
  // has left shows. At a width of 300 the icon spans 256 to 280.
  if (m_offset < 0) {
    p.fillPath(shape, Tokens::light().danger);
    const QRectF icon(width() - 24 - 20, (height() - 24) / 2.0, 24, 24);
    LineIcons::paint(p, LineIcon::trash, icon, ThemeColors::kOnAccent);
  }
  QPainterPath card;
  card.addRoundedRect(box.translated(m_offset, 0), kSwipeCardRadius, kSwipeCardRadius);
  const QColor fill = Tokens::of(m_isDark).raisedSurface;
  p.fillPath(card, fill);
  if ((isDown() || underMouse()) && m_onTap) {
    QColor highlight = Tokens::light().brand;
    highlight.setAlphaF(isDown() ? 0.12 : 0.05);
    p.fillPath(card, highlight);  // clipped to the rounded shape
  }
  QPen border = m_border ? *m_border : QPen(Tokens::of(m_isDark).border, 1.0);
  // The focus ring replaces a border given through setBorder too.
  if (hasFocus()) border = QPen(Tokens::light().brand, 1.5);
  p.setPen(border);
  p.setBrush(Qt::NoBrush);
  p.drawPath(card);
}
