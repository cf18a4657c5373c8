#include "features/quotations/presentation/widgets/quotation_list_model.h"

#include "features/quotations/presentation/utils/quotation_list_text.h"

#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"

#include <QPainter>

#include <algorithm>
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

int QuotationRowDelegate::cardHeightOf(const QuotationModel&) const { return 78 + DocumentCardPaint::kGap; }

QString QuotationRowDelegate::cardTipOf(const QuotationModel& q) const {
  return std::abs(q.grandTotal) >= 1000000.0 ? CurrencyNumExt::toCurrencyDisplay(q.grandTotal, symbol()) : QString();
}

void QuotationRowDelegate::paintCardOf(QPainter& p, const QRect& r, const QuotationModel& q,
                                       const DocumentRowPaint& how) const {
  using namespace DocumentCardPaint;
  const QColor status = StatusLooks::color(q.shownStatus().role, how.isDark);
  const QRect card = frame(p, r, how);
  const int left = statusMark(p, card, status);
  const QString amount = CurrencyNumExt::toCompactCurrencyDisplay(q.grandTotal, how.symbol);
  const QFont amountFont = font(15, 700);
  const int rightWidth = std::max(QFontMetrics(amountFont).horizontalAdvance(amount), 80) + 8;
  const int textWidth = card.right() - 14 - rightWidth - left;
  line(p, QRect(left, card.top() + 12, textWidth, 22), QuotationListText::number(q), font(15, 700),
       PanelParts::strongText(how.isDark));
  line(p, QRect(left, card.top() + 36, textWidth, 20), QuotationListText::client(q), font(13, 400),
       PanelParts::mutedText(how.isDark));
  const QRect right(card.right() - 14 - rightWidth, card.top() + 10, rightWidth, 24);
  badge(p, QuotationListText::badge(q), status, right, Qt::AlignRight, how.isDark);
  line(p, QRect(right.left(), card.top() + 38, rightWidth, 22), amount, amountFont,
       TextColors::onSurface(Tokens::light().brand, how.isDark), Qt::AlignRight);
}
