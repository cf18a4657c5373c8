/*
 * Shows the history of one quotation as a timeline. The screen passes quotationHistoryProvider and
 * buildTimelineItem() to the shared history page, which uses them to load the entries and draw
 * each row. quotationHistoryKindOf() picks the icon and colour of an action for both the rows and
 * kindColor().
 */
#include "features/quotations/presentation/screens/quotation_history_screen.h"

#include "features/quotations/presentation/providers/quotation_provider.h"

#include "core/theme/document_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "shared/widgets/document_history_timeline.h"

namespace {

DocumentTimeline::Kind quotationHistoryKindOf(const QString& action) {
  // Upper-casing makes the match independent of case: "created" becomes "CREATED" and gets the
  // plus icon. An action not listed here, such as "updated", falls through to the pencil, so a new
  // action still gets a row.
  const QString a = action.toUpper();
  if (a == QLatin1String("CREATED")) return {LineIcon::plus, Tokens::light().success};
  if (a == QLatin1String("STATUS_CHANGED")) return {LineIcon::swapArrows, Tokens::light().brand};
  if (a == QLatin1String("CONVERTED_TO_INVOICE")) return {LineIcon::layers, DocumentColors::kConverted};
  return {LineIcon::pencil, DocumentColors::kPartial};
}

}  // namespace

QuotationHistoryScreen::QuotationHistoryScreen(ProviderContainer& container, QString quotationId, QWidget* parent)
    : DocumentHistoryOf(container, documentKindSpec(DocumentKind::quotation), quotationHistoryProvider,
                        &buildTimelineItem, std::move(quotationId), false, parent) {}

QuotationHistoryScreen::~QuotationHistoryScreen() = default;

QColor QuotationHistoryScreen::kindColor(const QString& action) { return quotationHistoryKindOf(action).color; }

QWidget* QuotationHistoryScreen::buildTimelineItem(const QuotationHistoryModel& entry, bool last, bool isDark,
                                                   const QString& symbol) {
  const DocumentTimeline::Entry shown{entry.action, quotationHistoryKindOf(entry.action), entry.createdAt,
                                      entry.details, entry.userName};
  // The lambda holds entry, isDark and symbol by reference, so it must run before this function's
  // caller releases them and must not be stored.
  return DocumentTimeline::item(shown, last, isDark, [&](QWidget* box, const DocumentTimeline::AddRow& add) {
    // Status and total come from the entry, not from the current quotation; a status of "draft" is
    // shown as "DRAFT".
    add(QStringLiteral("Quotation Status"),
        DocumentTimeline::statusValue(entry.status.wire().toUpper(),
                                      StatusLooks::color(StatusLooks::of(entry.status).role, false), isDark, box),
        QStringLiteral("quotationStatus"));
    add(QStringLiteral("Quotation Total"), DocumentTimeline::amountValue(entry.grandTotal, symbol, isDark),
        QStringLiteral("grandTotal"));
  });
}
