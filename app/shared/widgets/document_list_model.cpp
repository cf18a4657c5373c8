/*
 * Holds the shared part of a document list: a model that turns a new set of records into the
 * smallest fitting change signal, a delegate that sizes and draws its rows, and painting helpers
 * for cards and table rows. The subclass keeps the records and supplies recordId, describe and the
 * swap callback, while m_count here is the length the view is told. The delegate reads the row
 * number and the loading flag through the model's roles and leaves the document's own content to
 * its virtual paint methods.
 */
#include "shared/widgets/document_list_model.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_card_table.h"
#include "core/widgets/card_table_painter.h"
#include "core/widgets/loading_more_row.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/rounded_frame.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QThreadPool>
#include <QToolTip>

#include <algorithm>

DocumentListModel::DocumentListModel(QString progressText, QObject* parent)
    : LoadingRowModel(parent), m_progressText(std::move(progressText)) {}

// Hands the held reference to a pool task. If it is the last one, the records are destroyed there
// and not on the calling thread; if not, only the count drops.
void DocumentListModel::releaseReplaced() {
  if (!m_replaced) return;
  // The records share nothing the window's thread changes meanwhile (their
  // texts' counts are atomic), so their last owner may be a pool thread.
  QThreadPool::globalInstance()->start([held = std::move(m_replaced)]() mutable { held.reset(); });
  m_replaced = nullptr;
}

// `newIdAt` reads the incoming records while recordId still reads the shown ones, so all comparing
// must be done before `swap` installs the new set. The first `knownSame` rows are taken as equal
// without a look: with 50 shown, 75 incoming and knownSame 50, no id is compared.
void DocumentListModel::replaceRows(qsizetype count, const std::function<const QString&(qsizetype)>& newIdAt,
                                    bool progressRow, const std::function<void()>& swap, qsizetype knownSame) {
  auto sameStart = [&](qsizetype n) {
    for (qsizetype i = std::min(knownSame, n); i < n; ++i) {
      if (recordId(i) != newIdAt(i)) return false;
    }
    return true;
  };
  // The same ids in the same order: only contents may differ, so the view keeps its selection and
  // scroll position. Two empty sets also end here, and the inner check avoids a signal for row -1.
  if (count == m_count && sameStart(count)) {
    swap();
    if (m_count > 0) emit dataChanged(index(0), index(int(m_count) - 1));
  } else if (m_count > 0 && count > m_count && sameStart(m_count)) {
    // A next page: the shown rows keep their place (and the scroll position).
    showLoadingRow(false, int(m_count));
    // The loading row stands at row m_count, just where the new rows come in, so it is removed
    // first. Growing from 50 to 75 announces rows 50 to 74. The count and the records must both
    // change between the begin and end calls.
    beginInsertRows({}, int(m_count), int(count) - 1);
    m_count = count;
    swap();
    endInsertRows();
    // The row numbers count down from the length: every shown row changed.
    emit dataChanged(index(0), index(int(m_count) - 1), {RowNumberRole});
  } else {
    // A first fill, a shorter list or any changed order lands here, and the view starts afresh.
    beginResetModel();
    m_count = count;
    swap();
    // Set inside the reset, so the view learns of the loading row with the rest; the return skips
    // the call below, which is for the two cases without a reset.
    setLoadingRowInReset(progressRow && m_count > 0);
    endResetModel();
    return;
  }
  showLoadingRow(progressRow && m_count > 0, int(m_count));
}

int DocumentListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return int(m_count) + (hasLoadingRow() ? 1 : 0);
}

// The loading row is answered before the record roles because it has no record: its row equals
// m_count, one past the last valid recordId.
QVariant DocumentListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const bool progress = isProgressRow(index.row());
  if (role == ProgressRowRole) return progress;
  if (progress) return LoadingMoreRow::text(role, m_progressText);
  if (role == RecordIdRole) return recordId(index.row());
  // Counts down: with 75 records the first row is number 75 and the last is 1.
  if (role == RowNumberRole) return recordCount() - index.row();
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return describe(index.row());
  return {};
}

DocumentRowDelegate::DocumentRowDelegate(QString progressText, QObject* parent)
    : QStyledItemDelegate(parent), m_progressText(std::move(progressText)) {}

// Only stores the values; it asks for no repaint or new row heights itself.
void DocumentRowDelegate::setLook(bool wide, bool isDark, QString symbol) {
  m_wide = wide;
  m_dark = isDark;
  m_symbol = std::move(symbol);
}

QSize DocumentRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (index.data(DocumentListModel::ProgressRowRole).toBool())
    return {option.rect.width(), LoadingMoreRow::kCaptionHeight};
  if (m_wide) return {option.rect.width(), tableRowHeight()};
  if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) {
    // Stored before cardHeight runs, since that is given only the index and no width. Without a
    // view in the option the earlier width stays.
    m_measureWidth = view->viewport()->width();
  }
  return {option.rect.width(), cardHeight(index)};
}

void DocumentRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QPainter& p = *painter;
  // The painter is shared by the rows, so both ways out of this method restore it.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  if (index.data(DocumentListModel::ProgressRowRole).toBool()) {
    LoadingMoreRow::paintCaption(p, option.rect, m_progressText, PanelParts::mutedText(m_dark));
    p.restore();
    return;
  }
  DocumentRowPaint how;
  how.isDark = m_dark;
  how.symbol = m_symbol;
  how.rowNumber = index.data(DocumentListModel::RowNumberRole).toInt();
  how.hovered = option.state & QStyle::State_MouseOver;
  how.focused = option.state & QStyle::State_HasFocus;
  if (m_wide) {
    paintTableRow(p, option.rect, index, how);
  } else {
    paintCard(p, option.rect, index, how);
  }
  p.restore();
}

bool DocumentRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
  // The cast gives null for another kind of model, and the event then goes to the base class, as
  // it does for an empty tip.
  const auto* model = qobject_cast<const DocumentListModel*>(index.model());
  if (event->type() == QEvent::ToolTip && model && !model->isProgressRow(index.row())) {
    // The full amount of a total shortened to millions.
    const QString tip = m_wide ? tableTip(index) : cardTip(index);
    if (!tip.isEmpty()) {
      QToolTip::showText(event->globalPos(), tip, view);
      return true;
    }
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

namespace DocumentCardPaint {

// Only the font is taken from the style, so the light variant serves both themes; callers set the
// pen.
QFont font(int px, int weight) { return AppTextStyles::bodyMedium(false).withSize(px).withWeight(weight).font(); }

QRect frame(QPainter& p, const QRect& row, const DocumentRowPaint& how) {
  // kGap is cut from the bottom of the row, which leaves the space between cards. The other
  // helpers measure from the rectangle returned here.
  const QRect card = row.adjusted(0, 0, 0, -kGap);
  RoundedFrame::paint(
      p, card,
      {.fill = PanelParts::surface(how.isDark),
       .border = how.hovered || how.focused ? Tokens::light().brand : PanelParts::neutralBorder(how.isDark),
       .borderWidth = 1,
       .radius = 12,
       .inset = 0.5});
  return card;
}

int statusMark(QPainter& p, const QRect& card, const QColor& color) {
  QColor tint = color;
  tint.setAlphaF(0.12);
  const QRect circle(card.left() + 14, card.top() + 16, 40, 40);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);
  p.drawEllipse(circle);
  // A document mark in the status colour.
  p.setPen(QPen(color, 2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(circle.adjusted(13, 10, -13, -10), 2, 2);
  p.drawLine(circle.left() + 17, circle.top() + 18, circle.right() - 17, circle.top() + 18);
  p.drawLine(circle.left() + 17, circle.top() + 23, circle.right() - 17, circle.top() + 23);
  // Returns the x where the text begins. For a card at 0 the circle covers 14 to 53, so the text
  // starts at 65.
  return circle.right() + 12;
}

void badge(QPainter& p, const QString& text, const QColor& color, const QRect& box, Qt::Alignment align, bool isDark) {
  const QFont f = font(11, 700);
  const int w = QFontMetrics(f).horizontalAdvance(text) + 16;
  // The width is the text plus 8 on each side; right alignment counts back from the box's right
  // edge.
  const int x = align & Qt::AlignRight ? box.right() - w : box.left();
  const QRect pill(x, box.center().y() - 10, w, 20);
  QColor fill = color;
  fill.setAlphaF(0.12);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(pill, 10, 10);
  // The status colour as a text: deepened (or lightened) until it reads on its tint.
  p.setPen(TextColors::readable(color, fill, PanelParts::surface(isDark), 5.0));
  p.setFont(f);
  p.drawText(pill, Qt::AlignCenter, text);
}

// `align` gives the horizontal side only, as vertical centring is added here. Text too wide for
// the rectangle ends in an ellipsis.
void line(QPainter& p, const QRect& rect, const QString& text, const QFont& f, const QColor& color,
          Qt::Alignment align) {
  p.setPen(color);
  p.setFont(f);
  p.drawText(rect, align | Qt::AlignVCenter, QFontMetrics(f).elidedText(text, Qt::ElideRight, rect.width()));
}

// Draws the frame and the row number, then returns the cells for the caller to fill; the first is
// already taken by the number. `flexes` must yield at least one cell, as front() needs one.
QList<QRect> tableRow(QPainter& p, const QRect& rect, const DocumentRowPaint& how, int gap, const QList<int>& flexes,
                      int trailing) {
  const bool dark = how.isDark;
  const QRect card = rect.adjusted(0, 0, -1, -gap - 1);
  RoundedFrame::paint(p, card,
                      {.fill = how.hovered ? PanelParts::fieldFill(dark) : PanelParts::surface(dark),
                       .border = how.focused ? Tokens::light().brand : PanelParts::neutralBorder(dark),
                       .borderWidth = how.focused ? 2.0 : 1.0,
                       .radius = 12});
  const QList<QRect> rowSlots = CardTablePainter::cells(card, flexes, trailing);
  const TextStyle numberStyle = AppCardTable::rowNumberStyle(dark, 14);
  p.setFont(numberStyle.font());
  p.setPen(numberStyle.color);
  p.drawText(rowSlots.front(), Qt::AlignLeft | Qt::AlignVCenter, QString::number(how.rowNumber) + QLatin1Char('.'));
  return rowSlots;
}

CardColumns card(QPainter& p, const QRect& row, const DocumentRowPaint& how, const CardTexts& t) {
  CardColumns c;
  c.card = frame(p, row, how);
  c.left = statusMark(p, c.card, t.status);
  const QFont amountFont = font(15, 700);
  // The right column fits the amount in its own font, so it is not shortened, and the number and
  // customer get the rest. On a card 400 wide an amount of 72 gives 80 + 8 = 88, and the text gets
  // 399 - 14 - 88 - 65 = 232, ending at 297 where the right column starts.
  const int rightWidth = std::max(QFontMetrics(amountFont).horizontalAdvance(t.amount), 80) + 8;
  c.textWidth = c.card.right() - 14 - rightWidth - c.left;
  line(p, QRect(c.left, c.card.top() + 12, c.textWidth, 22), t.number, font(15, 700),
       PanelParts::strongText(how.isDark));
  line(p, QRect(c.left, c.card.top() + 36, c.textWidth, 20), t.customer, font(13, 400),
       PanelParts::mutedText(how.isDark));
  c.right = QRect(c.card.right() - 14 - rightWidth, c.card.top() + 10, rightWidth, 24);
  badge(p, t.badge, t.status, c.right, Qt::AlignRight, how.isDark);
  line(p, QRect(c.right.left(), c.card.top() + 38, rightWidth, 22), t.amount, amountFont, t.amountColor,
       Qt::AlignRight);
  return c;
}

}  // namespace DocumentCardPaint
