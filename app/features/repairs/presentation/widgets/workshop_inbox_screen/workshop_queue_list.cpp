/*
 * Paints one tab of workshop jobs as cards and handles the click on a card's action. setJobs gives
 * the model the jobs and the row numbers to show; the delegate then reaches each job through
 * jobAt, not through data, so its indexes must come straight from a WorkshopQueueModel. sizeHint,
 * paint and editorEvent work from the same layout constants and helpers, so that the height asked
 * for, the shapes drawn and the area that takes a click agree. Fonts and recurring text widths are
 * cached in the delegate as cards are measured and drawn.
 */
#include "features/repairs/presentation/widgets/workshop_inbox_screen/workshop_queue_list.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/rounded_frame.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace Q = WorkshopQueue;
namespace V = ThemeColors::Palette::Vivid;

namespace {

constexpr int kPad = 16;
constexpr int kTitleHeight = 26;
constexpr int kChipHeight = 22;
constexpr int kPanelHeight = 80;
constexpr int kFooterHeight = 36;

struct QueueCardGeometry {
  QRect card;
  QRect title;
  QRect chips;
  QRect panel;  // empty without devices
  int divider = 0;
  QRect footer;
};

// Stacks the card's bands downwards, y moving past each band and its gap. Without a device the
// panel stays a null rectangle, and the divider and footer move up by 92 (80 + 12). Each step has
// its twin in queueCardHeight, so change both together.
QueueCardGeometry queueCardGeometry(const QRect& row, bool hasDevice) {
  QueueCardGeometry g;
  g.card = row.adjusted(0, 0, -1, -WorkshopQueueDelegate::kGap - 1);
  const QRect inner = g.card.adjusted(kPad, kPad, -kPad, -14);
  int y = inner.top();
  g.title = QRect(inner.left(), y, inner.width(), kTitleHeight);
  y += kTitleHeight + 8;
  g.chips = QRect(inner.left(), y, inner.width(), kChipHeight);
  y += kChipHeight + 12;
  if (hasDevice) {
    g.panel = QRect(inner.left(), y, inner.width(), kPanelHeight);
    y += kPanelHeight + 12;
  }
  g.divider = y;
  y += 10;
  g.footer = QRect(inner.left(), y, inner.width(), kFooterHeight);
  return g;
}

// Sums the bands of queueCardGeometry: 157 without a device, 249 with one. Of the 249, 13 lie
// below the card and 30 are its padding (16 above, 14 below); the other 206 exactly fill the inner
// rectangle, so the footer ends on its bottom edge.
int queueCardHeight(bool hasDevice) {
  return kPad + kTitleHeight + 8 + kChipHeight + 12 + (hasDevice ? kPanelHeight + 12 : 0) + 10 + kFooterHeight + 14 +
         WorkshopQueueDelegate::kGap + 1;
}

// A rounded pill of text `textWidth` wide, optionally led by a dot or an
// icon; its width.
int queuePill(QPainter& p, const QPoint& at, int height, const QString& text, int textWidth, const QColor& ink,
              const QColor& fill, const QFont& font, bool dot, std::optional<LineIcon> icon = std::nullopt,
              bool alignRight = false) {
  // The lead is a dot of 7 plus 7 of space, or an icon of 14 plus 6. A text 50 wide gives a pill
  // of 70 bare, 84 with a dot and 90 with an icon; a dot wins over an icon.
  const int lead = dot ? 14 : icon ? 20 : 0;
  const int width = textWidth + 20 + lead;
  // With alignRight, at.x() is the first pixel past the pill, so callers pass right() + 1:
  // QRect::right() is the last pixel inside.
  const QRect box(alignRight ? at.x() - width : at.x(), at.y(), width, height);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(box, height / 2.0, height / 2.0);
  int x = box.left() + 10;
  if (dot) {
    p.setBrush(ink);
    p.drawEllipse(QPointF(x + 3.5, box.center().y() + 0.5), 3.5, 3.5);
    x += lead;
  } else if (icon) {
    LineIcons::paintCached(p, *icon, QRect(x, box.center().y() - 7, 14, 14), ink);
    x += lead;
  }
  p.setFont(font);
  p.setPen(ink);
  p.drawText(QRect(x, box.top(), box.right() - x, box.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
  return width;
}

QColor queueActionColour(Q::Action action) {
  switch (action) {
    case Q::Action::markPickup:
    case Q::Action::readyTag:
      return V::kGreen600;
    case Q::Action::inTransitTag:
      return V::kAmber700;
    default:
      break;
  }
  // The light theme's brand serves both themes, as no theme is passed in. An action newly added to
  // the enum would also end up here, through the default label.
  return Tokens::light().brand;
}

LineIcon queueActionIcon(Q::Action action) {
  switch (action) {
    case Q::Action::confirmReceipt:
      return LineIcon::trayDown;
    case Q::Action::openJob:
      return LineIcon::openInNew;
    case Q::Action::dispatch:
    case Q::Action::inTransitTag:
      return LineIcon::arrowUpRight;
    case Q::Action::markPickup:
      return LineIcon::arrowRight;
    case Q::Action::readyTag:
      break;
  }
  return LineIcon::check;
}

}  // namespace

const QFont& WorkshopQueueDelegate::font(int size, int weight) const {
  // The weights passed in stay below 1000, so size and weight cannot collide in one number: 13 at
  // 600 is 13600.
  const int key = size * 1000 + weight;
  auto it = m_fonts.find(key);
  if (it == m_fonts.end()) {
    QFont f = AppTextStyles::bodyMedium(false).font();
    f.setPixelSize(size);
    f.setWeight(QFont::Weight(weight));
    it = m_fonts.insert(key, f);
  }
  return *it;
}

int WorkshopQueueDelegate::textWidth(int size, int weight, const QString& text) const {
  // Widths are kept per font and text, and nothing removes them. Pass only texts that recur
  // between cards, or the table grows with each job.
  QHash<QString, int>& widths = m_widths[size * 1000 + weight];
  auto it = widths.find(text);
  if (it == widths.end()) it = widths.insert(text, QFontMetrics(font(size, weight)).horizontalAdvance(text));
  return *it;
}

void WorkshopQueueModel::setJobs(const QList<RepairModel>& all, const QList<int>& rows) {
  // Equal row numbers do not prove equal cards, so the ids are compared as well, and the device
  // counts, because having a device or not decides a card's height. With rows {0, 2}, a new status
  // on the job at 2 keeps the layout, while a first device added to it resets the model. The sizes
  // are compared first, which keeps the lookups in m_all within range.
  bool same = rows == m_rows && all.size() == m_all.size();
  for (int i = 0; same && i < rows.size(); ++i) {
    const RepairModel& a = all.at(rows.at(i));
    const RepairModel& b = m_all.at(rows.at(i));
    same = a.id == b.id && a.items.size() == b.items.size();
  }
  m_all = all;
  if (same) {
    // The same cards: drawn again with what changed on them.
    if (!m_rows.isEmpty()) emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1));
    return;
  }
  beginResetModel();
  m_rows = rows;
  endResetModel();
}

int WorkshopQueueModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

// The device is left out when the job has none. The action depends on the tab too, so one job can
// read differently in two tabs.
QVariant WorkshopQueueModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size()) return {};
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  const RepairModel& job = jobAt(index.row());
  QStringList parts{job.repairNumber, Q::statusLabel(job.status.wire())};
  if (!job.items.isEmpty()) parts << job.items.first().itemName;
  parts << Q::customerName(job) << Q::actionText(Q::actionOf(m_tab, job), job);
  return parts.join(QStringLiteral(", "));
}

// An index of another model, such as a proxy, gets the height without a device, and paint draws
// nothing for it. The texts play no part in the height, as they are cut to fit.
QSize WorkshopQueueDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const WorkshopQueueModel*>(index.model());
  const bool device = model && !model->jobAt(index.row()).items.isEmpty();
  return {option.rect.width(), queueCardHeight(device)};
}

// Ends flush with the footer's right edge, for a button (36 high) and a tag (26) alike. paint
// draws from this rectangle and editorEvent tests clicks against it, so a change here moves both.
QRect WorkshopQueueDelegate::actionRect(const QRect& row, const QModelIndex& index) const {
  const auto* model = qobject_cast<const WorkshopQueueModel*>(index.model());
  if (!model) return {};
  const RepairModel& job = model->jobAt(index.row());
  const QueueCardGeometry g = queueCardGeometry(row, !job.items.isEmpty());
  const Q::Action action = Q::actionOf(model->tab(), job);
  // The size and weight must match those paint draws with, or the text could outgrow its box. The
  // 44 added are the button's 34 before its text and 10 after it: a text 60 wide makes a button of
  // 104. A tag's pill needs only 40 of them and sits at the right.
  const int width = textWidth(13, Q::isButton(action) ? 700 : 600, Q::actionText(action, job)) + 24 + 20;
  const int height = Q::isButton(action) ? kFooterHeight : 26;
  return {g.footer.right() - width + 1, g.footer.center().y() - height / 2, width, height};
}

void WorkshopQueueDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const auto* model = qobject_cast<const WorkshopQueueModel*>(index.model());
  if (!model) return;
  const RepairModel& job = model->jobAt(index.row());
  QPainter& p = *painter;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
  const bool focused = option.state.testFlag(QStyle::State_HasFocus);
  const ColorTokens& t = Tokens::of(m_dark);
  const QColor strong = PanelParts::strongText(m_dark);
  const QColor muted = PanelParts::mutedText(m_dark);
  const QueueCardGeometry g = queueCardGeometry(option.rect, !job.items.isEmpty());

  // The card and its device panel are the same few shapes in every row: copied
  // from the shared cache rather than stroked row by row.
  RoundedFrame::Look card;
  card.fill = PanelParts::surface(m_dark);
  // Keyboard focus outranks hover, so a focused card looks the same under the mouse.
  card.border = focused ? t.brand : hovered ? Tokens::withAlpha(t.brand, 0.5) : PanelParts::neutralBorder(m_dark);
  card.borderWidth = focused ? 2 : 1;
  card.radius = 14;
  card.inset = 0.5;
  RoundedFrame::paint(p, g.card, card);

  // Number and status chip.
  const QString status = job.status.wire();
  const QColor statusInk = StatusLooks::colorOfText<RepairJobStatus>(status);
  const QString statusText = Q::statusLabel(status);
  const int statusWidth = textWidth(12, 700, statusText);
  // The width queuePill will arrive at for a pill with a dot (20 + 14), worked out ahead so that
  // the number is elided before it meets the chip. A status 60 wide takes 94, and with the gap the
  // number gives up 102.
  const int chipWidth = statusWidth + 34;
  p.setFont(font(18, 800));
  p.setPen(strong);
  const QRect number(g.title.left(), g.title.top(), g.title.width() - chipWidth - 8, g.title.height());
  p.drawText(number, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(p.font()).elidedText(job.repairNumber, Qt::ElideRight, number.width()));
  // The status's own colour reads too faintly on its tint for some statuses (the
  // amber of one inbound): the nearest shade of it that reads.
  const QColor statusTint = Tokens::withAlpha(statusInk, m_dark ? 0.22 : 0.12);
  queuePill(p, QPoint(g.title.right() + 1, g.title.top() + 2), 22, statusText, statusWidth,
            TextColors::onTint(m_dark ? statusInk.lighter(140) : statusInk, statusTint, m_dark), statusTint,
            font(12, 700), true, std::nullopt, true);

  // Location chips.
  const QFont& smallBold = font(11, 700);
  int x = g.chips.left();
  const QString intake = Q::intakeChip(job);
  x += queuePill(p, QPoint(x, g.chips.top()), kChipHeight, intake, textWidth(11, 700, intake), muted,
                 PanelParts::fieldFill(m_dark), smallBold, false, LineIcon::mapPin) +
       8;
  if (const auto handover = Q::handoverChip(job)) {
    queuePill(p, QPoint(x, g.chips.top()), kChipHeight, *handover, textWidth(11, 700, *handover),
              m_dark ? V::kGreen500 : V::kGreen800, Tokens::withAlpha(V::kGreen600, m_dark ? 0.22 : 0.12), smallBold,
              false, LineIcon::house);
  }

  // The first device.
  if (!job.items.isEmpty()) {
    const RepairItemModel& d = job.items.first();
    RoundedFrame::Look panel;
    panel.fill = PanelParts::fieldFill(m_dark);
    panel.radius = 10;
    RoundedFrame::paint(p, g.panel, panel);
    const QRect in = g.panel.adjusted(12, 10, -12, -8);
    LineIcons::paintCached(p, LineIcon::phone, QRect(in.left(), in.top() + 2, 18, 18), t.brand);
    const QFont& nameFont = font(14, 700);
    // A serial is the job's own: measured, not kept.
    const int serialText = d.serialNumber.isEmpty() ? 0 : QFontMetrics(font(11, 600)).horizontalAdvance(d.serialNumber);
    const int serialWidth = d.serialNumber.isEmpty() ? 0 : serialText + 20 + 8;
    const QRect name(in.left() + 26, in.top(), in.width() - 26 - serialWidth, 22);
    p.setFont(nameFont);
    p.setPen(strong);
    p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(nameFont).elidedText(d.itemName, Qt::ElideRight, name.width()));
    if (!d.serialNumber.isEmpty()) {
      queuePill(p, QPoint(in.right() + 1, in.top() + 1), 20, d.serialNumber, serialText, muted,
                PanelParts::surface(m_dark), font(11, 600), false, std::nullopt, true);
    }
    if (!d.issueDescription.isEmpty()) {
      const QFont& issueFont = font(12, 400);
      const QFontMetrics fm(issueFont);
      const QRect issue(in.left() + 26, in.top() + 26, in.width() - 26, fm.lineSpacing() * 2);
      // At most two lines: the second cut with an ellipsis when it runs on.
      const QString text = QStringLiteral("Issue: ") + QString(d.issueDescription).replace(QLatin1Char('\n'), ' ');
      QString first = text;
      int cut = text.size();
      // Steps back one space at a time until the first line fits. If "Issue: Screen cracked" fits
      // but "Issue: Screen cracked after" does not, cut ends at 21, the space behind "cracked",
      // and the second line starts with "after". The prefix holds a space too, so one overlong
      // word moves to the second line and is elided there.
      while (cut > 0 && fm.horizontalAdvance(text.left(cut)) > issue.width()) {
        cut = static_cast<int>(text.lastIndexOf(QLatin1Char(' '), cut - 1));
      }
      // No space was left to cut at, as not even "Issue:" fits: the whole text goes on the first
      // line, elided, and rest stays empty.
      if (cut <= 0) cut = text.size();
      first = text.left(cut);
      const QString rest = text.mid(cut).trimmed();
      p.setFont(issueFont);
      p.setPen(muted);
      p.drawText(QRect(issue.left(), issue.top(), issue.width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                 fm.elidedText(first, Qt::ElideRight, issue.width()));
      if (!rest.isEmpty()) {
        p.drawText(QRect(issue.left(), issue.top() + fm.lineSpacing(), issue.width(), fm.lineSpacing()),
                   Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(rest, Qt::ElideRight, issue.width()));
      }
    }
  }

  // Divider and footer.
  p.setPen(QPen(PanelParts::neutralBorder(m_dark), 1));
  p.drawLine(g.card.left() + kPad, g.divider, g.card.right() - kPad, g.divider);
  const QRect action = actionRect(option.rect, index);
  LineIcons::paintCached(p, LineIcon::person, QRect(g.footer.left(), g.footer.center().y() - 8, 16, 16), muted);
  const QFont& clientFont = font(13, 600);
  const std::optional<QString> more = Q::moreDevicesChip(job);
  const int moreText = more ? textWidth(11, 700, *more) : 0;
  // Room for the chip and its gap is set aside before the name is elided, so after a name that
  // fills its space the chip still ends 8 before the action.
  const int moreWidth = more ? moreText + 20 + 8 : 0;
  const QRect client(g.footer.left() + 22, g.footer.top(), action.left() - g.footer.left() - 22 - moreWidth - 8,
                     g.footer.height());
  p.setFont(clientFont);
  p.setPen(strong);
  const QString clientText = QFontMetrics(clientFont).elidedText(Q::customerName(job), Qt::ElideRight, client.width());
  p.drawText(client, Qt::AlignLeft | Qt::AlignVCenter, clientText);
  if (more) {
    // Measured on the elided text, so the chip follows a short name directly.
    const int after = client.left() + QFontMetrics(clientFont).horizontalAdvance(clientText) + 8;
    queuePill(p, QPoint(after, g.footer.center().y() - 10), 20, *more, moreText, t.brand,
              Tokens::withAlpha(t.brand, 0.12), smallBold, false);
  }
  const Q::Action kind = Q::actionOf(model->tab(), job);
  const QColor colour = queueActionColour(kind);
  const QString text = Q::actionText(kind, job);
  if (Q::isButton(kind)) {
    // The option only tells that the row is hovered, so the cursor is asked for and mapped to the
    // viewport, whose coordinates option.rect uses. The point (-1, -1) stands for no hover.
    QPoint mouse(-1, -1);
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget); view && hovered) {
      mouse = view->viewport()->mapFromGlobal(QCursor::pos());
    }
    p.setPen(Qt::NoPen);
    p.setBrush(action.contains(mouse) ? colour.darker(115) : colour);
    p.drawRoundedRect(action, 10, 10);
    LineIcons::paintCached(p, queueActionIcon(kind), QRect(action.left() + 12, action.center().y() - 8, 16, 16),
                           ThemeColors::kOnAccent);
    p.setFont(font(13, 700));
    p.setPen(ThemeColors::kOnAccent);
    p.drawText(action.adjusted(34, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
  } else {
    queuePill(p, QPoint(action.right() + 1, action.top()), action.height(), text, textWidth(13, 600, text),
              m_dark ? colour.lighter(150) : colour, Tokens::withAlpha(colour, m_dark ? 0.22 : 0.12), font(13, 600),
              false, queueActionIcon(kind), true);
  }
  p.restore();
}

bool WorkshopQueueDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
  if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress ||
      event->type() == QEvent::MouseButtonDblClick) {
    const auto* queue = qobject_cast<const WorkshopQueueModel*>(index.model());
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // A tag is never a hit, so a click on it goes on to the base class like one anywhere else on
    // the card. On a button, press, release and double click are all taken.
    const bool button = queue && Q::isButton(Q::actionOf(queue->tab(), queue->jobAt(index.row())));
    const bool hit = button && actionRect(option.rect, index).contains(mouse->position().toPoint());
    // A release off the button clears a hit that was not taken. The flag is set before
    // actionClicked goes out, and for any mouse button, while the signal needs the left one.
    if (event->type() == QEvent::MouseButtonRelease) m_actionHit = hit;
    if (hit) {
      if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) emit actionClicked(index);
      return true;
    }
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}
