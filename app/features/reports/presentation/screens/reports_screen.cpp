/*
 * Shows the catalogue as cards grouped into sections, with a search above them. render() is the
 * one place that picks the page: the gates first, then the catalogue's state, then the sections
 * that reportSections() leaves for the user's permissions and the search text. Sections are
 * rebuilt on each pass that gets as far as a loaded catalogue, while cards are kept in m_cards and
 * wait in a hidden pool when no section holds them. Listeners defer render() to the event loop; a
 * search calls it directly.
 */
#include "features/reports/presentation/screens/reports_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/reports/presentation/providers/report_providers.h"
#include "features/reports/presentation/utils/report_presentation.h"
#include "features/reports/presentation/widgets/report_card.h"
#include "features/reports/presentation/widgets/report_message.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/tap_frame.h"
#include "session/providers/feature_gates.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kReportsMaxWidth = 1440;

// Both parameters are values in the coroutine's frame, so the location is still there while the
// pushed page is open. The page's result is awaited and dropped.
QCoro::Task<> reportsScreenPush(AppRouter* router, QString location) {
  QCoro::Task<std::any> page = router->push(std::move(location));
  co_await std::move(page);
}

}  // namespace

ReportsScreen::ReportsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("reportsScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Reports Center");
  layout->addWidget(new CustomAppBar(container, bar, this));

  m_pages = new QStackedWidget(this);
  m_deniedPage = new QWidget(m_pages);
  auto* denied = new QVBoxLayout(m_deniedPage);
  denied->addStretch(1);
  denied->addWidget(new ReportMessage(QStringLiteral("Reports unavailable"),
                                      QStringLiteral("Ask your owner or administrator to enable report access."), {},
                                      m_dark, m_deniedPage));
  denied->addStretch(1);
  m_pages->addWidget(m_deniedPage);

  // The catalogue page: it always scrolls, the search at its top.
  auto* scroll = new QScrollArea(m_pages);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  m_cataloguePage = scroll;
  auto* content = new QWidget();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(20);
  AppSearchBarOptions search;
  search.initialQuery = m_searchText;
  search.hintText = QStringLiteral("Search reports");
  search.minLength = 0;
  search.isDark = m_dark;
  search.trailing = new QWidget();
  search.onSearch = [this](const QString& text) { setSearchText(text); };
  m_search = new AppSearchBar(std::move(search), content);
  m_search->setObjectName(QStringLiteral("reportsSearch"));
  column->addWidget(m_search);
  m_body = new QStackedWidget(content);
  m_loading = new ProgressRing(QStringLiteral("Loading reports"), m_body);
  m_loading->setMinimumHeight(240);
  m_body->addWidget(m_loading);
  m_messageSlot = new QWidget(m_body);
  auto* slot = new QVBoxLayout(m_messageSlot);
  slot->setContentsMargins(0, 24, 0, 0);
  m_body->addWidget(m_messageSlot);
  m_sectionsPage = new QWidget(m_body);
  m_sectionsColumn = new QVBoxLayout(m_sectionsPage);
  m_sectionsColumn->setContentsMargins(0, 0, 0, 0);
  m_sectionsColumn->setSpacing(28);
  m_body->addWidget(m_sectionsPage);
  column->addWidget(m_body);
  column->addStretch(1);
  // The hidden parent of cards that are in no section. It owns them between two renders, and
  // cardFor() takes a card with this parent as not shown.
  m_cardPool = new QWidget(content);
  m_cardPool->hide();
  auto* page = new QWidget();
  auto* pageColumn = new QVBoxLayout(page);
  pageColumn->setContentsMargins(0, 20, 0, 32);
  ResponsiveContentOptions width;
  width.maxWidth = kReportsMaxWidth;
  pageColumn->addWidget(new ResponsiveContentWrapper(content, width, page));
  pageColumn->addStretch(1);
  scroll->setWidget(page);
  page->setAutoFillBackground(false);  // the themed window shows through
  m_pages->addWidget(scroll);
  layout->addWidget(m_pages, 1);

  // A new session or profile asks the gates again.
  const auto schedule = [this] { QTimer::singleShot(0, this, [this] { render(); }); };
  // The deferred call runs outside the notification, and the timer is dropped if the screen is
  // destroyed first.
  m_session = container.listen(authProvider, schedule);
  m_business = container.listen(businessProvider, schedule);
  render();
}

ReportsScreen::~ReportsScreen() = default;

QString ReportsScreen::shownBody() const {
  // The outer stack is asked first, because m_body keeps its last page while the denied page
  // covers it.
  if (m_pages->currentWidget() == m_deniedPage) return QStringLiteral("denied");
  if (m_body->currentWidget() == m_loading) return QStringLiteral("loading");
  if (m_body->currentWidget() == m_messageSlot) return QStringLiteral("message");
  return QStringLiteral("sections");
}

ReportMessage* ReportsScreen::message() const {
  if (m_pages->currentWidget() == m_deniedPage) return WidgetLookup::find<ReportMessage>(m_deniedPage);
  // m_message can outlive its turn on screen, as it is deleted only when the next message is made;
  // hence the check of the current page.
  return m_body->currentWidget() == m_messageSlot ? m_message : nullptr;
}

QList<ReportCategorySection*> ReportsScreen::sections() const { return m_sections; }

TapFrame* ReportsScreen::cardFor(const QString& reportKey) const {
  TapFrame* card = m_cards.value(reportKey);
  // An unknown key gives a null card from the hash, and a card parked in the pool counts as not
  // shown.
  return card && card->parentWidget() != m_cardPool ? card : nullptr;
}

void ReportsScreen::setSearchText(const QString& text) {
  m_searchText = text;
  render();
}

void ReportsScreen::openReport(const QString& reportKey) {
  // The key is percent-encoded so that it stays one segment of the path: "a/b" becomes
  // "/reports/view/a%2Fb".
  runDetached(reportsScreenPush(&m_router, QStringLiteral("/reports/view/") +
                                               QString::fromLatin1(QUrl::toPercentEncoding(reportKey))),
              "ReportsScreen.open");
}

void ReportsScreen::showMessage(const QString& title, const QString& text, bool retry) {
  delete m_message;
  std::function<void()> onRetry;
  // The retry only invalidates the catalogue. The listener set in render() defers the redraw, so
  // the notification does not delete this message while its own callback is still running.
  if (retry) onRetry = [this] { m_container.invalidate(reportCatalogProvider); };
  m_message = new ReportMessage(title, text, std::move(onRetry), m_dark, m_messageSlot);
  m_messageSlot->layout()->addWidget(m_message);
  m_body->setCurrentWidget(m_messageSlot);
}

void ReportsScreen::render() {
  const bool allowed = m_container.read(featureProvider(QStringLiteral("reports"))) &&
                       m_container.read(businessModuleProvider(QStringLiteral("module_reports")));
  if (!allowed) {
    m_catalog.reset();  // the catalogue is not read
    m_pages->setCurrentWidget(m_deniedPage);
    return;
  }
  m_pages->setCurrentWidget(m_cataloguePage);
  if (!m_catalog.isActive()) {
    // The catalogue may have changed while nobody listened, so cards from an earlier subscription
    // are not reused. The subscription also has to exist before the read below, since the provider
    // is auto-disposed without a watcher.
    m_cardsStale = true;
    m_catalog = m_container.listen(reportCatalogProvider, [this] {
      // Marked at once and not in the deferred call, so that a search arriving in between already
      // rebuilds the cards. The flag also lasts through the loading and error passes, until cards
      // are made from a loaded catalogue.
      m_cardsStale = true;
      QTimer::singleShot(0, this, [this] { render(); });
    });
  }
  const AsyncValue<QList<ReportDefinition>>& state = m_container.read(reportCatalogProvider).state();
  if (state.isLoading()) {
    m_body->setCurrentWidget(m_loading);
    return;
  }
  if (state.hasError()) {
    showMessage(QStringLiteral("Could not load reports"), QStringLiteral("Check your connection and try again."), true);
    return;
  }
  // The cards, made once per catalogue and kept while it stays.
  for (ReportCategorySection* section : m_sections) {
    // Cards are children of their section and would be destroyed with it, so they move back to the
    // pool before the section is given up.
    for (TapFrame* card : m_cards) {
      if (card->parentWidget() && section->isAncestorOf(card)) card->setParent(m_cardPool);
    }
    section->deleteLater();
    // deleteLater() leaves the section alive until the event loop runs; hiding it keeps it from
    // showing beside its successor.
    section->hide();
  }
  m_sections.clear();
  // This has to follow the loop above: by now no section holds a card. Cards are made for the
  // whole catalogue, also for reports the user may not open; those simply stay in the pool.
  if (m_cardsStale) {
    qDeleteAll(m_cards);
    m_cards.clear();
    for (const ReportDefinition& report : state.value()) {
      const QString key = report.key;
      // When a key occurs twice, the later report replaces the earlier one's card. For a new key
      // take() gives null, and deleting that does nothing.
      delete m_cards.take(key);
      m_cards.insert(key, ReportCard::create(
                              report, m_dark, [this, key] { openReport(key); }, m_cardPool));
    }
    m_cardsStale = false;
  }
  // Permissions are asked anew on each pass, so a changed gate moves cards in or out without
  // making them again.
  const QList<reports::ReportSection> sections = reports::reportSections(
      state.value(), [this](const QString& permission) { return m_container.read(featureProvider(permission)); },
      m_searchText);
  if (sections.isEmpty()) {
    // A search of blanks counts as none, just as reportSections() trims it; an empty result then
    // means there is nothing to open, not that nothing matched.
    if (m_searchText.trimmed().isEmpty()) {
      showMessage(QStringLiteral("No reports available"),
                  QStringLiteral("Ask your owner or administrator to enable report access."), false);
    } else {
      showMessage(QStringLiteral("No matching reports"), QStringLiteral("Try another report name."), false);
    }
    return;
  }
  for (const reports::ReportSection& s : sections) {
    QList<TapFrame*> cards;
    for (const ReportDefinition& report : s.reports) {
      // Reports with the same key share one card, so the card is taken once per section.
      if (TapFrame* card = m_cards.value(report.key); card && !cards.contains(card)) cards.append(card);
    }
    auto* section = new ReportCategorySection(s.label, cards, m_dark, m_sectionsPage);
    // Qt hides a widget when its parent changes, so a card coming from the pool must be shown
    // again.
    for (TapFrame* card : cards) card->show();
    m_sectionsColumn->addWidget(section);
    m_sections.append(section);
  }
  m_body->setCurrentWidget(m_sectionsPage);
}
