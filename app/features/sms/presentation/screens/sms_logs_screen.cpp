/*
 * Lists the SMS log with a search field, loading further pages as the user scrolls. Searching,
 * scrolling, refreshing and retrying all call the log notifier, and none of them changes the list
 * directly. The notifier's state comes back through a subscription to render(), which fills the
 * list model, chooses between the list, empty and error pages, and decides what the extra row at
 * the end of the list says. That tail row, held by the model, is shared by render(), the spin
 * timer and openRow().
 */
#include "features/sms/presentation/screens/sms_logs_screen.h"

#include "features/sms/presentation/providers/sms_provider.h"
#include "features/sms/presentation/widgets/sms_dispatch_detail_sheet.h"
#include "features/sms/presentation/widgets/sms_log_list.h"

#include "core/providers/clock_provider.h"
#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kSmsLogsMaxWidth = 960;
}

SmsLogsScreen::SmsLogsScreen(ProviderContainer& container, AppRouter&, QWidget* parent)
    : RecordListScreen(parent), m_container(container) {
  setObjectName(QStringLiteral("smsLogsScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Transmission Logs");
  const bool dark = m_dark;
  bar.actions = makeAppBarActions({[this, dark]() -> QWidget* {
    QPushButton* button =
        PanelParts::iconButton(LineIcon::refresh, QStringLiteral("Refresh"),
                               dark ? ThemeColors::kOnAccent : ThemeColors::Palette::kSlate700, 40, 20, nullptr);
    button->setObjectName(QStringLiteral("smsLogsRefresh"));
    connect(button, &QPushButton::clicked, this, [this] { refresh(); });
    return button;
  }});
  layout->addWidget(new CustomAppBar(container, bar, this));

  auto* frame = new QWidget(this);
  auto* centred = new QHBoxLayout(frame);
  centred->setContentsMargins(0, 0, 0, 0);
  auto* page = new QWidget(frame);
  // The layout centres a page that has reached its maximum width: a frame 1400 wide leaves 220 on
  // either side.
  page->setMaximumWidth(kSmsLogsMaxWidth);
  centred->addWidget(page);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 14, 16, 0);
  column->setSpacing(12);

  AppSearchBarOptions search;
  search.hintText = QStringLiteral("Search by phone number...");
  search.minLength = 1;
  search.isDark = m_dark;
  search.trailing = new QWidget();
  search.clock = container.readShared(clockProvider);
  // The notifier is looked up on each search instead of being kept, so the call goes to the one
  // the provider holds at that moment.
  search.onSearch = [this](const QString& text) { m_container.read(smsLogsStateProvider).updateSearch(text); };
  m_search = new AppSearchBar(std::move(search), page);
  m_search->setObjectName(QStringLiteral("smsLogsSearch"));
  column->addWidget(m_search);

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading messages");
  states.errorHeading = QStringLiteral("Could not load messages");
  states.errorStyle = AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark));
  states.onRetry = [this] { refresh(); };
  states.errorObjectName = QStringLiteral("smsLogsError");
  states.retryObjectName = QStringLiteral("smsLogsRetry");
  m_body = new AsyncView(std::move(states), page);
  auto* empty = PanelParts::label(QStringLiteral("No dispatches found."), AppTextStyles::bodyMedium(m_dark, true),
                                  nullptr, Qt::AlignCenter);
  empty->setObjectName(QStringLiteral("smsLogsEmpty"));
  m_body->setEmptyPage(CentredColumn::build(m_body, {empty}));

  m_model = new SmsLogListModel(this);
  m_delegate = new SmsLogDelegate(m_dark, this);
  m_view = new QListView(m_body);
  // The last argument asks for the next page. It may run more often than needed while the user
  // scrolls, as loadLogs() returns at once when a page is loading or no page follows.
  setUpRecordList(m_view, QStringLiteral("smsLogList"), QStringLiteral("Transmission logs"), m_model, m_delegate,
                  [this] { runDetached(m_container.read(smsLogsStateProvider).loadLogs(), "SmsLogsScreen.nextPage"); });
  // Set after setUpRecordList() so that it has the last word. With uniform sizes Qt would measure
  // one row and use its height for all, the tail row included.
  m_view->setUniformItemSizes(false);
  connect(m_view, &QListView::clicked, this, &SmsLogsScreen::openRow);
  // The clicked signal covers the mouse, and activated brings in the keyboard's Enter.
  connect(m_view, &QListView::activated, this, &SmsLogsScreen::openRow);
  m_body->setContentPage(m_view);
  column->addWidget(m_body, 1);
  layout->addWidget(frame, 1);

  // The loading row's ring turns while it shows.
  m_spin = new QTimer(this);
  // Twenty repaints a second, each limited to the last row, so the rest of the list is not redrawn
  // for the animation.
  m_spin->setInterval(50);
  connect(m_spin, &QTimer::timeout, this, [this] {
    if (m_model->tail() != SmsLogListModel::Tail::loading) return;
    m_view->viewport()->update(m_view->visualRect(m_model->index(m_model->rowCount() - 1)));
  });

  auto* reload = new QShortcut(QKeySequence(Qt::Key_F5), this);
  reload->setContext(Qt::WidgetWithChildrenShortcut);
  connect(reload, &QShortcut::activated, this, [this] { refresh(); });

  // Watching keeps the log (and its first page) alive while the screen shows.
  m_logs = container.listen(smsLogsStateProvider, [this] { QTimer::singleShot(0, this, [this] { render(); }); });
  render();
}

SmsLogsScreen::~SmsLogsScreen() = default;

QString SmsLogsScreen::shownBody() const {
  const QString state = m_body->stateName();
  return state == QLatin1String("content") ? QStringLiteral("list") : state;
}

// Keeps the current search, and the old rows stay until page 1 answers. While a page is loading,
// loadLogs() ignores the call, so pressing F5 repeatedly does not pile up requests.
void SmsLogsScreen::refresh() {
  runDetached(m_container.read(smsLogsStateProvider).loadLogs(true), "SmsLogsScreen.refresh");
}

void SmsLogsScreen::openRow(const QModelIndex& index) {
  if (!index.isValid()) return;
  // Must be tested before logAt(), because the tail row has no message behind it. Tapping it does
  // something only in the retry state: a failed load leaves the page number as it was, so the same
  // page is asked for again.
  if (m_model->isTailRow(index.row())) {
    if (m_model->tail() == SmsLogListModel::Tail::retry) {
      runDetached(m_container.read(smsLogsStateProvider).loadLogs(), "SmsLogsScreen.retryPage");
    }
    return;
  }
  runDetached(SmsDispatchDetailSheet::show(this, m_model->logAt(index.row()), m_dark), "SmsLogsScreen.detail");
}

void SmsLogsScreen::render() {
  const SmsLogsState& state = m_container.read(smsLogsStateProvider).state();
  using Tail = SmsLogListModel::Tail;
  // The loading row stands at the end whenever another page may follow, even before it is
  // requested: after a full first page it waits below row 20 until scrolling asks for page 2. The
  // retry row needs a failure with no load running, so it turns back into the loading row as soon
  // as a retry starts.
  const Tail tail =
      !state.hasMore ? Tail::none : (state.errorMessage && !state.isLoading ? Tail::retry : Tail::loading);
  // An empty list that is still loading takes the other branch, so the first load shows the list
  // page with just the loading row in it.
  if (state.logs.isEmpty() && !state.isLoading) {
    m_model->setLogs({}, Tail::none);
    if (state.errorMessage) {
      m_body->showError(*state.errorMessage);
    } else {
      m_body->showEmpty();
    }
  } else {
    m_model->setLogs(state.logs, tail);
    m_body->showContent();
  }
  // Asks the model and not the local tail, because the branch for an empty list sets the model to
  // none whatever the local value is.
  if (m_model->tail() == Tail::loading) {
    m_spin->start();
  } else {
    m_spin->stop();
  }
}
