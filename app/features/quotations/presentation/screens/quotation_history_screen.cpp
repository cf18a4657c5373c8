#include "features/quotations/presentation/screens/quotation_history_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/quotations/presentation/providers/quotation_provider.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/document_colors.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/compact_amount_text.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/document_history_timeline.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

DocumentTimeline::Kind kindOf(const QString& action) {
  const QString a = action.toUpper();
  if (a == QLatin1String("CREATED")) return {LineIcon::plus, Tokens::light().success};
  if (a == QLatin1String("STATUS_CHANGED")) return {LineIcon::swapArrows, Tokens::light().brand};
  if (a == QLatin1String("CONVERTED_TO_INVOICE")) return {LineIcon::layers, DocumentColors::kConverted};
  return {LineIcon::pencil, DocumentColors::kPartial};
}

}  // namespace

QuotationHistoryScreen::QuotationHistoryScreen(ProviderContainer& container, QString quotationId, QWidget* parent)
    : QWidget(parent), m_container(container), m_id(std::move(quotationId)) {
  setObjectName(QStringLiteral("quotationHistoryScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Quotation History");
  layout->addWidget(new CustomAppBar(container, bar, this));
  m_view = new DocumentHistoryView(
      m_dark, {QStringLiteral("System logs and status transition changes will appear here.")}, [this] { reload(); },
      this);
  layout->addWidget(m_view, 1);

  // Watching the log keeps it while the screen shows; closing drops it.
  m_history =
      container.listen(quotationHistoryProvider(m_id), [this] { QTimer::singleShot(0, this, [this] { render(); }); });
  m_business = container.listen(businessProvider, [this] { QTimer::singleShot(0, this, [this] { render(); }); });
  render();
}

QuotationHistoryScreen::~QuotationHistoryScreen() = default;

void QuotationHistoryScreen::reload() { m_container.invalidate(quotationHistoryProvider(m_id)); }

void QuotationHistoryScreen::keyPressEvent(QKeyEvent* event) {
  // The desktop's pull to refresh; the error view offers only "Retry".
  if (!m_view->reloadKey(event)) QWidget::keyPressEvent(event);
}

QString QuotationHistoryScreen::shownBody() const { return m_view->shownBody(); }

QPushButton* QuotationHistoryScreen::retryButton() const { return m_view->retryButton(); }

QString QuotationHistoryScreen::errorText() const { return m_view->errorText(); }

QColor QuotationHistoryScreen::kindColor(const QString& action) { return kindOf(action).color; }

void QuotationHistoryScreen::render() {
  const AsyncValue<QList<QuotationHistoryModel>>& value = m_container.read(quotationHistoryProvider(m_id)).state();
  // Only the first load shows the spinner; a reload keeps what is shown.
  if (value.isLoading()) {
    if (!m_answered) m_view->showLoading();
    return;
  }
  m_answered = true;
  if (value.hasError()) {
    m_view->showError(value.error());
    return;
  }
  const BusinessState& business = m_container.read(businessProvider).state();
  const QString symbol = CurrencyUtils::getSymbol(business.business ? business.currencyCode() : QStringLiteral("LKR"));
  const QList<QuotationHistoryModel>& entries = value.value();
  QList<QWidget*> rows;
  for (int i = 0; i < entries.size(); ++i) {
    rows << buildTimelineItem(entries.at(i), i == entries.size() - 1, m_dark, symbol);
  }
  m_view->showEntries(rows);
}

QWidget* QuotationHistoryScreen::buildTimelineItem(const QuotationHistoryModel& entry, bool last, bool isDark,
                                                   const QString& symbol) {
  const DocumentTimeline::Entry shown{entry.action, kindOf(entry.action), entry.createdAt, entry.details,
                                      entry.userName};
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
