/*
 * Shows the customer directory as a searchable list that loads further pages on demand, with a
 * button for adding a client. Data runs in a loop: search text, the refresh button and the list's
 * request for more rows go to customerProvider, and its state changes come back through a queued
 * render() that updates the widgets and picks the page to show. The feature permission is read at
 * construction; without it a denied page is built instead, so the list widgets are never made and
 * methods that use them must first check m_allowed or the pointer.
 */
#include "features/customers/presentation/screens/customers_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/customers/presentation/providers/customer_provider.h"
#include "features/customers/presentation/widgets/customer_list_model.h"
#include "features/customers/presentation/widgets/customer_ui.h"

#include "core/providers/clock_provider.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_bar_config.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card_list.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "session/providers/feature_gates.h"
#include "session/widgets/permission_gate.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Waits until the pushed page finishes and drops its std::any result. The path is taken by value
// so that the coroutine frame owns it once the caller's temporary is gone; the router is a plain
// pointer and has to outlive the wait.
QCoro::Task<> openPage(AppRouter* router, QString path) {
  QCoro::Task<std::any> page = router->push(std::move(path));
  co_await std::move(page);
}

}  // namespace

CustomersScreen::CustomersScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : RecordListScreen(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("customersScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  m_allowed = container.read(featureProvider(QStringLiteral("customers")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // Watching the list keeps it alive for as long as the screen shows.
  const auto schedule = [this] { QTimer::singleShot(0, this, [this] { render(); }); };
  // The zero timer runs render() from the event loop, after the provider has finished notifying,
  // and having the screen as its context cancels it if the screen is destroyed first.
  m_customers = container.listen(customerProvider, schedule);
  if (!m_allowed) {
    buildDenied();
    return;
  }

  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Customer Directory");
  bar.actions = makeAppBarActions({[this]() -> QWidget* {
    QPushButton* refresh = PanelParts::iconButton(LineIcon::refresh, QStringLiteral("Refresh"),
                                                  PanelParts::strongText(m_dark), 40, 20, nullptr);
    // Refresh repeats the search held in the provider's state, not the text in the field, so words
    // typed but not yet reported are left out.
    connect(refresh, &QPushButton::clicked, this, [this] { fetch(m_container.read(customerProvider).state().search); });
    return refresh;
  }});
  m_appBar = new CustomAppBar(container, bar, this);
  layout->addWidget(m_appBar);

  auto* searchRow = new QWidget(this);
  auto* searchLayout = new QVBoxLayout(searchRow);
  searchLayout->setContentsMargins(16, 12, 16, 8);
  AppSearchBarOptions search;
  search.initialQuery = container.read(customerProvider).state().search;
  search.hintText = QStringLiteral("Search clients by name, phone, email, ID or passport...");
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 3;
  search.isDark = m_dark;
  search.clock = container.readShared(clockProvider);
  search.trailing = new QWidget;
  search.trailing->setFixedSize(0, 0);
  search.onSearch = [this](const QString& text) { fetch(text); };
  m_search = new AppSearchBar(std::move(search), searchRow);
  m_search->lineEdit()->setAccessibleName(QStringLiteral("Search clients"));
  searchLayout->addWidget(m_search);
  layout->addWidget(searchRow);

  m_body = CustomerUi::pageStates(
      m_dark, [this] { fetch(QString()); }, this);

  auto* personIcon = new IconView(LineIcon::person, PanelParts::mutedText(m_dark), 56);
  // Both labels start blank because their wording depends on whether a search is in force;
  // render() fills them before it shows the empty page.
  m_emptyHeading = PanelParts::label(QString(), AppTextStyles::h3(m_dark), nullptr, Qt::AlignCenter);
  m_emptyLine = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true);
  m_body->setEmptyPage(CentredColumn::build(m_body, {personIcon, m_emptyHeading, m_emptyLine}));

  m_list = new QWidget(m_body);
  auto* listCol = new QVBoxLayout(m_list);
  listCol->setContentsMargins(16, 4, 16, 0);
  listCol->setSpacing(6);
  m_header = new CustomerTableHeader(m_dark, true, m_list);
  m_header->setFixedHeight(44);
  listCol->addWidget(m_header);
  m_model = new CustomerListModel(this);
  m_delegate = new CustomerRowDelegate(this);
  m_view = new QListView(m_list);
  setUpRecordList(m_view, QStringLiteral("customerList"), QStringLiteral("Clients"), m_model, m_delegate, [this] {
    runDetached(m_container.read(customerProvider).fetchNextCustomers(), "CustomersScreen.next");
  });
  // With uniform sizes on, QListView measures one row and applies that height to the rest; off, it
  // asks the delegate for each row.
  m_view->setUniformItemSizes(false);
  connect(m_view, &QListView::clicked, this, &CustomersScreen::openCustomer);
  connect(m_view, &QListView::activated, this, &CustomersScreen::openCustomer);
  listCol->addWidget(m_view, 1);
  m_body->setContentPage(m_list);
  layout->addWidget(m_body, 1);

  AppFloatingButtonOptions fab;
  fab.label = QStringLiteral("New Client");
  fab.icon = LineIcon::plus;
  fab.isDark = m_dark;
  fab.onPressed = [this] {
    runDetached(openPage(&m_router, QStringLiteral("/customers/create")), "CustomersScreen.new");
  };
  m_fabGate = new PermissionGate(container, QStringLiteral("customers_create"), new AppFloatingButton(std::move(fab)),
                                 nullptr, this);

  // Loads again once the session or the business profile becomes ready, while
  // the list has nothing to show.
  const auto reloadIfIdle = [this] {
    const CustomerStatus status = m_container.read(customerProvider).state().status;
    if (status == CustomerStatus::initial || status == CustomerStatus::error) fetch(QString());
  };
  // Only the step into the ready status counts. A later change that stays authenticated, or stays
  // loaded for the business profile below, starts no new load.
  m_auth = container.listenState(authProvider, [reloadIfIdle](const AuthState& before, const AuthState& now) {
    if (now.status == AuthStatus::authenticated && before.status != AuthStatus::authenticated) reloadIfIdle();
  });
  m_business =
      container.listenState(businessProvider, [reloadIfIdle](const BusinessState& before, const BusinessState& now) {
        if (now.status == BusinessStatus::loaded && before.status != BusinessStatus::loaded) reloadIfIdle();
      });
  // The invoices feature decides what header and rows show, so a change of it has to render again
  // even when the customers stay the same.
  m_invoicesGate = container.listen(featureProvider(QStringLiteral("invoices")), schedule);
  // A first guess, since the screen may not have its final size yet; resizeEvent() corrects it. It
  // must be set before applyForm(), which reads it.
  m_wide = ResponsiveUtils::getDeviceType(this) != DeviceType::mobile;
  applyForm();
  render();
}

CustomersScreen::~CustomersScreen() = default;

void CustomersScreen::buildDenied() {
  buildDeniedPage(m_container, new CustomerUi::Padlock(TextColors::error(m_dark), 64),
                  QStringLiteral("You do not have permission to view customer directory."), m_dark);
}

// Null on the denied page, where no gate exists, and also while the gate withholds the button.
QWidget* CustomersScreen::newClientButton() const {
  if (!m_fabGate || !m_fabGate->isGranted()) return nullptr;
  return m_fabGate->findChild<AppFloatingButton*>();
}

QPushButton* CustomersScreen::retryButton() const { return m_body ? m_body->retryButton() : nullptr; }

QString CustomersScreen::errorText() const { return m_body ? m_body->errorLabel()->text() : QString(); }

// Falls back to the US dollar symbol until a business profile is there to give its own currency.
QString CustomersScreen::currencySymbol() const {
  const BusinessState& business = m_container.read(businessProvider).state();
  return CurrencyUtils::getSymbol(business.business ? business.currencyCode() : QStringLiteral("USD"));
}

// The permission test comes first because m_body is not built on the denied page.
QString CustomersScreen::shownBody() const {
  if (!m_allowed) return QStringLiteral("denied");
  const QString state = m_body->stateName();
  return state == QLatin1String("content") ? QStringLiteral("list") : state;
}

void CustomersScreen::showEvent(QShowEvent* event) {
  RecordListScreen::showEvent(event);
  placeFab();
  // Show events come again whenever the screen returns to view; the button is placed each time,
  // but the first load is queued once.
  if (m_started) return;
  m_started = true;
  // The first load, once the screen is on screen.
  QTimer::singleShot(0, this, [this] { fetch(QString()); });
}

void CustomersScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // m_allowed is tested first because applyForm() uses the header, delegate and view without
  // checking them.
  if (m_allowed && widthChangesForm(m_wide)) applyForm();
  placeFab();
}

void CustomersScreen::applyForm() {
  m_header->setVisible(m_wide);
  m_delegate->setWide(m_wide);
  // Rows change height with the form: the view lays them out again.
  m_view->reset();
  // reset() only leaves a layout pending. Doing it now gives the scroll bar a range that fits the
  // new row heights; the delegate must already know the form, as it measures the rows.
  m_view->doItemsLayout();
}

void CustomersScreen::placeFab() {
  if (!m_fabGate) return;
  ResponsiveExtensions::placeFloatingButton(this, m_fabGate);
}

// Starts the load and returns at once. The outcome arrives through the provider's state and the
// listener that queues render().
void CustomersScreen::fetch(const QString& search) {
  runDetached(m_container.read(customerProvider).fetchCustomers(search), "CustomersScreen.fetch");
}

void CustomersScreen::openCustomer(const QModelIndex& index) {
  // The loading row stands for customers still to come and has no record to open.
  if (!index.isValid() || m_model->isLoadingRow(index.row())) return;
  const CustomerModel customer = m_model->customerAt(index.row());
  // For id "42" this goes to "/customers/42" and hands over a copy of the record, so the detail
  // page has something to show without loading it by id.
  m_router.go(QStringLiteral("/customers/") + customer.id, std::any(customer));
}

void CustomersScreen::render() {
  if (!m_allowed) return;
  const CustomerState& state = m_container.read(customerProvider).state();
  // The field follows the state only when that can't disturb typing: the texts differ, no report
  // is pending and the field lacks focus. Trimming both sides makes "ann " equal to "ann", so a
  // trailing space is left alone.
  if (m_search->text().trimmed() != state.search.trimmed() && !m_search->hasPendingReport() &&
      !m_search->lineEdit()->hasFocus()) {
    m_search->setText(state.search);
  }
  const bool invoices = m_container.read(featureProvider(QStringLiteral("invoices")));
  CustomerPaintStyle style;
  style.isDark = m_dark;
  style.symbol = currencySymbol();
  style.showInvoices = invoices;
  m_delegate->setStyle(style);
  // Header and delegate must get the same flag, or the headings would no longer match the columns
  // beneath them.
  m_header->setShowInvoices(invoices);
  // The header's columns line up with the rows beside the list's scroll bar.
  QScrollBar* bar = m_view->verticalScrollBar();
  m_header->setContentsMargins(0, 0, bar->isVisible() ? bar->sizeHint().width() : 0, 0);
  m_model->setCustomers(state.customers, state.hasMore);
  // Numbers are read from the count: the rows on screen paint again.
  m_view->viewport()->update();

  // Loading and error pages need an empty list. With 40 customers already loaded, a failed request
  // for more falls through to the last branch and the 40 rows stay on screen.
  if (state.status == CustomerStatus::loading && state.customers.isEmpty()) {
    m_body->showLoading();
  } else if (state.status == CustomerStatus::error && state.customers.isEmpty()) {
    m_body->showError(state.errorMessage.value_or(QStringLiteral("Failed to load customers")));
  } else if (state.customers.isEmpty()) {
    // Judged by the search the state holds, not by the field, which may already contain newer
    // text.
    const bool searched = !state.search.isEmpty();
    m_emptyHeading->setText(searched ? QStringLiteral("No matching clients found")
                                     : QStringLiteral("No clients registered yet"));
    m_emptyLine->setText(searched ? QStringLiteral("Try modifying your search keywords")
                                  : QStringLiteral("Tap \"New Client\" button to add your first customer"));
    m_body->showEmpty();
  } else {
    m_body->showContent();
  }
  placeFab();
}
