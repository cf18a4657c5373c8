/*
 * Shows a list of day records as painted cards. The DayRecords helpers make the texts,
 * DayRecordModel holds the days with their currency, and DayRecordDelegate draws a row. The
 * delegate takes the record straight from the model instead of through data(), whose one-line
 * reading serves the display and accessible roles. Both use the same helpers, so the date, sale
 * count and profit read alike in either.
 */
#include "shared/widgets/day_record_delegate.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QPainter>

#include <tuple>

namespace DayRecords {

namespace {

// Text in another form gives an invalid date, which the callers test for instead of failing.
QDate dayRecordDate(const QString& text) { return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")); }

}  // namespace

QString dateLabel(const QString& date) {
  const QDate d = dayRecordDate(date);
  return d.isValid() ? AppDateUtils::formatWith(QDateTime(d, QTime(0, 0)), QStringLiteral("dd MMM yyyy")) : date;
}

// English whatever the system's language. An unreadable date gives an empty name, and paint() then
// leaves the weekday out.
QString weekday(const QString& date) {
  const QDate d = dayRecordDate(date);
  return d.isValid() ? QLocale(QLocale::English).toString(d, QStringLiteral("dddd")) : QString();
}

QString salesText(int transactions) {
  return QString::number(transactions) + (transactions == 1 ? QStringLiteral(" sale") : QStringLiteral(" sales"));
}

// Breaking even counts as positive: a profit of 0 gets the plus sign and the success colour.
bool isPositive(const DayRecord& day) { return day.profit >= 0; }

QString marginText(const DayRecord& day) {
  // The negated test also catches a revenue that is not a number, besides zero and negative ones,
  // before the division. A profit of 50 on a revenue of 200 gives 25.0%.
  if (!(day.revenue > 0)) return QStringLiteral("0.0%");
  return QString::number(day.profit / day.revenue * 100, 'f', 1) + QStringLiteral("%");
}

// Adds a plus to a gain and no sign of its own to a loss.
QString profitText(const DayRecord& day, const QString& currencyCode) {
  return (isPositive(day) ? QStringLiteral("+") : QString()) + CurrencyUtils::format(day.profit, currencyCode) +
         QStringLiteral(" (") + marginText(day) + QStringLiteral(")");
}

}  // namespace DayRecords

DayRecordModel::DayRecordModel(QString currencyCode, QObject* parent)
    : QAbstractListModel(parent), m_currency(std::move(currencyCode)) {}

void DayRecordModel::setDays(QList<DayRecord> days) {
  // The swap must stay between the two reset calls: they tell attached views to drop their old
  // indexes and read the rows again.
  beginResetModel();
  m_days = std::move(days);
  endResetModel();
}

// A flat list: a valid parent is a row, and rows have no children.
int DayRecordModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_days.size()); }

QVariant DayRecordModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_days.size()) return {};
  const DayRecord& d = m_days.at(index.row());
  if (role == Qt::AccessibleTextRole || role == Qt::DisplayRole) {
    return DayRecords::dateLabel(d.date) + QStringLiteral(", ") + DayRecords::salesText(d.transactions) +
           QStringLiteral(", sales ") + CurrencyUtils::format(d.revenue, m_currency) +
           QStringLiteral(", product cost ") + CurrencyUtils::format(d.cogs, m_currency) +
           QStringLiteral(", net profit ") + DayRecords::profitText(d, m_currency);
  }
  return {};
}

DayRecordDelegate::DayRecordDelegate(bool isDark, QObject* parent) : QStyledItemDelegate(parent), m_dark(isDark) {}

QSize DayRecordDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), DayRecords::kRowHeight};
}

void DayRecordDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The cast needs the DayRecordModel itself: with a proxy model in between it gives null and the
  // row stays unpainted.
  const auto* model = dynamic_cast<const DayRecordModel*>(index.model());
  if (!model) return;
  const DayRecord& d = model->day(index.row());
  const QString& currency = model->currencyCode();
  const ColorTokens& t = Tokens::of(m_dark);
  // The view uses the same painter for other rows, so pens, fonts and hints changed here are put
  // back at the end; a return added further down must restore first.
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  // The bottom kGap pixels of the row stay unpainted as the space between cards. One more pixel
  // off the right and bottom leaves room for the outline.
  const QRect card = option.rect.adjusted(0, 0, -1, -DayRecords::kGap - 1);
  const bool focused = option.state.testFlag(QStyle::State_HasFocus);
  p->setPen(QPen(focused ? t.brand : PanelParts::neutralBorder(m_dark), focused ? 2 : 1));
  p->setBrush(PanelParts::surface(m_dark));
  p->drawRoundedRect(card, 12, 12);
  const QRect inner = card.adjusted(14, 10, -14, -10);
  const QFont base = AppTextStyles::bodySmall(m_dark).font();
  QFont bold = base;
  bold.setWeight(QFont::Bold);
  // Two sets of metrics, since a text must be measured in the weight it is drawn in or its box
  // will not fit.
  const QFontMetrics fm(bold);
  const QFontMetrics bm(base);
  const QColor profitColor = DayRecords::isPositive(d) ? t.success : t.danger;

  // Top line: the date badge, the weekday, the sales chip; the profit pill at the end.
  const QString label = DayRecords::dateLabel(d.date);
  // The 34 extra pixels hold 24 before the text, where the icon sits, 8 after it and 2 spare.
  const QRect chip(inner.left(), inner.top(), fm.horizontalAdvance(label) + 34, 24);
  p->setPen(Qt::NoPen);
  p->setBrush(Tokens::withAlpha(t.brand, 0.12));
  p->drawRoundedRect(chip, 6, 6);
  LineIcons::paint(*p, LineIcon::calendar, QRectF(chip.left() + 8, chip.top() + 6, 12, 12), t.brand);
  p->setFont(bold);
  p->setPen(t.brand);
  p->drawText(chip.adjusted(24, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
  // Running left edge of the top line: without a weekday it stays put, and the sales chip moves up
  // beside the date.
  int x = chip.right() + 8;
  const QString dayName = DayRecords::weekday(d.date);
  p->setFont(base);
  if (!dayName.isEmpty()) {
    p->setPen(PanelParts::mutedText(m_dark));
    const int w = bm.horizontalAdvance(dayName);
    p->drawText(QRect(x, chip.top(), w, 24), Qt::AlignVCenter, dayName);
    x += w + 8;
  }
  const QString sales = DayRecords::salesText(d.transactions);
  const QRect salesChip(x, chip.top(), bm.horizontalAdvance(sales) + 14, 24);
  p->setPen(Qt::NoPen);
  p->setBrush(Tokens::withAlpha(PanelParts::mutedText(m_dark), 0.15));
  p->drawRoundedRect(salesChip, 6, 6);
  p->setPen(PanelParts::strongText(m_dark));
  p->drawText(salesChip, Qt::AlignCenter, sales);
  const QString pill = DayRecords::profitText(d, currency);
  p->setFont(bold);
  // Measured before it is placed, because the pill is set against the right end. Its 38 extra
  // pixels are the 28 before the text and the 10 after it.
  const int pw = fm.horizontalAdvance(pill) + 38;
  const QRect pillBox(inner.right() - pw, inner.top(), pw, 24);
  p->setPen(QPen(Tokens::withAlpha(profitColor, 0.35), 1));
  p->setBrush(Tokens::withAlpha(profitColor, m_dark ? 0.20 : 0.12));
  p->drawRoundedRect(pillBox, 12, 12);
  LineIcons::paint(*p, DayRecords::isPositive(d) ? LineIcon::checkCircle : LineIcon::warning,
                   QRectF(pillBox.left() + 10, pillBox.top() + 5, 14, 14), profitColor);
  p->setPen(profitColor);
  p->drawText(pillBox.adjusted(28, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, pill);

  // Bottom strip: sales, product cost and net profit in three columns.
  const QRect panel(inner.left(), inner.top() + 36, inner.width(), inner.height() - 36);
  p->setPen(Qt::NoPen);
  p->setBrush(Tokens::withAlpha(PanelParts::mutedText(m_dark), 0.07));
  p->drawRoundedRect(panel, 10, 10);
  // Whole-pixel columns with 12 px free on either side of the text: a panel 300 wide gives cells
  // 76 wide, starting 12, 112 and 212 from its left.
  const int third = panel.width() / 3;
  const std::tuple<QString, QString, QColor, Qt::Alignment> cols[] = {
      {QStringLiteral("TOTAL SALES"), CurrencyUtils::format(d.revenue, currency), PanelParts::strongText(m_dark),
       Qt::AlignLeft},
      {QStringLiteral("PRODUCT COST"), CurrencyUtils::format(d.cogs, currency), PanelParts::strongText(m_dark),
       Qt::AlignLeft},
      {QStringLiteral("NET PROFIT"), CurrencyUtils::format(d.profit, currency), profitColor, Qt::AlignRight}};
  QFont captionFont = base;
  captionFont.setPixelSize(10);
  captionFont.setWeight(QFont::Bold);
  for (int i = 0; i < 3; ++i) {
    const auto& [caption, amount, color, align] = cols[i];
    const QRect cell(panel.left() + 12 + i * third, panel.top() + 6, third - 24, panel.height() - 12);
    p->setFont(captionFont);
    p->setPen(PanelParts::mutedText(m_dark));
    // The caption rests on the bottom of the cell's upper half and the amount hangs 2 px below the
    // middle, so the pair stays together if the row height changes.
    p->drawText(cell.adjusted(0, 0, 0, -cell.height() / 2), align | Qt::AlignBottom, caption);
    p->setFont(i == 0 ? bold : base);
    p->setPen(color);
    p->drawText(cell.adjusted(0, cell.height() / 2 + 2, 0, 0), align | Qt::AlignTop, amount);
  }
  p->restore();
}
