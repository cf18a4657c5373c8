/*
 * Makes the small rounded badges of a device card and the menu behind the status badge.
 * DeviceBadge measures and paints itself from one text, one colour and an optional dot or icon.
 * The builders in RepairItemBadges choose those from the device and its branch names. Only the
 * status badge can react to clicks: it opens a new menu each time, and the chosen entry goes to
 * the callback. The other badges get no click handler, so they let the mouse through.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_badges.h"

#include "features/repairs/presentation/utils/repair_device_status.h"
#include "features/repairs/presentation/utils/repair_journey.h"

#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Both sizeHint() and paintEvent() use this font; if they differed, the measured width would not
// fit the text.
QFont deviceBadgeFont() {
  QFont f;
  f.setPixelSize(11);
  f.setBold(true);
  return f;
}

QColor deviceBadgeTint(const QColor& c) {
  QColor t = c;
  t.setAlphaF(0.12f);
  return t;
}

QIcon deviceBadgeDot(const QColor& c) {
  QPixmap pm(12, 12);
  // A new pixmap has undefined content, so it is cleared before the dot is drawn.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(QRectF(2, 2, 8, 8));
  return QIcon(pm);
}

}  // namespace

DeviceBadge::DeviceBadge(const QString& text, const QColor& color, std::optional<LineIcon> mark, bool dot,
                         std::function<void()> onClick, QWidget* parent)
    : QAbstractButton(parent), m_color(color), m_mark(mark), m_dot(dot) {
  setText(text);
  setAccessibleName(text);
  if (onClick) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [onClick] { onClick(); });
  } else {
    setFocusPolicy(Qt::NoFocus);
    // Without a handler, clicks pass to the widget underneath instead of being swallowed by the
    // badge.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize DeviceBadge::sizeHint() const {
  const QFontMetrics fm(deviceBadgeFont());
  // The lead must match the steps of x in paintEvent(). For a text 50 wide with a dot, the width
  // is 50 + 20 + 12 = 82; painting starts the text at 10 + 12 = 22 and leaves 82 - 22 - 8 = 52 for
  // it. The dot wins if a mark is given too, in both places.
  const int lead = m_dot ? 12 : m_mark ? 16 : 0;
  return {fm.horizontalAdvance(text()) + 20 + lead, fm.height() + 8};
}

void DeviceBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = Tokens::of(this).isDark;
  const QColor tint = deviceBadgeTint(m_color);
  QPainterPath path;
  // The half-pixel inset keeps a 1 pixel edge, which is centred on the path, inside the widget.
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
  p.fillPath(path, tint);
  if (hasFocus() || m_outline > 0) {
    QColor edge = m_color;
    // Without the focus, m_outline is the opacity of the edge, so it has to stay within 0 to 1.
    // The focus edge ignores it and uses the full colour.
    if (!hasFocus()) edge.setAlphaF(float(m_outline));
    p.setPen(QPen(edge, hasFocus() ? 1.5 : 1.0));
    p.drawPath(path);
  }
  const QColor ink = TextColors::readable(m_color, tint, PanelParts::surface(dark), 4.6);
  int x = 10;
  const double cy = height() / 2.0;
  if (m_dot) {
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(QPointF(x + 3, cy), 3, 3);
    x += 12;
  } else if (m_mark) {
    LineIcons::paint(p, *m_mark, QRectF(x, cy - 6, 12, 12), ink);
    x += 16;
  }
  p.setPen(ink);
  p.setFont(deviceBadgeFont());
  p.drawText(QRect(x, 0, width() - x - 8, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

QMenu* RepairItemBadges::statusMenu(bool isDark, const RepairItemModel& item,
                                    const OnStatusChanged& onItemStatusChanged, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("deviceStatusMenu"));
  // buildStatusBadge() creates a menu per click with the badge as its parent, so closed menus
  // would pile up until the badge goes if they did not delete themselves.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setAccessibleName(QStringLiteral("Change Status"));
  for (const QString& value : RepairDeviceStatus::menuValues()) {
    QAction* a = menu->addAction(deviceBadgeDot(StatusLooks::colorOfText<RepairItemStatus>(value)),
                                 RepairDeviceStatus::label(value));
    a->setData(value);
    // The callback is called without a check, so callers must pass one that is set; an empty
    // std::function would throw. The item is a copy, and the owner receives the device as it was
    // when the menu was made.
    QObject::connect(a, &QAction::triggered, menu,
                     [item, value, onItemStatusChanged] { onItemStatusChanged(item, value); });
  }
  (void)isDark;
  return menu;
}

DeviceBadge* RepairItemBadges::buildStatusBadge(bool isDark, const RepairItemModel& item,
                                                const OnStatusChanged& onItemStatusChanged, QWidget* parent) {
  const QString shown = RepairDeviceStatus::shown(item.status, item.itemStatus);
  auto* badge = new DeviceBadge(RepairDeviceStatus::label(shown), StatusLooks::colorOfText<RepairItemStatus>(shown),
                                std::nullopt, true, {}, parent);
  // The badge is built without a handler because the handler needs the badge itself to place the
  // menu. The constructor has therefore made it inert, and focus, mouse and cursor are switched
  // back on here.
  if (onItemStatusChanged) {
    badge->setToolTip(QStringLiteral("Change Status"));
    badge->setFocusPolicy(Qt::StrongFocus);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    badge->setCursor(Qt::PointingHandCursor);
    badge->setAccessibleName(QStringLiteral("Status ") + badge->text() + QStringLiteral(", change status"));
    QObject::connect(badge, &QAbstractButton::clicked, badge, [badge, isDark, item, onItemStatusChanged] {
      QMenu* menu = statusMenu(isDark, item, onItemStatusChanged, badge);
      menu->popup(badge->mapToGlobal(QPoint(0, badge->height())));
    });
  }
  return badge;
}

DeviceBadge* RepairItemBadges::buildLocationBadge(const QString& intakeName, bool isDark, const RepairItemModel& item,
                                                  const QString& currentName, QWidget* parent) {
  namespace P = ThemeColors::Palette;
  // The order of the cases sets their priority: outsourcing comes before any branch, and transit
  // before a plain change of branch. The dereference needs outsourced() to be true only for items
  // that have a vendor name.
  if (RepairJourney::outsourced(item)) {
    return new DeviceBadge(QStringLiteral("Outsourced: ") + *item.activeOutsourceVendorName, P::Vivid::kPurple500,
                           LineIcon::cube, false, {}, parent);
  }
  // Callers must be ready for null when the current branch is unknown.
  if (currentName.isEmpty()) return nullptr;
  // Case is ignored, so "Main" and "MAIN" are the same branch. An unknown intake name counts as
  // not moved, which leads to "At Branch" unless the device is in transit.
  const bool movedAway = !intakeName.isEmpty() && currentName.compare(intakeName, Qt::CaseInsensitive) != 0;
  if (RepairJourney::inTransit(item)) {
    return new DeviceBadge(QStringLiteral("In Transit: ") + currentName, P::Vivid::kOrange500, LineIcon::aeroplane,
                           false, {}, parent);
  }
  if (movedAway) {
    return new DeviceBadge(QStringLiteral("At: ") + currentName, P::Vivid::kTeal500, LineIcon::mapPin, false, {},
                           parent);
  }
  return new DeviceBadge(QStringLiteral("At Branch"), isDark ? P::kBlue400 : P::kBrand, LineIcon::checkCircle, false,
                         {}, parent);
}

DeviceBadge* RepairItemBadges::buildIntakeBadge(const QString& intakeName, bool isDark, QWidget* parent) {
  (void)isDark;
  return new DeviceBadge(QStringLiteral("Collected: ") + intakeName, ThemeColors::Palette::kSky700, LineIcon::building,
                         false, {}, parent);
}
