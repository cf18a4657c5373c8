/*
 * Feeds a Qt item view with expense rows and paints them in two layouts: table columns for a wide
 * list, stacked cards for a narrow one. The delegate asks the model whether a row is the progress
 * row, then hands PagedCardRows a callback that paints the expense in the layout chosen by its
 * wide flag. Both layouts share the helpers for the frame, badge, pills and branch, which work
 * from left to right and return or derive the next free x. The helpers for pills and branch leave
 * their own font and pen on the painter, so text drawn after them must set both again. The header
 * repeats the column weights of the table row, and the two must stay equal for titles to sit over
 * their cells.
 */
#include "features/expenses/presentation/widgets/expense_list_model.h"

#include "features/expenses/presentation/utils/expense_texts.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/card_table_painter.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/paged_card_rows.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/rounded_frame.h"

#include <QPainter>

namespace {

constexpr int kExpenseRadius = 12;

// The fonts of one paint call, derived from the theme's body font: bold changes only the weight,
// small only the size, to 12 px.
struct ExpenseFonts {
  QFont base, bold, small;
  explicit ExpenseFonts(bool isDark) {
    base = AppTextStyles::bodyMedium(isDark).font();
    bold = base;
    bold.setWeight(QFont::Bold);
    small = base;
    small.setPixelSize(12);
  }
};

// A width below 0, as left over when fixed offsets exceed a narrow cell, counts as 0.
QString expenseElided(const QFont& font, const QString& text, int width) {
  return QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(0, width));
}

// Taken from the light tokens in both themes; amount text goes through expenseAmountRed instead,
// which adapts it to the surface.
QColor expenseRed() { return Tokens::light().danger; }
// The red of an amount on the row's card, deep enough to read there.
QColor expenseAmountRed(bool isDark) { return TextColors::readable(expenseRed(), PanelParts::surface(isDark)); }

// The card behind every row, through the frame cache: an antialiased rounded
// rectangle as wide as the list is costly to paint afresh for each row.
void paintExpenseFrame(QPainter& p, const QRect& card, bool isDark, bool hovered, bool focused) {
  QColor border = PanelParts::neutralBorder(isDark);
  // A factor of 100 leaves the brand colour as it is in the dark theme, while 160 lightens it in
  // the light one. Focus is tested after hover, so a row that has both shows the focus border.
  if (hovered) border = Tokens::light().brand.lighter(isDark ? 100 : 160);
  if (focused) border = Tokens::light().brand;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  RoundedFrame::paint(p, card,
                      {.fill = PanelParts::surface(isDark),
                       .border = border,
                       .borderWidth = focused ? 2.0 : 1.0,
                       .radius = kExpenseRadius,
                       .inset = 0.5});
  p.restore();
}

// A filled shape without an outline.
RoundedFrame::Look expenseFill(const QColor& fill, qreal radius) {
  RoundedFrame::Look look;
  look.fill = fill;
  look.radius = radius;
  return look;
}

// The round red-tinted badge with the downward arrow. The shapes and icons
// of every row come from the frame and icon caches: stroking and filling
// antialiased paths afresh cost most of a row's paint.
void paintOutBadge(QPainter& p, const QRect& box, bool isDark) {
  // Only the disc gets the alpha; the arrow is drawn later in the full red. Its side is half the
  // badge's: 14 px in the table's 28 px badge, 20 px in the card's 40 px one.
  QColor tint = expenseRed();
  tint.setAlphaF(isDark ? 0.25 : 0.12);
  RoundedFrame::paint(p, box, expenseFill(tint, box.width() / 2.0));
  const int s = box.width() / 2;
  LineIcons::paintCached(p, LineIcon::arrowDownRight, QRect(box.center().x() - s / 2, box.center().y() - s / 2, s, s),
                         expenseRed());
}

// A small pill with the text (and an icon); returns its right edge.
int paintExpensePill(QPainter& p, int x, int centreY, const QString& text, const QColor& ink, const QColor& fill,
                     std::optional<LineIcon> icon, const QFont& font, int maxRight) {
  const QFontMetrics fm(font);
  const int iconW = icon ? 14 : 0;
  // The text plus 20 px of padding and 14 px for an icon, cut to what is left before maxRight. A
  // 50 px text takes 70 px, or 84 px with an icon. At 16 px or less nothing is drawn and x comes
  // back unchanged.
  const int w = std::min(maxRight - x, fm.horizontalAdvance(text) + 20 + iconW);
  if (w <= 16) return x;
  const QRect box(x, centreY - 11, w, 22);
  RoundedFrame::paint(p, box, expenseFill(fill, 11));
  if (icon) LineIcons::paintCached(p, *icon, QRect(box.left() + 7, box.center().y() - 5, 11, 11), ink);
  p.setFont(font);
  // No theme flag is passed in, so the theme is read from the widget being painted; on a device
  // that is not a widget the cast gives null.
  p.setPen(TextColors::onTint(ink, fill, ThemeBrightness::isDark(dynamic_cast<const QWidget*>(p.device()))));
  p.drawText(box.adjusted(8 + iconW, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
             fm.elidedText(text, Qt::ElideRight, w - 14 - iconW));
  // The start for a following pill, not the bare edge: a 70 px pill at x = 0 ends at pixel 69 and
  // returns 75, which leaves 5 px free between the two.
  return box.right() + 6;
}

// Paints the category first and lets the badge start where that pill ended. A long category can
// therefore use up the space to maxRight, and the badge is then shortened or left out.
int paintCategoryAndBadge(QPainter& p, int x, int centreY, const ExpenseModel& e, const ExpenseFonts& fonts,
                          bool isDark, int maxRight) {
  QColor grey = PanelParts::mutedText(isDark);
  QColor greyFill = grey;
  greyFill.setAlphaF(0.15);
  x = paintExpensePill(p, x, centreY, e.category, PanelParts::strongText(isDark), greyFill, std::nullopt, fonts.small,
                       maxRight);
  const ExpenseTexts::Badge badge = ExpenseTexts::paymentBadge(e);
  if (badge.kind == ExpenseTexts::BadgeKind::none) return x;
  const bool safe = badge.kind == ExpenseTexts::BadgeKind::safe;
  const QColor ink = safe ? Tokens::light().warning : (isDark ? ThemeColors::kBrandOnDark : Tokens::light().brand);
  QColor fill = ink;
  fill.setAlphaF(0.15);
  // Kinds other than safe and drawer share the building icon and the brand colour.
  const LineIcon icon = safe                                            ? LineIcon::shield
                        : badge.kind == ExpenseTexts::BadgeKind::drawer ? LineIcon::listBullet
                                                                        : LineIcon::building;
  return paintExpensePill(p, x, centreY, badge.text, ink, fill, icon, fonts.small, maxRight);
}

void paintExpenseBranch(QPainter& p, const QRect& line, const QString& name, const QFont& font, bool isDark) {
  const QColor blue = isDark ? ThemeColors::kBrandOnDark : Tokens::light().brand;
  LineIcons::paintCached(p, LineIcon::building, QRect(line.left(), line.center().y() - 6, 12, 12), blue);
  p.setFont(font);
  p.setPen(TextColors::onSurface(blue, isDark));
  // The name starts 16 px in: the 12 px icon and a 4 px gap.
  const QRect t = line.adjusted(16, 0, 0, 0);
  p.drawText(t, Qt::AlignLeft | Qt::AlignVCenter, expenseElided(font, name, t.width()));
}

}  // namespace

ExpenseListModel::ExpenseListModel(QObject* parent)
    : DocumentRecordsModel<ExpenseModel>(QStringLiteral("Loading more expenses"), parent) {}

QVariant ExpenseListModel::data(const QModelIndex& index, int role) const {
  // The validity test comes first because an invalid index has row -1, which would pass the
  // comparison with the count. The progress row lies past the records and falls through to the
  // base class.
  if (role == Qt::DisplayRole && index.isValid() && index.row() < recordCount()) return recordAt(index.row()).title;
  return DocumentRecordsModel<ExpenseModel>::data(index, role);
}

// The row must be an expense, not the progress row, since recordAt is read without a check. The
// number counts down: of 5 loaded expenses, row 0 starts with "5." and row 4 with "1.". Badge and
// location are added only when they have text, so no empty parts appear between the commas.
QString ExpenseListModel::describe(int row) const {
  const ExpenseModel& e = recordAt(row);
  QStringList parts{QString::number(recordCount() - row) + QLatin1Char('.'), e.title, e.category,
                    CurrencyNumExt::toCurrencyDisplay(e.amount, QStringLiteral("Rs.")),
                    ExpenseTexts::dayText(e.expenseDate)};
  const ExpenseTexts::Badge badge = ExpenseTexts::paymentBadge(e);
  if (!badge.text.isEmpty()) parts << badge.text;
  if (e.locationName && !e.locationName->isEmpty()) parts << *e.locationName;
  return parts.join(QStringLiteral(", "));
}

// The result holds six cells: the number slot at index 0, then five sharing the width by weight.
// The weights and the final 0 match those given in the ExpenseTableHeader constructor; change both
// together.
QList<QRect> ExpenseTableRow::columns(const QRect& row) { return CardTablePainter::cells(row, {3, 2, 2, 2, 2}, 0); }

void ExpenseTableRow::paint(QPainter& p, const QRect& rect, const ExpenseModel& e, int rowNumber,
                            const ExpensePaintStyle& style, bool hovered, bool focused) {
  const ExpenseFonts fonts(style.isDark);
  const QColor strong = PanelParts::strongText(style.isDark);
  const QColor muted = PanelParts::mutedText(style.isDark);
  // Trimming 3 px above and below leaves a 58 px card in a 64 px row, so neighbouring cards stand
  // 6 px apart.
  const QRect card = rect.adjusted(0, 3, 0, -3);
  paintExpenseFrame(p, card, style.isDark, hovered, focused);
  const QList<QRect> cols = columns(card);
  const auto gap = [](const QRect& r) { return r; };
  p.setFont(fonts.bold);
  p.setPen(ThemeColors::rowNumber(style.isDark));
  p.drawText(cols[0], Qt::AlignLeft | Qt::AlignVCenter, QString::number(rowNumber) + QLatin1Char('.'));

  const QRect title = gap(cols[1]);
  paintOutBadge(p, QRect(title.left(), title.center().y() - 14, 28, 28), style.isDark);
  p.setFont(fonts.bold);
  p.setPen(strong);
  // 28 px of badge and a 10 px gap come before the title.
  const QRect titleText = title.adjusted(38, 0, 0, 0);
  p.drawText(titleText, Qt::AlignLeft | Qt::AlignVCenter, expenseElided(fonts.bold, e.title, titleText.width()));

  const QRect location = gap(cols[2]);
  // A missing name and an empty one both show the dash.
  if (e.locationName && !e.locationName->isEmpty()) {
    paintExpenseBranch(p, location, *e.locationName, fonts.base, style.isDark);
  } else {
    p.setFont(fonts.base);
    p.setPen(muted);
    p.drawText(location, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("-"));
  }

  const QRect category = gap(cols[3]);
  // The cell's right edge is the limit, which keeps long pills out of the date column.
  paintCategoryAndBadge(p, category.left(), category.center().y(), e, fonts, style.isDark, category.right());

  p.setFont(fonts.base);
  p.setPen(strong);
  p.drawText(gap(cols[4]), Qt::AlignLeft | Qt::AlignVCenter, ExpenseTexts::dayText(e.expenseDate));

  p.setFont(fonts.bold);
  p.setPen(expenseAmountRed(style.isDark));
  p.drawText(cols[5], Qt::AlignRight | Qt::AlignVCenter,
             CurrencyNumExt::toCompactCurrencyDisplay(e.amount, style.symbol));
}

void ExpenseCard::paint(QPainter& p, const QRect& rect, const ExpenseModel& e, const ExpensePaintStyle& style,
                        bool hovered, bool focused) {
  const ExpenseFonts fonts(style.isDark);
  const QColor strong = PanelParts::strongText(style.isDark);
  const QColor muted = PanelParts::mutedText(style.isDark);
  // The gap to the next card is all at the bottom: 84 px of row hold a 74 px card.
  const QRect card = rect.adjusted(0, 0, 0, -10);
  paintExpenseFrame(p, card, style.isDark, hovered, focused);
  const QRect inner = card.adjusted(14, 12, -14, -12);
  paintOutBadge(p, QRect(inner.left(), inner.center().y() - 20, 40, 40), style.isDark);

  // Right: the category and the payment badge over the amount and a chevron.
  const int rightWidth = std::min(190, inner.width() / 2);
  // At most 190 px and at most half the inner width: 320 px inside gives 160, 500 px gives 190.
  // The + 1 is needed because QRect::right() is the last pixel within, so both rectangles end on
  // the same one.
  const QRect right(inner.right() - rightWidth + 1, inner.top(), rightWidth, inner.height());
  const QFontMetrics small(fonts.small);
  const ExpenseTexts::Badge badge = ExpenseTexts::paymentBadge(e);
  // Foretells what paintExpensePill will use, to push the pills to the right: 26 is its 20 px
  // padding and 6 px step, 40 adds the 14 px icon. Texts of 50 and 60 px give 76 + 100 = 176. If
  // the sum exceeds the block, the pills start at its left edge and are cut at its right. Keep
  // these numbers in step with that function.
  int pillsWidth = small.horizontalAdvance(e.category) + 26;
  if (!badge.text.isEmpty()) pillsWidth += small.horizontalAdvance(badge.text) + 40;
  paintCategoryAndBadge(p, std::max(right.left(), right.right() - pillsWidth), right.top() + 11, e, fonts, style.isDark,
                        right.right());
  LineIcons::paintCached(p, LineIcon::chevronRight, QRect(right.right() - 13, right.bottom() - 19, 14, 14), muted);
  p.setFont(fonts.bold);
  p.setPen(expenseAmountRed(style.isDark));
  // The 20 px left free on the right hold the 14 px chevron and a 6 px gap.
  p.drawText(QRect(right.left(), right.bottom() - 24, right.width() - 20, 24), Qt::AlignRight | Qt::AlignVCenter,
             CurrencyNumExt::toCompactCurrencyDisplay(e.amount, style.symbol));

  // The 40 px badge and a 12 px gap.
  const int left = inner.left() + 52;
  const int textRight = right.left() - 8;
  p.setFont(fonts.bold);
  p.setPen(strong);
  p.drawText(QRect(left, inner.top(), textRight - left, 26), Qt::AlignLeft | Qt::AlignVCenter,
             expenseElided(fonts.bold, e.title, textRight - left));
  const QString day = ExpenseTexts::dayText(e.expenseDate);
  const QRect dayLine(left, inner.top() + 28, textRight - left, 22);
  p.setFont(fonts.small);
  p.setPen(muted);
  p.drawText(dayLine, Qt::AlignLeft | Qt::AlignVCenter, day);
  if (e.locationName && !e.locationName->isEmpty()) {
    // The bullet follows the measured date, so the measuring font must be the one the date was
    // drawn in. With left at 66 and a 70 px date, the bullet stands at 142 and the branch at 154.
    const int x = left + small.horizontalAdvance(day) + 6;
    p.drawText(QRect(x, dayLine.top(), 10, dayLine.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("\u2022"));
    paintExpenseBranch(p, QRect(x + 12, dayLine.top(), textRight - x - 12, dayLine.height()), *e.locationName,
                       fonts.small, style.isDark);
  }
}

ExpenseTableHeader::ExpenseTableHeader(bool isDark, QWidget* parent)
    : AppCardTableHeader({{QStringLiteral("Title"), 3},
                          {QStringLiteral("Location"), 2},
                          {QStringLiteral("Category"), 2},
                          {QStringLiteral("Expense Date"), 2},
                          {QStringLiteral("Amount"), 2, Qt::AlignRight | Qt::AlignVCenter}},
                         isDark, 0, parent) {
  setAccessibleName(QStringLiteral("Columns: ") + headings().join(QStringLiteral(", ")));
}

// Static, so the names can be read without a header widget. They repeat the constructor's titles
// and add "No." for the number slot; a renamed column must change in both places.
QStringList ExpenseTableHeader::headings() {
  return {QStringLiteral("No."),      QStringLiteral("Title"),        QStringLiteral("Location"),
          QStringLiteral("Category"), QStringLiteral("Expense Date"), QStringLiteral("Amount")};
}

// An index whose model is not an ExpenseListModel is sized like the progress row. The height
// depends on the wide flag, and setWide only stores it, so the view has to lay out its rows again
// after a switch.
QSize ExpenseRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const ExpenseListModel*>(index.model());
  const bool paging = !model || model->isProgressRow(index.row());
  const int card = paging ? 0 : m_wide ? ExpenseTableRow::kHeight : ExpenseCard::kHeight;
  return PagedCardRows::sizeOf(option, index, paging, card);
}

void ExpenseRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The cast looks at the index's own model, so with a proxy model in between it gives null and
  // nothing is painted.
  const auto* model = qobject_cast<const ExpenseListModel*>(index.model());
  if (!model) return;
  PagedCardRows::paint(p, option, index, model->isProgressRow(index.row()),
                       [&](const QRect& rect, bool hovered, bool focused) {
                         const ExpenseModel& e = model->expenseAt(index.row());
                         if (m_wide) {
                           // The number comes from the model's role, so the countdown is not
                           // worked out again here; the card layout shows no number.
                           ExpenseTableRow::paint(*p, rect, e, index.data(ExpenseListModel::RowNumberRole).toInt(),
                                                  m_style, hovered, focused);
                         } else {
                           ExpenseCard::paint(*p, rect, e, m_style, hovered, focused);
                         }
                       });
}
