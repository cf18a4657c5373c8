/*
 * Shows stock batches as painted panels in a list view that grows as tall as its content. The
 * model holds the batches and the style, batchPanelTexts turns one batch into strings, and the
 * delegate measures pill widths, turns them into rectangles and paints. Mouse handling asks the
 * same delegate for the same rectangles, so a click lands on what was drawn. New batches or a new
 * style reset the model, which drops the cached widths and schedules a layout; a resize keeps the
 * widths and only places the rectangles again. Clicks and keys end in the two callbacks set on the
 * view.
 */
#include "features/products/presentation/widgets/product_detail_screen/batch_panel_view.h"

#include "features/products/domain/batch_pricing/batch_price_figures.h"
#include "features/products/domain/batch_pricing/batch_price_option_row.h"

#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/rounded_frame.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimeZone>
#include <QToolTip>

namespace {

namespace P = ThemeColors::Palette;

// Pixel sizes that layoutPanel adds up. A panel with one top line, no chips and no footer is 14 +
// 28 + 12 + 44 + 10 + 40 + 14 = 162 high, and its cell 174 with the gap above and below.
constexpr int kPad = 14;
constexpr int kGap = 6;  // around each panel
constexpr int kTop = 28;
constexpr int kPriceRow = 44;
constexpr int kCapsRow = 40;
constexpr int kChipH = 26;
constexpr int kFooter = 24;

QColor panelTeal(bool dark) { return dark ? P::kTeal400 : P::kTeal600; }
QColor panelBlue(bool dark) { return dark ? P::kBlue400 : P::kBlue600; }
QColor panelGreen(bool dark) { return dark ? P::kGreen400 : P::kGreen600; }

// Sized in pixels, not points, because the rows have fixed pixel heights.
QFont panelFont(int px, int weight) {
  QFont f = QApplication::font();
  f.setPixelSize(px);
  f.setWeight(static_cast<QFont::Weight>(weight));
  return f;
}

int panelTextWidth(const QFont& f, const QString& t) { return QFontMetrics(f).horizontalAdvance(t); }

// The pill font's text widths, each text shaped once: the list measures every
// panel when it lays them out, again whenever its width changes (the page's
// scroll bar coming and going), and most pill texts repeat from panel to panel.
// Emptied with the list's batches.
class PillWidths {
 public:
  // A painted pill's width for the text, with room for a leading icon and a
  // trailing arrow.
  int of(const QString& text, bool icon, bool arrow = false) {
    // Keyed by the text alone, which works because the pills share one font. The icon and arrow
    // room is added after the lookup, so a text with and without an icon uses one entry.
    auto at = m_advances.constFind(text);
    if (at == m_advances.cend()) at = m_advances.insert(text, m_metrics.horizontalAdvance(text));
    // These figures mirror paintPill: 9 of inset at each side plus 4 spare, 17 for a 13 px icon
    // and its gap, 14 for an 11 px arrow and its gap. A 60 px text with both gets 113, which
    // leaves 64 for the text, so it isn't elided. Change both places together.
    return *at + 22 + (icon ? 17 : 0) + (arrow ? 14 : 0);
  }
  void clear() { m_advances.clear(); }

 private:
  // Must be the font paintPill draws with, or the measured widths no longer fit the painted text.
  QFontMetrics m_metrics{panelFont(11, 700)};
  QHash<QString, int> m_advances;
};

// Rectangles share the coordinates of the frame given to layoutPanel. A part the panel lacks keeps
// a null rectangle, which the hit tests rely on. The frame keeps the height it was given; the
// panel's true height is in height.
struct PanelGeometry {
  QRect frame;
  QRect fifo, name, stock, edit;
  QRect price, caps;
  QList<QRect> chips;
  QRect footer, grnPill;
  int height = 0;
};

// What a panel's layout needs of its texts: the widths of its pills. A panel's
// height, for any width of the list, is worked out from these alone.
struct PanelWidths {
  int fifo = 0;  // 0: not the batch FIFO takes next
  int name = 0, stock = 0, edit = 0;
  QList<int> chips;  // each option chip with its discount pill
  bool footer = false;
  int grnPill = 0;  // 0: no note number
};

// Collects the widths layoutPanel needs, leaving 0 for an absent part so that no separate flag is
// needed. The edit width includes the 8 px gap before the chip, which layoutPanel takes off again.
PanelWidths measurePanel(PillWidths& pills, const BatchPanelTexts& t, bool fifo, const BatchPanelStyle& style,
                         const QList<SellingOptionChip>& chips) {
  PanelWidths w;
  if (fifo) w.fifo = pills.of(QStringLiteral("FIFO PRIORITY (NEXT)"), true);
  w.name = pills.of(t.name, false, t.nameIsLink);
  w.stock = pills.of(t.stock, false);
  if (style.canEdit) w.edit = pills.of(QStringLiteral("Edit"), true) + 8;
  // The 4 is the gap between the chip and its discount pill, the same one paint leaves.
  for (const SellingOptionChip& c : chips)
    w.chips.append(pills.of(c.text, true) + (c.discount ? pills.of(*c.discount, false) + 4 : 0));
  w.footer = t.footer;
  if (t.footer && !t.grnPill.isEmpty()) w.grnPill = pills.of(t.grnPill, true, true);
  return w;
}

// Walks down from the frame's top, moving y past each row it places. The frame's bottom is never
// read, so a caller that only wants the height may pass any. Size hint, painting and hit testing
// all come through here, which keeps them in agreement.
PanelGeometry layoutPanel(const QRect& frame, const PanelWidths& w) {
  PanelGeometry g;
  g.frame = frame;
  const int left = frame.left() + kPad;
  const int right = frame.right() - kPad;
  int y = frame.top() + kPad;
  int x = left;
  if (w.fifo > 0) {
    g.fifo = QRect(x, y + 2, w.fifo, kTop - 4);
    x = g.fifo.right() + 8;
  }
  g.name = QRect(x, y + 2, w.name, kTop - 4);
  // The stock and the edit chip at the right; on a line of their own when the
  // panel is too narrow for all four.
  const int sw = w.stock;
  // With left 20 and right 379, a 120 px name ends at 139; stock 90 and edit 70 make 307, so they
  // share its line. A 170 px FIFO pill pushes the name's end to 316 and the sum to 484, so y drops
  // by 28. The FIFO and name pills are already placed and stay on the first line.
  if (g.name.right() + 8 + sw + w.edit > right) y += kTop;
  int r = right;
  if (w.edit > 0) {
    // Removes the gap counted in w.edit and puts the chip's last pixel on r. With r 379 and w.edit
    // 70 the chip starts at 318 and is 62 wide.
    g.edit = QRect(r - w.edit + 9, y + 2, w.edit - 8, kTop - 4);
    r = g.edit.left() - 8;
  }
  g.stock = QRect(r - sw + 1, y + 2, sw, kTop - 4);
  y += kTop + 12;
  g.price = QRect(left, y, right - left + 1, kPriceRow);
  y += kPriceRow + 10;
  g.caps = QRect(left, y, right - left + 1, kCapsRow);
  y += kCapsRow;
  if (!w.chips.isEmpty()) {
    y += 10;
    int cx = left;
    int line = 0;
    for (int chip : w.chips) {
      // A chip wider than the panel is cut to the panel's width, and its text is elided when
      // painted.
      const int cw = std::min(chip, right - left + 1);
      // The first chip on a line never wraps, otherwise a full-width chip would leave an empty
      // line above it. With left 20 and right 379, chips of 200 and 150 share a line (226 + 150 =
      // 376); a third of 120 would start at 382 and goes to the next.
      if (cx > left && cx + cw > right) {
        cx = left;
        ++line;
      }
      g.chips.append(QRect(cx, y + line * (kChipH + 6), cw, kChipH));
      cx += cw + 6;
    }
    // The last line has no gap below it: two lines take 2 * 32 - 6 = 58.
    y += (line + 1) * (kChipH + 6) - 6;
  }
  if (w.footer) {
    y += 10;
    g.footer = QRect(left, y, right - left + 1, kFooter);
    // Only the note pill gets a rectangle, since it can be clicked. The supplier and date are
    // placed while painting.
    if (w.grnPill > 0) g.grnPill = QRect(left, y, w.grnPill, kFooter);
    y += kFooter;
  }
  g.height = y + kPad - frame.top();
  return g;
}

// The chips a panel shows, or none outside the commercial warranty mode or for a batch without a
// warranty option. Measuring and painting both take their list from here, so the painted chips
// match the laid-out rectangles by index.
QList<SellingOptionChip> panelChips(const ProductBatchModel& b, const BatchPanelStyle& style) {
  if (!style.commercial || !style.warrantyMode || !hasWarrantySellingOption(b)) return {};
  return sellingOptionChips(b, style.symbol);
}

// Draws a rounded pill with the ink colour at the given opacity behind ink-coloured text. The text
// box shrinks by the icon and arrow room first, and what still doesn't fit is elided. It leaves
// its own font and pen on the painter, so callers set theirs again afterwards.
void paintPill(QPainter& p, const QRect& box, const QString& text, const QColor& ink, double fill,
               std::optional<LineIcon> icon = std::nullopt, bool trailingArrow = false) {
  RoundedFrame::paint(p, box, RoundedFrame::Look{Tokens::withAlpha(ink, fill), {}, 1, box.height() / 2.0, 0});
  QRect textBox = box.adjusted(9, 0, -9, 0);
  if (icon) {
    LineIcons::paint(p, *icon, QRectF(textBox.left(), box.center().y() - 6.5, 13, 13), ink);
    textBox.setLeft(textBox.left() + 17);
  }
  if (trailingArrow) {
    LineIcons::paint(p, LineIcon::arrowUpRight, QRectF(textBox.right() - 11, box.center().y() - 5.5, 11, 11), ink);
    textBox.setRight(textBox.right() - 14);
  }
  p.setFont(panelFont(11, 700));
  p.setPen(ink);
  p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
             QFontMetrics(p.font()).elidedText(text, Qt::ElideRight, textBox.width()));
}

// Draws a caption with its value below, both aligned the same way within the box. The value is
// elided to the box's width so that a long amount can't run into the next column.
void paintFigure(QPainter& p, const QRect& box, const QString& caption, const QString& value, const QColor& ink,
                 const QColor& muted, int valuePx, Qt::Alignment align, const QString& under = {}) {
  p.setFont(panelFont(10, 700));
  p.setPen(muted);
  p.drawText(QRect(box.left(), box.top(), box.width(), 14), align | Qt::AlignVCenter, caption);
  p.setFont(panelFont(valuePx, 700));
  p.setPen(ink);
  const QFontMetrics fm(p.font());
  p.drawText(QRect(box.left(), box.top() + 16, box.width(), valuePx + 6), align | Qt::AlignVCenter,
             fm.elidedText(value, Qt::ElideRight, box.width()));
  if (!under.isEmpty()) {
    p.setFont(panelFont(11, 600));
    p.drawText(QRect(box.left(), box.top() + 18 + valuePx + 4, box.width(), 14), align | Qt::AlignVCenter, under);
  }
}

// The view owns it as its parent. Size hints and painting are const in Qt's interface, yet they
// fill the width caches, which is why those members are mutable.
class BatchPanelDelegate : public QStyledItemDelegate {
 public:
  BatchPanelDelegate(BatchPanelView* view) : QStyledItemDelegate(view), m_view(view) {}

  // The width comes from the viewport, not from the option. The height of 1000 has no effect on
  // the result, and the frame's width is the one paint gets after taking the gaps off its cell.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const int width = columnWidth();
    const PanelGeometry g = layoutPanel(QRect(kGap, kGap, width - 2 * kGap, 1000), widthsOf(index.row()));
    return {width, g.height + 2 * kGap};
  }

  // The list's batches changed: their pills are measured again when next laid out.
  void forgetWidths() {
    // Needed on each reset: widthsOf only notices a changed row count, so a reset with as many
    // rows would go on using the old batches' widths.
    m_widths.clear();
    m_pills.clear();
  }

  // A panel's pill widths, measured once for its batch. Only what the layout
  // needs is made here: the painted figures are formatted when painted.
  const PanelWidths& widthsOf(int row) const {
    const BatchPanelModel* m = m_view->panelModel();
    // Entries start out empty and are filled when a row is first asked for. The returned reference
    // points into this list and holds only until the list is cleared or resized.
    if (m_widths.size() != m->rowCount()) {
      m_widths.clear();
      m_widths.resize(m->rowCount());
    }
    std::optional<PanelWidths>& cached = m_widths[row];
    if (!cached) {
      const ProductBatchModel& b = m->batchAt(row);
      const BatchPanelStyle& s = m->style();
      // Fills just the fields measurePanel reads. They have to be worked out as in
      // batchPanelTexts, which supplies the painted strings; a difference would leave pills cut
      // short or too wide.
      BatchPanelTexts t;
      t.name = batchDisplayName(b, row, s.commercial ? QStringLiteral("Stock Batch #") : QStringLiteral("BATCH-"));
      t.nameIsLink = !s.commercial && ((b.grnId && !b.grnId->isEmpty()) || (b.grnNumber && !b.grnNumber->isEmpty()));
      t.stock = s.commercial ? batchAvailableText(b.stockLevel) : batchStockText(b.stockLevel);
      t.footer = b.grnNumber.has_value() || b.receivedDate.has_value() || b.vendorName.has_value();
      if (b.grnNumber && !b.grnNumber->isEmpty()) t.grnPill = QStringLiteral("GRN: ") + *b.grnNumber;
      cached = measurePanel(m_pills, t, m->isFifoNext(row), s, panelChips(b, s));
    }
    return *cached;
  }

  // The width of a pill's text as the panels measure it.
  int pillWidth(const QString& text, bool icon) const { return m_pills.of(text, icon); }

  // Half the width is rounded down so that two cells fit one row: 801 gives 400 + 400. Below 200
  // the column stops shrinking.
  int columnWidth() const {
    const int w = m_view->viewport()->width();
    return std::max(200, m_view->columns() == 2 ? w / 2 : w);
  }

  // Formats the batch's texts afresh and draws them into the rectangles from layoutPanel, using
  // the cached widths. Nothing here changes the layout, so a new painted part also needs its room
  // in layoutPanel.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const BatchPanelModel* m = m_view->panelModel();
    const BatchPanelStyle& s = m->style();
    const ProductBatchModel& b = m->batchAt(index.row());
    const bool fifo = m->isFifoNext(index.row());
    const BatchPanelTexts t = batchPanelTexts(b, index.row(), s);
    const QList<SellingOptionChip> chips = panelChips(b, s);
    const QRect frame = option.rect.adjusted(kGap, kGap, -kGap, -kGap);
    const PanelGeometry g = layoutPanel(frame, widthsOf(index.row()));
    const ColorTokens& k = Tokens::of(s.isDark);
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The keyboard position shows as a brand-coloured border, which takes precedence over the FIFO
    // colour. Either one thickens the line to 1.5.
    const bool focused = option.state & QStyle::State_HasFocus;
    const QColor border = fifo ? panelTeal(s.isDark) : k.border;
    // Drawn as tall as the layout says, not as tall as the cell.
    RoundedFrame::paint(p, QRect(frame.left(), frame.top(), frame.width(), g.height),
                        RoundedFrame::Look{k.raisedSurface, focused ? k.brand : border, fifo || focused ? 1.5 : 1.0,
                                           Radius::card, 0.75});
    if (fifo) paintPill(p, g.fifo, QStringLiteral("FIFO PRIORITY (NEXT)"), panelTeal(s.isDark), 0.14, LineIcon::check);
    paintPill(p, g.name, t.name, t.nameIsLink ? panelBlue(s.isDark) : k.text, t.nameIsLink ? 0.12 : 0.07, std::nullopt,
              t.nameIsLink);
    // No stock wins over the FIFO mark: a batch at zero or below is red even when it is next in
    // line.
    const QColor stockInk = b.stockLevel <= 0 ? P::kRed500 : fifo ? panelTeal(s.isDark) : panelBlue(s.isDark);
    paintPill(p, g.stock, t.stock, stockInk, 0.12);
    if (s.canEdit) paintPill(p, g.edit, QStringLiteral("Edit"), k.brand, 0.12, LineIcon::pencil);

    // The third column takes what the division leaves over: 361 splits into 120, 120 and 121, so
    // the right-aligned margin ends at the row's edge.
    const int third = g.price.width() / 3;
    paintFigure(p, QRect(g.price.left(), g.price.top(), third, kPriceRow), QStringLiteral("PRINTED MRP"), t.mrp, k.text,
                k.mutedText, 18, Qt::AlignLeft);
    paintFigure(p, QRect(g.price.left() + third, g.price.top(), third, kPriceRow), QStringLiteral("PURCHASE COST"),
                t.cost, k.text, k.mutedText, 14, Qt::AlignLeft);
    const QColor marginInk = t.belowCost ? P::kRed500 : panelTeal(s.isDark);
    paintFigure(p, QRect(g.price.left() + 2 * third, g.price.top(), g.price.width() - 2 * third, kPriceRow),
                QStringLiteral("PROFIT MARGIN"), t.margin + QLatin1Char(' ') + t.marginPercent, marginInk, k.mutedText,
                14, Qt::AlignRight);

    const int half = g.caps.width() / 2;
    // Draws one cap block: icon and label on the first line, the lowest price under it when there
    // is one. Of the width, 21 goes to the icon and its gap and 5 stays free at the right.
    const auto cap = [&](int x, int w, LineIcon icon, const QColor& ink, const QString& label,
                         const std::optional<QString>& min) {
      LineIcons::paint(p, icon, QRectF(x, g.caps.top() + 2, 15, 15), ink);
      p.setFont(panelFont(12, 600));
      p.setPen(k.text);
      p.drawText(QRect(x + 21, g.caps.top(), w - 26, 19), Qt::AlignLeft | Qt::AlignVCenter, label);
      if (min) {
        p.setFont(panelFont(11, 700));
        p.setPen(ink);
        p.drawText(QRect(x + 21, g.caps.top() + 20, w - 26, 16), Qt::AlignLeft | Qt::AlignVCenter, *min);
      }
    };
    cap(g.caps.left(), half, LineIcon::dollarCircle, panelGreen(s.isDark), QStringLiteral("Cash Cap: ") + t.cashCap,
        t.cashMin);
    // The divider sits at the half, and the card block starts 10 px to its right.
    p.setPen(k.border);
    p.drawLine(g.caps.left() + half, g.caps.top() + 2, g.caps.left() + half, g.caps.bottom() - 2);
    cap(g.caps.left() + half + 10, g.caps.width() - half - 10, LineIcon::creditCard, panelBlue(s.isDark),
        QStringLiteral("Card Cap: ") + t.cardCap, t.cardMin);

    for (int i = 0; i < chips.size(); ++i) {
      const SellingOptionChip& c = chips.at(i);
      QRect box = g.chips.at(i);
      const QColor ink = c.warranty ? panelBlue(s.isDark) : k.mutedText;
      QRect main = box;
      // The chip gives up room at its right for the discount pill. In a box from 100 to 299 with a
      // 50 px pill, the chip ends at 245 and the pill runs from 249 to 298.
      if (c.discount) main.setRight(box.right() - pillWidth(*c.discount, false) - 4);
      paintPill(p, main, c.text, ink, c.warranty ? 0.12 : 0.08, c.warranty ? LineIcon::shield : LineIcon::tag);
      if (c.discount)
        paintPill(p, QRect(main.right() + 4, box.top() + 3, pillWidth(*c.discount, false), box.height() - 6),
                  *c.discount, panelTeal(s.isDark), 0.14);
    }

    if (t.footer) {
      int x = g.footer.left();
      if (!t.grnPill.isEmpty()) {
        paintPill(p, g.grnPill, t.grnPill, panelBlue(s.isDark), 0.12, LineIcon::document, true);
        x = g.grnPill.right() + 14;
      }
      // Set after the note pill, because paintPill leaves its own font on the painter and item
      // measures with the current one.
      p.setFont(panelFont(12, 500));
      // Draws an icon and its text at x, then moves x past them, so an empty supplier leaves no
      // hole before the date.
      const auto item = [&](LineIcon icon, const QString& text) {
        LineIcons::paint(p, icon, QRectF(x, g.footer.center().y() - 7, 14, 14), k.mutedText);
        p.setPen(k.mutedText);
        const int w = panelTextWidth(p.font(), text);
        p.drawText(QRect(x + 19, g.footer.top(), w + 2, g.footer.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
        x += 19 + w + 14;
      };
      if (!t.vendor.isEmpty()) item(LineIcon::person, t.vendor);
      if (!t.received.isEmpty()) item(LineIcon::calendar, t.received);
    }
    p.restore();
  }

  // The row's rectangles in viewport coordinates, the same ones mouse positions use. The gaps come
  // off the cell just as in paint, so the result matches the drawn panel.
  PanelGeometry geometryOf(int row) const {
    const QRect rect = m_view->visualRect(m_view->panelModel()->index(row, 0));
    return layoutPanel(rect.adjusted(kGap, kGap, -kGap, -kGap), widthsOf(row));
  }

 private:
  BatchPanelView* m_view;
  mutable PillWidths m_pills;
  // By row; an empty entry has not been measured yet.
  mutable QList<std::optional<PanelWidths>> m_widths;
};

}  // namespace

// Builds the strings used for painting, the accessible text and the edit tooltip, and tells the
// hit tests whether the name is a link. The position is the batch's row and goes into the display
// name. widthsOf repeats the name, stock, note and footer rules, so change them together.
BatchPanelTexts batchPanelTexts(const ProductBatchModel& b, int position, const BatchPanelStyle& style) {
  BatchPanelTexts t;
  const QString& sym = style.symbol;
  t.name = batchDisplayName(b, position, style.commercial ? QStringLiteral("Stock Batch #") : QStringLiteral("BATCH-"));
  // An id or a number is enough for a note. On the commercial page the name is still plain text,
  // and there the note is reached through its pill or the keyboard.
  const bool hasNote = (b.grnId && !b.grnId->isEmpty()) || (b.grnNumber && !b.grnNumber->isEmpty());
  t.nameIsLink = !style.commercial && hasNote;
  t.stock = style.commercial ? batchAvailableText(b.stockLevel) : batchStockText(b.stockLevel);
  t.mrp = sym + CurrencyNumExt::toCurrencyFormat(b.sellingPrice);
  t.cost = sym + CurrencyNumExt::toCurrencyFormat(b.costPrice);
  const MarginFigure m = batchMarginFigure(b.sellingPrice, b.costPrice, sym);
  t.margin = m.amount;
  t.marginPercent = m.percent;
  t.belowCost = m.belowCost;
  const BatchCapFigure cash = batchCapFigure(b.sellingPrice, b.cashDiscount, b.cashDiscountType, sym);
  const BatchCapFigure card = batchCapFigure(b.sellingPrice, b.cardDiscount, b.cardDiscountType, sym);
  t.cashCap = cash.cap;
  t.cashMin = cash.minimum;
  t.cardCap = card.cap;
  t.cardMin = card.minimum;
  if (b.grnNumber && !b.grnNumber->isEmpty()) t.grnPill = QStringLiteral("GRN: ") + *b.grnNumber;
  t.vendor = b.vendorName.value_or(QString());
  // The date as the back end wrote it, not moved into another zone.
  if (b.receivedDate) t.received = b.receivedDate->toUTC().toString(QStringLiteral("dd MMM yyyy"));
  // Tests presence, not content: an empty supplier name still reserves the footer row.
  t.footer = b.grnNumber.has_value() || b.receivedDate.has_value() || b.vendorName.has_value();
  // The warranty mode changes the tip only on the commercial page.
  t.editTip = !style.commercial    ? QStringLiteral("Edit Batch Pricing & MRP")
              : style.warrantyMode ? QStringLiteral("Edit Batch Pricing & Warranty Tiers")
                                   : QStringLiteral("Edit Batch Pricing & Discounts");
  return t;
}

BatchPanelModel::BatchPanelModel(QObject* parent) : QAbstractListModel(parent) {}

// Replaces the whole list with a reset, which also makes the view forget its current row and the
// measured widths.
void BatchPanelModel::setBatches(QList<ProductBatchModel> batches, QString fifoNextId) {
  beginResetModel();
  m_batches = std::move(batches);
  m_fifoNextId = std::move(fifoNextId);
  endResetModel();
}

bool BatchPanelModel::isFifoNext(int row) const {
  // The check for an empty id comes first, so that a batch whose own id is empty isn't marked when
  // no batch is next.
  return !m_fifoNextId.isEmpty() && m_batches.at(row).id == m_fifoNextId;
}

// A reset although the batches stay the same: the style decides the texts, the option chips and
// the edit chip, so the panels have to be measured again.
void BatchPanelModel::setStyle(const BatchPanelStyle& style) {
  beginResetModel();
  m_style = style;
  endResetModel();
}

int BatchPanelModel::rowCount(const QModelIndex& parent) const {
  // A flat list: rows have no children.
  return parent.isValid() ? 0 : static_cast<int>(m_batches.size());
}

QVariant BatchPanelModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_batches.size()) return {};
  const ProductBatchModel& b = m_batches.at(index.row());
  // The delegate paints from the batch itself, so this joined text serves assistive technology. It
  // follows the panel's order, with the FIFO mark in front and empty note, supplier and date left
  // out.
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
    const BatchPanelTexts t = batchPanelTexts(b, index.row(), m_style);
    QStringList parts{t.name,
                      t.stock,
                      QStringLiteral("Printed MRP ") + t.mrp,
                      QStringLiteral("Cost ") + t.cost,
                      QStringLiteral("Margin ") + t.margin + QLatin1Char(' ') + t.marginPercent,
                      QStringLiteral("Cash Cap: ") + t.cashCap,
                      QStringLiteral("Card Cap: ") + t.cardCap};
    if (isFifoNext(index.row())) parts.prepend(QStringLiteral("FIFO PRIORITY (NEXT)"));
    if (!t.grnPill.isEmpty()) parts << t.grnPill;
    if (!t.vendor.isEmpty()) parts << t.vendor;
    if (!t.received.isEmpty()) parts << t.received;
    return parts.join(QStringLiteral(", "));
  }
  // Names the keys that work for this batch, under the same conditions keyPressEvent checks.
  if (role == Qt::AccessibleDescriptionRole) {
    QStringList keys;
    if (m_style.canEdit) keys << QStringLiteral("Enter edits the pricing");
    const bool hasNote = (b.grnId && !b.grnId->isEmpty()) || (b.grnNumber && !b.grnNumber->isEmpty());
    if (hasNote) keys << QStringLiteral("Shift+Enter opens the GRN");
    return keys.join(QStringLiteral("; "));
  }
  return {};
}

// Sets the list up as a passive strip in the page: no scroll bars, because it is as tall as its
// content, and no selection, only a current row for the keyboard. Left-to-right flow with wrapping
// turns half-width size hints into two columns.
BatchPanelView::BatchPanelView(BatchPanelModel* model, QWidget* parent) : QListView(parent), m_model(model) {
  setAccessibleName(QStringLiteral("Stock batches"));
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Without tracking, move events would come only while a button is held, and the cursor would not
  // change on hover.
  setMouseTracking(true);
  setFlow(QListView::LeftToRight);
  setWrapping(true);
  setResizeMode(QListView::Adjust);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, Qt::transparent);
  setPalette(pal);
  // The casts of itemDelegate() in this class rely on this exact type, so another delegate must
  // not be set from outside.
  setItemDelegate(new BatchPanelDelegate(this));
  setModel(model);
  connect(model, &QAbstractItemModel::modelReset, this, [this] {
    static_cast<BatchPanelDelegate*>(itemDelegate())->forgetWidths();
    relayout();
  });
}

void BatchPanelView::setTwoColumnsFrom(int width) {
  m_twoFrom = width;
  relayout();
}

// Compared with the list's own width. From 900 on, for instance, 899 gives one column and 900
// gives two; 0 switches the second column off.
int BatchPanelView::columns() const { return m_twoFrom > 0 && width() >= m_twoFrom ? 2 : 1; }

QRect BatchPanelView::panelRect(int row) const {
  // Takes its height from the cell, whereas areaRect with Area::panel uses the height the layout
  // worked out.
  return visualRect(m_model->index(row, 0)).adjusted(kGap, kGap, -kGap, -kGap);
}

// Returns an empty rectangle for an area the panel lacks. For the note it prefers the pill and
// falls back to the name link, though areaAt accepts a click on either.
QRect BatchPanelView::areaRect(int row, Area area) const {
  const auto* d = static_cast<const BatchPanelDelegate*>(itemDelegate());
  const PanelGeometry g = d->geometryOf(row);
  const BatchPanelTexts t = batchPanelTexts(m_model->batchAt(row), row, m_model->style());
  switch (area) {
    case Area::edit:
      return m_model->style().canEdit ? g.edit : QRect();
    case Area::grn:
      if (!g.grnPill.isNull()) return g.grnPill;
      return t.nameIsLink ? g.name : QRect();
    case Area::panel:
      return QRect(g.frame.topLeft(), QSize(g.frame.width(), g.height));
    case Area::none:
      break;
  }
  return {};
}

BatchPanelView::Area BatchPanelView::areaAt(const QPoint& pos, int* rowOut) const {
  const QModelIndex index = indexAt(pos);
  if (!index.isValid()) return Area::none;
  const int row = index.row();
  // Set as soon as the position falls in a cell, even if it then hits the gap around the panel and
  // the answer is none. Outside the cells it is left untouched, so callers start it at -1.
  if (rowOut) *rowOut = row;
  const auto* d = static_cast<const BatchPanelDelegate*>(itemDelegate());
  const PanelGeometry g = d->geometryOf(row);
  const BatchPanelTexts t = batchPanelTexts(m_model->batchAt(row), row, m_model->style());
  // Small targets are tested before the panel, which contains them and would otherwise take their
  // clicks.
  if (m_model->style().canEdit && g.edit.contains(pos)) return Area::edit;
  if (!g.grnPill.isNull() && g.grnPill.contains(pos)) return Area::grn;
  if (t.nameIsLink && g.name.contains(pos)) return Area::grn;
  if (QRect(g.frame.topLeft(), QSize(g.frame.width(), g.height)).contains(pos)) return Area::panel;
  return Area::none;
}

void BatchPanelView::activate(int row, Area area) {
  // A click that missed the cells arrives here with row -1 and ends.
  if (row < 0 || row >= m_model->rowCount()) return;
  // Copied, because a callback may set new batches and a reference into the old list would then
  // dangle.
  const ProductBatchModel batch = m_model->batchAt(row);
  const bool canEdit = m_model->style().canEdit;
  // Opening the note doesn't depend on canEdit. Editing does, and a click elsewhere on the panel
  // edits only on the commercial page.
  if (area == Area::grn) {
    if (m_onGrn) m_onGrn(batch);
  } else if (canEdit && (area == Area::edit || (area == Area::panel && m_model->style().commercial))) {
    if (m_onEdit) m_onEdit(batch);
  }
}

void BatchPanelView::mouseReleaseEvent(QMouseEvent* event) {
  QListView::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  int row = -1;
  const Area area = areaAt(event->position().toPoint(), &row);
  // The clicked row becomes the current one, so the arrow keys go on from there.
  if (row >= 0) setCurrentIndex(m_model->index(row, 0));
  activate(row, area);
}

void BatchPanelView::mouseMoveEvent(QMouseEvent* event) {
  QListView::mouseMoveEvent(event);
  const Area area = areaAt(event->position().toPoint());
  // Follows the rules in activate, so the hand appears where a click can do something. Keep the
  // two in step.
  const bool link = area == Area::edit || area == Area::grn ||
                    (area == Area::panel && m_model->style().commercial && m_model->style().canEdit);
  viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void BatchPanelView::keyPressEvent(QKeyEvent* event) {
  // Return is the main key, Enter the one on the number pad.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && currentIndex().isValid()) {
    const int row = currentIndex().row();
    if (event->modifiers() & Qt::ShiftModifier) {
      const ProductBatchModel& b = m_model->batchAt(row);
      if (((b.grnId && !b.grnId->isEmpty()) || (b.grnNumber && !b.grnNumber->isEmpty())) && m_onGrn) m_onGrn(b);
    } else {
      // Goes through activate so that a style without editing also blocks the keyboard.
      activate(row, Area::edit);
    }
    // Taken even when nothing opened, so that the key doesn't go on to a parent. Other keys, the
    // arrows among them, reach the list view below.
    event->accept();
    return;
  }
  QListView::keyPressEvent(event);
}

bool BatchPanelView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    int row = -1;
    const Area area = areaAt(help->pos(), &row);
    QString tip;
    if (row >= 0 && area == Area::edit) tip = batchPanelTexts(m_model->batchAt(row), row, m_model->style()).editTip;
    if (row >= 0 && area == Area::grn)
      tip = QStringLiteral("Open GRN ") + m_model->batchAt(row).grnNumber.value_or(QString());
    // Hides the tip of the area the pointer has left. The event counts as handled either way, so
    // the base class shows none of its own.
    if (tip.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), tip, viewport());
    return true;
  }
  return QListView::viewportEvent(event);
}

// The page scrolls, not the list.
void BatchPanelView::wheelEvent(QWheelEvent* event) { event->ignore(); }

void BatchPanelView::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  // The width decides the columns, the wrapping of the pills and so the panel heights.
  relayout();
}

// The layout is deferred, so several changes in a row cost one pass. The repaint is asked for
// separately.
void BatchPanelView::relayout() {
  scheduleDelayedItemsLayout();
  viewport()->update();
}

void BatchPanelView::updateGeometries() {
  QListView::updateGeometries();
  // As tall as the panels: the page's scroll area scrolls them.
  const int h = std::max(1, contentsSize().height());
  // Setting the height causes a resize, which schedules another layout and leads back here.
  // Stopping when the height is unchanged ends that circle.
  if (h != m_fitted) {
    m_fitted = h;
    setFixedHeight(h);
  }
}
