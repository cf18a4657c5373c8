/*
 * Paints the rows of the transfers list, either as stacked cards or as wide table rows, and
 * answers the model's roles for them. The delegate picks the form, lets PagedCardRows handle the
 * paging around it and takes each record from the model. A loading row has no record, so the code
 * tests for one before it reads a transfer. The place of the "Receive" chip comes from one
 * function per form, used both for painting and for the delegate's own receiveChip, so the area it
 * reports is the area drawn.
 */
#include "features/stock_transfers/presentation/widgets/transfer_list_model.h"

#include "features/stock_transfers/presentation/utils/transfer_ui.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_card_table.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/paged_card_rows.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/rounded_frame.h"
#include "core/widgets/status_pill.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace {

// Part of each row's height, below the card; painting and the chip's place both take it off again.
constexpr int kCardGap = 10;
constexpr int kPad = 14;
constexpr int kChipHeight = 22;

// Each font starts as a copy of base or small, so those two have to be finished before the copies
// are made.
struct TransferFonts {
  QFont base, bold, small, italic, chip;
  TransferFonts() {
    base = AppTextStyles::bodyMedium(false).font();
    base.setPixelSize(13);
    bold = base;
    bold.setWeight(QFont::Bold);
    bold.setPixelSize(15);
    small = base;
    small.setPixelSize(12);
    italic = small;
    italic.setItalic(true);
    chip = small;
    chip.setPixelSize(11);
    chip.setWeight(QFont::Bold);
  }
};

// Created at the first call, when the application object that QFont needs exists. Measuring and
// drawing share these fonts, so measured widths fit the drawn text.
const TransferFonts& transferFonts() {
  static const TransferFonts fonts;
  return fonts;
}

QString transferElided(const QFont& font, const QString& text, int width) {
  return TransferUi::elided(font, text, width);
}

// Icon 11, a gap of 4 and 8 of padding at each side: a label 40 wide gives a chip of 71. The
// offsets in paintReceiveChip add up to the same sum, so change both together.
int receiveChipWidth() {
  return QFontMetrics(transferFonts().chip).horizontalAdvance(QStringLiteral("Receive")) + 11 + 4 + 16;
}

// Leaves its own pen, brush and font on the painter, so a caller has to set its own before drawing
// more text.
void paintReceiveChip(QPainter& p, const QRect& chip) {
  // The success green deepened to the shade that carries the white label.
  const QColor green = TextColors::fillUnderWhite(Tokens::light().success);
  p.setPen(Qt::NoPen);
  p.setBrush(green);
  p.drawRoundedRect(QRectF(chip), 6, 6);
  LineIcons::paint(p, LineIcon::cube, QRectF(chip.left() + 8, chip.center().y() - 5.5, 11, 11), ThemeColors::kOnAccent);
  p.setFont(transferFonts().chip);
  p.setPen(ThemeColors::kOnAccent);
  p.drawText(chip.adjusted(8 + 11 + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Receive"));
}

// Focus outranks hover: a focused card has the full brand border at width 2 even under the mouse,
// while hover alone mixes the brand half into the normal border at width 1.
void paintTransferFrame(QPainter& p, const QRect& card, bool isDark, bool hovered, bool focused) {
  const ColorTokens& t = Tokens::of(isDark);
  QColor border = t.border;
  if (hovered) border = Tokens::blend(t.border, t.brand, 0.5);
  RoundedFrame::Look look;
  look.fill = t.raisedSurface;
  look.border = focused ? t.brand : border;
  look.borderWidth = focused ? 2 : 1;
  look.radius = Radius::card;
  look.inset = 0.5;
  RoundedFrame::paint(p, card, look);
}

// An icon and a text in the line, the text elided; returns the right edge used.
int paintIconText(QPainter& p, LineIcon icon, const QString& text, const QRect& line, const QFont& font,
                  const QColor& ink, const QColor& iconColor) {
  LineIcons::paintCached(p, icon, QRect(line.left(), line.center().y() - 7, 14, 14), iconColor);
  p.setFont(font);
  p.setPen(ink);
  // The text starts 20 in, which is the icon's 14 and a gap of 6.
  const QRect t = line.adjusted(20, 0, 0, 0);
  const QString shown = transferElided(font, text, t.width());
  p.drawText(t, Qt::AlignLeft | Qt::AlignVCenter, shown);
  // Measured from the text as shown, not from the room given, so whatever follows can move up
  // close to a short name.
  return t.left() + TransferUi::textWidth(font, shown);
}

// The route: from, an accent arrow, to; each name gets half the room.
void paintRoute(QPainter& p, const QRect& line, const StockTransferModel& t, bool isDark) {
  const ColorTokens& tokens = Tokens::of(isDark);
  const int half = (line.width() - 28) / 2;
  const QString from = t.fromLocationName.isEmpty() ? QStringLiteral("Source") : t.fromLocationName;
  const QString to = t.toLocationName.isEmpty() ? QStringLiteral("Destination") : t.toLocationName;
  const int end = paintIconText(p, LineIcon::house, from, QRect(line.left(), line.top(), half, line.height()),
                                transferFonts().base, tokens.text, tokens.mutedText);
  LineIcons::paintCached(p, LineIcon::arrowRight, QRect(end + 6, line.center().y() - 7, 14, 14), tokens.brand);
  // The second name gets all the room the first left over, so a short source leaves more for a
  // long destination.
  paintIconText(p, LineIcon::building, to, QRect(end + 26, line.top(), line.right() - end - 26, line.height()),
                transferFonts().base, tokens.text, tokens.mutedText);
}

}  // namespace

// The rule feeds a role of each row, so a new one has to announce the whole list as changed. An
// empty list has no valid index to announce.
void TransferListModel::setReceivable(std::function<bool(const StockTransferModel&)> receivable) {
  m_receivable = std::move(receivable);
  if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
}

// The loading row is ruled out before recordAt, as it has no record. The status is tested next,
// and with no rule set nothing is receivable.
bool TransferListModel::isReceivable(int row) const {
  if (row < 0 || isLoadingRow(row)) return false;
  const StockTransferModel& t = recordAt(row);
  return t.isDispatched() && m_receivable && m_receivable(t);
}

QVariant TransferListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Must come before the record is fetched, since the loading row has none.
  if (isLoadingRow(index.row())) return loadingRowData(role, LoadingRowRole);
  const StockTransferModel& t = recordAt(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return t.transferNumber;
    // Spoken as number, status, route, count and date, then the notes if there are some. The
    // fallback words match the painted ones, so a transfer without names reads "Source to
    // Destination". The hint about R is added only where the row can be received.
    case Qt::AccessibleTextRole: {
      QStringList parts{
          t.transferNumber.isEmpty() ? QStringLiteral("Transfer") : t.transferNumber, StatusLooks::of(t.status).label,
          (t.fromLocationName.isEmpty() ? QStringLiteral("Source") : t.fromLocationName) + QStringLiteral(" to ") +
              (t.toLocationName.isEmpty() ? QStringLiteral("Destination") : t.toLocationName),
          TransferRowTexts::countText(t, false), TransferRowTexts::dateText(t)};
      if (!t.notes.isEmpty()) parts << t.notes;
      if (isReceivable(index.row())) parts << QStringLiteral("Receive with R");
      return parts.join(QStringLiteral(", "));
    }
    case TransferIdRole:
      return t.id;
    case RowNumberRole:
      // Counts down: with 5 records the first row is 5 and the last is 1.
      return recordCount() - index.row();
    case LoadingRowRole:
      return false;
    case ReceivableRole:
      return isReceivable(index.row());
    default:
      return {};
  }
}

namespace TransferRowTexts {

// One line with 7.9 units reads "1 item (7 units)", or "1 item (7 u)" in the table. A total that
// is negative, infinite or not a number shows as 0, because converting a non-finite double to an
// integer is undefined.
QString countText(const StockTransferModel& t, bool table) {
  const qsizetype lines = t.items.size();
  const double total = t.totalDispatchedQuantity();
  const qint64 units = total > 0 && std::isfinite(total) ? qint64(std::trunc(total)) : 0;
  return QString::number(lines) + (lines == 1 ? QStringLiteral(" item (") : QStringLiteral(" items (")) +
         QString::number(units) + (table ? QStringLiteral(" u)") : QStringLiteral(" units)"));
}

QString dateText(const StockTransferModel& t) {
  return t.createdAt ? TransferUi::dateText(*t.createdAt) : QStringLiteral("Date not set");
}

}  // namespace TransferRowTexts

// Adds up the steps that paint takes: 118 without notes and 142 with them, gap included. A change
// to a line height or gap there has to be made here too, or the last line is cut off or leaves a
// hole.
int TransferCard::height(const StockTransferModel& t) {
  return kPad * 2 + 24 + 8 + 20 + 8 + 20 + (t.notes.isEmpty() ? 0 : 6 + 18) + kCardGap;
}

// Takes the full row rectangle, gap included, just as paint does.
QRect TransferCard::receiveChip(const QRect& rect, const StockTransferModel& t) {
  const QRect inner = rect.adjusted(kPad, kPad, -kPad, -kPad - kCardGap);
  const int width = receiveChipWidth();
  (void)t;
  // QRect::right() is the last pixel inside, so 1 is added to get the edge. In a row 400 wide at
  // 0,0 the edge is 386, and a chip 70 wide starts at x 316 and y 15.
  return QRect(inner.right() + 1 - width, inner.top() + 1, width, kChipHeight);
}

// The given rectangle includes the gap, which is taken off before the frame is drawn.
void TransferCard::paint(QPainter& p, const QRect& rect, const StockTransferModel& t, bool receivable, bool isDark,
                         bool hovered, bool focused) {
  const ColorTokens& tokens = Tokens::of(isDark);
  const TransferFonts& f = transferFonts();
  const QRect card = rect.adjusted(0, 0, 0, -kCardGap);
  paintTransferFrame(p, card, isDark, hovered, focused);
  const QRect inner = card.adjusted(kPad, kPad, -kPad, -kPad);

  // Top line: the number, then the badge and the chip at the right.
  int right = inner.right() + 1;
  // The top line is filled from the right, with "right" as the edge still free, so the number gets
  // what remains. With the chip at 316 and a badge 60 wide, the edge goes from 386 to 310 and then
  // to 242, which leaves the number 228.
  if (receivable) {
    const QRect chip = receiveChip(rect, t);
    paintReceiveChip(p, chip);
    right = chip.left() - 6;
  }
  const ShownStatus shown = StatusLooks::of(t.status);
  const QSize badge = StatusPill::badgeSize(shown, StatusPill::kCompactBadge);
  StatusPill::paintBadge(p, right - badge.width(), inner.top() + 12, shown, StatusPill::kCompactBadge, isDark);
  right -= badge.width() + 8;
  p.setFont(f.bold);
  p.setPen(tokens.text);
  const QString number = t.transferNumber.isEmpty() ? QStringLiteral("Transfer") : t.transferNumber;
  p.drawText(QRect(inner.left(), inner.top(), right - inner.left(), 24), Qt::AlignLeft | Qt::AlignVCenter,
             transferElided(f.bold, number, right - inner.left()));

  // From here y moves by the same 24, 8 and 20 that height() sums.
  int y = inner.top() + 24 + 8;
  paintRoute(p, QRect(inner.left(), y, inner.width(), 20), t, isDark);
  y += 20 + 8;

  const QString date = TransferRowTexts::dateText(t);
  // The 20 is the icon's share in paintIconText, so the date gets its full width and the count on
  // the left is the one that gets elided.
  const int dateWidth = QFontMetrics(f.small).horizontalAdvance(date) + 20;
  paintIconText(p, LineIcon::calendar, date, QRect(inner.right() + 1 - dateWidth, y, dateWidth, 20), f.small,
                tokens.mutedText, tokens.mutedText);
  paintIconText(p, LineIcon::cube, TransferRowTexts::countText(t, false),
                QRect(inner.left(), y, inner.width() - dateWidth - 8, 20), f.small, tokens.text, tokens.mutedText);
  y += 20;
  // Uses the 6 and 18 that height() adds only for a transfer with notes.
  if (!t.notes.isEmpty()) {
    p.setFont(f.italic);
    p.setPen(tokens.mutedText);
    p.drawText(QRect(inner.left(), y + 6, inner.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
               transferElided(f.italic, t.notes, inner.width()));
  }
}

// Repeats the trim and the columns of paint to find the status slot, then places the chip 6 after
// the badge. The badge's width depends on the status, so the chip's place does too: a slot at 500
// with a badge of 70 puts it at 576.
QRect TransferTableRow::receiveChip(const QRect& rect, const StockTransferModel& t) {
  const QRect card = rect.adjusted(0, 4, 0, -4);
  const QList<QRect> cols = AppCardTable::slotRects(card.adjusted(16, 0, -16, 0), flexes(), kTrailingWidth);
  const QRect status = cols[5];
  const int left =
      status.left() + StatusPill::badgeSize(StatusLooks::of(t.status), StatusPill::kCompactBadge).width() + 6;
  return QRect(left, status.center().y() - kChipHeight / 2, receiveChipWidth(), kChipHeight);
}

void TransferTableRow::paint(QPainter& p, const QRect& rect, const StockTransferModel& t, int rowNumber,
                             bool receivable, bool isDark, bool hovered, bool focused) {
  const ColorTokens& tokens = Tokens::of(isDark);
  const TransferFonts& f = transferFonts();
  const QRect card = rect.adjusted(0, 4, 0, -4);
  paintTransferFrame(p, card, isDark, hovered, focused);
  // Slots 0 to 6 are read below, so the flexes and the trailing slot together must give at least
  // seven.
  const QList<QRect> cols = AppCardTable::slotRects(card.adjusted(16, 0, -16, 0), flexes(), kTrailingWidth);
  // Takes 10 off the right, so an elided text does not touch the next column.
  const auto cell = [&](int i) { return cols[i].adjusted(0, 0, -10, 0); };

  p.setFont(AppCardTable::rowNumberStyle(isDark, 14).font());
  p.setPen(ThemeColors::rowNumber(isDark));
  p.drawText(cols[0], Qt::AlignLeft | Qt::AlignVCenter, QString::number(rowNumber) + QLatin1Char('.'));

  const QRect number = cell(1);
  const QString text = t.transferNumber.isEmpty() ? QStringLiteral("TRF") : t.transferNumber;
  // A copy, because the shared fonts are const and the table wants 14 instead of the card's 15.
  QFont bold = f.bold;
  bold.setPixelSize(14);
  p.setFont(bold);
  p.setPen(tokens.text);
  // Without notes the number is centred in the row. With them it ends at the centre and the notes
  // start just below: for a centre at 40, the number takes 20 to 39 and the notes 41 to 58.
  if (t.notes.isEmpty()) {
    p.drawText(number, Qt::AlignLeft | Qt::AlignVCenter, transferElided(bold, text, number.width()));
  } else {
    p.drawText(QRect(number.left(), number.center().y() - 20, number.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
               transferElided(bold, text, number.width()));
    paintIconText(p, LineIcon::document, t.notes, QRect(number.left(), number.center().y() + 1, number.width(), 18),
                  f.small, TextColors::onSurface(tokens.brand, isDark), tokens.brand);
  }
  const QRect route = cell(2);
  paintRoute(p, QRect(route.left(), route.center().y() - 10, route.width(), 20), t, isDark);
  const QRect date = cell(3);
  paintIconText(p, LineIcon::calendar, TransferRowTexts::dateText(t),
                QRect(date.left(), date.center().y() - 10, date.width(), 20), f.small, tokens.text, tokens.mutedText);
  const QRect items = cell(4);
  paintIconText(p, LineIcon::cube, TransferRowTexts::countText(t, true),
                QRect(items.left(), items.center().y() - 10, items.width(), 20), f.small, tokens.text,
                tokens.mutedText);
  const QRect status = cols[5];
  StatusPill::paintBadge(p, status.left(), status.center().y(), StatusLooks::of(t.status), StatusPill::kCompactBadge,
                         isDark);
  // Gets the untrimmed rectangle, since receiveChip takes the 4 off top and bottom itself.
  if (receivable) paintReceiveChip(p, receiveChip(rect, t));
  // 15 back from the last pixel makes the 16 wide icon end flush with the slot: for a right of 100
  // it covers 85 to 100.
  LineIcons::paintCached(p, LineIcon::chevronRight, QRect(cols[6].right() - 15, cols[6].center().y() - 8, 16, 16),
                         tokens.mutedText);
}

// An empty rectangle means the row has no chip. The isReceivable test also keeps loading rows away
// from transferAt. The item's rectangle is turned into the card's before the chip is placed,
// because the two forms measure from the card.
QRect TransferRowDelegate::receiveChip(const QRect& rect, const QModelIndex& index) const {
  const auto* model = qobject_cast<const TransferListModel*>(index.model());
  if (!model || !model->isReceivable(index.row())) return {};
  const StockTransferModel& t = model->transferAt(index.row());
  const QRect row = PagedCardRows::cardRect(rect, index);
  return m_wide ? TransferTableRow::receiveChip(row, t) : TransferCard::receiveChip(row, t);
}

QSize TransferRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const TransferListModel*>(index.model());
  // A model of another type counts as paging, so the choice below never reaches transferAt without
  // a model or on a loading row.
  const bool paging = !model || model->isLoadingRow(index.row());
  const int card = paging   ? 0
                   : m_wide ? TransferTableRow::kHeight
                            : TransferCard::height(model->transferAt(index.row()));
  return PagedCardRows::sizeOf(option, index, paging, card);
}

void TransferRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const TransferListModel*>(index.model());
  if (!model) return;
  // The lambda captures the locals by reference, so it is valid only during this call and must not
  // be kept.
  PagedCardRows::paint(p, option, index, model->isLoadingRow(index.row()),
                       [&](const QRect& rect, bool hovered, bool focused) {
                         const StockTransferModel& t = model->transferAt(index.row());
                         const bool receivable = model->isReceivable(index.row());
                         if (m_wide) {
                           // The same downward count as RowNumberRole, so the first row shows the
                           // highest number.
                           TransferTableRow::paint(*p, rect, t, model->transferCount() - index.row(), receivable,
                                                   m_dark, hovered, focused);
                         } else {
                           TransferCard::paint(*p, rect, t, receivable, m_dark, hovered, focused);
                         }
                       });
}
