#include "features/quotations/presentation/screens/quotation_history_screen.h"

#include "features/quotations/presentation/providers/quotation_provider.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/document_colors.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/compact_amount_text.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/document_history_timeline.h"

#include <QLabel>

namespace {

DocumentTimeline::Kind quotationHistoryKindOf(const QString& action) {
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
  return DocumentTimeline::item(shown, last, isDark, [&](QWidget* box, const DocumentTimeline::AddRow& add) {
    // The box's fill under every value: each colour kept readable on it.
    const QColor fill = PanelParts::fieldFill(isDark);
    add(QStringLiteral("Quotation Status"),
        PanelParts::label(entry.status.wire().toUpper(),
                          AppTextStyles::bodySmall(isDark).withWeight(700).withColor(TextColors::readable(
                              StatusLooks::color(StatusLooks::of(entry.status).role, false), fill)),
                          box),
        QStringLiteral("quotationStatus"));
    add(QStringLiteral("Quotation Total"),
        new CompactAmountText(entry.grandTotal, symbol, AppTextStyles::bodyMedium(isDark).withWeight(700),
                              Qt::AlignRight),
        QStringLiteral("grandTotal"));
  });
}
