/*
 * Shows the goods received notes as a searchable, filterable list, with ways to create, approve
 * and open them. Provider listeners do not touch the list directly: they call scheduleRender(),
 * which gathers changes into one later render(), and that copies the provider's state into the
 * widgets. User actions run the other way, asking the provider for a filter or a fetch and letting
 * the resulting change come back through the listeners. Without the "grns" feature the constructor
 * stops after a denied page, so the event handlers test m_allowed before they use the list's
 * widgets.
 */
#include "features/grn/presentation/screens/grns_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/grn/presentation/providers/grn_approval_provider.h"
#include "features/grn/presentation/providers/grn_provider.h"
#include "features/grn/presentation/widgets/grn_filter_bar.h"
#include "features/grn/presentation/widgets/grn_list_model.h"
#include "features/grn/presentation/widgets/grn_table_row.h"
#include "features/vendors/presentation/providers/vendor_provider.h"

#include "core/config/api_config.h"
#include "core/providers/clock_provider.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/busy_icon_button.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "session/providers/feature_gates.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kGrnsContentWidth = 1200;
// Room below the last card for the floating button.
constexpr int kGrnsButtonRoom = 88;

// Serves as both the tooltip and the accessible name, so the two agree on the count.
QString grnsApprovalsTip(int count) { return QStringLiteral("Pending Approvals (%1)").arg(count); }

// The list view, with room kept below its rows for the floating button.
class GrnsListView final : public QListView {
 public:
  using QListView::QListView;
  // setViewportMargins() is protected in Qt, which is why the list needs a class of its own.
  void keepRoomBelow(int pixels) { setViewportMargins(0, 0, 0, pixels); }
};

}  // namespace

// The order matters: the permission decides whether anything beyond the denied page is built, the
// listeners come next, then the widgets, and last applyForm() and render(), which use nearly all
// of them.
GrnsScreen::GrnsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : RecordListScreen(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("grnsScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // Read once, so the choice between the list and the denied page holds for this screen's
  // lifetime.
  m_allowed = container.read(featureProvider(QStringLiteral("grns")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // The approval count is asked for once the screen stands, whoever the user is.
  QTimer::singleShot(0, this, [this] {
    // The timer is bound to this screen, so the call is dropped if the screen goes before the
    // event loop turns.
    runDetached(m_container.read(grnApprovalProvider).loadPendingApprovals(), "GrnsScreen.pendingApprovals");
  });
  if (!m_allowed) {
    buildDeniedPage(container, new IconView(LineIcon::padlock, TextColors::error(m_dark), 64),
                    QStringLiteral("You do not have permission to view Goods Received Notes."), m_dark);
    return;
  }

  // Watching the list keeps it alive (and so its filters) while the screen shows;
  // its creation fetches the first page.
  m_list = container.listen(grnProvider, [this] { scheduleRender(); });
  // The vendors feed the supplier filter and the count feeds the approvals badge, so both lead to
  // the same render.
  m_vendors = container.listen(vendorProvider, [this] { scheduleRender(); });
  m_count = container.listen(pendingGrnCountProvider, [this] { scheduleRender(); });
  // The gate decides whether the approvals button exists at all, which takes a rebuilt bar and not
  // just a render.
  m_approveGate = container.listen(featureProvider(QStringLiteral("approveGrn")), [this] { buildAppBar(); });
  m_session = container.listenState<AuthNotifier>(authProvider, [this](const AuthState& was, const AuthState& now) {
    // Passes on the moment of signing in, not every change made while signed in.
    sessionChanged(was.status != AuthStatus::authenticated && now.status == AuthStatus::authenticated, false);
    // No user counts as an empty role, so signing in or out also rebuilds the bar when the role
    // differs.
    const QString wasRole = was.user ? was.user->role : QString();
    if (wasRole != (now.user ? now.user->role : QString())) buildAppBar();
  });
  m_business = container.listenState<BusinessNotifier>(
      businessProvider, [this](const BusinessState& was, const BusinessState& now) {
        sessionChanged(false, was.status != BusinessStatus::loaded && now.status == BusinessStatus::loaded);
        // Runs on each business change, since the currency symbol comes from that state.
        scheduleRender();
      });

  // Starts without options; buildAppBar() fills them in and does nothing until this pointer is
  // set.
  m_appBar = new CustomAppBar(container, {}, this);
  layout->addWidget(m_appBar);
  buildAppBar();

  auto* column = new QWidget;
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  AppSearchBarOptions search;
  // Seeds the box with the search the provider already holds, so the text matches the rows from
  // the start.
  search.initialQuery = container.read(grnProvider).state().searchQuery;
  search.hintText = QStringLiteral("Search by GRN, supplier, invoice #, or notes...");
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 3;
  search.isDark = m_dark;
  search.clock = container.readShared(clockProvider);
  // A widget of no size fills the trailing slot, so nothing shows there.
  search.trailing = new QWidget;
  search.trailing->setFixedSize(0, 0);
  // Fills in the search text alone and leaves the other filter fields at their defaults.
  search.onSearch = [this](const QString& text) {
    GrnFilters f;
    f.searchQuery = text;
    m_container.read(grnProvider).updateFilters(f);
  };
  m_search = new AppSearchBar(std::move(search), column);
  m_search->lineEdit()->setAccessibleName(QStringLiteral("Search goods received notes"));
  col->addWidget(m_search);

  GrnFilterBar::Actions actions;
  actions.filter = [this](GrnFilters f) { m_container.read(grnProvider).updateFilters(std::move(f)); };
  actions.clear = [this] { m_container.read(grnProvider).clearFilters(); };
  // The coroutine can outlast the screen while the calendar is open, so it gets a QPointer instead
  // of this.
  actions.pickRange = [this] { runDetached(pickRange(QPointer<GrnsScreen>(this)), "GrnsScreen.range"); };
  // The fetched vendors are not handed back here; they reach the filter bar through the vendor
  // listener and render().
  actions.loadSuppliers = [this] {
    runDetached(m_container.read(vendorProvider).fetchVendors(), "GrnsScreen.suppliers");
  };
  m_filters = new GrnFilterBar(m_dark, std::move(actions), column);
  col->addWidget(m_filters);

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading goods received notes");
  states.ringDiameter = 40;
  states.errorStyle = AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark));
  states.errorObjectName = QStringLiteral("grnsError");
  states.retryObjectName = QStringLiteral("grnsRetry");
  states.onRetry = [this] { refetch(); };
  m_body = new AsyncView(std::move(states), column);

  m_emptyHeading =
      PanelParts::label(QStringLiteral("No Goods Received Notes"), AppTextStyles::h3(m_dark), nullptr, Qt::AlignCenter);
  // Left blank because render() picks the wording by whether filters are active.
  m_emptyLine = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true);
  AppButtonOptions clear;
  clear.label = QStringLiteral("Clear Filters");
  clear.height = 44;
  clear.isDark = m_dark;
  clear.onPressed = [this] { m_container.read(grnProvider).clearFilters(); };
  auto* clearButton = new AppButton(std::move(clear));
  m_clearFilters = clearButton;
  m_body->setEmptyPage(CentredColumn::build(m_body, {new IconView(LineIcon::archive, PanelParts::mutedText(m_dark), 56),
                                                     m_emptyHeading, m_emptyLine, clearButton}));

  m_listPage = new QWidget(m_body);
  auto* listCol = new QVBoxLayout(m_listPage);
  listCol->setContentsMargins(0, 0, 0, 0);
  listCol->setSpacing(6);
  m_header = new GrnTableHeader(m_dark, m_listPage);
  listCol->addWidget(m_header);
  m_model = new GrnListModel(this);
  m_delegate = new GrnRowDelegate(this);
  m_view = new GrnsListView(m_listPage);
  // The last argument is what loads further pages: it asks the provider for the next one, and the
  // new rows arrive through the list listener.
  setUpRecordList(m_view, QStringLiteral("grnList"), QStringLiteral("Goods Received Notes"), m_model, m_delegate,
                  [this] { runDetached(m_container.read(grnProvider).fetchNextGRNs(), "GrnsScreen.next"); });
  m_view->setUniformItemSizes(false);
  // The header stays over the rows, the list's scroll bar beside them.
  connect(m_view->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
    // A scroll bar narrows the rows but not the header, so the header gives up the same width on
    // its right. With a maximum of 0 there is nothing to scroll and the margin goes back to 0.
    m_header->setContentsMargins(0, 0, max > 0 ? m_view->verticalScrollBar()->sizeHint().width() : 0, 0);
  });
  connect(m_view, &QListView::clicked, this, &GrnsScreen::openNote);
  // Activation adds the keyboard's way of opening a row to the click above.
  connect(m_view, &QListView::activated, this, &GrnsScreen::openNote);
  listCol->addWidget(m_view, 1);
  m_body->setContentPage(m_listPage);
  col->addWidget(m_body, 1);

  ResponsiveContentOptions wrap;
  wrap.maxWidth = kGrnsContentWidth;
  wrap.padding = QMargins(16, 12, 16, 0);
  layout->addWidget(new ResponsiveContentWrapper(column, wrap, this), 1);

  AppFloatingButtonOptions fab;
  fab.label = QStringLiteral("New GRN");
  fab.icon = LineIcon::plus;
  fab.isDark = m_dark;
  fab.onPressed = [this] {
    runDetached(pushThenReload(QPointer<GrnsScreen>(this), QStringLiteral("/grns/create")), "GrnsScreen.new");
  };
  // A child of the screen and in no layout, so it floats over the list; placeFab() has to position
  // it after each resize.
  m_new = new AppFloatingButton(std::move(fab), this);
  m_new->setAccessibleName(QStringLiteral("New GRN"));

  // Tab goes from the search through the filters to the list and then to the new-note button.
  QList<QWidget*> chain{m_search->lineEdit()};
  chain << m_filters->focusChain() << m_view << m_new;
  PanelParts::setTabChain(chain);
  // Must be set before applyForm(), which reads it to choose between table and cards.
  m_wide = ResponsiveUtils::getDeviceType(this) != DeviceType::mobile;
  applyForm();
  // Called directly because the listeners report later changes, not the state that already stands.
  render();
}

GrnsScreen::~GrnsScreen() = default;

// Owners and admins pass by role alone; anyone else, a missing user included, depends on the
// approveGrn feature.
bool GrnsScreen::mayApprove() const {
  const auto& user = m_container.read(authProvider).state().user;
  const QString role = user ? user->role : QString();
  return role == QLatin1String("business_owner") || role == QLatin1String("admin") ||
         m_container.read(featureProvider(QStringLiteral("approveGrn")));
}

// Replaces the bar's whole set of actions. The builders store the button they make in a member and
// queue a render, because a new button knows neither the count nor the busy state until render()
// sets them.
void GrnsScreen::buildAppBar() {
  if (!m_appBar) return;
  m_canApprove = mayApprove();
  std::vector<AppBarWidgetBuilder> actions;
  const QColor color = PanelParts::strongText(m_dark);
  if (m_canApprove) {
    actions.push_back([this, color]() -> QWidget* {
      auto* b = new BusyIconButton(grnsApprovalsTip(0), LineIcon::shieldCheck, color, 40, 22);
      b->setObjectName(QStringLiteral("grnApprovalsButton"));
      connect(b, &QToolButton::clicked, this, [this] {
        runDetached(pushThenReload(QPointer<GrnsScreen>(this), QStringLiteral("/grns/approvals")),
                    "GrnsScreen.approvals");
      });
      m_approvals = b;
      scheduleRender();
      return b;
    });
  } else {
    // Forgets the old button, so that render() does not go on updating one the bar no longer has.
    m_approvals = nullptr;
  }
  actions.push_back([this, color]() -> QWidget* {
    auto* b = new BusyIconButton(QStringLiteral("Refresh"), LineIcon::refresh, color, 40, 22);
    b->setObjectName(QStringLiteral("grnRefreshButton"));
    connect(b, &QToolButton::clicked, this, [this] { refetch(); });
    m_refresh = b;
    scheduleRender();
    return b;
  });
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Goods Received Notes");
  bar.actions = makeAppBarActions(std::move(actions));
  m_appBar->setOptions(bar);
}

BusyIconButton* GrnsScreen::approvalsButton() const { return m_approvals; }

BusyIconButton* GrnsScreen::refreshButton() const { return m_refresh; }

QString GrnsScreen::currencySymbol() const {
  return CurrencyUtils::getSymbol(m_container.read(businessProvider).state().currencyCode());
}

// The denied test must come first, since m_body is not built in that case.
QString GrnsScreen::shownBody() const {
  if (!m_allowed) return QStringLiteral("denied");
  const QString state = m_body->stateName();
  return state == QLatin1String("content") ? QStringLiteral("list") : state;
}

QString GrnsScreen::errorText() const { return m_body ? m_body->errorLabel()->text() : QString(); }

QPushButton* GrnsScreen::retryButton() const { return m_body ? m_body->retryButton() : nullptr; }

// The label keeps its text while another page shows, so the current page is checked before the
// text is given out.
QString GrnsScreen::emptyHeading() const {
  return m_body && m_body->currentWidget() == m_body->emptyPage() ? m_emptyHeading->text() : QString();
}

QString GrnsScreen::emptyText() const {
  return m_body && m_body->currentWidget() == m_body->emptyPage() ? m_emptyLine->text() : QString();
}

// Shared by the refresh button, F5, the error page's retry and the return from a pushed page. The
// outcome shows through the list listener.
void GrnsScreen::refetch() { runDetached(m_container.read(grnProvider).fetchGRNs(), "GrnsScreen.refresh"); }

// Starts the list once the session or the business becomes ready.
void GrnsScreen::sessionChanged(bool becameAuthenticated, bool businessLoaded) {
  if (!becameAuthenticated && !businessLoaded) return;
  // Reads the feature again, as a new session may have other rights than the one the screen was
  // built with.
  if (!m_container.read(featureProvider(QStringLiteral("grns")))) return;
  const GrnStatus status = m_container.read(grnProvider).state().status;
  // A list that is loaded or loading is left alone; one that never started or failed gets another
  // try.
  if (status == GrnStatus::initial || status == GrnStatus::error) refetch();
}

void GrnsScreen::showEvent(QShowEvent* event) {
  RecordListScreen::showEvent(event);
  if (!m_allowed) return;
  // The width may have changed while the screen was hidden.
  if (widthChangesForm(m_wide)) applyForm();
  placeFab();
  scheduleRender();
}

void GrnsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!m_allowed) return;
  if (widthChangesForm(m_wide)) applyForm();
  placeFab();
}

void GrnsScreen::keyPressEvent(QKeyEvent* event) {
  // The desktop's pull to refresh: F5 reads the first page again.
  if (m_allowed && event->key() == Qt::Key_F5) {
    refetch();
    event->accept();
    return;
  }
  RecordListScreen::keyPressEvent(event);
}

// Switches between the wide table with its header and the narrow cards. The delegate gets its new
// look before reset() and the layout pass, so the rows are measured in the new form. reset() also
// clears the selection, so this should run on a change of form and not on each resize.
void GrnsScreen::applyForm() {
  m_header->setVisible(m_wide);
  m_delegate->setLook(m_wide, m_dark, currencySymbol());
  // The cast holds because the constructor makes m_view a GrnsListView; a different class there
  // would break it. The narrow form keeps 88 pixels free, the wide one none.
  static_cast<GrnsListView*>(m_view)->keepRoomBelow(m_wide ? 0 : kGrnsButtonRoom);
  // With equal row heights Qt can measure one row and reuse its size, which matters in long lists;
  // the narrow form has to measure each row.
  m_view->setUniformItemSizes(m_wide);
  m_view->reset();
  m_view->doItemsLayout();
}

void GrnsScreen::placeFab() {
  if (m_new) ResponsiveExtensions::placeFloatingButton(this, m_new);
}

// Gathers several changes into one pass: if the list, the vendors and the count all change before
// the event loop turns, render() runs once.
void GrnsScreen::scheduleRender() {
  if (m_renderQueued) return;
  m_renderQueued = true;
  QTimer::singleShot(0, this, [this] { render(); });
}

void GrnsScreen::openNote(const QModelIndex& index) {
  // The progress row stands for a page still to come and has no note to open.
  if (!index.isValid() || m_model->isProgressRow(index.row())) return;
  const GrnModel note = m_model->noteAt(index.row());
  // The detail takes the list's place, with the note handed over.
  m_router.go(QStringLiteral("/grns/") + ApiConfig::segment(note.id), std::any(note));
}

// Opens a page, waits until it closes and then reads the list again, whatever the page returned.
// The location is taken by value because the coroutine runs on after the caller's string is gone.
QCoro::Task<> GrnsScreen::pushThenReload(QPointer<GrnsScreen> self, QString location) {
  if (!self) co_return;
  QCoro::Task<std::any> page = self->m_router.push(std::move(location));
  co_await std::move(page);
  // Checked again after the wait, since the screen may have been destroyed while the page was
  // open.
  if (!self) co_return;
  self->refetch();
}

QCoro::Task<> GrnsScreen::pickRange(QPointer<GrnsScreen> self) {
  if (!self) co_return;
  // This reference is used before the wait and not after it, when the provider's state may have
  // changed.
  const GrnState& s = self->m_container.read(grnProvider).state();
  QCoro::Task<std::optional<std::pair<QString, QString>>> dialog =
      AppCalendarDialog::pickDays(self, s.dateFrom, s.dateTo);
  const std::optional<std::pair<QString, QString>> days = co_await std::move(dialog);
  // A calendar closed without a choice leaves the filters as they were.
  if (!self || !days) co_return;
  GrnFilters f;
  f.dateFrom = days->first;
  f.dateTo = days->second;
  self->m_container.read(grnProvider).updateFilters(f);
}

// Brings the widgets in line with the providers' state. It can run at any time and repeatedly, as
// it reads everything afresh.
void GrnsScreen::render() {
  // Cleared first, so a change raised during this pass can queue another.
  m_renderQueued = false;
  if (!m_allowed) return;
  if (widthChangesForm(m_wide)) applyForm();
  const GrnState& state = m_container.read(grnProvider).state();
  // Takes over the provider's text, for instance after the filters are cleared, but not while the
  // user is in the box or a typed search is still waiting to be sent, as that would wipe the
  // typing. Both sides are trimmed, so "abc " and "abc" count as equal.
  if (m_search->text().trimmed() != state.searchQuery.trimmed() && !m_search->hasPendingReport() &&
      !m_search->lineEdit()->hasFocus()) {
    m_search->setText(state.searchQuery);
  }
  const QString symbol = currencySymbol();
  const VendorState& vendors = m_container.read(vendorProvider).state();
  GrnFilterBar::Suppliers suppliers;
  suppliers.vendors = vendors.vendors;
  suppliers.loading = vendors.status == VendorStatus::loading;
  m_filters->render(state, suppliers, symbol);

  // The button is absent for users who may not approve.
  if (m_approvals) {
    const int count = m_container.read(pendingGrnCountProvider).state();
    m_approvals->setBadge(count);
    m_approvals->setToolTip(grnsApprovalsTip(count));
    m_approvals->setAccessibleName(grnsApprovalsTip(count));
  }
  if (m_refresh) m_refresh->setBusy(state.status == GrnStatus::loading);

  // Set on each pass because the currency symbol and the location setting can change without a
  // change of form.
  m_delegate->setLook(m_wide, m_dark, symbol);
  m_delegate->setShowsLocation(m_container.read(isMultiBranchEnabledProvider));

  // The rows change only with the list: a status or filter change alone (a
  // load starting) repaints nothing of thousands of rows.
  const bool sameNotes = state.grns.size() == m_shownNotes.size() && state.grns.extends(m_shownNotes) &&
                         m_shownNotes.extends(state.grns) && state.hasMore == m_shownMore;
  // The flag for more pages counts too: when the last page brings no new notes, the rows are the
  // same but the model must still learn that nothing follows.
  if (!sameNotes) {
    m_model->setNotes(state.grns, state.hasMore);
    m_shownNotes = state.grns;
    m_shownMore = state.hasMore;
  }
  // The view cannot see a change inside the delegate, so the visible rows are asked to repaint
  // even when the model stayed as it was.
  m_view->viewport()->update();

  // Loading and failure are tested before emptiness; otherwise a first load, which has no rows
  // yet, would claim that there are no notes.
  if (state.status == GrnStatus::loading || state.status == GrnStatus::initial) {
    m_body->showLoading();
  } else if (state.status == GrnStatus::error) {
    m_body->showError(state.errorMessage.value_or(QStringLiteral("Something went wrong.")));
  } else if (state.grns.isEmpty()) {
    // Tells a search without hits from a business without notes; just the first offers the button
    // to clear the filters.
    const bool filtered = state.hasActiveFilters();
    m_emptyLine->setText(filtered
                             ? QStringLiteral("Try clearing your filters or changing your search term.")
                             : QStringLiteral("Record incoming stock from your suppliers here to keep your inventory "
                                              "accurate."));
    PanelParts::showWhen(m_clearFilters, filtered);
    m_body->showEmpty();
  } else {
    m_body->showContent();
  }
  placeFab();
}
