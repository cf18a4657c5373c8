/*
 * Builds the full-screen search page and keeps it in step with a search holder that lives outside
 * the widget. Text goes one way, from the field to the holder behind searchProvider; its state
 * comes back through a subscription, and render() turns that state into one page of the shared
 * body: prompt, blank, loading, error, nothing found or the result list. The screen stores no
 * query or results of its own beyond what it hands to the list model. Choosing a row runs open(),
 * which pushes the record's route on the router.
 */
#include "features/dashboard/presentation/screens/global_search_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/dashboard/presentation/providers/search_provider.h"
#include "features/dashboard/presentation/widgets/search_results.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/panel_parts.h"
#include "session/providers/feature_gates.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Waits for the pushed page to finish and drops its result. The path is taken by value because the
// caller's string is gone by the time the coroutine resumes.
QCoro::Task<> pushResult(AppRouter* router, QString path) {
  QCoro::Task<std::any> page = router->push(std::move(path));
  co_await std::move(page);
}

}  // namespace

// The order matters here: block() reads m_dark and parents its widgets to m_body, so both are set
// before its first call, and render() touches every page, so it and the subscriptions come last.
GlobalSearchScreen::GlobalSearchScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("globalSearchScreen"));
  // Read once and kept: the styles, the delegate and the icon tints below are built from this
  // value, and the screen does not listen to the theme.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  AppSearchBarOptions search;
  search.hintText = QStringLiteral("Search invoices, quotations, customers...");
  search.debounce = std::chrono::milliseconds(0);
  search.minLength = 3;
  search.isDark = m_dark;
  search.trailing = new QWidget;
  search.trailing->setFixedSize(0, 0);
  // The bar's own search callback does nothing. The holder is fed by the two connections on the
  // line edit below, so it also receives texts shorter than minLength.
  search.onSearch = [](const QString&) {};
  m_search = new AppSearchBar(std::move(search));
  m_search->lineEdit()->setAccessibleName(QStringLiteral("Search your business"));
  CustomAppBarOptions bar;
  bar.title = QString();
  layout->addWidget(new CustomAppBar(container, bar, this));
  auto* searchRow = new QWidget(this);
  auto* searchBox = new QVBoxLayout(searchRow);
  searchBox->setContentsMargins(16, 8, 16, 8);
  searchBox->addWidget(m_search);
  layout->addWidget(searchRow);
  // Every change of the field, the cursor's moves included, goes to the holder,
  // which pauses and drops stale replies.
  const auto changed = [this] { m_container.read(searchProvider).onQueryChanged(m_search->lineEdit()->text()); };
  // Typing one letter changes the text and moves the cursor, so the holder is called twice with
  // the same text and has to cope with repeats.
  connect(m_search->lineEdit(), &QLineEdit::textChanged, this, changed);
  connect(m_search->lineEdit(), &QLineEdit::cursorPositionChanged, this, changed);

  // Loading, the failure (retried with the same text) and nothing found go on
  // the shared state view; the prompt and the blank page before the first
  // search are the screen's own.
  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Searching");
  states.errorHeading = QStringLiteral("Search Failed");
  states.errorStyle = AppTextStyles::bodyMedium(m_dark, true);
  states.retryObjectName = QStringLiteral("searchRetry");
  states.onRetry = [this] {
    // The retry takes the query from the holder's state, the one the failure belongs to, and sends
    // it down the same path as typing.
    SearchNotifier& search = m_container.read(searchProvider);
    search.onQueryChanged(search.state().query);
  };
  m_body = new AsyncView(std::move(states), this);
  QLabel* promptTitle = nullptr;
  QLabel* promptText = nullptr;
  m_prompt = block(LineIcon::search, Tokens::light().brand, promptTitle, promptText);
  promptTitle->setText(QStringLiteral("Search Your Business"));
  promptText->setText(QStringLiteral("Find invoices, quotations, repairs, expenses, customers, and more instantly."));
  m_body->addWidget(m_prompt);
  // An empty widget is a page of its own, so that a query whose search has not begun shows neither
  // the prompt nor old results.
  m_blank = new QWidget(m_body);
  m_body->addWidget(m_blank);
  QLabel* noneTitle = nullptr;
  // The title of this page is fixed just below, while m_noneText is kept as a member because
  // render() writes the query into it each time.
  m_body->setEmptyPage(block(LineIcon::document, PanelParts::mutedText(m_dark), noneTitle, m_noneText));
  noneTitle->setText(QStringLiteral("No results found"));

  auto* listBox = new QWidget(m_body);
  auto* listLayout = new QVBoxLayout(listBox);
  listLayout->setContentsMargins(16, 0, 16, 0);
  m_model = new SearchResultsModel(true, this);
  m_view = new QListView(listBox);
  m_view->setObjectName(QStringLiteral("searchResults"));
  m_view->setAccessibleName(QStringLiteral("Search results"));
  m_view->setModel(m_model);
  // A view takes ownership of neither its model nor its delegate, so each gets a parent that
  // deletes it: the screen for the model, the view for the delegate.
  m_view->setItemDelegate(new SearchResultDelegate(m_dark, m_view));
  m_view->setFrameShape(QFrame::NoFrame);
  m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without tracking, mouse moves reach the view only while a button is held, and rows could not
  // follow the pointer.
  m_view->setMouseTracking(true);
  m_view->setStyleSheet(
      QStringLiteral("QListView { background: transparent; outline: none; }"
                     "QListView::item:selected, QListView::item:hover { background: transparent; }"));
  m_view->viewport()->setAutoFillBackground(false);
  connect(m_view, &QListView::clicked, this, &GlobalSearchScreen::open);
  connect(m_view, &QListView::activated, this, &GlobalSearchScreen::open);
  listLayout->addWidget(m_view);
  m_body->setContentPage(listBox);
  layout->addWidget(m_body, 1);

  // Renders at once on every notification; nothing is queued or merged, despite the name.
  const auto schedule = [this] { render(); };
  m_search_state = container.listen(searchProvider, schedule);
  // The results carry the business's currency symbol, so a change of business has to fill the
  // model again.
  m_business = container.listen(businessProvider, schedule);
  // Shows the state the holder already has, without waiting for its next change.
  render();
}

GlobalSearchScreen::~GlobalSearchScreen() = default;

// Lays out a centred page of icon, title and message, shared by the prompt and the nothing-found
// page. Both labels start empty and are handed back through the reference parameters for the
// caller to fill; the stretches above and below keep the group in the middle.
QWidget* GlobalSearchScreen::block(LineIcon icon, const QColor& color, QLabel*& title, QLabel*& message) {
  auto* box = new QWidget(m_body);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(24, 24, 24, 24);
  col->setSpacing(10);
  col->addStretch();
  QColor tint = color;
  tint.setAlphaF(0.12);
  col->addWidget(new IconBadge(icon, color, tint, 80, 38, true, box), 0, Qt::AlignHCenter);
  title = PanelParts::label(QString(), AppTextStyles::h3(m_dark), box, Qt::AlignCenter);
  message = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark, true), box, Qt::AlignCenter, true);
  col->addWidget(title, 0, Qt::AlignHCenter);
  // Full width, so the wrapped lines get their height; the text itself is centred.
  col->addWidget(message);
  col->addStretch();
  return box;
}

// The prompt and the blank page are plain widgets added to the body, not states of it, so they are
// recognised by pointer before the state is asked. A body without a state counts as content and
// gives "results".
QString GlobalSearchScreen::shownBody() const {
  QWidget* current = m_body->currentWidget();
  if (current == m_prompt) return QStringLiteral("prompt");
  if (current == m_blank) return QStringLiteral("blank");
  switch (m_body->state().value_or(AsyncView::State::content)) {
    case AsyncView::State::loading:
      return QStringLiteral("loading");
    case AsyncView::State::error:
      return QStringLiteral("error");
    case AsyncView::State::empty:
      return QStringLiteral("none");
    case AsyncView::State::content:
      break;
  }
  return QStringLiteral("results");
}

// Comparing an optional that holds nothing with a state is simply false, so the prompt, the blank
// page, loading and results all give an empty string.
QString GlobalSearchScreen::messageText() const {
  const std::optional<AsyncView::State> state = m_body->state();
  if (state == AsyncView::State::error) return m_body->errorLabel()->text();
  if (state == AsyncView::State::empty) return m_noneText->text();
  return {};
}

void GlobalSearchScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first showing moves the focus; when the page reappears after a record above it
  // closes, the focus is left as it is.
  if (m_started) return;
  m_started = true;
  // Ready for typing as soon as it opens.
  QTimer::singleShot(0, this, [this] { m_search->lineEdit()->setFocus(Qt::OtherFocusReason); });
}

// Group headings and items without a target path are ignored. A slot cannot wait for a coroutine,
// so the push runs detached.
void GlobalSearchScreen::open(const QModelIndex& index) {
  if (!index.isValid() || m_model->isHeader(index.row())) return;
  const std::optional<QString> path = SearchTargets::pathOf(m_model->itemAt(index.row()));
  if (!path) return;
  runDetached(pushResult(&m_router, *path), "GlobalSearchScreen.open");
}

void GlobalSearchScreen::render() {
  const SearchState& state = m_container.read(searchProvider).state();
  // Checked before the status, so a cleared field, or one with only spaces, returns to the prompt
  // whatever the last search is still doing.
  if (state.query.trimmed().isEmpty()) {
    m_body->setCurrentWidget(m_prompt);
    return;
  }
  switch (state.status) {
    case SearchStatus::initial:
      m_body->setCurrentWidget(m_blank);
      return;
    case SearchStatus::loading:
      m_body->showLoading();
      return;
    case SearchStatus::error:
      m_body->showError(state.errorMessage.value_or(QStringLiteral("Something went wrong while searching.")));
      return;
    case SearchStatus::loaded:
      break;
  }
  // Results that are missing and results that are empty both fall through to the nothing-found
  // page.
  if (state.results && !state.results->isEmpty()) {
    ProviderContainer* container = &m_container;
    // Answers, for a feature key, whether its gate is open at that moment. The gates are read, not
    // listened to, so a change in them does not by itself call render().
    const auto allowed = [container](const QString& key) { return container->read(featureProvider(key)); };
    m_model->setResults(state.results, allowed,
                        CurrencyUtils::getSymbol(m_container.read(businessProvider).state().currencyCode()));
    m_body->showContent();
    return;
  }
  m_noneText->setText(QStringLiteral("No records matched \"") + state.query + QStringLiteral("\" for your business."));
  m_body->showEmpty();
}
