#include "features/invoices/presentation/screens/invoice_history_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/invoices/presentation/providers/invoice_provider.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/document_colors.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/compact_amount_text.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/document_history_timeline.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

DocumentTimeline::Kind kindOf(const QString& action) {
  const QString a = action.toUpper();
  if (a == QLatin1String("CREATED")) return {LineIcon::plus, DocumentColors::kPaid};
  if (a == QLatin1String("PAYMENT_RECORDED")) return {LineIcon::dollarCircle, DocumentColors::kTeal};
  if (a == QLatin1String("STATUS_CHANGED")) return {LineIcon::swapArrows, ThemeColors::Palette::kBlue500};
  if (a == QLatin1String("CUSTOMER_RETURN")) return {LineIcon::refresh, DocumentColors::kUnpaid};
  return {LineIcon::document, ThemeColors::Palette::kOrange500};
}

}  // namespace

InvoiceHistoryScreen::InvoiceHistoryScreen(ProviderContainer& container, QString invoiceId, QWidget* parent)
    : QWidget(parent), m_container(container), m_id(std::move(invoiceId)) {
  setObjectName(QStringLiteral("invoiceHistoryScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Change History");
  layout->addWidget(new CustomAppBar(container, bar, this));
  m_view = new DocumentHistoryView(
      m_dark, {QStringLiteral("System logs and payment status changes will appear here.")}, [this] { reload(); }, this);
  layout->addWidget(m_view, 1);

  // Watching the log keeps it while the screen shows; closing drops it.
  m_history =
      container.listen(invoiceHistoryProvider(m_id), [this] { QTimer::singleShot(0, this, [this] { render(); }); });
  m_business = container.listen(businessProvider, [this] { QTimer::singleShot(0, this, [this] { render(); }); });
  render();
}

InvoiceHistoryScreen::~InvoiceHistoryScreen() = default;

void InvoiceHistoryScreen::reload() { m_container.invalidate(invoiceHistoryProvider(m_id)); }

void InvoiceHistoryScreen::keyPressEvent(QKeyEvent* event) {
  // The desktop's pull to refresh; the error view offers only "Retry".
  if (!m_view->reloadKey(event)) QWidget::keyPressEvent(event);
}

QString InvoiceHistoryScreen::shownBody() const { return m_view->shownBody(); }

QPushButton* InvoiceHistoryScreen::retryButton() const { return m_view->retryButton(); }

QString InvoiceHistoryScreen::errorText() const { return m_view->errorText(); }

QColor InvoiceHistoryScreen::kindColor(const QString& action) { return kindOf(action).color; }

void InvoiceHistoryScreen::render() {
  const AsyncValue<QList<InvoiceHistoryModel>>& value = m_container.read(invoiceHistoryProvider(m_id)).state();
  if (value.isLoading()) {
    m_view->showLoading();
    return;
  }
  if (value.hasError()) {
    m_view->showError(value.error());
    return;
  }
  const BusinessState& business = m_container.read(businessProvider).state();
  const QString symbol = CurrencyUtils::getSymbol(business.business ? business.currencyCode() : QStringLiteral("LKR"));
  const QList<InvoiceHistoryModel>& entries = value.value();
  QList<QWidget*> rows;
  for (int i = 0; i < entries.size(); ++i) {
    rows << buildTimelineItem(entries.at(i), i == entries.size() - 1, m_dark, symbol);
  }
  m_view->showEntries(rows);
}

QWidget* InvoiceHistoryScreen::buildTimelineItem(const InvoiceHistoryModel& entry, bool last, bool isDark,
                                                 const QString& symbol) {
  const DocumentTimeline::Entry shown{entry.action, kindOf(entry.action), entry.createdAt, entry.details,
                                      entry.userName};
  return DocumentTimeline::item(shown, last, isDark, [&](QWidget* box, const DocumentTimeline::AddRow& add) {
    // The box's fill under every value: each colour kept readable on it.
    const QColor fill = PanelParts::fieldFill(isDark);
    add(QStringLiteral("Payment Status"),
        PanelParts::label(entry.paymentStatus.wire().toUpper(),
                          AppTextStyles::bodySmall(isDark).withWeight(700).withColor(TextColors::readable(
                              StatusLooks::color(StatusLooks::of(entry.paymentStatus).role, false), fill)),
                          box),
        QStringLiteral("paymentStatus"));
    const TextStyle bold = AppTextStyles::bodyMedium(isDark).withWeight(700);
    add(QStringLiteral("Grand Total"), new CompactAmountText(entry.grandTotal, symbol, bold, Qt::AlignRight),
        QStringLiteral("grandTotal"));
    add(QStringLiteral("Amount Paid"),
        new CompactAmountText(entry.paidAmount, symbol,
                              bold.withColor(TextColors::readable(DocumentColors::kTeal, fill)), Qt::AlignRight),
        QStringLiteral("paidAmount"));
    const QColor balanceColor =
        TextColors::readable(entry.balanceAmount > 0 ? DocumentColors::kUnpaid : DocumentColors::kPaid, fill);
    add(QStringLiteral("Balance Due"),
        new CompactAmountText(entry.balanceAmount, symbol, bold.withColor(balanceColor), Qt::AlignRight),
        QStringLiteral("balanceAmount"));
    if (entry.paymentMethod && !entry.paymentMethod->isEmpty()) {
      auto* method = new QWidget(box);
      auto* m = new QHBoxLayout(method);
      m->setContentsMargins(0, 0, 0, 0);
      m->setSpacing(6);
      m->addWidget(PanelParts::label(*entry.paymentMethod, AppTextStyles::bodySmall(isDark).withWeight(700), method));
      if (entry.cashSource && !entry.cashSource->isEmpty()) {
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
