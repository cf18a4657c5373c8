/*
 * Shows one report, or the reason it cannot be shown. render() decides again after a change of
 * session, business or catalogue: first the two gates, then the state of the catalogue, then the
 * report's own entry and permission. By the outcome it switches m_pages between the ring, a
 * message and the workspace, and m_shown names the choice. Message and workspace replace each
 * other, so at most one of them is held.
 */
#include "features/reports/presentation/screens/report_detail_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/reports/presentation/providers/report_providers.h"
#include "features/reports/presentation/widgets/report_message.h"
#include "features/reports/presentation/widgets/report_workspace.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/progress_ring.h"
#include "session/providers/feature_gates.h"

#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

ReportDetailScreen::ReportDetailScreen(ProviderContainer& container, AppRouter& router, QString reportKey,
                                       QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_key(std::move(reportKey)) {
  setObjectName(QStringLiteral("reportDetailScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Report details");
  layout->addWidget(new CustomAppBar(container, bar, this));
  m_pages = new QStackedWidget(this);
  m_loading = new ProgressRing(QStringLiteral("Loading report"), m_pages);
  m_pages->addWidget(m_loading);
  m_messagePage = new QWidget(m_pages);
  auto* centred = new QVBoxLayout(m_messagePage);
  centred->addStretch(1);
  centred->addStretch(1);
  m_pages->addWidget(m_messagePage);
  layout->addWidget(m_pages, 1);

  // Rendering waits for the next turn of the event loop, so widgets are not destroyed inside the
  // notification that asked for it. With this as the context object, a timer left over when the
  // screen dies does not fire.
  const auto schedule = [this] { QTimer::singleShot(0, this, [this] { render(); }); };
  m_session = container.listen(authProvider, schedule);
  m_business = container.listen(businessProvider, schedule);
  render();
}

ReportDetailScreen::~ReportDetailScreen() = default;

void ReportDetailScreen::showMessage(const QString& shown, const QString& title, const QString& text, bool retry) {
  m_shown = shown;
  if (m_workspace) {
    // The workspace goes once control is back in the event loop, but the pointer is cleared now,
    // so a later render() builds a new one.
    m_workspace->deleteLater();
    m_workspace = nullptr;
  }
  delete m_message;
  std::function<void()> onRetry;
  if (retry) onRetry = [this] { m_container.invalidate(reportCatalogProvider); };
  m_message = new ReportMessage(title, text, std::move(onRetry), m_dark, m_messagePage);
  // Index 1 lies between the two stretches, which keeps the message vertically centred.
  static_cast<QVBoxLayout*>(m_messagePage->layout())->insertWidget(1, m_message);
  m_pages->setCurrentWidget(m_messagePage);
}

void ReportDetailScreen::render() {
  const bool allowed = m_container.read(featureProvider(QStringLiteral("reports"))) &&
                       m_container.read(businessModuleProvider(QStringLiteral("module_reports")));
  if (!allowed) {
    m_catalog.reset();  // the catalogue is not read
    if (m_shown != QLatin1String("denied")) {
      showMessage(QStringLiteral("denied"), QStringLiteral("Access unavailable"),
                  QStringLiteral("You do not have permission to view reports."), false);
    }
    return;
  }
  // Listening comes before the read below: the catalogue provider is auto-disposed and needs a
  // watcher to stay. After a denial the subscription is empty and is taken anew here.
  if (!m_catalog.isActive()) {
    m_catalog =
        m_container.listen(reportCatalogProvider, [this] { QTimer::singleShot(0, this, [this] { render(); }); });
  }
  const AsyncValue<QList<ReportDefinition>>& state = m_container.read(reportCatalogProvider).state();
  if (state.isLoading()) {
    // An open workspace stays on screen while the catalogue is read again; the ring shows only
    // when there is none.
    if (!m_workspace) {
      m_shown = QStringLiteral("loading");
      m_pages->setCurrentWidget(m_loading);
    }
    return;
  }
  if (state.hasError()) {
    showMessage(QStringLiteral("failed"), QStringLiteral("Could not load report"),
                QStringLiteral("Check your connection and try again."), true);
    return;
  }
  std::optional<ReportDefinition> found;
  for (const ReportDefinition& report : state.value()) {
    if (report.key == m_key) found = report;  // the last of several
  }
  if (!found || !m_container.read(featureProvider(found->permission))) {
    if (m_shown != QLatin1String("unavailable")) {
      showMessage(QStringLiteral("unavailable"), QStringLiteral("Report unavailable"),
                  QStringLiteral("This report is not available for your account."), false);
    }
    return;
  }
  // An existing workspace is kept with the definition it was built from; a reloaded catalogue does
  // not rebuild it.
  if (!m_workspace) {
    delete m_message;
    m_message = nullptr;
    m_workspace = new ReportWorkspace(m_container, m_router, *found, m_dark, m_pages);
    m_pages->addWidget(m_workspace);
  }
  m_shown = QStringLiteral("workspace");
  m_pages->setCurrentWidget(m_workspace);
}
