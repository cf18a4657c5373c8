/*
 * Lays the sales history out as the rows of one flat list and paints them: a header for each day,
 * rows of sale cards side by side, and a progress row at the end while more is loading. The model
 * owns the day groups, and its rows hold positions into them, so rows and groups have to change
 * together; setSales picks the smallest change that does this. The delegate measures, paints and
 * hit-tests with the same geometry helpers, so a click finds what was drawn. It takes its width
 * from setLook and its column count from the model, and both must suit the view before rows are
 * measured.
 */
#include "features/pos/presentation/widgets/pos_history_screen/pos_history_list.h"

#include "core/theme/accent_colors.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/loading_more_row.h"
#include "core/widgets/panel_parts.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

namespace {

// These sizes are read both by the height functions and by the painting code, so changing one
// moves both. Offsets written as plain numbers in the painting code, such as 22 or 26, have
// matching terms in the height functions and must be changed in both places.
constexpr int kPad = 14;
constexpr int kLine1 = 24;
constexpr int kLine2 = 20;
constexpr int kLine3 = 24;
constexpr int kPosHistoryListLineGap = 8;
constexpr int kPanelGap = 10;
constexpr int kPanelPad = 10;
constexpr int kButtonHeight = 30;
constexpr int kBadgeHeight = 20;
constexpr int kPillHeight = 26;
constexpr int kHeaderPad = 12;
constexpr int kHeaderTop = 8;
constexpr int kErrorLine = 16;

QFont fontOf(TextStyle style) { return style.font(); }

QFont posHistoryListBadgeFont() {
  TextStyle s = AppTextStyles::bodySmall(false);
  s.pixelSize = 10;
  s.weight = 700;
  return s.font();
}

// Cash and total leave the switch together and share the success colour.
QColor toneColor(PaymentTone tone) {
  switch (tone) {
    case PaymentTone::card:
      return ThemeColors::Palette::kBlue500;
    case PaymentTone::payLater:
      return AccentColors::kAmber;
    case PaymentTone::cash:
    case PaymentTone::total:
      break;
  }
  return Tokens::light().success;
}

QColor badgeColor(SaleBadge badge) {
  switch (badge) {
    case SaleBadge::voided:
    case SaleBadge::conflict:
    case SaleBadge::refused:
      return Tokens::light().danger;
    case SaleBadge::resolved:
      return AccentColors::kBlueGrey;
    case SaleBadge::syncing:
      return ThemeColors::Palette::kBlue500;
    case SaleBadge::notSynced:
    case SaleBadge::none:
      break;
  }
  return Tokens::light().warning;
}

// Voided, resolved and none have no icon, which also makes their badges 14 pixels narrower.
std::optional<LineIcon> badgeIcon(SaleBadge badge) {
  switch (badge) {
    case SaleBadge::conflict:
      return LineIcon::warning;
    case SaleBadge::notSynced:
      return LineIcon::wifiOff;
    case SaleBadge::syncing:
      return LineIcon::refresh;
    case SaleBadge::refused:
      return LineIcon::close;
    default:
      break;
  }
  return std::nullopt;
}

// A rounded badge at (x, top); its width.
int drawBadge(QPainter* p, int x, int top, const QString& text, const QColor& color, std::optional<LineIcon> icon,
              bool isDark) {
  const QFont font = posHistoryListBadgeFont();
  const QFontMetrics fm(font);
  const int iconSpace = icon ? 14 : 0;
  // Seven pixels of padding on each side, plus 14 for an icon: a 40 pixel text takes 54, or 68
  // with an icon. The fits check in paintCard repeats this sum, so the two must change together.
  const int width = fm.horizontalAdvance(text) + 14 + iconSpace;
  const QRect r(x, top, width, kBadgeHeight);
  p->setPen(Qt::NoPen);
  p->setBrush(Tokens::withAlpha(color, isDark ? 0.24 : 0.13));
  p->drawRoundedRect(r, kBadgeHeight / 2.0, kBadgeHeight / 2.0);
  const QColor ink = isDark ? color.lighter(140) : color.darker(135);
  if (icon) LineIcons::paint(*p, *icon, QRectF(x + 7, top + 4, 12, 12), ink);
  p->setPen(ink);
  p->setFont(font);
  p->drawText(r.adjusted(7 + iconSpace, 0, -7, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
  return width;
}

void drawButton(QPainter* p, const QRect& r, const QString& text, const QColor& color, bool filled) {
  p->setPen(filled ? Qt::NoPen : QPen(color, 1));
  p->setBrush(filled ? color : Qt::transparent);
  // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp under
  // antialiasing.
  p->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  TextStyle s = AppTextStyles::bodySmall(false);
  s.weight = 700;
  p->setFont(s.font());
  p->setPen(filled ? PanelParts::surface(false) : color);
  p->drawText(r, Qt::AlignCenter, text);
}

// Uses the same font as drawButton, so the label fits with 14 pixels on either side. buttonRects
// relies on this width for both drawing and clicks.
int buttonWidth(const QString& text) {
  TextStyle s = AppTextStyles::bodySmall(false);
  s.weight = 700;
  return QFontMetrics(s.font()).horizontalAdvance(text) + 28;
}

// The height of text wrapped to width, at most maxLines lines.
int wrappedHeight(const QString& text, const QFont& font, int width, int maxLines) {
  // The 10000 pixel height leaves wrapping limited by the width alone, and the result is cut
  // afterwards: five lines of 16 pixels with maxLines 3 give 48. The width is kept at 1 or more
  // for very narrow cards.
  const QFontMetrics fm(font);
  const QRect bound = fm.boundingRect(QRect(0, 0, std::max(1, width), 10000), Qt::TextWordWrap, text);
  return std::min(bound.height(), fm.lineSpacing() * maxLines);
}

bool refused(const PosSaleModel& sale) { return sale.queueStatus == PosQueueStatus::rejected; }

// A queued sale waiting with an error to show.
bool waitsWithError(const PosSaleModel& sale) {
  return (sale.queueStatus == PosQueueStatus::pending || sale.queueStatus == PosQueueStatus::failed) &&
         sale.queueError && !sale.queueError->trimmed().isEmpty();
}

}  // namespace

// ---------------------------------------------------------------- model

PosHistoryListModel::PosHistoryListModel(QObject* parent)
    : QAbstractListModel(parent), m_grouping(std::make_unique<DaySalesGrouping>()) {}

// Defined here because destroying the unique_ptr needs DaySalesGrouping to be a complete type.
PosHistoryListModel::~PosHistoryListModel() = default;

qsizetype PosHistoryListModel::shownSaleCount() const {
  qsizetype n = 0;
  for (const DaySalesGroup& g : m_grouping->groups()) n += g.sales.size();
  return n;
}

int PosHistoryListModel::columnsFor(int width) {
  if (width >= 1200) return 4;
  if (width >= 850) return 3;
  if (width >= 550) return 2;
  return 1;
}

// Tries four paths from cheapest to dearest: nothing changed, only the progress row changed, sales
// were added at the end, or everything is laid out anew. isSharedWith compares the lists' storage,
// not their contents, so it costs the same for any length, and an equal list with storage of its
// own falls through to the later paths.
void PosHistoryListModel::setSales(const QList<PosSaleModel>& sales, bool isLoadingMore) {
  // The screen passes the holder's list on every change of its state (a filter
  // chosen, a page requested): the same list is not grouped again.
  if (sales.isSharedWith(m_sales) && isLoadingMore == m_loadingMore) return;
  // The loading flag must differ here, since the equal case has returned, so the progress row is
  // missing when it is to be added and last when it is to be removed. Without groups there is no
  // progress row to remove, so an empty list goes to the reset below.
  if (sales.isSharedWith(m_sales) && !m_grouping->groups().isEmpty()) {
    // Only the progress row comes or goes (a next page asked for, or the last).
    if (isLoadingMore) {
      const int at = int(m_rows.size());
      beginInsertRows({}, at, at);
      m_rows.append(Row{RowKind::loadingMore, -1, {}});
      m_loadingMore = true;
      endInsertRows();
    } else {
      const int at = int(m_rows.size()) - 1;
      beginRemoveRows({}, at, at);
      m_rows.removeLast();
      m_loadingMore = false;
      endRemoveRows();
    }
    return;
  }
  if (extendsShown(sales)) {
    appendSales(sales, isLoadingMore);
    return;
  }
  // Grouped before the reset starts, into a separate object, so the rows on show keep their groups
  // until the swap.
  auto grouping = std::make_unique<DaySalesGrouping>();
  grouping->add(sales);
  // Views still read the old rows while the reset is announced (the current
  // index is let go then): the groups change only inside the reset.
  beginResetModel();
  m_sales = sales;
  m_loadingMore = isLoadingMore;
  m_grouping = std::move(grouping);
  // One empty slot per group; dayNumberOf fills a slot when it is first asked for.
  m_numbers.assign(std::size_t(m_grouping->groups().size()), std::nullopt);
  buildRows();
  endResetModel();
}

// True only for a longer list that begins with the shown sales in the same order. The first load
// and a list of equal or shorter length give false and go through the reset.
bool PosHistoryListModel::extendsShown(const QList<PosSaleModel>& sales) const {
  if (m_sales.isEmpty() || sales.size() <= m_sales.size()) return false;
  for (qsizetype i = 0; i < m_sales.size(); ++i) {
    if (sales[i].id != m_sales[i].id || sales[i].saleNumber != m_sales[i].saleNumber) return false;
  }
  return true;
}

void PosHistoryListModel::appendSales(const QList<PosSaleModel>& sales, bool isLoadingMore) {
  // A next page: its sales join the groups (most often the last day goes on,
  // then new days follow), and only the rows from the last group's last row on
  // change. A page that reaches back into an earlier day lays every row out again.
  // The groups only grow: the shown rows' groups and sales stay where they are.
  const int oldGroups = int(m_grouping->groups().size());
  // m_sales must still be the old list here, because its size marks where the new sales begin:
  // with 50 shown and 80 passed in, sales 50 to 79 are added.
  const QList<int> touched = m_grouping->add(sales, m_sales.size());
  // touched is ascending, so its first entry is enough to tell whether a group before the last one
  // grew. New rows would then belong in the middle of the list, which the append below cannot do.
  if (!touched.isEmpty() && touched.first() < oldGroups - 1) {
    beginResetModel();
    m_sales = sales;
    m_loadingMore = isLoadingMore;
    m_numbers.assign(std::size_t(m_grouping->groups().size()), std::nullopt);
    buildRows();
    endResetModel();
    return;
  }
  // The progress row goes first; the new sales then fill the last group's last
  // row (changed in place), and the rest come as new rows.
  if (m_loadingMore && !m_rows.isEmpty() && m_rows.last().kind == RowKind::loadingMore) {
    const int at = int(m_rows.size()) - 1;
    beginRemoveRows({}, at, at);
    m_rows.removeLast();
    m_loadingMore = false;
    endRemoveRows();
  }
  const int lastGroup = oldGroups - 1;
  const bool lastGrows = !touched.isEmpty() && touched.first() == lastGroup;
  int lastCardsRow = -1;
  // With the progress row gone, the last group's rows end the list, so the search runs backwards
  // and stops at the first cards row, or at a row of another group.
  for (int r = int(m_rows.size()) - 1; r >= 0 && lastGrows; --r) {
    if (m_rows[r].group != lastGroup) break;
    if (m_rows[r].kind == RowKind::cards) {
      lastCardsRow = r;
      break;
    }
  }
  m_sales = sales;
  // Growing the list keeps the numbers already worked out for earlier days and gives each new day
  // an empty slot.
  m_numbers.resize(std::size_t(m_grouping->groups().size()));
  QList<Row> added;
  int headerRow = -1;
  if (lastGrows) {
    // An added sale may be earlier than the ones on show and push their numbers up, so this day is
    // numbered afresh.
    m_numbers[std::size_t(lastGroup)].reset();
    const int n = int(m_grouping->groups()[lastGroup].sales.size());
    int next = 0;
    if (lastCardsRow >= 0) {
      Row& row = m_rows[lastCardsRow];
      // Free places in the last row are filled before new rows are made. With three columns, a
      // last row holding sales 3 and 4, and the day grown to nine sales, this row takes sale 5 and
      // one new row takes 6, 7 and 8.
      next = row.sales.last() + 1;
      while (row.sales.size() < m_columns && next < n) row.sales.append(next++);
    }
    for (; next < n; next += m_columns) {
      Row row{RowKind::cards, lastGroup, {}};
      for (int i = next; i < std::min(n, next + m_columns); ++i) row.sales.append(i);
      added.append(row);
    }
    for (int r = 0; r < m_rows.size(); ++r) {
      if (m_rows[r].group == lastGroup && m_rows[r].kind == RowKind::header) headerRow = r;
    }
  }
  for (int g = oldGroups; g < m_grouping->groups().size(); ++g) appendGroupRows(g, added);
  if (isLoadingMore && !m_grouping->groups().isEmpty()) added.append(Row{RowKind::loadingMore, -1, {}});
  // The new rows go in as one block at the end, and the row count must not change before
  // beginInsertRows. With nothing to add, the call is skipped, as it would announce an empty
  // range.
  if (!added.isEmpty()) {
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at + int(added.size()) - 1);
    m_rows.append(added);
    m_loadingMore = isLoadingMore;
    endInsertRows();
  }
  m_loadingMore = isLoadingMore;
  // The continued day's header (its bills and takings) and its last row.
  if (headerRow >= 0) emit dataChanged(index(headerRow), index(headerRow));
  // Rows were inserted only at the end, so the positions found earlier still point at the same
  // rows.
  if (lastCardsRow >= 0) emit dataChanged(index(lastCardsRow), index(lastCardsRow));
}

// The minimum of 1 matters: appendGroupRows steps by this number and would loop forever at 0, and
// cardWidth divides by it. Groups and day numbers do not depend on the columns and are kept.
void PosHistoryListModel::setColumns(int columns) {
  columns = std::max(1, columns);
  if (columns == m_columns) return;
  beginResetModel();
  m_columns = columns;
  buildRows();
  endResetModel();
}

// Seven sales in three columns give a header and then rows of 3, 3 and 1. The numbers stored in a
// row are positions in the group's sales, not in the full list.
void PosHistoryListModel::appendGroupRows(int g, QList<Row>& rows) const {
  rows.append(Row{RowKind::header, g, {}});
  const int n = static_cast<int>(m_grouping->groups()[g].sales.size());
  for (int start = 0; start < n; start += m_columns) {
    Row row{RowKind::cards, g, {}};
    for (int i = start; i < std::min(n, start + m_columns); ++i) row.sales.append(i);
    rows.append(row);
  }
}

void PosHistoryListModel::buildRows() {
  m_rows.clear();
  for (int g = 0; g < m_grouping->groups().size(); ++g) appendGroupRows(g, m_rows);
  // The progress row comes last and only below real groups, a condition that setSales and
  // appendSales also follow.
  if (m_loadingMore && !m_grouping->groups().isEmpty()) m_rows.append(Row{RowKind::loadingMore, -1, {}});
}

// The list is flat, so a valid parent has no children.
int PosHistoryListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

// Goes from the slot to a position in the group and from there to the sale. The reference is good
// only until the grouping changes.
const PosSaleModel& PosHistoryListModel::saleAt(const Row& row, int slot) const {
  return m_grouping->groups().at(row.group).sales.at(row.sales.at(slot));
}

const QList<DaySalesGroup>& PosHistoryListModel::groups() const { return m_grouping->groups(); }

// Gives 0 for an unknown group or sale id. The bounds check is against m_numbers, which has to be
// resized whenever the groups are.
int PosHistoryListModel::dayNumberOf(int group, const QString& saleId) const {
  // Worked out for a day when one of its cards is first painted.
  if (group < 0 || std::size_t(group) >= m_numbers.size()) return 0;
  std::optional<QHash<QString, int>>& numbers = m_numbers[std::size_t(group)];
  if (!numbers) numbers = m_grouping->groups().at(group).dayNumbers();
  return numbers->value(saleId, 0);
}

// Gives the row's text for display and assistive technology; the delegate paints from the groups
// directly and does not read it.
QVariant PosHistoryListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size()) return {};
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  const Row& row = m_rows.at(index.row());
  switch (row.kind) {
    case RowKind::header: {
      const DaySalesGroup& g = m_grouping->groups().at(row.group);
      return PosHistoryDayHeader::label(g, QDateTime::currentDateTime()) + QStringLiteral(", ") +
             PosHistoryDayHeader::billsText(g);
    }
    case RowKind::cards: {
      QStringList parts;
      for (int slot = 0; slot < row.sales.size(); ++slot) {
        const PosSaleModel& s = saleAt(row, slot);
        QString text = s.saleNumber + QStringLiteral(" ") + s.customerName + QStringLiteral(" ") +
                       CurrencyUtils::formatNumber(s.grandTotal) + QStringLiteral(" ") +
                       PosHistorySaleText::timeText(s.issueDate);
        const QString badge = PosHistorySaleText::badgeText(PosHistorySaleText::badgeOf(s));
        if (!badge.isEmpty()) text += QStringLiteral(" ") + badge;
        parts << text;
      }
      // A row of several cards is a single item to the view, so their texts are joined into one.
      return parts.join(QStringLiteral("; "));
    }
    case RowKind::loadingMore:
      return LoadingMoreRow::text(role, QStringLiteral("Loading more sales"));
  }
  return {};
}

QStringList PosHistoryListModel::shownSaleNumbers() const {
  QStringList out;
  for (const Row& row : m_rows) {
    if (row.kind != RowKind::cards) continue;
    for (int slot = 0; slot < row.sales.size(); ++slot) out << saleAt(row, slot).saleNumber;
  }
  return out;
}

QList<int> PosHistoryListModel::cardsPerRow() const {
  QList<int> out;
  for (const Row& row : m_rows) {
    if (row.kind == RowKind::cards) out << static_cast<int>(row.sales.size());
  }
  return out;
}

// ---------------------------------------------------------------- delegate

PosHistoryListDelegate::PosHistoryListDelegate(PosHistoryListModel* model, OnHit onHit, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_onHit(std::move(onHit)) {}

// sizeHint works from this width and ignores the view's option, so a resized view has to call this
// before its rows are measured again.
void PosHistoryListDelegate::setLook(int width, bool isDark, QString currencyCode) {
  m_width = std::max(200, width);
  m_dark = isDark;
  m_currency = std::move(currencyCode);
}

// The gaps between cards come off before the division, two of them for three columns. Rounding
// down can leave up to columns - 1 pixels unused at the right.
int PosHistoryListDelegate::cardWidth() const {
  const int columns = m_model->columns();
  const int inner = m_width - 2 * kSidePadding;
  return (inner - (columns - 1) * kGap) / columns;
}

QList<QRect> PosHistoryListDelegate::pillRects(const QList<PaymentPill>& pills, int left, int top, int width) const {
  TextStyle s = AppTextStyles::bodySmall(m_dark);
  s.weight = 700;
  const QFontMetrics fm(s.font());
  QList<QRect> out;
  int x = left;
  int y = top;
  for (const PaymentPill& pill : pills) {
    const int w = fm.horizontalAdvance(pill.text) + 20;
    if (x > left && x + w > left + width) {
      x = left;
      y += kPillHeight + 6;
    }
    out.append(QRect(x, y, w, kPillHeight));
    x += w + 6;
  }
  return out;
}

// Has to agree with paintHeader. A wide header sets the pills beside the label in half the width,
// so the taller of the two counts; a narrow one stacks them with 8 pixels between.
int PosHistoryListDelegate::headerHeight(const DaySalesGroup& group) const {
  const int labelBlock = 22 + 4 + 18;
  const int inner = m_width - 2 * kSidePadding - 2 * kHeaderPad;
  const bool wide = m_width >= kHeaderWideFrom;
  const QList<QRect> pills =
      pillRects(PosHistoryDayHeader::buildPaymentSummary(group, m_currency), 0, 0, wide ? inner / 2 - 8 : inner);
  // QRect::bottom is the last row of pixels inside, hence the + 1. Two lines of pills make 26 + 6
  // + 26 = 58, more than the label block's 44.
  const int pillsHeight = pills.isEmpty() ? 0 : pills.last().bottom() + 1;
  if (wide) return kHeaderTop + 2 * kHeaderPad + std::max(labelBlock, pillsHeight) + kGap / 2;
  return kHeaderTop + 2 * kHeaderPad + labelBlock + 8 + pillsHeight + kGap / 2;
}

// Adds up what paintCard draws below the third line. Apart from the reason text, a panel takes 10
// + 20 + 18 + 4 + 8 + 30 = 90 pixels, so a reason 32 pixels tall makes it 122. A waiting entry's
// error takes 22, and other sales take nothing.
int PosHistoryListDelegate::panelHeight(const PosSaleModel& sale, int width) const {
  const int textWidth = width - 2 * kPad - 2 * kPanelPad;
  const QFont small = fontOf(AppTextStyles::bodySmall(m_dark));
  if (PosHistorySaleText::hasConflict(sale)) {
    return kPanelGap + 2 * kPanelPad + 18 + 4 +
           wrappedHeight(PosHistorySaleText::conflictReason(sale), small, textWidth, 3) + 8 + kButtonHeight;
  }
  if (refused(sale)) {
    return kPanelGap + 2 * kPanelPad + 18 + 4 +
           wrappedHeight(sale.queueError.value_or(QString()), small, textWidth, 3) + 8 + kButtonHeight;
  }
  if (waitsWithError(sale)) return 6 + kErrorLine;
  return 0;
}

// Without a panel this comes to 28 + 24 + 8 + 20 + 8 + 24 = 112 pixels.
int PosHistoryListDelegate::cardHeight(const PosSaleModel& sale, int width) const {
  return 2 * kPad + kLine1 + kPosHistoryListLineGap + kLine2 + kPosHistoryListLineGap + kLine3 +
         panelHeight(sale, width);
}

QSize PosHistoryListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  if (!index.isValid()) return {};
  const PosHistoryListModel::Row& row = m_model->rowAt(index.row());
  switch (row.kind) {
    case PosHistoryListModel::RowKind::header:
      return {m_width, headerHeight(m_model->groups().at(row.group))};
    case PosHistoryListModel::RowKind::loadingMore:
      return {m_width, LoadingMoreRow::kHeight};
    case PosHistoryListModel::RowKind::cards: {
      // The tallest card sets the row's height. Shorter neighbours keep their own height when
      // painted and clicked, which leaves empty space below them.
      int tallest = 0;
      for (int slot = 0; slot < row.sales.size(); ++slot) {
        tallest = std::max(tallest, cardHeight(m_model->saleAt(row, slot), cardWidth()));
      }
      return {m_width, tallest + kGap};
    }
  }
  return {};
}

// The rectangle spans the whole row less the gap; paint and hitTest then cut it to the card's own
// height. A slot outside the row gives an empty rectangle.
QRect PosHistoryListDelegate::cardRect(const QModelIndex& index, const QRect& rect, int slot) const {
  const PosHistoryListModel::Row& row = m_model->rowAt(index.row());
  if (row.kind != PosHistoryListModel::RowKind::cards || slot < 0 || slot >= row.sales.size()) return {};
  const int w = cardWidth();
  return QRect(rect.left() + kSidePadding + slot * (w + kGap), rect.top(), w, rect.height() - kGap);
}

QList<std::pair<PosHistoryListDelegate::Part, QRect>> PosHistoryListDelegate::buttonRects(const PosSaleModel& sale,
                                                                                          const QRect& card) const {
  QList<std::pair<Part, QRect>> out;
  // Counted up from the card's bottom, so the card must already have its own height. For a card
  // from 0 to 199 the buttons start at 199 - 14 - 10 - 30 + 1 = 146 and end at 175, leaving 24
  // pixels of padding below.
  const int top = card.bottom() - kPad - kPanelPad - kButtonHeight + 1;
  const int left = card.left() + kPad + kPanelPad;
  // A conflict is tested before a refusal, in the same order as panelHeight and paintCard, so a
  // sale that has both gets the conflict's buttons in the conflict's panel.
  if (PosHistorySaleText::hasConflict(sale)) {
    const int details = buttonWidth(QStringLiteral("View Details"));
    out.append({Part::viewDetails, QRect(left, top, details, kButtonHeight)});
    out.append({Part::resolve, QRect(left + details + 8, top, buttonWidth(QStringLiteral("Resolve")), kButtonHeight)});
  } else if (refused(sale)) {
    out.append({Part::sendAgain, QRect(left, top, buttonWidth(QStringLiteral("Send Again")), kButtonHeight)});
  }
  return out;
}

std::optional<PosHistoryListDelegate::Hit> PosHistoryListDelegate::hitTest(const QModelIndex& index, const QRect& rect,
                                                                           QPoint point) const {
  const PosHistoryListModel::Row& row = m_model->rowAt(index.row());
  if (row.kind != PosHistoryListModel::RowKind::cards) return std::nullopt;
  for (int slot = 0; slot < row.sales.size(); ++slot) {
    const PosSaleModel& sale = m_model->saleAt(row, slot);
    QRect card = cardRect(index, rect, slot);
    // Without this cut, a click in the empty space under a short card would count as a click on
    // it.
    card.setHeight(cardHeight(sale, card.width()));
    if (!card.contains(point)) continue;
    // Buttons lie inside the card, so they are tried first; the rest of the card's area answers as
    // the card itself.
    for (const auto& [part, r] : buttonRects(sale, card)) {
      if (r.contains(point)) return Hit{slot, part};
    }
    return Hit{slot, Part::card};
  }
  return std::nullopt;
}

bool PosHistoryListDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) {
  // Acts on release only. Returning false for other events and for clicks that hit no card leaves
  // them to the view.
  if (event->type() != QEvent::MouseButtonRelease) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  const std::optional<Hit> hit = hitTest(index, option.rect, mouse->position().toPoint());
  if (!hit) return false;
  // A copy, because the callback may lead to new sales being set, which would leave a reference
  // into the old groups dangling.
  const PosSaleModel sale = m_model->saleAt(m_model->rowAt(index.row()), hit->slot);
  if (m_onHit) m_onHit(sale, hit->part);
  return true;
}

void PosHistoryListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  if (!index.isValid()) return;
  const PosHistoryListModel::Row& row = m_model->rowAt(index.row());
  painter->save();
  // This and the pens, fonts and brushes set below are undone by the restore at the end, so the
  // view's next row starts from a clean painter.
  painter->setRenderHint(QPainter::Antialiasing);
  switch (row.kind) {
    case PosHistoryListModel::RowKind::header:
      paintHeader(painter, option.rect, m_model->groups().at(row.group));
      break;
    case PosHistoryListModel::RowKind::loadingMore:
      LoadingMoreRow::paint(*painter, option.rect, Tokens::light().brand);
      break;
    case PosHistoryListModel::RowKind::cards: {
      // The view's focus covers the entire row; m_focusSlot says which of its cards gets the focus
      // border.
      const bool current = option.state & QStyle::State_HasFocus;
      for (int slot = 0; slot < row.sales.size(); ++slot) {
        const PosSaleModel& sale = m_model->saleAt(row, slot);
        QRect card = cardRect(index, option.rect, slot);
        card.setHeight(cardHeight(sale, card.width()));
        paintCard(painter, card, sale, m_model->dayNumberOf(row.group, sale.id), current && slot == m_focusSlot);
      }
      break;
    }
  }
  painter->restore();
}

void PosHistoryListDelegate::paintHeader(QPainter* p, const QRect& rect, const DaySalesGroup& group) const {
  const QRect box = rect.adjusted(kSidePadding, kHeaderTop, -kSidePadding, -kGap / 2);
  p->setPen(QPen(PanelParts::neutralBorder(m_dark), 1));
  p->setBrush(Tokens::withAlpha(Tokens::light().brand, m_dark ? 0.12 : 0.05));
  p->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  const QRect inner = box.adjusted(kHeaderPad, kHeaderPad, -kHeaderPad, -kHeaderPad);
  const bool wide = m_width >= kHeaderWideFrom;

  TextStyle labelStyle = AppTextStyles::bodyLarge(m_dark);
  labelStyle.weight = 800;
  const QFont labelFont = labelStyle.font();
  const QString label = PosHistoryDayHeader::label(group, QDateTime::currentDateTime());
  // A narrow header keeps 80 pixels free for the bills badge, which follows the label.
  const int labelRoom = wide ? inner.width() / 2 : inner.width() - 80;
  const QFontMetrics lfm(labelFont);
  const QString shownLabel = lfm.elidedText(label, Qt::ElideRight, labelRoom);
  p->setFont(labelFont);
  p->setPen(labelStyle.color);
  p->drawText(QRect(inner.left(), inner.top(), labelRoom, 22), Qt::AlignLeft | Qt::AlignVCenter, shownLabel);
  // Placed by the width of the shortened label, so the badge follows the visible text closely.
  drawBadge(p, inner.left() + lfm.horizontalAdvance(shownLabel) + 10, inner.top() + 1,
            PosHistoryDayHeader::billsText(group), Tokens::light().brand, std::nullopt, m_dark);
  const QFont small = fontOf(AppTextStyles::bodySmall(m_dark, true));
  p->setFont(small);
  p->setPen(PanelParts::mutedText(m_dark));
  const QString timeLine = PosHistoryDayHeader::timeLine(group);
  p->drawText(QRect(inner.left(), inner.top() + 26, wide ? inner.width() / 2 : inner.width(), 18),
              Qt::AlignLeft | Qt::AlignVCenter,
              QFontMetrics(small).elidedText(timeLine, Qt::ElideRight, wide ? inner.width() / 2 : inner.width()));

  const QList<PaymentPill> pills = PosHistoryDayHeader::buildPaymentSummary(group, m_currency);
  QList<QRect> rects;
  if (wide) {
    // The same width as in headerHeight, so the pills break into as many lines as the height was
    // reckoned for. They are laid out from 0 and moved into place below.
    const int room = inner.width() / 2 - 8;
    rects = pillRects(pills, 0, 0, room);
    // Right-aligned per line.
    int lineTop = -1;
    int lineStart = 0;
    // Runs one step past the last pill so that the final line is moved too. The starting lineTop
    // of -1 matches no pill, since their tops begin at 0.
    for (int i = 0; i <= rects.size(); ++i) {
      if (i == rects.size() || rects[i].top() != lineTop) {
        if (i > lineStart) {
          const int lineRight = rects[i - 1].right();
          // Moves a whole line by one distance, which keeps the spaces between its pills: a line
          // ending at 285 in a box ending at 900 shifts by 615.
          const int shift = inner.right() - lineRight;
          for (int j = lineStart; j < i; ++j) rects[j].translate(shift, inner.top());
        }
        if (i < rects.size()) {
          lineTop = rects[i].top();
          lineStart = i;
        }
      }
    }
  } else {
    // 44 is the label block of headerHeight and 8 the gap under it.
    rects = pillRects(pills, inner.left(), inner.top() + 44 + 8, inner.width());
  }
  TextStyle pillStyle = AppTextStyles::bodySmall(m_dark);
  pillStyle.weight = 700;
  p->setFont(pillStyle.font());
  for (int i = 0; i < pills.size(); ++i) {
    const QColor c = toneColor(pills[i].tone);
    const bool single = pills.size() == 1;
    p->setPen(QPen(Tokens::withAlpha(c, 0.5), 1));
    p->setBrush(Tokens::withAlpha(c, m_dark ? 0.22 : (pills[i].tone == PaymentTone::total ? 0.16 : 0.10)));
    p->drawRoundedRect(QRectF(rects[i]).adjusted(0.5, 0.5, -0.5, -0.5), kPillHeight / 2.0, kPillHeight / 2.0);
    p->setPen(m_dark ? c.lighter(140) : c.darker(single ? 130 : 140));
    p->drawText(rects[i], Qt::AlignCenter, pills[i].text);
  }
}

// Paints from top to bottom and moves y by the same line heights and gaps that cardHeight adds up.
// The card passed in must already have that height, since the panel fills whatever is left below
// the third line.
void PosHistoryListDelegate::paintCard(QPainter* p, const QRect& card, const PosSaleModel& sale, int dayNumber,
                                       bool focused) const {
  const SaleBadge badge = PosHistorySaleText::badgeOf(sale);
  // A voided sale has a red badge but keeps the neutral border.
  const bool alarming = badge == SaleBadge::conflict || badge == SaleBadge::refused;
  p->setPen(QPen(focused
                     ? Tokens::light().brand
                     : (alarming ? Tokens::withAlpha(Tokens::light().danger, 0.55) : PanelParts::neutralBorder(m_dark)),
                 focused ? 2 : 1));
  p->setBrush(PanelParts::surface(m_dark));
  p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
  const QRect inner = card.adjusted(kPad, kPad, -kPad, -kPad);

  // Line 1: number within the day, sale number, badges; the total.
  int y = inner.top();
  TextStyle totalStyle = AppTextStyles::bodyLarge(m_dark);
  totalStyle.weight = 800;
  const QString total = CurrencyUtils::format(sale.grandTotal, m_currency);
  const QFontMetrics tfm(totalStyle.font());
  // The total is measured first and drawn in full; the day number, sale number and badges share
  // the room left of it.
  const int totalWidth = tfm.horizontalAdvance(total);
  p->setFont(totalStyle.font());
  p->setPen(sale.isVoided ? PanelParts::mutedText(m_dark) : totalStyle.color);
  p->drawText(QRect(inner.right() - totalWidth, y, totalWidth + 1, kLine1), Qt::AlignRight | Qt::AlignVCenter, total);
  const int leftRoom = inner.right() - totalWidth - 8;
  int x = inner.left();
  x += drawBadge(p, x, y + 2, QStringLiteral("#") + QString::number(dayNumber), PanelParts::mutedText(m_dark),
                 std::nullopt, m_dark) +
       8;
  TextStyle numberStyle = AppTextStyles::bodyMedium(m_dark);
  numberStyle.weight = 800;
  const QFontMetrics nfm(numberStyle.font());
  // At least 20 pixels are allowed for the number, even when the total leaves less than that.
  const QString number = nfm.elidedText(sale.saleNumber, Qt::ElideRight, std::max(20, leftRoom - x));
  p->setFont(numberStyle.font());
  p->setPen(m_dark ? Tokens::light().brand.lighter(150) : Tokens::light().brand);
  p->drawText(QRect(x, y, nfm.horizontalAdvance(number) + 1, kLine1), Qt::AlignLeft | Qt::AlignVCenter, number);
  x += nfm.horizontalAdvance(number) + 8;
  const QFontMetrics bfm(posHistoryListBadgeFont());
  // Repeats drawBadge's width sum, in the same font. A badge that does not fit is left out rather
  // than shortened.
  const auto fits = [&](const QString& text, bool icon) {
    return x + bfm.horizontalAdvance(text) + 14 + (icon ? 14 : 0) <= leftRoom;
  };
  if (badge != SaleBadge::none) {
    const QString text = PosHistorySaleText::badgeText(badge);
    if (fits(text, badgeIcon(badge).has_value())) {
      x += drawBadge(p, x, y + 2, text, badgeColor(badge), badgeIcon(badge), m_dark) + 6;
    }
  }
  // Comes after the state badge, so when space is short the location is the one to go.
  if (sale.locationName && !sale.locationName->isEmpty() && fits(*sale.locationName, true)) {
    drawBadge(p, x, y + 2, *sale.locationName, AccentColors::kIndigo, LineIcon::building, m_dark);
  }

  // Line 2: customer and time.
  y += kLine1 + kPosHistoryListLineGap;
  const QFont body = fontOf(AppTextStyles::bodyMedium(m_dark));
  const QFont small = fontOf(AppTextStyles::bodySmall(m_dark, true));
  const QString time = PosHistorySaleText::timeText(sale.issueDate);
  const int timeWidth = QFontMetrics(small).horizontalAdvance(time);
  p->setFont(small);
  p->setPen(PanelParts::mutedText(m_dark));
  p->drawText(QRect(inner.right() - timeWidth, y, timeWidth + 1, kLine2), Qt::AlignRight | Qt::AlignVCenter, time);
  p->setFont(body);
  p->setPen(PanelParts::strongText(m_dark));
  // The customer's name gives way to the time: it is shortened to end 10 pixels before it.
  p->drawText(QRect(inner.left(), y, inner.width() - timeWidth - 10, kLine2), Qt::AlignLeft | Qt::AlignVCenter,
              QFontMetrics(body).elidedText(sale.customerName, Qt::ElideRight, inner.width() - timeWidth - 10));

  // Line 3: payment and status badges; the item count.
  y += kLine2 + kPosHistoryListLineGap;
  const QString method = sale.paymentMethod;
  QColor methodColor = Tokens::light().brand;
  LineIcon methodIcon = LineIcon::dollarCircle;
  if (method == QLatin1String("credit")) {
    methodColor = AccentColors::kAmber;
    methodIcon = LineIcon::clock;
  } else if (method == QLatin1String("card")) {
    methodColor = ThemeColors::Palette::kBlue500;
    methodIcon = LineIcon::creditCard;
  }
  x = inner.left();
  x += drawBadge(p, x, y + 2, PosHistorySaleText::paymentBadge(sale), methodColor, methodIcon, m_dark) + 6;
  const ShownStatus status = StatusLooks::of(sale.paymentStatus);
  drawBadge(p, x, y + 2, status.label.toUpper(), StatusLooks::color(status.role, false), std::nullopt, m_dark);
  const QString items = PosHistorySaleText::itemsText(sale);
  p->setFont(small);
  p->setPen(PanelParts::mutedText(m_dark));
  p->drawText(QRect(inner.left(), y, inner.width(), kLine3), Qt::AlignRight | Qt::AlignVCenter, items);
  y += kLine3;

  // The conflict or refusal panel, or the waiting entry's last error.
  const bool conflict = PosHistorySaleText::hasConflict(sale);
  if (conflict || refused(sale)) {
    // The panel reaches down to the card's inner edge, so its height follows from panelHeight.
    // With a reason 32 pixels tall the card is 234 high, and the panel gets 206 - 84 - 10 = 112,
    // which is the 122 counted there without the gap above.
    const QRect panel(inner.left(), y + kPanelGap, inner.width(), inner.bottom() - y - kPanelGap + 1);
    p->setPen(QPen(Tokens::withAlpha(Tokens::light().danger, 0.35), 1));
    p->setBrush(Tokens::withAlpha(Tokens::light().danger, m_dark ? 0.16 : 0.07));
    p->drawRoundedRect(QRectF(panel).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const QRect text = panel.adjusted(kPanelPad, kPanelPad, -kPanelPad, -kPanelPad);
    TextStyle title = AppTextStyles::bodySmall(m_dark);
    title.weight = 800;
    p->setFont(title.font());
    p->setPen(TextColors::error(m_dark));
    LineIcons::paint(*p, LineIcon::warning, QRectF(text.left(), text.top() + 2, 14, 14), TextColors::error(m_dark));
    p->drawText(QRect(text.left() + 20, text.top(), text.width() - 20, 18), Qt::AlignLeft | Qt::AlignVCenter,
                conflict ? QStringLiteral("Offline Sync Conflict") : QStringLiteral("Refused by the server"));
    const QString reason = conflict ? PosHistorySaleText::conflictReason(sale) : sale.queueError.value_or(QString());
    const QFont reasonFont = fontOf(AppTextStyles::bodySmall(m_dark));
    // Same font, width and limit of three lines as in panelHeight; otherwise the text could run
    // into the buttons. Anything beyond the third line is clipped.
    const int reasonHeight = wrappedHeight(reason, reasonFont, text.width(), 3);
    p->setFont(reasonFont);
    p->setPen(PanelParts::strongText(m_dark));
    p->drawText(QRect(text.left(), text.top() + 22, text.width(), reasonHeight), Qt::TextWordWrap, reason);
    // These are the rectangles hitTest checks, so what is drawn as a button is also what can be
    // clicked. buttonRects does not return Part::card; its case is there to complete the switch.
    for (const auto& [part, r] : buttonRects(sale, card)) {
      switch (part) {
        case Part::viewDetails:
          drawButton(p, r, QStringLiteral("View Details"), TextColors::error(m_dark), false);
          break;
        case Part::resolve:
          drawButton(p, r, QStringLiteral("Resolve"), TextColors::error(m_dark), true);
          break;
        case Part::sendAgain:
          drawButton(p, r, QStringLiteral("Send Again"), TextColors::error(m_dark), true);
          break;
        case Part::card:
          break;
      }
    }
  } else if (waitsWithError(sale)) {
    p->setFont(small);
    p->setPen(PanelParts::mutedText(m_dark));
    // One shortened line that fills the 6 + kErrorLine pixels panelHeight sets aside. The error
    // can be read without a check because waitsWithError has made sure it is there.
    p->drawText(QRect(inner.left(), y + 6, inner.width(), kErrorLine), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(small).elidedText(*sale.queueError, Qt::ElideRight, inner.width()));
  }
}
