/*
 * Turns the search provider's state into the contents of one floating panel. The constructor
 * builds the panel with its spinner, message label and list, then subscribes to the provider, and
 * from then on render() picks one of four views for each change. A chosen row, by mouse or by key,
 * ends in open(), which runs the owner's close callback and only then navigates. That callback may
 * destroy this object, so navigation runs in a free coroutine that uses none of its members.
 */
#include "features/dashboard/presentation/widgets/dashboard_search_overlay.h"

#include "features/dashboard/presentation/providers/search_provider.h"
#include "features/dashboard/presentation/widgets/search_results.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/widgets/anchored_floating_list.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/picker_keys.h"
#include "core/widgets/progress_ring.h"
#include "session/providers/feature_gates.h"

#include <QLabel>
#include <QListView>
#include <QTimer>

namespace {

// A free function with its path taken by value: the coroutine frame owns what it needs and can
// outlive the drop-down. The page's result is dropped.
QCoro::Task<> pushFromDropDown(AppRouter* router, QString path) {
  QCoro::Task<std::any> page = router->push(std::move(path));
  co_await std::move(page);
}

}  // namespace

DashboardSearchOverlay::DashboardSearchOverlay(ProviderContainer& container, AppRouter& router, QWidget* anchor,
                                               QString currencySymbol, bool isDark, std::function<void()> onClose)
    : QObject(anchor),
      m_container(container),
      m_router(router),
      m_symbol(std::move(currencySymbol)),
      m_onClose(std::move(onClose)) {
  m_panel = new AnchoredFloatingList(anchor, kOffsetY, kMaxHeight, kWidth);
  m_panel->setObjectName(QStringLiteral("dashboardSearchOverlay"));
  m_panel->setAccessibleName(QStringLiteral("Search results"));
  m_panel->setMinimumWidth(kWidth);
  m_spinner = new ProgressRing(QStringLiteral("Searching"), 24, PanelParts::strongText(isDark));
  m_panel->addHeader(m_spinner);
  m_message = new QLabel;
  m_message->setObjectName(QStringLiteral("searchOverlayMessage"));
  m_message->setAlignment(Qt::AlignCenter);
  m_message->setWordWrap(true);
  m_message->setContentsMargins(12, 16, 12, 16);
  m_panel->addHeader(m_message);
  m_model = new SearchResultsModel(false, this);
  QListView* view = m_panel->listView();
  // Group headings are lower than the results: each row takes its own height.
  view->setUniformItemSizes(false);
  view->setModel(m_model);
  view->setItemDelegate(new SearchResultDelegate(isDark, view));
  view->setMouseTracking(true);
  connect(view, &QListView::clicked, this, &DashboardSearchOverlay::open);
  connect(view, &QListView::activated, this, &DashboardSearchOverlay::open);
  // handleFieldKey() feeds this helper, so a row chosen from the keyboard passes the same checks
  // in open() as a clicked one.
  m_keys = PickerKeys::forList(nullptr, view, [this](const QModelIndex& index) { open(index); });
  m_message->setFont(AppTextStyles::bodyMedium(isDark).withSize(13).font());
  // render() reads this property back to choose the message colour, as the class has no member for
  // the theme.
  m_message->setProperty("isDark", isDark);

  m_search = container.listen(searchProvider, [this] { render(); });
  // Run once by hand so that the panel already matches the current state before it is shown.
  render();
  m_panel->show();
}

DashboardSearchOverlay::~DashboardSearchOverlay() { delete m_panel; }

// isHidden() tells whether the label itself was hidden, so the text is also returned while a
// parent is not on screen yet.
QString DashboardSearchOverlay::messageText() const { return m_message->isHidden() ? QString() : m_message->text(); }

bool DashboardSearchOverlay::handleFieldKey(int key) { return m_keys->handleKey(key); }

void DashboardSearchOverlay::open(const QModelIndex& index) {
  // Group headings are rows of the same model, so they have to be turned away here.
  if (!index.isValid() || m_model->isHeader(index.row())) return;
  const std::optional<QString> path = SearchTargets::pathOf(m_model->itemAt(index.row()));
  AppRouter* router = &m_router;
  // Closing deletes this drop-down: everything needed is taken first.
  const std::function<void()> close = m_onClose;
  if (close) close();
  // A result without a path still closes the drop-down but opens nothing.
  if (path) runDetached(pushFromDropDown(router, *path), "DashboardSearchOverlay.open");
}

void DashboardSearchOverlay::render() {
  const SearchState& state = m_container.read(searchProvider).state();
  const bool dark = m_message->property("isDark").toBool();
  m_spinner->setVisible(state.status == SearchStatus::loading);
  // Hidden first, so only the error and empty branches have to show it again.
  m_message->hide();
  if (state.status == SearchStatus::loading) {
    // Clearing the model keeps the rows of the previous search from standing under the spinner.
    m_model->setResults(std::nullopt, {}, m_symbol);
    m_shown = QStringLiteral("loading");
  } else if (state.status == SearchStatus::error) {
    m_model->setResults(std::nullopt, {}, m_symbol);
    m_message->setText(ErrorText::withoutTypePrefixes(state.errorMessage.value_or(QStringLiteral("Search failed"))));
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(TextColors::error(dark).name()));
    m_message->show();
    m_shown = QStringLiteral("error");
  } else if (state.results && !state.results->isEmpty()) {
    ProviderContainer* container = &m_container;
    m_model->setResults(
        state.results, [container](const QString& key) { return container->read(featureProvider(key)); }, m_symbol);
    m_shown = QStringLiteral("results");
  } else {
    // Reached by any status other than loading or error when the results are null or empty.
    m_model->setResults(std::nullopt, {}, m_symbol);
    m_message->setText(QStringLiteral("No results found"));
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(PanelParts::mutedText(dark).name()));
    m_message->show();
    m_shown = QStringLiteral("none");
  }
  m_panel->relayout();
}
