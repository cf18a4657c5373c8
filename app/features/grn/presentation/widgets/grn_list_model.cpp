/*
 * Puts a goods-received note into the shared document list in two forms: the model joins its facts
 * into one line of text, and the delegate measures and paints it as a card through GrnCard.
 */
#include "features/grn/presentation/widgets/grn_list_model.h"

#include "features/grn/presentation/utils/grn_list_texts.h"
#include "features/grn/presentation/widgets/grn_card.h"
#include "features/grn/presentation/widgets/grn_table_row.h"

#include "core/utils/currency_utils.h"

GrnListModel::GrnListModel(QObject* parent)
    : DocumentRecordsModel<GrnModel>(QStringLiteral("Loading more goods received notes"), parent) {}

QString GrnListModel::describe(int row) const {
  const GrnModel& note = noteAt(row);
  QStringList parts{GrnListText::number(note),
                    GrnListText::supplier(note),
                    GrnListText::day(note.grnDate),
                    note.status.wire(),
                    GrnListText::paymentBadge(note, false).text,
                    CurrencyNumExt::toCurrencyFormat(note.totalAmount)};
  // The total already stands as a bare amount, so the balance carries its own word; a note has six
  // parts without it, seven with it.
  if (GrnListText::showsBalance(note)) {
    parts << QStringLiteral("Balance ") + CurrencyNumExt::toCurrencyFormat(note.balanceAmount);
  }
  return parts.join(QStringLiteral(", "));
}

GrnRowDelegate::GrnRowDelegate(QObject* parent)
    : DocumentRecordDelegate<GrnModel>(grnTableLook(), QStringLiteral("Loading more goods received notes"), parent) {}

// Must use the same m_showsLocation as paintCardOf, or the measured height and the painted card
// could disagree.
int GrnRowDelegate::cardHeightOf(const GrnModel& note) const { return GrnCard::height(note, m_showsLocation); }

void GrnRowDelegate::paintCardOf(QPainter& p, const QRect& rect, const GrnModel& note,
                                 const DocumentRowPaint& how) const {
  GrnCard::Look look;
  look.row = how;
  look.showsLocation = m_showsLocation;
  // Read afresh at each paint, so the card's time is only as current as its last repaint.
  look.now = QDateTime::currentDateTime();
  GrnCard::paint(p, rect, note, look);
}

QString GrnRowDelegate::cardTipOf(const GrnModel&) const { return {}; }
