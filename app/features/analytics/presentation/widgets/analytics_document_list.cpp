/*
 * Flattens invoices and quotations into one row type, so a single model and a single delegate
 * serve both. The model keeps amounts as numbers and formats them with its currency symbol on
 * request, while the delegate reads the typed row straight from the model and paints it as a card.
 * Text for assistive tools and tooltips comes from data(), apart from the painted text. Both the
 * model and the delegate check for the loading row before asking for a record.
 */
#include "features/analytics/presentation/widgets/analytics_document_list.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/loading_more_row.h"
#include "core/widgets/panel_parts.h"

#include <QPainter>

AnalyticsDocumentRow AnalyticsDocumentRow::of(const InvoiceModel& inv) {
  AnalyticsDocumentRow row;
  row.id = inv.id;
  row.title = inv.invoiceNumber.isEmpty() ? QStringLiteral("DRAFT") : inv.invoiceNumber;
  row.subtitle = inv.customer ? inv.customer->customerName : QStringLiteral("Unnamed Client");
  row.badge = inv.statusBadge();
  row.role = inv.shownStatus().role;
  row.amount = inv.grandTotal;
  return row;
}

AnalyticsDocumentRow AnalyticsDocumentRow::of(const QuotationModel& q) {
  AnalyticsDocumentRow row;
  row.id = q.id;
  row.title = q.quotationNumber.isEmpty() ? QStringLiteral("DRAFT") : q.quotationNumber;
  row.subtitle = q.customer ? q.customer->customerName : QStringLiteral("Unnamed Client");
  const ShownStatus shown = q.shownStatus();
  // The badge shows the status text as received, while the colour role below comes from the
  // looked-up status, so an unknown status still shows its own word.
  row.badge = q.isActive ? q.status.wire().toUpper() : QStringLiteral("VOID");
  // Only an active quotation with an unknown status is forced to the warning role; an inactive one
  // keeps the role shownStatus() gives.
  row.role = q.isActive && !shown.known ? StatusRole::warning : shown.role;
  row.amount = q.grandTotal;
  return row;
}

AnalyticsDocumentModel::AnalyticsDocumentModel(QString currencySymbol, QString amountTip, QObject* parent)
    : PagedRowsModel<AnalyticsDocumentRow>(QStringLiteral("Loading more"), parent),
      m_symbol(std::move(currencySymbol)),
      m_amountTip(std::move(amountTip)) {}

// Rows hold plain numbers, so a new symbol needs no rebuilding, just a change signal for the views
// to redraw.
void AnalyticsDocumentModel::setCurrencySymbol(const QString& symbol) {
  if (symbol == m_symbol) return;
  m_symbol = symbol;
  // Without rows the last index would be -1 and the range invalid.
  if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
}

QVariant AnalyticsDocumentModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Must come before recordAt(), as the loading row stands for no record.
  if (isLoadingRow(index.row())) return loadingRowData(role);
  const AnalyticsDocumentRow& r = recordAt(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      // Spoken as one line, such as "DRAFT, Unnamed Client, VOID, " and the amount. It uses the
      // full currency form, whereas the card paints the compact one.
      return r.title + QStringLiteral(", ") + r.subtitle + QStringLiteral(", ") + r.badge + QStringLiteral(", ") +
             CurrencyNumExt::toCurrencyDisplay(r.amount, m_symbol);
    case Qt::ToolTipRole:
      // An empty tip switches the tooltip off instead of showing a bare amount.
      if (m_amountTip.isEmpty()) return {};
      return m_amountTip + QStringLiteral(" ") + CurrencyNumExt::toCurrencyDisplay(r.amount, m_symbol);
    default:
      return {};
  }
}

AnalyticsDocumentDelegate::AnalyticsDocumentDelegate(bool dark, QObject* parent)
    : QStyledItemDelegate(parent), m_dark(dark) {}

QSize AnalyticsDocumentDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), AnalyticsDocumentModel::kRowHeight};
}

void AnalyticsDocumentDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The delegate needs the typed records, so the view must use this model directly; behind a proxy
  // model the cast gives null and nothing is painted.
  const auto* model = dynamic_cast<const AnalyticsDocumentModel*>(index.model());
  if (!model) return;
  const ColorTokens& t = Tokens::of(m_dark);
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  // Taking 3 px off the top and bottom leaves a 66 px card in a 72 px row and a 6 px gap between
  // neighbours.
  const QRect box = option.rect.adjusted(0, 3, 0, -3);
  if (model->isLoadingRow(index.row())) {
    LoadingMoreRow::paint(*p, box, t.brand);
    // This early exit needs its own restore to balance the save above.
    p->restore();
    return;
  }
  const AnalyticsDocumentRow& r = model->recordAt(index.row());
  const bool focused = option.state.testFlag(QStyle::State_HasFocus);
  const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
  p->setPen(QPen(focused ? t.brand : PanelParts::neutralBorder(m_dark), focused ? 2 : 1));
  p->setBrush(hovered ? Tokens::blend(PanelParts::surface(m_dark), t.brand, 0.04) : PanelParts::surface(m_dark));
  // The half pixel inset centres a 1 px border on whole pixels, which keeps it sharp under
  // antialiasing.
  p->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  const QColor color = StatusLooks::color(r.role, m_dark);
  const QRectF avatar(box.left() + 12, box.center().y() - 22, 44, 44);
  p->setPen(Qt::NoPen);
  p->setBrush(Tokens::withAlpha(color, 0.10));
  p->drawEllipse(avatar);
  // The 12 px inset leaves a 20 px icon inside the 44 px circle.
  LineIcons::paint(*p, LineIcon::document, avatar.adjusted(12, 12, -12, -12), color);

  // Right: the badge over the total.
  const QFont badgeFont = AppTextStyles::bodySmall(m_dark).withSize(10).withWeight(700).font();
  const QFont amountFont = AppTextStyles::bodyMedium(m_dark).withSize(14).withWeight(800).font();
  const QString amount = CurrencyNumExt::toCompactCurrencyDisplay(r.amount, model->currencySymbol());
  const QFontMetrics bm(badgeFont);
  const QFontMetrics am(amountFont);
  // The right column is as wide as the wider of badge and amount, plus 2 px to spare. A badge text
  // of 30 px makes a 44 px badge; beside a 60 px amount the column is 62 px.
  const int rightWidth = std::max(bm.horizontalAdvance(r.badge) + 14, am.horizontalAdvance(amount)) + 2;
  const int right = box.right() - 14;
  const QRect badge(right - bm.horizontalAdvance(r.badge) - 14, box.center().y() - 21,
                    bm.horizontalAdvance(r.badge) + 14, 18);
  p->setBrush(Tokens::withAlpha(color, 0.10));
  p->drawRoundedRect(badge, 4, 4);
  p->setFont(badgeFont);
  p->setPen(TextColors::onTint(color, Tokens::withAlpha(color, 0.10), m_dark));
  p->drawText(badge, Qt::AlignCenter, r.badge);
  p->setFont(amountFont);
  p->setPen(TextColors::onSurface(t.brand, m_dark));
  p->drawText(QRect(right - rightWidth, box.center().y() + 1, rightWidth, am.height()), Qt::AlignRight | Qt::AlignTop,
              amount);

  // Middle: the number over the customer.
  const int left = int(avatar.right()) + 12;
  // The middle column gets what the avatar and the right column leave, so long names are shortened
  // and the amount stays whole. In a very narrow row the width stops at 0 rather than going
  // negative.
  const int width = std::max(0, right - rightWidth - 12 - left);
  const QFont titleFont = AppTextStyles::bodyMedium(m_dark).withSize(14).withWeight(700).font();
  const QFont subFont = AppTextStyles::bodySmall(m_dark, true).withSize(12).font();
  const QFontMetrics tm(titleFont);
  const QFontMetrics sm(subFont);
  p->setFont(titleFont);
  p->setPen(t.text);
  // The title's box ends just above the card's centre line and the subtitle's starts 2 px below
  // it, so the pair stays centred when font heights change.
  p->drawText(QRect(left, box.center().y() - tm.height() - 1, width, tm.height()), Qt::AlignLeft | Qt::AlignBottom,
              tm.elidedText(r.title, Qt::ElideRight, width));
  p->setFont(subFont);
  p->setPen(t.mutedText);
  p->drawText(QRect(left, box.center().y() + 2, width, sm.height()), Qt::AlignLeft | Qt::AlignTop,
              sm.elidedText(r.subtitle, Qt::ElideRight, width));
  p->restore();
}
