/*
 * Turns ledger entries into painted rows: a model decides how many entries are listed, a delegate
 * measures and paints each as a card, and helpers build the list view, equalise row heights and
 * compose the empty page. The view asks sizeHint() for a row's height and then paint() for its
 * pixels, and both read the entry straight from the model through entryAt(). The heights summed in
 * cardHeight() and the offsets stepped through in paint() describe the same layout, so a change to
 * one needs the matching change in the other. The loading row has no entry behind it and is
 * handled before any entry is read.
 */
#include "shared/widgets/ledger_list.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/loading_more_row.h"
#include "core/widgets/panel_parts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTime>

namespace {

// Taken from the light tokens and used in both themes for the focus border and the loading row;
// only the default amount colour switches to another shade on dark.
const QColor& kLedgerListAccent = Tokens::light().brand;

// Compares ids position by position, so the same records in another order do not match. A list
// shorter than `upTo` counts as different, which also keeps at() within range.
bool sameIds(const QList<LedgerEntry>& a, const QList<LedgerEntry>& b, qsizetype upTo) {
  if (a.size() < upTo || b.size() < upTo) return false;
  for (qsizetype i = 0; i < upTo; ++i) {
    if (a.at(i).id != b.at(i).id) return false;
  }
  return true;
}

// Sizes are in pixels because the row heights and offsets are fixed pixel figures too. Only the
// font is taken from the text style; the painter's pen sets the colour.
QFont sized(int px, int weight, bool italic = false) {
  QFont f = AppTextStyles::bodyMedium(false).font();
  f.setPixelSize(px);
  f.setWeight(QFont::Weight(weight));
  f.setItalic(italic);
  return f;
}

// A rounded pill with the text in the colour on a tint of it; returns its width.
int paintPill(QPainter& p, const QString& text, const QColor& color, int right, int centreY, qreal tint) {
  const QFont font = sized(11, 700);
  // 10 px of padding on each side: a text 48 px wide gives a pill of 68 px, which grows leftwards
  // from `right`.
  const int w = QFontMetrics(font).horizontalAdvance(text) + 20;
  const QRect pill(right - w, centreY - 11, w, 22);
  QColor fill = color;
  fill.setAlphaF(tint);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(pill, 11, 11);
  p.setPen(TextColors::onTint(color, fill, ThemeBrightness::isDark(dynamic_cast<const QWidget*>(p.device()))));
  p.setFont(font);
  p.drawText(pill, Qt::AlignCenter, text);
  return w;
}

// Paints the text in at most two lines of `width`: the first broken at a word,
// the second cut with an ellipsis.
void paintTwoLines(QPainter& p, const QString& text, int left, int top, int width, int lineHeight) {
  // The painter's font must be set before the call, since both the measuring and the line breaking
  // use it.
  const QFontMetrics fm(p.font());
  QTextLayout layout(text, p.font());
  layout.beginLayout();
  QTextLine first = layout.createLine();
  int cut = int(text.size());
  if (first.isValid()) {
    first.setLineWidth(width);
    // Where the first line ends is where the second begins. A single word wider than the line
    // stays whole in the layout, which is why the first line is elided as well.
    cut = first.textLength();
  }
  layout.endLayout();
  p.drawText(QRect(left, top, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
             fm.elidedText(text.left(cut).trimmed(), Qt::ElideRight, width));
  const QString rest = text.mid(cut).trimmed();
  if (rest.isEmpty()) return;
  p.drawText(QRect(left, top + lineHeight, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
             fm.elidedText(rest, Qt::ElideRight, width));
}

constexpr int kLedgerListPad = 16;
constexpr int kLedgerListSummaryLine = 16;

}  // namespace

// Picks the mildest model change that fits. With 10 rows shown and the same list now revealed to
// 20, rows 10 to 19 are inserted; the same ids with new contents only repaint; a shorter list,
// another order or a new record at the top resets. `shown` is clamped, so a negative or too large
// value is harmless.
void LedgerEntryModel::setEntries(const QList<LedgerEntry>& entries, int shown) {
  const qsizetype take = std::clamp<qsizetype>(shown, 0, entries.size());
  QList<LedgerEntry> next = entries.mid(0, take);
  if (next.size() == m_entries.size() && sameIds(m_entries, next, next.size())) {
    // The same rows (a reloaded list): repainted in place, the scroll position kept.
    m_entries = std::move(next);
    if (!m_entries.isEmpty()) emit dataChanged(index(0), index(int(m_entries.size()) - 1));
    return;
  }
  if (!m_entries.isEmpty() && next.size() > m_entries.size() && sameIds(m_entries, next, m_entries.size())) {
    // Revealed rows: only the new ones are inserted, the shown ones keep their place.
    const int first = int(m_entries.size());
    // The new rows go in after the last entry and so before the loading row, which stays last when
    // it is shown.
    beginInsertRows({}, first, int(next.size()) - 1);
    m_entries = std::move(next);
    endInsertRows();
    return;
  }
  beginResetModel();
  m_entries = std::move(next);
  endResetModel();
}

int LedgerEntryModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return int(m_entries.size()) + (hasLoadingRow() ? 1 : 0);
}

QVariant LedgerEntryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  // The loading row sits just past the last entry, so it must be answered before at() is reached
  // with its row number.
  const bool progress = index.row() >= m_entries.size();
  if (role == ProgressRowRole) return progress;
  if (progress) return LoadingMoreRow::text(role, QStringLiteral("Loading"));
  const LedgerEntry& e = m_entries.at(index.row());
  switch (role) {
    case EntryIdRole:
      return e.id;
    case Qt::DisplayRole:
      return e.title;
    case Qt::AccessibleTextRole: {
      QStringList parts{e.title};
      if (!e.subtitle.isEmpty()) parts << e.subtitle;
      parts << e.lines;
      // Empty texts are skipped so that the spoken row has no blank parts between its commas.
      for (const QString* text : {&e.pillText, &e.secondPillText, &e.amountText, &e.balanceText}) {
        if (!text->isEmpty()) parts << *text;
      }
      return parts.join(QStringLiteral(", "));
    }
    default:
      return {};
  }
}

QString LedgerCardDelegate::amountText(double amount) const {
  return m_symbol + CurrencyNumExt::toCurrencyFormat(amount);
}

QSize LedgerCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The loading row comes first because it has no entry to measure. A calendar card is 64 px: 12
  // above, 20 for the title, 2 between, 18 for the date line and 12 below.
  if (index.data(LedgerEntryModel::ProgressRowRole).toBool()) return {option.rect.width(), LoadingMoreRow::kHeight};
  if (m_kind == LedgerPageKind::calendar) return {option.rect.width(), 64 + kGap};
  if (m_fixedHeight > 0) return {option.rect.width(), m_fixedHeight};
  // The cast needs the view to sit directly on a LedgerEntryModel; a proxy model in between would
  // break it here and in paint().
  const auto* model = static_cast<const LedgerEntryModel*>(index.model());
  return {option.rect.width(), cardHeight(model->entryAt(index.row()))};
}

// Adds up the left column and pads it, with 72 px as the least card. Title and subtitle give 16 +
// 20 + 20 + 16 = 72, so 82 with the gap; two further lines and a note add 54, so 136. A balance
// line lifts the first case to 16 + 66 + 16 = 98, so 108. The fixed height is not consulted, so
// the result is the entry's own need.
int LedgerCardDelegate::cardHeight(const LedgerEntry& e) const {
  int left = kLedgerListPad + 20;
  if (!e.subtitle.isEmpty()) left += 20;
  left += int(e.lines.size()) * 18;
  if (!e.summary.isEmpty()) left += 4 + 2 * kLedgerListSummaryLine;
  if (!e.note.isEmpty()) left += 18;
  // The right column with a balance line under the pills and the amount (without
  // one it fits the least height).
  if (!e.balanceText.isEmpty()) left = std::max(left, kLedgerListPad + 66);
  return std::max(left + kLedgerListPad, 72) + kGap;
}

void LedgerCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QPainter& p = *painter;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  if (index.data(LedgerEntryModel::ProgressRowRole).toBool()) {
    LoadingMoreRow::paint(p, option.rect, kLedgerListAccent);
    p.restore();
    return;
  }
  const auto* model = static_cast<const LedgerEntryModel*>(index.model());
  const LedgerEntry& e = model->entryAt(index.row());
  // The gap belongs to the row but not to the card, so it is cut off the bottom here.
  const QRect card = option.rect.adjusted(1, 0, -1, -kGap);
  const bool hovered = option.state & QStyle::State_MouseOver;
  const bool focused = option.state & QStyle::State_HasFocus;
  QColor fill = PanelParts::surface(m_dark);
  // A factor under 100 makes darker() lighten, so hovering brightens a dark card and dims a light
  // one.
  if (hovered) fill = fill.darker(m_dark ? 90 : 103);
  const QColor border = focused ? kLedgerListAccent : PanelParts::neutralBorder(m_dark);
  QPainterPath path;
  // The half pixel inset centres the 1 px border on whole pixels, which keeps it sharp under
  // antialiasing.
  path.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  p.setPen(QPen(border, focused ? 2 : 1));
  p.setBrush(fill);
  p.drawPath(path);

  const QColor strong = PanelParts::strongText(m_dark);
  const QColor muted = PanelParts::mutedText(m_dark);
  if (m_kind == LedgerPageKind::calendar) {
    p.save();
    // Clipping to the card's outline rounds the strip's left corners; the inner save and restore
    // lift the clip again before the pill and the texts are drawn.
    p.setClipPath(path);
    p.fillRect(QRect(card.left(), card.top(), 3, card.height()), e.pillColor);
    p.restore();
    const int pillW = paintPill(p, e.pillText, e.pillColor, card.right() - 14, card.center().y(), 0.12);
    // The pill ends 14 px from the card's edge and the other 14 of the 28 separate it from the
    // text: a 400 px card with an 80 px pill leaves 276 px for the title.
    const QRect text(card.left() + 16, card.top() + 12, card.width() - 16 - pillW - 28, card.height() - 24);
    p.setPen(strong);
    p.setFont(sized(14, 700));
    p.drawText(QRect(text.left(), text.top(), text.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(e.title, Qt::ElideRight, text.width()));
    p.setPen(muted);
    p.setFont(sized(12, 400));
    p.drawText(QRect(text.left(), text.top() + 22, text.width(), 18), Qt::AlignLeft | Qt::AlignVCenter, e.subtitle);
    p.restore();
    return;
  }

  // The right column: the pills over the amount, the balance line under it.
  const int right = card.right() - 16;
  const int pillY = card.top() + 16 + 11;
  int pillW = 0;
  // The second pill takes the right edge and the first goes to its left. A second pill of 60 px
  // makes pillW 66, its gap included, and the first then ends 66 px further in.
  if (!e.secondPillText.isEmpty()) pillW = paintPill(p, e.secondPillText, e.secondPillColor, right, pillY, 0.10) + 6;
  pillW += paintPill(p, e.pillText, e.pillColor, right - pillW, pillY, 0.10);
  int amountW = 0;
  // The ready text wins over the number. The optional is tested, not its value, so an amount of 0
  // is still shown.
  const QString amount = !e.amountText.isEmpty() ? e.amountText : e.amount ? amountText(*e.amount) : QString();
  if (!amount.isEmpty()) {
    const QFont f = sized(14, 700);
    amountW = QFontMetrics(f).horizontalAdvance(amount);
    p.setFont(f);
    p.setPen(TextColors::onSurface(e.amountColor.isValid() ? e.amountColor
                                   : m_dark                ? ThemeColors::kBrandOnDark
                                                           : kLedgerListAccent,
                                   m_dark));
    p.drawText(QRect(right - amountW, card.top() + 16 + 26, amountW, 20), Qt::AlignRight | Qt::AlignVCenter, amount);
  }
  if (!e.balanceText.isEmpty()) {
    const QFont f = sized(12, 600);
    const int w = QFontMetrics(f).horizontalAdvance(e.balanceText);
    amountW = std::max(amountW, w);
    p.setFont(f);
    p.setPen(e.balanceColor.isValid() ? e.balanceColor : muted);
    p.drawText(QRect(right - w, card.top() + 16 + 48, w, 18), Qt::AlignRight | Qt::AlignVCenter, e.balanceText);
  }
  // The text column ends 16 px before the wider of the pills and the amounts, for its whole
  // height. On a narrow card the width stops at 0 instead of going negative.
  const int textRight = right - std::max(pillW, amountW) - 16;
  const int left = card.left() + 16;
  const int width = std::max(0, textRight - left);
  int y = card.top() + 16;
  p.setPen(strong);
  p.setFont(sized(15, 700));
  p.drawText(QRect(left, y, width, 20), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(p.font()).elidedText(e.title, Qt::ElideRight, width));
  y += 22;
  if (!e.subtitle.isEmpty()) {
    p.setPen(muted);
    p.setFont(sized(12, 400));
    p.drawText(QRect(left, y, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(e.subtitle, Qt::ElideRight, width));
    y += 20;
  }
  if (!e.lines.isEmpty()) {
    p.setPen(muted);
    p.setFont(sized(12, 400));
    const QFontMetrics fm(p.font());
    for (const QString& line : e.lines) {
      p.drawText(QRect(left, y, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
                 fm.elidedText(line, Qt::ElideRight, width));
      y += 18;
    }
  }
  if (!e.summary.isEmpty()) {
    y += 4;
    p.setPen(strong);
    p.setFont(sized(12, 400));
    paintTwoLines(p, e.summary, left, y, width, kLedgerListSummaryLine);
    // Both summary lines are reserved even when one is enough, as cardHeight() does, so a note
    // below stays in place.
    y += 2 * kLedgerListSummaryLine;
  }
  if (!e.note.isEmpty()) {
    p.setPen(muted);
    p.setFont(sized(12, 400, true));
    p.drawText(QRect(left, y, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(e.note.simplified(), Qt::ElideRight, width));
  }
  p.restore();
}

// The view takes ownership of neither the model nor the delegate, so both must outlive it.
QListView* LedgerCards::list(QAbstractItemModel* model, QStyledItemDelegate* delegate, const QString& name,
                             QWidget* parent) {
  auto* list = new QListView(parent);
  list->setObjectName(name);
  list->setAccessibleName(name);
  list->setModel(model);
  list->setItemDelegate(delegate);
  list->setFrameShape(QFrame::NoFrame);
  // Card heights differ with their contents, and the loading row has its own, so the view has to
  // ask for each row's size.
  list->setUniformItemSizes(false);
  list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // Tracking and the hover attribute let the view notice the mouse without a pressed button;
  // paint() relies on that for its hover fill.
  list->setMouseTracking(true);
  list->viewport()->setAttribute(Qt::WA_Hover);
  list->viewport()->setAutoFillBackground(false);
  list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  return list;
}

// Sets the delegate and the list to one height, gap included, because the two must agree for the
// rows to line up. Own heights of 82, 108 and 136 give 136 for all. A later call measures afresh
// and can shrink the rows again.
void LedgerCards::fitRowHeight(FitListView* list, LedgerCardDelegate* delegate, const QList<LedgerEntry>& entries,
                               qsizetype count) {
  int height = 0;
  for (qsizetype i = 0; i < std::min(count, entries.size()); ++i) {
    height = std::max(height, delegate->cardHeight(entries.at(i)));
  }
  if (height <= 0) return;
  delegate->setFixedHeight(height);
  list->setRowHeight(height);
}

QWidget* LedgerCards::emptyView(LineIcon icon, int iconSize, QLabel* text, bool isDark, QWidget* parent,
                                QWidget* below) {
  auto* box = new QWidget(parent);
  auto* col = new QVBoxLayout(box);
  col->addStretch();
  QColor grey = PanelParts::mutedText(isDark);
  // Icons under 48 px are drawn at half strength, larger ones in the full muted colour.
  if (iconSize < 48) grey.setAlphaF(0.5);
  col->addWidget(new IconView(icon, grey, iconSize, box), 0, Qt::AlignHCenter);
  col->addSpacing(8);
  col->addWidget(text);  // the whole width: a wrapped line keeps its height
  if (below) col->addWidget(below, 0, Qt::AlignHCenter);
  col->addStretch();
  return box;
}
