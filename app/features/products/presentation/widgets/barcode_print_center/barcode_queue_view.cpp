/*
 * Keeps the print queue as a list model, paints its rows with their buttons, and draws the sticker
 * preview. setQueue compares the new list with the held one and sends the smallest change signal
 * that fits. The delegate takes only the row number from the index and reads the entry through its
 * own queue pointer, so that list has to match the model's rows. Painting and mouse handling both
 * get the button places from partRect, and a click is passed on as a callback; the delegate
 * changes no count itself. StickerImitation stands apart and shares only the code font.
 */
#include "features/products/presentation/widgets/barcode_print_center/barcode_queue_view.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kQueueRowHeight = 64;
constexpr int kQueueButton = 32;

// The size is in pixels, so the text keeps its proportion to the boxes and cards, which are
// measured in pixels too.
QFont codeFont(int pixelSize, double spacing = 0.0) {
  QFont f(QStringLiteral("Courier"));
  f.setStyleHint(QFont::Monospace);
  f.setFamilies({QStringLiteral("Courier"), QStringLiteral("Liberation Mono")});
  f.setPixelSize(pixelSize);
  f.setWeight(QFont::Black);
  if (spacing != 0.0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  return f;
}

}  // namespace

// Tries three updates from cheapest to dearest: same codes in the same order, entries added at the
// end, and a reset for the rest, such as a removal or a new order. A reset makes views drop their
// current row and selection, so the first two cases let the user keep their place.
void BarcodeQueueModel::setQueue(const QList<BarcodePrintItem>& queue) {
  const bool sameCodes =
      queue.size() == m_queue.size() && std::equal(queue.begin(), queue.end(), m_queue.begin(),
                                                   [](const auto& a, const auto& b) { return a.code == b.code; });
  if (sameCodes) {
    for (qsizetype i = 0; i < queue.size(); ++i) {
      // Unchanged entries send no signal: raising one count in a queue of 50 repaints one row. Two
      // empty queues also end here, with nothing sent.
      if (queue.at(i) == m_queue.at(i)) continue;
      m_queue[i] = queue.at(i);
      emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
    }
    return;
  }
  // The old queue must be an exact start of the new one, counts included; an addition that comes
  // together with a changed count goes to the reset.
  const bool appended =
      queue.size() > m_queue.size() &&
      std::equal(m_queue.begin(), m_queue.end(), queue.begin(), [](const auto& a, const auto& b) { return a == b; });
  if (appended) {
    // Going from 3 entries to 5 announces rows 3 to 4. The list has to be replaced between the
    // begin and end calls, since views read the row count again after the end.
    beginInsertRows({}, static_cast<int>(m_queue.size()), static_cast<int>(queue.size() - 1));
    m_queue = queue;
    endInsertRows();
    return;
  }
  beginResetModel();
  m_queue = queue;
  endResetModel();
}

int BarcodeQueueModel::rowCount(const QModelIndex& parent) const {
  // A flat list: an entry has no children, so a valid parent gives 0.
  return parent.isValid() ? 0 : static_cast<int>(m_queue.size());
}

QVariant BarcodeQueueModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_queue.size()) return {};
  const BarcodePrintItem& item = m_queue.at(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return item.name;
    case Qt::AccessibleTextRole:
      return QStringLiteral("%1, %2, stock %3 pcs, %4 stickers")
          .arg(item.code, item.name)
          .arg(item.stockQuantity)
          .arg(item.printCount);
    default:
      return {};
  }
}

// The queue is not owned and must outlive the delegate, which reads it at each paint and click.
BarcodeQueueDelegate::BarcodeQueueDelegate(const QList<BarcodePrintItem>* queue, BarcodeQueueActions actions,
                                           QObject* parent)
    : QStyledItemDelegate(parent), m_queue(queue), m_actions(std::move(actions)) {}

// Lays the buttons out from the right edge. In a row 400 wide starting at 0, right() is 399, so
// remove starts at 359, plus at 315 and minus at 239. The 44 pixels between minus and plus hold
// the count.
QRect BarcodeQueueDelegate::partRect(const QRect& row, Part part) {
  const int y = row.top() + (row.height() - kQueueButton) / 2;
  const int removeX = row.right() - 8 - kQueueButton;
  const int plusX = removeX - 12 - kQueueButton;
  const int minusX = plusX - 44 - kQueueButton;
  switch (part) {
    case Part::minus:
      return {minusX, y, kQueueButton, kQueueButton};
    case Part::plus:
      return {plusX, y, kQueueButton, kQueueButton};
    case Part::remove:
      return {removeX, y, kQueueButton, kQueueButton};
    case Part::none:
      break;
  }
  // An empty rectangle contains no point, so Part::none cannot be hit.
  return {};
}

QSize BarcodeQueueDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), kQueueRowHeight};
}

void BarcodeQueueDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  // The queue may be shorter than the model's row count for a moment, so the row is tested against
  // the list that is read.
  if (!index.isValid() || index.row() >= m_queue->size()) return;
  const BarcodePrintItem& item = m_queue->at(index.row());
  const ColorTokens t = Tokens::of(option.widget);
  const QRect r = option.rect;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  if (option.state & QStyle::State_HasFocus || option.state & QStyle::State_Selected) {
    painter->fillRect(r, Tokens::withAlpha(t.brand, 0.08));
  }
  // The thin line between rows.
  if (index.row() > 0) painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), t.border);

  // The code in its box.
  const QFont mono = codeFont(12);
  const QFontMetrics monoMetrics(mono);
  // The code is cut at 140 pixels, which keeps the box within 156 and leaves the rest of the row
  // to the name.
  const QString code = monoMetrics.elidedText(item.code, Qt::ElideRight, 140);
  const int boxW = monoMetrics.horizontalAdvance(code) + 16;
  const QRect box(r.left() + 8, r.top() + (r.height() - 26) / 2, boxW, 26);
  painter->setPen(t.border);
  painter->setBrush(Tokens::withAlpha(t.brand, 0.10));
  // Moved in by half a pixel so that the one-pixel border falls on whole pixels.
  painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), Radius::tiny, Radius::tiny);
  painter->setFont(mono);
  painter->setPen(t.brand);
  painter->drawText(box, Qt::AlignCenter, code);

  // Name and stock.
  const QRect minus = partRect(r, Part::minus);
  const int textLeft = box.right() + 12;
  // On a narrow row the space between the box and the minus button can run out; 0 then stands in
  // for a negative width.
  const int textWidth = std::max(0, minus.left() - 12 - textLeft);
  QFont title = AppTextStyles::bodyLarge(t.isDark).font();
  title.setBold(true);
  painter->setFont(title);
  painter->setPen(t.text);
  const QFontMetrics titleMetrics(title);
  painter->drawText(QRect(textLeft, r.top() + 12, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    titleMetrics.elidedText(item.name, Qt::ElideRight, textWidth));
  const QFont small = AppTextStyles::bodySmall(t.isDark, true).font();
  painter->setFont(small);
  painter->setPen(t.mutedText);
  painter->drawText(QRect(textLeft, r.top() + 14 + titleMetrics.height(), textWidth, QFontMetrics(small).height()),
                    Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Stock: %1 pcs").arg(item.stockQuantity));

  // Minus, the count, plus, remove.
  const bool canDecrease = item.printCount > 1;
  auto roundButton = [&](const QRect& rect, LineIcon icon, const QColor& colour, bool enabled) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(Tokens::withAlpha(colour, enabled ? 0.12 : 0.05));
    painter->drawEllipse(QRectF(rect).adjusted(1, 1, -1, -1));
    LineIcons::paint(*painter, icon, QRectF(rect).adjusted(8, 8, -8, -8),
                     enabled ? colour : Tokens::withAlpha(t.mutedText, 0.5));
  };
  roundButton(minus, LineIcon::minusCircle, t.text, canDecrease);
  const QRect plus = partRect(r, Part::plus);
  // QRect::right() is the last pixel inside, hence the plus and minus 1; the box covers exactly
  // the gap between the two buttons.
  const QRect count(minus.right() + 1, minus.top(), plus.left() - minus.right() - 1, minus.height());
  QFont countFont = AppTextStyles::bodyLarge(t.isDark).font();
  countFont.setBold(true);
  painter->setFont(countFont);
  painter->setPen(t.text);
  painter->drawText(count, Qt::AlignCenter, QString::number(item.printCount));
  roundButton(plus, LineIcon::plusCircle, t.brand, true);
  roundButton(partRect(r, Part::remove), LineIcon::close, t.danger, true);
  painter->restore();
}

bool BarcodeQueueDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
  // Acts on the release, with the rectangle given for this row, so the hit areas are the painted
  // ones.
  if (event->type() == QEvent::MouseButtonRelease && index.isValid()) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    const int row = index.row();
    if (partRect(option.rect, Part::minus).contains(at)) {
      // A click on a disabled minus is still consumed by the return below. The callback is tested
      // first, because calling an empty std::function throws.
      if (row < m_queue->size() && m_queue->at(row).printCount > 1 && m_actions.decrease) m_actions.decrease(row);
      return true;
    }
    if (partRect(option.rect, Part::plus).contains(at)) {
      if (m_actions.increase) m_actions.increase(row);
      return true;
    }
    if (partRect(option.rect, Part::remove).contains(at)) {
      if (m_actions.remove) m_actions.remove(row);
      return true;
    }
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

StickerImitation::StickerImitation(bool large, QWidget* parent) : QWidget(parent), m_large(large) {
  setFixedSize(large ? QSize(180, 108) : QSize(100, 60));
  setAccessibleName(QStringLiteral("Sticker preview"));
}

void StickerImitation::setTexts(const QString& header, const QString& code) {
  // Equal texts return early, so repeated calls cost no repaint.
  if (header == m_header && code == m_code) return;
  m_header = header;
  m_code = code;
  setAccessibleDescription(header + QLatin1Char(' ') + code);
  update();
}

void StickerImitation::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The larger inset at the right and bottom leaves room for the shadow: on the large sticker the
  // card ends at 177.5 by 105.5 and the shadow at 178.5 by 107, inside 180 by 108.
  const QRectF card = QRectF(rect()).adjusted(1.5, 1.5, -2.5, -2.5);
  // A soft shadow, then the white sticker with its thin grey border.
  p.setPen(Qt::NoPen);
  p.setBrush(Tokens::withAlpha(ThemeColors::kBlack, 0.08));
  p.drawRoundedRect(card.translated(1, 1.5), 6, 6);
  p.setBrush(ThemeColors::kOnAccent);
  p.setPen(QPen(ThemeColors::Palette::kSlate300, 1));
  p.drawRoundedRect(card, 6, 6);

  const bool roomy = width() > 140;
  const QRectF inner = card.adjusted(roomy ? 12 : 6, roomy ? 6 : 4, roomy ? -12 : -6, roomy ? -6 : -4);
  const QFont headerFont = codeFont(m_large ? 11 : 7, 0.4);
  const QFont bodyFont = codeFont(m_large ? 14 : 9, m_large ? 1.2 : 0.6);
  const QFontMetricsF hm(headerFont);
  const QFontMetricsF bm(bodyFont);
  p.setPen(ThemeColors::kBlack);
  p.setFont(headerFont);
  const QRectF headerBox(inner.left(), inner.top(), inner.width(), hm.height());
  p.drawText(headerBox, Qt::AlignCenter, hm.elidedText(m_header, Qt::ElideRight, inner.width()));
  p.setFont(bodyFont);
  // The code is anchored to the bottom and the header to the top, so the stripes take whatever
  // height the two fonts leave between them.
  const QRectF codeBox(inner.left(), inner.bottom() - bm.height(), inner.width(), bm.height());
  p.drawText(codeBox, Qt::AlignCenter, bm.elidedText(m_code, Qt::ElideRight, inner.width()));

  // Twelve stripes that stand for the bars (they encode nothing).
  const QRectF stripes(inner.left(), headerBox.bottom() + 2, inner.width(), codeBox.top() - headerBox.bottom() - 4);
  const double thick = m_large ? 3.0 : 2.0;
  const double thin = m_large ? 1.8 : 1.2;
  double total = 0;
  // The total width is needed first to centre the group. Stripes 1, 4, 7 and 10 are thick, so the
  // large sticker has 4 × 4.0 + 8 × 2.8 = 38.4 and starts 19.2 left of the middle.
  for (int i = 1; i <= 12; ++i) total += ((i % 3) == 1 ? thick : thin) + 1.0;
  double x = stripes.center().x() - total / 2;
  p.setPen(Qt::NoPen);
  p.setBrush(ThemeColors::kBlack);
  for (int i = 1; i <= 12; ++i) {
    const double w = (i % 3) == 1 ? thick : thin;
    x += 0.5;
    // Stripes 4, 8 and 12 are left blank but still move x on, which makes wider gaps and keeps the
    // total above true.
    if (i % 4 != 0) p.drawRect(QRectF(x, stripes.top(), w, stripes.height()));
    x += w + 0.5;
  }
}
