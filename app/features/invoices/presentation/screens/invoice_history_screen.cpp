/*
 * Draws the change log of an invoice as timeline rows. The base page is given the history provider
 * and buildTimelineItem as a callback, so this code only decides how one entry looks.
 * invoiceHistoryKindOf maps an action to an icon and a colour, and both the rows and kindColor go
 * through it, which keeps them the same.
 */
#include "features/invoices/presentation/screens/invoice_history_screen.h"

#include "features/invoices/presentation/providers/invoice_provider.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/document_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/document_history_timeline.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

// Compares in upper case, so "created" and "CREATED" look alike. An action not listed here still
// gets a row, with the document icon in orange.
DocumentTimeline::Kind invoiceHistoryKindOf(const QString& action) {
  const QString a = action.toUpper();
  if (a == QLatin1String("CREATED")) return {LineIcon::plus, DocumentColors::kPaid};
  if (a == QLatin1String("PAYMENT_RECORDED")) return {LineIcon::dollarCircle, DocumentColors::kTeal};
  if (a == QLatin1String("STATUS_CHANGED")) return {LineIcon::swapArrows, ThemeColors::Palette::kBlue500};
  if (a == QLatin1String("CUSTOMER_RETURN")) return {LineIcon::refresh, DocumentColors::kUnpaid};
  return {LineIcon::document, ThemeColors::Palette::kOrange500};
}

}  // namespace

InvoiceHistoryScreen::InvoiceHistoryScreen(ProviderContainer& container, QString invoiceId, QWidget* parent)
    : DocumentHistoryOf(container, documentKindSpec(DocumentKind::invoice), invoiceHistoryProvider, &buildTimelineItem,
                        std::move(invoiceId), true, parent) {}

InvoiceHistoryScreen::~InvoiceHistoryScreen() = default;

QColor InvoiceHistoryScreen::kindColor(const QString& action) { return invoiceHistoryKindOf(action).color; }

QWidget* InvoiceHistoryScreen::buildTimelineItem(const InvoiceHistoryModel& entry, bool last, bool isDark,
                                                 const QString& symbol) {
  const DocumentTimeline::Entry shown{entry.action, invoiceHistoryKindOf(entry.action), entry.createdAt, entry.details,
                                      entry.userName};
  // Captures by reference, so the lambda may be used only while this call runs; it must not be
  // stored for later.
  return DocumentTimeline::item(shown, last, isDark, [&](QWidget* box, const DocumentTimeline::AddRow& add) {
    add(QStringLiteral("Payment Status"),
        DocumentTimeline::statusValue(entry.paymentStatus.wire().toUpper(),
                                      StatusLooks::color(StatusLooks::of(entry.paymentStatus).role, false), isDark,
                                      box),
        QStringLiteral("paymentStatus"));
    add(QStringLiteral("Grand Total"), DocumentTimeline::amountValue(entry.grandTotal, symbol, isDark),
        QStringLiteral("grandTotal"));
    add(QStringLiteral("Amount Paid"),
        DocumentTimeline::amountValue(entry.paidAmount, symbol, isDark, DocumentColors::kTeal),
        QStringLiteral("paidAmount"));
    // A balance of zero or below takes the paid colour, while as little as 0.01 still owed takes
    // the unpaid one.
    add(QStringLiteral("Balance Due"),
        DocumentTimeline::amountValue(entry.balanceAmount, symbol, isDark,
                                      entry.balanceAmount > 0 ? DocumentColors::kUnpaid : DocumentColors::kPaid),
        QStringLiteral("balanceAmount"));
    // An entry without a payment method gets no such row. Its cash source is then left out as
    // well, since the tag sits beside the method's name.
    if (entry.paymentMethod && !entry.paymentMethod->isEmpty()) {
      auto* method = new QWidget(box);
      auto* m = new QHBoxLayout(method);
      m->setContentsMargins(0, 0, 0, 0);
      m->setSpacing(6);
      m->addWidget(PanelParts::label(*entry.paymentMethod, AppTextStyles::bodySmall(isDark).withWeight(700), method));
      if (entry.cashSource && !entry.cashSource->isEmpty()) {
        // Only the exact text "SAFE" gives that tag; another non-empty source is shown as
        // "DRAWER".
        const bool safe = *entry.cashSource == QLatin1String("SAFE");
        QLabel* source =
            DocumentTimeline::tag(safe ? QStringLiteral("SAFE") : QStringLiteral("DRAWER"),
                                  safe ? Tokens::light().warning : ThemeColors::Palette::kBlue500, method, 10);
        source->setObjectName(QStringLiteral("cashSourceTag"));
        m->addWidget(source);
      }
      add(QStringLiteral("Payment Method"), method, QStringLiteral("paymentMethod"));
    }
  });
}
