/*
 * Binds the generic list tab to two providers: figures come from the dashboard provider's record,
 * rows from the shared invoice provider. Filters, search, paging and reload are detached calls to
 * the invoice provider, and what it then holds is read back by snapshot() and syncRows().
 * syncRows() keeps the invoices and their converted rows in step, and openRow() relies on this to
 * turn a row number into an invoice. buildFigures() fills the lists of cards, status rows and
 * paths together, and chooseTarget() later looks up a path pair by the index given to the row.
 * Work that outlasts a call holds the tab through a QPointer and checks it after waiting.
 */
#include "features/analytics/presentation/widgets/financials_tab.h"

#include "features/analytics/domain/pl_figures.h"
#include "features/analytics/presentation/utils/analytics_figures.h"
#include "features/analytics/presentation/widgets/analytics_document_list.h"
#include "features/analytics/presentation/widgets/analytics_glass_card.h"
#include "features/analytics/presentation/widgets/analytics_palette.h"
#include "features/analytics/presentation/widgets/payment_target_sheet.h"
#include "features/dashboard/presentation/providers/dashboard_provider.h"
#include "features/invoices/presentation/providers/invoice_provider.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/widgets/card.h"
#include "core/widgets/compact_amount_text.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/shown_watch.h"
#include "session/providers/feature_gates.h"
#include "shared/widgets/charts/meter_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Opens the invoice over the hub; once it is closed the list's first page again.
QCoro::Task<> financialsTabOpenInvoice(QPointer<FinancialsTab> tab, ProviderContainer* container, AppRouter* router,
                                       InvoiceModel invoice) {
  // The task finishes when the pushed page is done, so everything below runs after the user has
  // left the invoice. The invoice travels along as the route's extra value, besides its id in the
  // path.
  QCoro::Task<std::any> page = router->push(QStringLiteral("/invoices/") + invoice.id, std::any(invoice));
  (void)co_await std::move(page);
  // The tab may have been destroyed while the page was open. The container is a raw pointer, so it
  // is touched only after this check.
  if (!tab) co_return;
  co_await container->read(invoiceProvider).fetchInvoices();
}

// Shows the sheet with both paths of a status row and navigates to the one picked. The strings are
// taken by value because the coroutine outlives the call, and the tab's path list can be rebuilt
// while the sheet is open.
QCoro::Task<> financialsTabChooseTarget(QPointer<FinancialsTab> tab, AppRouter* router, QString invoicePath,
                                        QString repairPath, bool dark) {
  QCoro::Task<std::optional<QString>> sheet =
      PaymentTargetSheet::open(tab, std::move(invoicePath), std::move(repairPath), dark);
  const std::optional<QString> chosen = co_await std::move(sheet);
  // An empty result means nothing was chosen, so the route stays as it is. A tab that has gone
  // also ends the flow, before the raw router pointer is used.
  if (!tab || !chosen) co_return;
  router->go(*chosen);
}

// Maps a status to its palette colour. There is no default branch, so a compiler can warn when a
// new tone is added; voided leaves the switch and takes the colour at the end, as would a value
// outside the enumeration.
QColor financialsTabTone(AnalyticsFigures::StatusRow::Tone tone) {
  switch (tone) {
    case AnalyticsFigures::StatusRow::Tone::paid:
      return analyticspalette::kGood;
    case AnalyticsFigures::StatusRow::Tone::unpaid:
      return analyticspalette::kBad;
    case AnalyticsFigures::StatusRow::Tone::partial:
      return analyticspalette::kPartial;
    case AnalyticsFigures::StatusRow::Tone::voided:
      break;
  }
  return analyticspalette::kVoid;
}

}  // namespace

FinancialsTab::FinancialsTab(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : AnalyticsListTab(container, router,
                       Texts{QStringLiteral("financialsTab"), QStringLiteral("Invoices in this Period"),
                             QStringLiteral("Search invoices by number, client, phone..."),
                             QStringLiteral("No invoices found for this range."), QStringLiteral("Invoices"),
                             QStringLiteral("Total amount of this invoice.")},
                       parent) {
  // Called from this constructor and not left to the base one, because virtual calls made during
  // base construction would not reach the overrides below.
  start();
}

// Defined here because the header only forward-declares AnalyticsDocumentRow, and destroying
// m_rows needs the complete type.
FinancialsTab::~FinancialsTab() = default;

bool FinancialsTab::listShown() const { return m_container.read(featureProvider(QStringLiteral("invoices"))); }

AnalyticsListSnapshot FinancialsTab::snapshot() const {
  const InvoiceState& s = m_container.read(invoiceProvider).state();
  // The values are matched by position, so their order must follow the fields of
  // AnalyticsListSnapshot.
  return {s.status, s.hasMore, int(s.invoices.size()), s.errorMessage, s.dateFrom, s.dateTo, s.customerId, s.createdBy};
}

// Brings the rows up to date with the provider's list, converting as few invoices as possible.
// When 20 invoices are held and the new list extends them to 40, only indexes 20 to 39 are
// converted; a list that is not an extension is converted from the start.
void FinancialsTab::syncRows(AnalyticsDocumentModel& model) {
  const InvoiceState& s = m_container.read(invoiceProvider).state();
  // The size comparison guards the append path: the new rows land at the right indexes only if
  // each held invoice already has its row.
  if (s.invoices.extends(m_held) && m_rows.size() == m_held.size()) {
    for (qsizetype i = m_held.size(); i < s.invoices.size(); ++i) m_rows << AnalyticsDocumentRow::of(s.invoices.at(i));
  } else {
    m_rows.clear();
    m_rows.reserve(s.invoices.size());
    for (const InvoiceModel& inv : s.invoices) m_rows << AnalyticsDocumentRow::of(inv);
  }
  // Must follow the loop above, which starts at the old size of m_held. From here on, row n of the
  // model and invoice n of m_held belong together.
  m_held = s.invoices;
  // Runs on both paths, even if no row was added, since hasMore can change by itself.
  model.setRecords(m_rows, s.hasMore);
}

// Hands the hub's period, customer and employee to the invoice list; the employee id becomes the
// createdBy filter. The search text is left unset here, just as applySearch() sets nothing but the
// text.
void FinancialsTab::applyFilters(const AnalyticsTabInputs& inputs) {
  InvoiceFilters filters;
  filters.dateFrom = inputs.dateFrom;
  filters.dateTo = inputs.dateTo;
  filters.customerId = inputs.customerId;
  filters.createdBy = inputs.employeeId;
  runDetached(m_container.read(invoiceProvider).applyFilters(filters), "[FinancialsTab] filters");
}

void FinancialsTab::applySearch(const QString& text) {
  InvoiceFilters filters;
  filters.searchQuery = text;
  runDetached(m_container.read(invoiceProvider).applyFilters(filters), "[FinancialsTab] search");
}

void FinancialsTab::fetchNext() {
  runDetached(m_container.read(invoiceProvider).fetchNextInvoices(), "[FinancialsTab] next page");
}

void FinancialsTab::reloadList() {
  runDetached(m_container.read(invoiceProvider).fetchInvoices(), "[FinancialsTab] reload");
}

void FinancialsTab::openRow(int row) {
  // Rejects -1 and rows past the held invoices, so a stale row number opens nothing. The invoice
  // is then copied into the coroutine, which makes a later syncRows() harmless to the open page.
  if (row < 0 || row >= m_held.size()) return;
  runDetached(financialsTabOpenInvoice(QPointer<FinancialsTab>(this), &m_container, &m_router, m_held.at(row)),
              "[FinancialsTab] invoice");
}

Subscription FinancialsTab::listenList(std::function<void()> changed) {
  watchShown(this, m_container, invoiceProvider);
  return m_container.listen(invoiceProvider, std::move(changed));
}

void FinancialsTab::chooseTarget(int index) {
  // The index comes from a tapped row or an outside caller and counts from 0 in the order of the
  // breakdown; anything else is ignored.
  if (index < 0 || index >= m_statusPaths.size()) return;
  const auto& [invoicePath, repairPath] = m_statusPaths.at(index);
  runDetached(financialsTabChooseTarget(QPointer<FinancialsTab>(this), &m_router, invoicePath, repairPath, m_dark),
              "[FinancialsTab] payment target");
}

// Builds the three sections from one computed set of figures, so the ratio card, the bar and the
// breakdown agree with each other.
void FinancialsTab::buildFigures(QVBoxLayout* column) {
  const AnalyticsTabInputs& in = inputs();
  const bool dark = m_dark;
  const AnalyticsFigures::Financials f =
      AnalyticsFigures::financials(m_container.read(dashboardProvider).state().dashboardData);
  // Emptied before anything is added: status indexes are taken from the size of m_statusPaths, so
  // leftovers would make the first row start above 0 and point the lists at earlier widgets.
  m_keyFigures.clear();
  m_statusRows.clear();
  m_statusPaths.clear();

  // The two key figures side by side.
  auto* keys = new QHBoxLayout;
  keys->setSpacing(12);
  AnalyticsGlassCardOptions ratio;
  ratio.isDark = dark;
  ratio.title = QStringLiteral("Recovery Ratio");
  ratio.value = PLFigures::percentText(f.recoveryRatio);
  ratio.subtitle = QStringLiteral("Paid vs Invoiced total");
  ratio.icon = LineIcon::dollarCircle;
  ratio.accent = analyticspalette::kGood;
  ratio.tooltip = QStringLiteral("Percentage of invoiced revenue that has been successfully collected.");
  m_keyFigures << new AnalyticsGlassCard(std::move(ratio));
  TextStyle figure = AppTextStyles::bodyLarge(dark).withSize(19).withWeight(900);
  AnalyticsGlassCardOptions average;
  average.isDark = dark;
  average.title = QStringLiteral("Average Invoice");
  // This card shows a ready-made widget in place of a text value. It is created without a parent
  // and handed over through the options.
  average.valueView = new CompactAmountText(f.averageInvoice, in.currencySymbol, figure);
  average.subtitle = QStringLiteral("Per active agreement");
  average.icon = LineIcon::barChart;
  average.accent = analyticspalette::kRevenue;
  average.tooltip = QStringLiteral("The average value calculated per issued agreement/invoice.");
  m_keyFigures << new AnalyticsGlassCard(std::move(average));
  // The equal stretch gives both cards the same share of the width. They have no parent yet and
  // get one through the layout once it belongs to a widget.
  for (AnalyticsGlassCard* card : m_keyFigures) keys->addWidget(card, 1);
  column->addLayout(keys);

  // Collected against outstanding.
  auto* receivables = new Card(dark, Card::Look{.radius = 16, .objectName = QStringLiteral("receivablesCard")});
  auto* rc = new QVBoxLayout(receivables);
  rc->setContentsMargins(16, 16, 16, 16);
  rc->setSpacing(8);
  rc->addWidget(PanelParts::label(QStringLiteral("Outstanding Receivables Status"),
                                  AppTextStyles::bodyLarge(dark).withWeight(700), receivables));
  rc->addWidget(PanelParts::label(QStringLiteral("Monitor collections and identify unpaid balance ratios."),
                                  AppTextStyles::bodySmall(dark, true), receivables, Qt::AlignLeft, true));
  auto* halves = new QHBoxLayout;
  halves->setSpacing(16);
  const struct {
    const char* caption;
    double amount;
    QColor color;
    const char* tip;
  } sides[] = {
      {"TOTAL COLLECTED", f.received, analyticspalette::kGood, "Total amount collected from customers in this period."},
      {"TOTAL OUTSTANDING", f.outstanding, analyticspalette::kPartial,
       "Total uncollected invoice amounts due from customers."}};
  for (int i = 0; i < 2; ++i) {
    // Puts the rule between the halves: the second pass adds it before its own column.
    if (i == 1) {
      halves->addWidget(new AnalyticsVerticalRule(dark, 0, receivables));
    }
    auto* side = new QVBoxLayout;
    side->setSpacing(2);
    TextStyle caption = AppTextStyles::bodySmall(dark, true).withSize(10).withWeight(800);
    caption.letterSpacing = 0.8;
    side->addWidget(PanelParts::label(QString::fromLatin1(sides[i].caption), caption, receivables));
    auto* amount = new CompactAmountText(sides[i].amount, in.currencySymbol,
                                         AppTextStyles::bodyLarge(dark).withSize(20).withWeight(900).withColor(
                                             TextColors::onTint(sides[i].color, Qt::transparent, dark)),
                                         std::nullopt, receivables);
    amount->setToolTip(QString::fromLatin1(sides[i].tip));
    amount->setObjectName(i == 0 ? QStringLiteral("collectedAmount") : QStringLiteral("outstandingAmount"));
    side->addWidget(amount);
    halves->addLayout(side, 1);
  }
  rc->addLayout(halves);
  // The ratio is a percentage while the bar takes a fraction, so 75 becomes 0.75.
  m_recoveryBar =
      new MeterBar(MeterBar::Look{analyticspalette::kGood,
                                  dark ? ThemeColors::Palette::kSlate700 : ThemeColors::Palette::Vivid::kGrey100, 4, 8},
                   f.recoveryRatio / 100, receivables);
  m_recoveryBar->setObjectName(QStringLiteral("recoveryBar"));
  rc->addWidget(m_recoveryBar);
  column->addWidget(receivables);

  // The agreement status breakdown: each row offers its invoices or repairs.
  auto* breakdown = new Card(dark, Card::Look{.radius = 16, .objectName = QStringLiteral("statusBreakdownCard")});
  auto* bc = new QVBoxLayout(breakdown);
  bc->setContentsMargins(16, 16, 16, 12);
  bc->setSpacing(4);
  bc->addWidget(PanelParts::label(QStringLiteral("Agreement Status Breakdown"),
                                  AppTextStyles::bodyLarge(dark).withWeight(700), breakdown));
  // The row callbacks hold this guarded pointer, so a tap delivered after the tab is gone does
  // nothing.
  const QPointer<FinancialsTab> self(this);
  for (const AnalyticsFigures::StatusRow& r : AnalyticsFigures::statusRows(f, in.dateFrom, in.dateTo)) {
    // Read before the append, so it equals the position of the pair added next: 0 for the first
    // row, 1 for the second. The callback keeps this number and not the paths.
    const int index = int(m_statusPaths.size());
    m_statusPaths << std::pair{r.invoicePath, r.repairPath};
    auto* metric = new AnalyticsProgressMetricRow(dark, r.label, r.count, f.documents, financialsTabTone(r.tone));
    auto* row = new AnalyticsTapRow(
        metric, dark,
        [self, index] {
          if (self) self->chooseTarget(index);
        },
        breakdown);
    row->setObjectName(r.label);
    bc->addWidget(row);
    m_statusRows << row;
  }
  column->addWidget(breakdown);
}
