/*
 * Shows the inbox as a page that follows the state of notificationProvider. The constructor builds
 * the bar, the body with its alternative pages and the card list, then subscribes; from then on a
 * state change runs render(), which fills the model and picks the page to show. The first show
 * starts the load, and the refresh and retry buttons start the same one. A tap runs open(), which
 * sends the read mark and pushes the target page without waiting for either.
 */
#include "features/notifications/presentation/screens/notifications_screen.h"

#include "features/notifications/presentation/providers/notification_provider.h"
#include "features/notifications/presentation/widgets/notification_list.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_bar_config.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card_list.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The path is taken by value, so the coroutine owns it after open() has returned, and nothing of
// the screen itself is used here. The result of the pushed page is awaited and discarded.
QCoro::Task<> openPath(AppRouter* router, QString path) {
  QCoro::Task<std::any> page = router->push(std::move(path));
  co_await std::move(page);
}

}  // namespace

NotificationsScreen::NotificationsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("notificationsScreen"));
  // Read once: the parts built below, the delegate included, are given this value.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Notifications Inbox");
  bar.actions = makeAppBarActions({[this]() -> QWidget* {
    QPushButton* refresh = PanelParts::iconButton(LineIcon::refresh, QStringLiteral("Refresh"),
                                                  PanelParts::strongText(m_dark), 40, 20, nullptr);
    refresh->setObjectName(QStringLiteral("inboxRefresh"));
    connect(refresh, &QPushButton::clicked, this, [this] { fetch(); });
    return refresh;
  }});
  layout->addWidget(new CustomAppBar(container, bar, this));

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading notifications");
  states.onRetry = [this] { fetch(); };
  states.errorObjectName = QStringLiteral("inboxError");
  states.retryObjectName = QStringLiteral("inboxRetry");
  m_body = new AsyncView(std::move(states), this);
  m_errorText = m_body->errorLabel();

  m_empty = CentredColumn::build(
      m_body,
      {new IconView(LineIcon::bell, PanelParts::mutedText(m_dark), 72),
       PanelParts::label(QStringLiteral("Your inbox is empty"), AppTextStyles::h3(m_dark), nullptr, Qt::AlignCenter),
       PanelParts::label(QStringLiteral("Any backend alerts or platform updates will appear here."),
                         AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true)});
  m_body->setEmptyPage(m_empty);

  m_model = new NotificationListModel(this);
  m_delegate = new NotificationCardDelegate(m_dark, this);
  m_list = new QWidget(m_body);
  auto* listBox = new QVBoxLayout(m_list);
  listBox->setContentsMargins(16, 16, 16, 0);
  m_view = new QListView(m_list);
  listBox->addWidget(m_view);
  m_view->setObjectName(QStringLiteral("inboxList"));
  m_view->setAccessibleName(QStringLiteral("Notifications"));
  m_view->setModel(m_model);
  m_view->setItemDelegate(m_delegate);
  setUpCardList(m_view);
  // Left to right with wrapping makes a grid of the list: two half-width cards share a row, or one
  // full-width card fills it. The widths come from the delegate's sizeHint.
  m_view->setFlow(QListView::LeftToRight);
  m_view->setWrapping(true);
  m_view->setResizeMode(QListView::Adjust);
  connect(m_view, &QListView::clicked, this, &NotificationsScreen::open);
  connect(m_view, &QListView::activated, this, &NotificationsScreen::open);
  m_body->setContentPage(m_list);
  layout->addWidget(m_body, 1);

  // Watching the holder keeps it alive while the screen shows.
  m_notifications = container.listen(notificationProvider, [this] { render(); });
  applyForm();
  render();
}

NotificationsScreen::~NotificationsScreen() = default;

// Renames the body's "content" state to "list"; the other state names pass through.
QString NotificationsScreen::shownBody() const {
  const QString state = m_body->stateName();
  return state == QLatin1String("content") ? QStringLiteral("list") : state;
}

int NotificationsScreen::columns() const { return m_delegate->columns(); }

QString NotificationsScreen::errorText() const { return m_errorText->text(); }

void NotificationsScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A screen that was hidden and is shown again keeps its list and does not load a second time.
  if (m_started) return;
  m_started = true;
  // One load per opening, once the screen is on screen.
  QTimer::singleShot(0, this, [this] { fetch(); });
}

void NotificationsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyForm();
}

void NotificationsScreen::applyForm() {
  const int columns = ResponsiveUtils::getDeviceType(this) == DeviceType::mobile ? 1 : 2;
  // With the same column count a new layout pass is enough, because sizeHint follows the
  // viewport's width. Before the first show m_started is false, so the constructor's call goes on
  // to set the columns even if the count already matches. The reset below also drops the view's
  // current item and selection, so it is left to real changes of the count.
  if (columns == m_delegate->columns() && m_started) {
    m_view->doItemsLayout();
    return;
  }
  m_delegate->setColumns(columns);
  m_view->reset();
  m_view->doItemsLayout();
}

// Calls may overlap, for example when refresh is pressed during the first load; the notifier keeps
// the reply of the latest fetch.
void NotificationsScreen::fetch() {
  runDetached(m_container.read(notificationProvider).fetchNotifications(), "NotificationsScreen.fetch");
}

void NotificationsScreen::open(const QModelIndex& index) {
  if (!index.isValid()) return;
  // Held by value, so the id and the target below do not depend on the model's rows, which a state
  // change replaces.
  const NotificationModel notification = m_model->notificationAt(index.row());
  // The card turns read once the back end confirms; the tap navigates at once.
  if (!notification.isRead) {
    runDetached(m_container.read(notificationProvider).markRead(notification.id), "NotificationsScreen.markRead");
  }
  // Metadata without a usable link gives no path and leads to "/error". Example: a "documentId" of
  // "7" with the "documentType" "receipt" matches neither known type, so the error page opens.
  const std::optional<QString> target = NotificationTargets::pathOf(notification);
  runDetached(openPath(&m_router, target.value_or(QStringLiteral("/error"))), "NotificationsScreen.open");
}

// A list with entries is shown whatever the status, so a reload or a failed reload leaves the
// cards in place. The status decides only for an empty list: initial and loading give the loading
// page, error the message with retry, loaded the empty page. Example: three held entries with the
// status error still show as the list.
void NotificationsScreen::render() {
  const NotificationState& state = m_container.read(notificationProvider).state();
  m_model->setNotifications(state.notifications);
  if (state.notifications.isEmpty() &&
      (state.status == NotificationStatus::loading || state.status == NotificationStatus::initial)) {
    m_body->showLoading();
  } else if (state.notifications.isEmpty() && state.status == NotificationStatus::error) {
    m_body->showError(state.errorMessage.value_or(QStringLiteral("Failed to load notifications")));
  } else if (state.notifications.isEmpty()) {
    m_body->showEmpty();
  } else {
    m_body->showContent();
  }
}
