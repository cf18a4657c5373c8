/*
 * Runs one report's page: builds the widgets once, asks the report's holder in the provider
 * container for data, and redraws from the holder's state. Apply, retry, the pager and the first
 * show start detached loads; the holder's change notice then queues render(), which pushes the
 * state into the filter bar, the buttons, the summary and the rows. Layout is separate:
 * applyForm() picks the phone or wide form from the width. An export is marked in m_exporting from
 * start to end, and render() reads that mark to keep the inputs busy meanwhile.
 */
#include "features/reports/presentation/widgets/report_workspace.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/reports/domain/reports_repository.h"
#include "features/reports/presentation/providers/report_providers.h"
#include "features/reports/presentation/utils/report_presentation.h"
#include "features/reports/presentation/utils/save_report_file.h"
#include "features/reports/presentation/widgets/report_data_view.h"
#include "features/reports/presentation/widgets/report_export_actions.h"
#include "features/reports/presentation/widgets/report_filters.h"
#include "features/reports/presentation/widgets/report_message.h"
#include "features/reports/presentation/widgets/report_summary.h"

#include "core/providers/detached_task.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "session/providers/feature_gates.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

Q_LOGGING_CATEGORY(lcReportWorkspace, "kavori.reports.workspace")

namespace {

constexpr int kReportWorkspaceMaxWidth = 1440;

// Waits for the pushed page and drops its result. The location is taken by value so that the
// coroutine owns its text instead of referring to the caller's string.
QCoro::Task<> reportWorkspacePush(AppRouter* router, QString location) {
  QCoro::Task<std::any> page = router->push(std::move(location));
  co_await std::move(page);
}

// The phone form's raised bar along the bottom.
class ReportBottomBar : public QWidget {
 public:
  ReportBottomBar(bool isDark, QWidget* parent) : QWidget(parent), m_dark(isDark) {
    setObjectName(QStringLiteral("reportBottomBar"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const ColorTokens& tokens = Tokens::of(m_dark);
    p.fillRect(rect(), tokens.raisedSurface);
    p.setPen(QPen(tokens.border, 1));
    // A one-pixel pen centred on y = 0.5 covers exactly the top pixel row; at y = 0 it would
    // straddle the widget's edge.
    p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
  }

 private:
  bool m_dark;
};

}  // namespace

ReportWorkspace::ReportWorkspace(ProviderContainer& container, AppRouter& router, ReportDefinition report, bool isDark,
                                 QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_report(std::move(report)), m_dark(isDark) {
  setObjectName(QStringLiteral("reportWorkspace"));
  // The two export rights are read once here and decide which buttons exist. exportAs() reads the
  // right again when a button is pressed.
  m_pdfAllowed = container.read(featureProvider(QStringLiteral("reports_export_pdf")));
  m_excelAllowed = container.read(featureProvider(QStringLiteral("reports_export_excel")));
  const bool exports = m_pdfAllowed || m_excelAllowed;
  const auto onExport = [this](const QString& format) { exportAs(format); };

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* scroll = new QScrollArea(this);
  m_scroll = scroll;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  // The bar's own show and hide events reach eventFilter(), which recomputes the right margin. A
  // bar that appears because the rows grew does not resize the workspace, so resizeEvent() alone
  // would miss it.
  scroll->verticalScrollBar()->installEventFilter(this);
  m_pageFrame = new QWidget();
  auto* centre = new QHBoxLayout(m_pageFrame);
  centre->setContentsMargins(24, 24, 24, 24);
  auto* content = new QWidget(m_pageFrame);
  content->setMaximumWidth(kReportWorkspaceMaxWidth);
  centre->addWidget(content);
  m_page = new QVBoxLayout(content);
  m_page->setContentsMargins(0, 0, 0, 0);
  m_page->setSpacing(14);
  QLabel* title = PanelParts::label(m_report.title, AppTextStyles::h2(isDark), content, Qt::AlignLeft, true);
  title->setObjectName(QStringLiteral("reportTitle"));
  m_page->addWidget(title);
  if (!m_report.description.isEmpty()) {
    m_page->addWidget(
        PanelParts::label(m_report.description, AppTextStyles::bodyMedium(isDark, true), content, Qt::AlignLeft, true));
  }
  // Created without a parent because the filter bar built next takes it over. It stays null when
  // neither export right is held, and the filter bar accepts that.
  if (exports) m_barActions = new ReportExportActions(m_pdfAllowed, m_excelAllowed, isDark, onExport);
  m_filters = new ReportFilters(
      m_report.key, isDark,
      [this](OrderedJson filters) {
        // New filters always start at page 1, since the page number shown before belongs to
        // another result.
        runDetached(m_container.read(reportDetailProvider(m_report.key)).load(std::move(filters), 1),
                    "ReportWorkspace.apply");
      },
      m_barActions, content);
  m_page->addWidget(m_filters);
  QLabel* note = PanelParts::label(QStringLiteral("Exports include all matching records for the applied filters."),
                                   AppTextStyles::bodySmall(isDark, true), content, Qt::AlignLeft, true);
  note->setObjectName(QStringLiteral("reportExportNote"));
  m_page->addWidget(note);

  m_loading = new ProgressRing(QStringLiteral("Loading report"), content);
  m_loading->setMinimumHeight(200);
  m_loading->hide();
  m_page->addWidget(m_loading);
  m_error = new ReportMessage(
      QStringLiteral("Could not load data"), QStringLiteral("Check your connection or report access, then try again."),
      [this] { runDetached(m_container.read(reportDetailProvider(m_report.key)).load(), "ReportWorkspace.retry"); },
      isDark, content);
  m_error->hide();
  m_page->addWidget(m_error);
  m_result = new QWidget(content);
  auto* result = new QVBoxLayout(m_result);
  result->setContentsMargins(0, 4, 0, 0);
  result->setSpacing(16);
  m_summary = new ReportSummary(isDark, m_result);
  result->addWidget(m_summary);
  m_data = new ReportDataView(
      isDark, [this](int page) { loadPage(page); },
      [this](const QString& route) { runDetached(reportWorkspacePush(&m_router, route), "ReportWorkspace.open"); },
      m_result);
  result->addWidget(m_data);
  m_result->hide();
  m_page->addWidget(m_result);
  // Takes up the spare height, so a short page stays at the top of the scroll area.
  m_page->addStretch(1);
  // setWidget() switches the page's background filling on, so turning it off has to come after
  // this call.
  scroll->setWidget(m_pageFrame);
  m_pageFrame->setAutoFillBackground(false);  // the themed window shows through
  layout->addWidget(scroll, 1);

  m_bottomBar = new ReportBottomBar(isDark, this);
  auto* bottom = new QHBoxLayout(m_bottomBar);
  bottom->setContentsMargins(16, 10, 16, 12);
  if (exports) {
    m_bottomActions = new ReportExportActions(m_pdfAllowed, m_excelAllowed, isDark, onExport, m_bottomBar);
    bottom->addWidget(m_bottomActions);
  }
  m_bottomBar->hide();
  layout->addWidget(m_bottomBar);

  // Watching keeps the report's holder alive while the workspace shows.
  m_detail = container.listen(reportDetailProvider(m_report.key),
                              [this] { QTimer::singleShot(0, this, [this] { render(); }); });
  // Both listeners put render() off to the next turn of the event loop, so it does not run inside
  // the notification itself. With this as the timer's context, a queued call is dropped if the
  // workspace is destroyed first. The business is watched because the rows are formatted with its
  // currency code.
  m_business = container.listen(businessProvider, [this] { QTimer::singleShot(0, this, [this] { render(); }); });
  applyForm();
  render();
}

ReportWorkspace::~ReportWorkspace() = default;

QString ReportWorkspace::currencyCode() const { return m_container.read(businessProvider).state().currencyCode(); }

// Derives the answer from the widgets' visibility, which render() keeps to one of the three at
// most. isVisibleTo(this) also works while the workspace itself is not on screen, where
// isVisible() would be false for each of them.
QString ReportWorkspace::shownResult() const {
  if (m_loading->isVisibleTo(this)) return QStringLiteral("loading");
  if (m_error->isVisibleTo(this)) return QStringLiteral("error");
  if (m_result->isVisibleTo(this)) return QStringLiteral("page");
  return QStringLiteral("initial");
}

void ReportWorkspace::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  applyForm();
  if (m_started) return;
  // Set before the load is queued, so hiding and showing the workspace again does not load a
  // second time.
  m_started = true;
  // After the first frame: page 1 without filters.
  QTimer::singleShot(0, this, [self = QPointer<ReportWorkspace>(this)] {
    if (self)
      runDetached(self->m_container.read(reportDetailProvider(self->m_report.key)).load(), "ReportWorkspace.first");
  });
}

void ReportWorkspace::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyForm();
}

bool ReportWorkspace::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_scroll->verticalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
    applyForm();
  }
  // The event is only observed: the base class's answer is passed on, and the scroll bar still
  // handles its own showing and hiding.
  return QWidget::eventFilter(watched, event);
}

void ReportWorkspace::applyForm() {
  // The limit is exclusive: 699 pixels gives the phone form, 700 the wide one.
  const bool phone = width() < kPhoneWidth;
  m_phone = phone;
  const int margin = phone ? 16 : 24;
  // The scroll bar stands in the right margin, so the page keeps the width the
  // forms are chosen by (the workspace less its margins) whether it shows or not.
  const QScrollBar* bar = m_scroll->verticalScrollBar();
  // With a margin of 24 and a bar 14 wide, the right margin shrinks to 10 and the two together
  // still take 24. A bar wider than the margin leaves 0 rather than a negative margin.
  const int right = bar->isVisibleTo(m_scroll) ? std::max(0, margin - bar->sizeHint().width()) : margin;
  m_pageFrame->layout()->setContentsMargins(margin, margin, right, margin);
  if (m_barActions) PanelParts::showWhen(m_barActions, !phone);
  // Without an export right there are no bottom buttons, and the bar stays hidden even in the
  // phone form.
  PanelParts::showWhen(m_bottomBar, phone && m_bottomActions);
}

// Passes no filter set, unlike Apply, which hands over its filters together with page 1.
void ReportWorkspace::loadPage(int page) {
  runDetached(m_container.read(reportDetailProvider(m_report.key)).load(std::nullopt, page), "ReportWorkspace.page");
}

// Brings every part in line with the holder's state and may be called at any time. The ring, the
// error and the result exclude one another: loading hides the other two, and an error rules out
// ready even if a preview is still held.
void ReportWorkspace::render() {
  const ReportDetailState& state = m_container.read(reportDetailProvider(m_report.key)).state();
  const bool ready = !state.isLoading && state.preview && !state.error;
  m_filters->setBusy(state.isLoading || m_exporting.has_value());
  for (ReportExportActions* actions : {m_barActions, m_bottomActions}) {
    if (actions) actions->setState(ready, m_exporting);
  }
  // Summary and rows are refilled only from a ready state; during a load or after an error they
  // keep their old content, hidden.
  if (ready) {
    m_summary->setSummary(state.preview->summary);
    m_data->setPreview(*state.preview, currencyCode());
  }
  PanelParts::showWhen(m_loading, state.isLoading);
  PanelParts::showWhen(m_error, !state.isLoading && state.error.has_value());
  PanelParts::showWhen(m_result, ready);
  // The scroll area sizes its page again once the page's layout has taken in
  // what it holds now (a page of another length).
  QCoreApplication::postEvent(m_scroll, new QEvent(QEvent::LayoutRequest));
}

void ReportWorkspace::exportAs(const QString& format) {
  const ReportDetailState& state = m_container.read(reportDetailProvider(m_report.key)).state();
  // One export at a time, and none without a loaded preview. m_exporting is set below before the
  // coroutine starts, so a second press returns here.
  if (m_exporting || state.isLoading || !state.preview) return;
  // Any format other than "pdf" is checked against the Excel right.
  const QString permission = QStringLiteral("reports_export_") +
                             (format == QLatin1String("pdf") ? QStringLiteral("pdf") : QStringLiteral("excel"));
  if (!m_container.read(featureProvider(permission))) return;
  m_exporting = format;
  render();
  runDetached(runExport(this, format), "ReportWorkspace.export");
}

// Static and given a QPointer because the workspace may be destroyed while the request or the save
// dialog is pending. What the later steps need is therefore copied into locals first, and self is
// tested again after each wait before it is used.
QCoro::Task<> ReportWorkspace::runExport(QPointer<ReportWorkspace> self, QString format) {
  const std::shared_ptr<ReportsRepository> repository = self->m_container.readShared(reportsRepositoryProvider);
  PluginRegistry* registry = &self->m_container.read(pluginRegistryProvider);
  const QString key = self->m_report.key;
  // A copy of the applied filters, not the ones still pending in the filter bar; a later change in
  // the holder does not alter this export.
  const OrderedJson filters = self->m_container.read(reportDetailProvider(key)).state().filters;
  bool saved = false;
  bool failed = false;
  try {
    QCoro::Task<QByteArray> request = repository->exportReport(key, format, filters);
    const QByteArray bytes = co_await std::move(request);
    if (!self) co_return;
    // Thrown inside the try block so that an empty file ends in the same log line and error toast
    // as a failed request.
    if (bytes.isEmpty()) throw std::runtime_error("The server returned an empty report file.");
    const QString name = reports::reportFileName(key, format, TimeSyncService::instance().nowSriLanka());
    QCoro::Task<bool> saving = reports::saveReportFile(registry, bytes, name);
    // A false result without an exception leaves both flags false, so no toast appears at all.
    saved = co_await std::move(saving);
  } catch (const std::exception& e) {
    qCWarning(lcReportWorkspace) << "Export failed:" << e.what();
    failed = true;
  }
  if (!self) co_return;
  if (failed) {
    AppToast::showError(QStringLiteral("Could not export this report. Please try again."));
  } else if (saved) {
    AppToast::showSuccess(QStringLiteral("Report saved successfully."));
  }
  // Cleared before render(), which would otherwise keep the filter bar busy and the buttons in
  // their exporting state.
  self->m_exporting.reset();
  self->render();
}
