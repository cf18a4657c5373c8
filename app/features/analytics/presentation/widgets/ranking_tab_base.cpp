/*
 * Common frame for tabs whose cards are computed from whole document lists. Data moves in steps:
 * setInputs leads to fetchData, which applies the filters to the shared lists; a change in those
 * lists runs followLists, which has the reader load them whole; a change in the reader queues a
 * render. Fetching and following stop while the tab is hidden and are made up for in showEvent.
 * Quotations take part only when m_quotations is set.
 */
#include "features/analytics/presentation/widgets/ranking_tab_base.h"

#include "features/analytics/presentation/providers/analytics_documents_provider.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/quotations/presentation/providers/quotation_provider.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/after_frame.h"
#include "core/widgets/async_view.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/shown_watch.h"

#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Whether a list's filters differ from the inputs, or it never loaded.
bool rankingTabStale(const PagedListFields& s, int held, const AnalyticsTabInputs& in) {
  // The last test catches a list whose filters already match but which was never asked for. An
  // empty list past the initial state is a real result and is not fetched again.
  return s.dateFrom != in.dateFrom || s.dateTo != in.dateTo || s.customerId != in.customerId ||
         s.createdBy != in.employeeId || (held == 0 && s.status == PagedListStatus::initial);
}

}  // namespace

// Builds the widgets only. Nothing is listened to and no card is built until start() is called.
RankingTabBase::RankingTabBase(ProviderContainer& container, AppRouter& router, bool quotations,
                               const QString& objectName, QWidget* parent)
    : AnalyticsTabPage(parent),
      m_container(container),
      m_router(router),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())),
      m_quotations(quotations) {
  setObjectName(objectName);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  const QPointer<RankingTabBase> self(this);
  AsyncView::Options o;
  o.isDark = m_dark;
  o.loadingName = QStringLiteral("Loading documents");
  o.ringDiameter = 24;
  o.onRetry = [self] {
    // The guard covers a retry that arrives after the tab has been destroyed.
    if (!self) return;
    AnalyticsDocumentsNotifier& reader = self->m_container.read(analyticsDocumentsProvider);
    runDetached(reader.rereadInvoices(), "[RankingTab] invoices again");
    if (self->m_quotations) runDetached(reader.rereadQuotations(), "[RankingTab] quotations again");
  };
  o.errorObjectName = objectName + QStringLiteral("Error");
  o.retryObjectName = objectName + QStringLiteral("Retry");
  m_states = new AsyncView(std::move(o), this);
  col->addWidget(m_states);
  m_page = new QScrollArea;
  m_page->setObjectName(objectName + QStringLiteral("Page"));
  m_page->setWidgetResizable(true);
  m_page->setFrameShape(QFrame::NoFrame);
  m_page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_page->setAutoFillBackground(false);
  m_page->viewport()->setAutoFillBackground(false);
  auto* holder = new QWidget;
  holder->setAutoFillBackground(false);
  m_column = new QVBoxLayout(holder);
  m_column->setContentsMargins(16, 16, 16, 24);
  m_column->setSpacing(20);
  m_page->setWidget(holder);
  // Repeated on purpose: QScrollArea::setWidget switches the widget's background filling on, which
  // would cover what lies behind the page.
  holder->setAutoFillBackground(false);
  m_states->setContentPage(m_page);
}

RankingTabBase::~RankingTabBase() = default;

// Call once, after construction: a second call would register every listener again. The two calls
// at the end pick up what the providers already hold, since the listeners report later changes.
void RankingTabBase::start() {
  const QPointer<RankingTabBase> self(this);
  const auto follow = [self] {
    if (self) self->followLists();
  };
  m_watches.push_back(m_container.listen(invoiceProvider, follow));
  if (m_quotations) m_watches.push_back(m_container.listen(quotationProvider, follow));
  watchShown(this, m_container, invoiceProvider);
  if (m_quotations) watchShown(this, m_container, quotationProvider);
  m_watches.push_back(m_container.listen(analyticsDocumentsProvider, [self] {
    if (self) self->scheduleRender();
  }));
  followLists();
  render();
}

// Both comparisons need the old inputs, so they come before the assignment. A change of filters
// fetches after the frame, and any difference at all queues a redraw; the first call does both.
void RankingTabBase::setInputs(const AnalyticsTabInputs& inputs) {
  const bool first = !m_hasInputs;
  const bool filters = first || !inputs.sameListFilters(m_inputs);
  const bool look = first || inputs != m_inputs;
  m_inputs = inputs;
  m_hasInputs = true;
  if (filters) AfterFrame::run(this, [this] { fetchData(); });
  if (look) scheduleRender();
}

// Applies the inputs to each list that is stale and leaves a matching one alone, which avoids
// reloading a list another page has already filtered the same way.
void RankingTabBase::fetchData() {
  if (!isVisible()) return;
  const InvoiceState& invoices = m_container.read(invoiceProvider).state();
  if (rankingTabStale(invoices, int(invoices.invoices.size()), m_inputs)) {
    InvoiceFilters f;
    f.dateFrom = m_inputs.dateFrom;
    f.dateTo = m_inputs.dateTo;
    f.customerId = m_inputs.customerId;
    f.createdBy = m_inputs.employeeId;
    runDetached(m_container.read(invoiceProvider).applyFilters(f), "[RankingTab] invoices");
  }
  if (!m_quotations) return;
  const QuotationState& quotes = m_container.read(quotationProvider).state();
  if (rankingTabStale(quotes, int(quotes.quotations.size()), m_inputs)) {
    QuotationFilters f;
    f.dateFrom = m_inputs.dateFrom;
    f.dateTo = m_inputs.dateTo;
    f.customerId = m_inputs.customerId;
    f.createdBy = m_inputs.employeeId;
    runDetached(m_container.read(quotationProvider).applyFilters(f), "[RankingTab] quotations");
  }
}

// The reader follows the lists' query: a list that has been asked for once is
// read whole under its current filters (the reader skips a query it holds).
void RankingTabBase::followLists() {
  if (!isVisible()) return;
  AnalyticsDocumentsNotifier& reader = m_container.read(analyticsDocumentsProvider);
  const InvoiceState& invoices = m_container.read(invoiceProvider).state();
  if (invoices.status != PagedListStatus::initial) {
    runDetached(reader.readInvoices(invoices), "[RankingTab] read invoices");
  }
  if (!m_quotations) return;
  const QuotationState& quotes = m_container.read(quotationProvider).state();
  if (quotes.status != PagedListStatus::initial) {
    runDetached(reader.readQuotations(quotes), "[RankingTab] read quotations");
  }
}

// Folds several requests into one: three provider changes before the event loop runs again give a
// single render. The flag is cleared before render(), so a request made during it is queued and
// not lost.
void RankingTabBase::scheduleRender() {
  if (m_renderQueued) return;
  m_renderQueued = true;
  QTimer::singleShot(0, this, [this] {
    m_renderQueued = false;
    render();
  });
}

// The error and loading pages appear only while no records are held; once there are some, the
// cards stay up during a reload or after a failed one. The invoices' error is preferred when both
// lists failed. With no records, error or loading, the cards are built from empty lists.
void RankingTabBase::render() {
  const AnalyticsDocumentsState& s = m_container.read(analyticsDocumentsProvider).state();
  const bool held = !s.invoices.records.isEmpty() || (m_quotations && !s.quotations.records.isEmpty());
  const std::optional<QString> error = s.invoices.error ? s.invoices.error
                                       : m_quotations   ? s.quotations.error
                                                        : std::nullopt;
  const bool loading = s.invoices.loading || (m_quotations && s.quotations.loading);
  if (!held && error) {
    m_states->showError(*error);
    return;
  }
  if (!held && loading) {
    m_states->showLoading();
    return;
  }
  // The column is emptied first, including the stretch from the last render, so exactly one
  // stretch ends up below the new cards.
  LayoutClear::clear(m_column, LayoutClear::Delete::detached);
  buildCards(m_column);
  m_column->addStretch(1);
  m_states->showContent();
}

// Catches up on inputs and list changes that came while the tab was hidden. Before the first
// setInputs there are no filters to compare with, so nothing is fetched. fetchData goes first so
// that new filters are requested before the lists are followed.
void RankingTabBase::showEvent(QShowEvent* event) {
  AnalyticsTabPage::showEvent(event);
  if (!m_hasInputs) return;
  AfterFrame::run(this, [this] {
    fetchData();
    followLists();
  });
}

bool RankingTabBase::isWide() const {
  const DeviceType type = ResponsiveUtils::getDeviceType(this);
  return type == DeviceType::tabletLandscape || type == DeviceType::desktop;
}

// The cards are rebuilt only when layoutKey() changes, so a resize that keeps the same key leaves
// them as they are.
void RankingTabBase::resizeEvent(QResizeEvent* event) {
  AnalyticsTabPage::resizeEvent(event);
  if (layoutKey() == m_layoutKey) return;
  m_layoutKey = layoutKey();
  scheduleRender();
}
