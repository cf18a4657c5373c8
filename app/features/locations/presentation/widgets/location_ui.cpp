/*
 * Provides the shared parts of the location screens: styled labels, money texts, hand-drawn glyph
 * buttons, notice cards and page opening. GlyphButton adds hover, focus, mouse and keyboard
 * handling around a static painter that GlyphView reuses for a plain picture. The two card
 * builders return cards without a parent, so the caller must put them into a layout or own them
 * otherwise. Opening a page starts a detached coroutine, and the caller goes on at once.
 */
#include "features/locations/presentation/widgets/location_ui.h"

#include "features/business/presentation/providers/business_provider.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/card.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <utility>

namespace LocationUi {

QLabel* pill(const QString& text, const QColor& color, QWidget* parent, double alpha, int radius) {
  Pill::Look look;
  look.fill = alpha;
  look.radius = radius;
  look.padding = QStringLiteral("2px 6px");
  look.fontPixelSize = 11;
  look.fontWeight = 700;
  auto* label = new Pill(text, color, look, parent);
  // Stops a layout from stretching the tinted background beyond the text and its padding.
  label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return label;
}

QLabel* text(const QString& text, const TextStyle& style, QWidget* parent, bool wrap) {
  return PanelParts::label(text, style, parent, Qt::AlignLeft | Qt::AlignVCenter, wrap);
}

// Falls back to a fixed code when the state holds no business; a business whose currency is empty
// gives the empty text, not the fallback.
QString currencyCode(ProviderContainer& container) {
  const BusinessState& business = container.read(businessProvider).state();
  return business.business ? business.business->currency : QStringLiteral("LKR");
}

QString money(ProviderContainer& container, double amount) {
  return CurrencyUtils::format(amount, currencyCode(container));
}

GlyphButton::GlyphButton(Glyph glyph, const QString& name, const QColor& color, std::function<void()> onTap,
                         QWidget* parent, int size)
    : QWidget(parent), m_glyph(glyph), m_color(color), m_onTap(std::move(onTap)) {
  setFixedSize(size, size);
  setToolTip(name);
  setAccessibleName(name);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

// Scales the strokes by the box width, so the box should be square. The painter's state is saved
// and restored, which lets callers go on drawing with their own pen and brush.
void GlyphButton::paintGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& color) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const double w = box.width();
  // The line is a twelfth of the width but at least 1.5: a box of 24 gives 2, while a box of 12
  // would give 1 and is raised to 1.5.
  p.setPen(QPen(color, std::max(1.5, w / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const QPointF c = box.center();
  switch (glyph) {
    case Glyph::refresh: {
      const QRectF arc = box.adjusted(w * 0.18, w * 0.18, -w * 0.18, -w * 0.18);
      // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock. The arc
      // starts at 60 degrees and runs 280 to 340, leaving a gap of 80 degrees on the right.
      p.drawArc(arc, 60 * 16, 280 * 16);
      // The arc's starting point at 60 degrees: the cosine 0.5 gives x, and (1 - 0.866) / 2 =
      // 0.067 of the height gives y. The two short lines from here form the arrowhead, so a new
      // start angle needs new factors.
      const QPointF tip(arc.center().x() + arc.width() / 2 * 0.5, arc.top() + arc.height() * 0.067);
      p.drawLine(tip, tip + QPointF(-w * 0.05, -w * 0.16));
      p.drawLine(tip, tip + QPointF(w * 0.16, w * 0.02));
      break;
    }
    case Glyph::pencil: {
      p.drawLine(QPointF(box.left() + w * 0.25, box.bottom() - w * 0.25),
                 QPointF(box.right() - w * 0.3, box.top() + w * 0.3));
      p.drawLine(QPointF(box.left() + w * 0.2, box.bottom() - w * 0.2),
                 QPointF(box.left() + w * 0.34, box.bottom() - w * 0.24));
      p.drawLine(QPointF(box.right() - w * 0.38, box.top() + w * 0.22),
                 QPointF(box.right() - w * 0.22, box.top() + w * 0.38));
      break;
    }
    case Glyph::dots: {
      p.setBrush(color);
      p.setPen(Qt::NoPen);
      // Three filled dots stacked around the centre, at -0.22, 0 and +0.22 of the width.
      for (int i = -1; i <= 1; ++i) p.drawEllipse(QPointF(c.x(), c.y() + i * w * 0.22), w * 0.07, w * 0.07);
      break;
    }
    case Glyph::phone: {
      QPainterPath path;
      path.moveTo(box.left() + w * 0.28, box.top() + w * 0.18);
      path.cubicTo(box.left() + w * 0.1, box.top() + w * 0.4, box.left() + w * 0.5, box.bottom() - w * 0.1,
                   box.right() - w * 0.18, box.bottom() - w * 0.3);
      p.drawPath(path);
      break;
    }
    case Glyph::pin: {
      QPainterPath path;
      path.moveTo(c.x(), box.bottom() - w * 0.12);
      // The two curves mirror each other, up the left side to the top and down the right side back
      // to the starting point, which closes the outline.
      path.cubicTo(box.left() + w * 0.1, c.y(), box.left() + w * 0.2, box.top() + w * 0.1, c.x(), box.top() + w * 0.12);
      path.cubicTo(box.right() - w * 0.2, box.top() + w * 0.1, box.right() - w * 0.1, c.y(), c.x(),
                   box.bottom() - w * 0.12);
      p.drawPath(path);
      p.drawEllipse(QPointF(c.x(), box.top() + w * 0.4), w * 0.1, w * 0.1);
      break;
    }
  }
  p.restore();
}

void GlyphButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Keyboard focus shows the same tint as the pointer, so the button can be found without a mouse.
  if (m_hover || hasFocus()) {
    p.setPen(Qt::NoPen);
    QColor tint = m_color;
    tint.setAlphaF(0.12);
    p.setBrush(tint);
    p.drawEllipse(rect());
  }
  // The glyph takes 55 percent of the button: at the default 40 it is 22 wide with a margin of 9
  // on each side.
  const double g = width() * 0.55;
  paintGlyph(p, m_glyph, QRectF((width() - g) / 2, (height() - g) / 2, g, g), m_color);
}

// Acts on release and only while the pointer is still inside, so dragging off the button cancels
// the tap. An empty callback is skipped.
void GlyphButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
}

// Return, keypad Enter and Space act like a tap. Other keys, or any key while there is no
// callback, go to the base class, which leaves them for the parent widget.
void GlyphButton::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Space || event->key() == Qt::Key_Enter) && m_onTap) {
    m_onTap();
    return;
  }
  QWidget::keyPressEvent(event);
}

void GlyphButton::enterEvent(QEnterEvent*) {
  m_hover = true;
  update();
}

void GlyphButton::leaveEvent(QEvent*) {
  m_hover = false;
  update();
}

GlyphView::GlyphView(GlyphButton::Glyph glyph, const QColor& color, int size, QWidget* parent)
    : QWidget(parent), m_glyph(glyph), m_color(color) {
  setFixedSize(size, size);
}

void GlyphView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  GlyphButton::paintGlyph(p, m_glyph, QRectF(rect()), m_color);
}

namespace {

// Takes the location and the extra by value, so the coroutine owns them after openPage() has
// returned. The router is held by a plain pointer and must outlive the push.
QCoro::Task<> pushPage(AppRouter* router, QString location, std::any extra) {
  QCoro::Task<std::any> page = router->push(std::move(location), std::move(extra));
  co_await std::move(page);
}

}  // namespace

void openPage(AppRouter& router, const QString& location, std::any extra) {
  runDetached(pushPage(&router, location, std::move(extra)), "LocationUi.openPage");
}

// The callback is moved into the button, so whatever it captures must stay valid as long as the
// card exists.
QFrame* retryCard(const QString& message, bool isDark, int verticalMargin, std::function<void()> onRetry) {
  QFrame* card = Card::location(isDark, nullptr);
  auto* cardCol = new QVBoxLayout(card);
  cardCol->setContentsMargins(20, verticalMargin, 20, verticalMargin);
  auto* label =
      text(message, AppTextStyles::bodyMedium(isDark).withColor(ThemeColors::Palette::Vivid::kRed500), card, true);
  label->setAlignment(Qt::AlignCenter);
  cardCol->addWidget(label);
  AppButtonOptions retry;
  retry.label = QStringLiteral("Try Again");
  retry.height = 40;
  retry.isDark = isDark;
  retry.onPressed = std::move(onRetry);
  auto* button = new AppButton(std::move(retry), card);
  button->setMinimumWidth(160);
  cardCol->addWidget(button, 0, Qt::AlignHCenter);
  return card;
}

// Sets the caller's card pointer and returns the column, where further widgets land below the
// hint.
QVBoxLayout* emptyCard(QFrame*& card, LineIcon icon, const QString& title, const QString& hint, bool isDark,
                       int spacing) {
  card = Card::location(isDark, nullptr);
  auto* cardCol = new QVBoxLayout(card);
  cardCol->setContentsMargins(24, 24, 24, 24);
  // A negative spacing leaves the layout's default alone, while 0 really removes the gap.
  if (spacing >= 0) cardCol->setSpacing(spacing);
  cardCol->addWidget(new IconView(icon, PanelParts::mutedText(isDark), 40, card), 0, Qt::AlignHCenter);
  auto* titleLabel = text(title, AppTextStyles::bodyLarge(isDark).withWeight(700), card);
  titleLabel->setAlignment(Qt::AlignCenter);
  cardCol->addWidget(titleLabel);
  auto* hintLabel = text(hint, AppTextStyles::bodyMedium(isDark, true), card, true);
  hintLabel->setAlignment(Qt::AlignCenter);
  cardCol->addWidget(hintLabel);
  return cardCol;
}

}  // namespace LocationUi
