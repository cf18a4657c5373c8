/*
 * Paints the audit views' tag and tinted box, merges repeated redraw requests into one, and builds
 * the refresh action, scroll area and card header those views use. The two painted widgets work
 * out their translucent colours from one base colour. RenderSoon shares a pending flag between the
 * request and the timer callback, so its object has to stay in place until the callback has run.
 */
#include "features/cash_drawer/presentation/widgets/audit_parts.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/theme/text_colors.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>

namespace {
constexpr int kAuditTagIcon = 13;
}

AuditTag::AuditTag(const QString& text, const QColor& color, bool isDark, std::optional<LineIcon> icon, QWidget* parent,
                   int fontSize)
    : QLabel(text, parent), m_icon(icon) {
  QFont f = font();
  f.setPixelSize(fontSize);
  f.setWeight(QFont::Bold);
  setFont(f);
  m_tint = color;
  // The tint gets its opacity before the text colour is chosen, since readable takes the tint and
  // the surface beneath it as its background.
  m_tint.setAlphaF(isDark ? 0.22 : 0.13);
  m_color = TextColors::readable(color, m_tint, PanelParts::surface(isDark));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize AuditTag::sizeHint() const {
  const QFontMetrics fm(font());
  // Must agree with the offsets in paintEvent. A text 50 pixels wide with an icon asks for 50 + 18
  // + 16 = 84; painting then starts the text at 8 + 18 = 26 and leaves it 84 - 26 - 6 = 52 pixels.
  const int iconRoom = m_icon ? kAuditTagIcon + 5 : 0;
  return {fm.horizontalAdvance(text()) + iconRoom + 16, fm.height() + 8};
}

void AuditTag::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  shape.addRoundedRect(box, 7, 7);
  p.fillPath(shape, m_tint);
  int x = 8;
  if (m_icon) {
    LineIcons::paint(p, *m_icon, QRectF(x, (height() - kAuditTagIcon) / 2.0, kAuditTagIcon, kAuditTagIcon), m_color);
    x += kAuditTagIcon + 5;
  }
  p.setFont(font());
  p.setPen(m_color);
  p.drawText(QRect(x, 0, width() - x - 6, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

AuditTintBox::AuditTintBox(const QColor& color, double fill, QWidget* parent, int radius)
    : QWidget(parent), m_color(color), m_fill(fill), m_radius(radius) {}

void AuditTintBox::setColor(const QColor& color) {
  m_color = color;
  update();
}

void AuditTintBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  // The border's pen reaches half a pixel to each side of the path, so the inset keeps the whole
  // line inside the widget.
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
  QColor tint = m_color;
  tint.setAlphaF(m_fill);
  p.fillPath(shape, tint);
  QColor border = m_color;
  border.setAlphaF(0.35);
  p.setPen(QPen(border, 1));
  p.drawPath(shape);
}

void RenderSoon::operator()() {
  // Requests made while a run is pending are dropped, as that run will cover them; once the owner
  // is gone nothing is scheduled.
  if (m_pending || !m_owner) return;
  m_pending = true;
  // The owner is the timer's context, so its destruction cancels the run. The callback also uses
  // this object, which therefore has to live as long as the owner.
  QTimer::singleShot(0, m_owner, [this] {
    // Cleared before the action, so that a request made from within the action schedules another
    // run and is not lost.
    m_pending = false;
    m_action();
  });
}

namespace auditui {

QString currencyCode(ProviderContainer& container) {
  const BusinessState& business = container.read(businessProvider).state();
  return business.business ? business.currencyCode() : QStringLiteral("LKR");
}

AppBarActions refreshAction(QWidget* owner, const QString& name, const char* objectName, bool isDark,
                            std::function<void()> onTap) {
  const QPointer<QWidget> alive(owner);
  const QColor color = PanelParts::strongText(isDark);
  const QString id = QString::fromLatin1(objectName);
  // The button is built later, when this function has returned, so everything is captured by
  // value. The owner is checked at the click, because the button may outlive it.
  return makeAppBarActions({[alive, name, id, color, onTap]() -> QWidget* {
    auto* button = new AppIconButton(name, LineIcon::refresh, color, 40, 22);
    button->setObjectName(id);
    QObject::connect(button, &QAbstractButton::clicked, button, [alive, onTap] {
      if (alive) onTap();
    });
    return button;
  }});
}

QScrollArea* scrollArea(QWidget* content, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setWidget(content);
  content->setAutoFillBackground(false);  // setWidget turns it on
  return scroll;
}

QHBoxLayout* header(LineIcon icon, const QColor& color, const QString& caption, bool isDark, QWidget* parent,
                    QWidget* trailing) {
  auto* line = new QHBoxLayout;
  line->setSpacing(8);
  line->addWidget(new IconView(icon, TextColors::onSurface(color, isDark), 18, parent), 0, Qt::AlignVCenter);
  // The caption takes all spare width, which pushes the trailing widget to the right edge.
  line->addWidget(drawerui::caption(caption, isDark, parent), 1);
  if (trailing) line->addWidget(trailing, 0, Qt::AlignVCenter);
  return line;
}

}  // namespace auditui
