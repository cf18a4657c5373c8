/*
 * Lays out the cost of a goods received note as rows of label and amount inside one card.
 * GrnDetailRules::totalsOf works out the gross total and discounts from the items and decides
 * whether they are worth showing. The breakdown rows come first, then a divider, then the grand
 * total, which is there in either case.
 */
#include "features/grn/presentation/widgets/grn_detail_screen/grn_grand_total_card.h"

#include "features/grn/presentation/utils/grn_detail_rules.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_detail_parts.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/card.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A label (with an optional icon) on the left, its amount on the right.
void grnTotalRow(QVBoxLayout* col, QWidget* parent, const QString& label, const QString& value, const QColor& color,
                 bool isDark, const char* objectName, std::optional<LineIcon> icon = std::nullopt) {
  // The row has no parent until addLayout() at the end takes it into the column; its widgets
  // belong to `parent` from the start.
  auto* row = new QHBoxLayout;
  row->setSpacing(Spacing::sm);
  const TextStyle style = AppTextStyles::bodyMedium(isDark).withWeight(600);
  if (icon) row->addWidget(new IconView(*icon, color, 16, parent));
  // Stretch 1 gives the label the spare width, which pushes the amount to the right edge.
  row->addWidget(GrnDetailParts::tinted(label, style, color, isDark, parent), 1);
  QLabel* amount = GrnDetailParts::tinted(value, style, color, isDark, parent, Qt::AlignRight);
  amount->setObjectName(QString::fromLatin1(objectName));
  // The amount is named with its label, so it makes sense when read alone.
  amount->setAccessibleName(label + QLatin1Char(' ') + value);
  row->addWidget(amount);
  col->addLayout(row);
}

}  // namespace

GrnGrandTotalCard::GrnGrandTotalCard(double totalAmount, double billDiscount, const QList<GrnItemModel>& items,
                                     const QString& symbol, bool isDark, QWidget* parent)
    : QWidget(parent) {
  using namespace GrnDetailParts;
  setObjectName(QStringLiteral("grnGrandTotalCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  CardFrame frame = card(isDark, "grnGrandTotalFrame", this);
  outer->addWidget(frame.card);
  // The stored total goes in as well, but only the derived figures are read from the result.
  const GrnDetailRules::Totals t = GrnDetailRules::totalsOf(items, billDiscount, totalAmount);
  const QString money = symbol;
  if (t.showsBreakdown) {
    grnTotalRow(frame.column, frame.card, QStringLiteral("Gross Total:"),
                money + CurrencyNumExt::toCurrencyFormat(t.gross), PanelParts::strongText(isDark), isDark,
                "grnGrossTotal");
    // Each discount has its own test: with 50 off the items and 0 off the bill, the gross total
    // and the items' discount show and the bill row is left out.
    if (t.itemsDiscount > 0) {
      grnTotalRow(frame.column, frame.card, QStringLiteral("Items Discount:"),
                  QStringLiteral("- ") + money + CurrencyNumExt::toCurrencyFormat(t.itemsDiscount), green(isDark),
                  isDark, "grnItemsDiscount", LineIcon::dollarCircle);
    }
    // The minus sign is part of the text; the figure itself is positive, as the test above the row
    // demands.
    if (t.billDiscount > 0) {
      grnTotalRow(frame.column, frame.card, QStringLiteral("Supplier Bill Discount:"),
                  QStringLiteral("- ") + money + CurrencyNumExt::toCurrencyFormat(t.billDiscount), deepOrange(isDark),
                  isDark, "grnBillDiscount", LineIcon::document);
    }
    frame.column->addWidget(PanelParts::divider(isDark, frame.card));
  }
  auto* grand = new QHBoxLayout;
  grand->addWidget(PanelParts::label(QStringLiteral("Grand Total Cost"),
                                     AppTextStyles::bodyLarge(isDark).withWeight(700), frame.card),
                   1);
  // This is the amount passed in, not the gross less the discounts, so the card shows the stored
  // figure even where the rows above add up to something else.
  QLabel* value =
      tinted(money + CurrencyNumExt::toCurrencyFormat(totalAmount), AppTextStyles::h2(isDark).withWeight(800),
             primary(isDark), isDark, frame.card, Qt::AlignRight);
  value->setObjectName(QStringLiteral("grnGrandTotal"));
  // Read back from the label, so the spoken amount is the one on screen.
  value->setAccessibleName(QStringLiteral("Grand Total Cost ") + value->text());
  grand->addWidget(value);
  frame.column->addLayout(grand);
}
