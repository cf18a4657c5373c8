/*
 * Supplies the quotation parts of the shared list model and row delegate: the text describing a
 * row, and the height, tip and painting of a card. The texts come from QuotationListText, so a
 * row's description and its card agree on number, client and badge.
 */
#include "features/quotations/presentation/widgets/quotation_list_model.h"

#include "features/quotations/presentation/utils/quotation_list_text.h"

#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"

#include <cmath>

QuotationListModel::QuotationListModel(QObject* parent)
    : DocumentRecordsModel<QuotationModel>(QStringLiteral("Loading more quotations"), parent) {}

QString QuotationListModel::describe(int row) const {
  const QuotationModel& q = recordAt(row);
  return QStringList{QuotationListText::number(q), QuotationListText::client(q), QuotationListText::badge(q),
                     CurrencyNumExt::toCurrencyFormat(q.grandTotal)}
      .join(QStringLiteral(", "));
}

QuotationRowDelegate::QuotationRowDelegate(std::shared_ptr<const QuotationTableLook> table, QObject* parent)
    : DocumentRecordDelegate<QuotationModel>(std::move(table), QStringLiteral("Loading more quotations"), parent) {}

// The gap between cards is part of the row height, on top of the card's own 78.
int QuotationRowDelegate::cardHeightOf(const QuotationModel&) const { return 78 + DocumentCardPaint::kGap; }

QString QuotationRowDelegate::cardTipOf(const QuotationModel& q) const {
  // The sign is ignored: 1000000 and -1500000 both get a tip with the total, while 999999.99 gets
  // none.
  return std::abs(q.grandTotal) >= 1000000.0 ? CurrencyNumExt::toCurrencyDisplay(q.grandTotal, symbol()) : QString();
}

void QuotationRowDelegate::paintCardOf(QPainter& p, const QRect& r, const QuotationModel& q,
                                       const DocumentRowPaint& how) const {
  // The brand colour is taken from the light tokens in both themes; onSurface is told whether the
  // theme is dark.
  DocumentCardPaint::card(
      p, r, how,
      {QuotationListText::number(q), QuotationListText::client(q), QuotationListText::badge(q),
       CurrencyNumExt::toCompactCurrencyDisplay(q.grandTotal, how.symbol),
       StatusLooks::color(q.shownStatus().role, how.isDark), TextColors::onSurface(Tokens::light().brand, how.isDark)});
}
