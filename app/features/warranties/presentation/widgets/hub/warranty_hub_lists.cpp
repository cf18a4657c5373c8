/*
 * Shows the provider's warranty claims in two tabs that share its state. The claims tab plugs into
 * the document list skeleton: its overrides pass filters and page requests to the provider, and a
 * listener on the provider schedules a render, for which syncRows() copies the state into the row
 * model. The ledger tab sits on a model built over a claim list model and only chooses between its
 * list and an empty page as rows come and go. In both tabs pulling down starts fetchClaims(), and
 * opening a row pushes the claim's detail route.
 */
#include "features/warranties/presentation/widgets/hub/warranty_hub_lists.h"

#include "features/warranties/presentation/providers/warranty_provider.h"
#include "features/warranties/presentation/utils/warranty_ui_helpers.h"
#include "features/warranties/presentation/widgets/hub/warranty_claim_rows.h"

#include "core/config/api_config.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/card_list.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pull_to_refresh.h"

#include <QKeyEvent>
#include <QListView>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The ledger's list, with room below its last row.
class WarrantyLedgerView final : public QListView {
 public:
  explicit WarrantyLedgerView(QWidget* parent) : QListView(parent) {}
  // setViewportMargins() is protected in Qt, which is why this subclass is needed. The margin
  // shortens the viewport itself, so the strip stays free at every scroll position.
  void keepRoomBelow(int px) { setViewportMargins(0, 0, 0, px); }
};

DocumentListTexts warrantyListTexts() {
  DocumentListTexts t;
  t.prefix = QStringLiteral("warranty");
  t.plural = QStringLiteral("claims");
  t.title = QStringLiteral("Customer Claims");
  t.searchHint = QStringLiteral("Search claims, serials, customers, products...");
  t.loadFailed = QStringLiteral("Something went wrong.");
  t.emptyTitle = QStringLiteral("No Warranty Claims Found");
  t.emptyLine = QStringLiteral("Process customer returns, warranty inspections, and replacement items.");
  t.filteredTitle = QStringLiteral("No Warranty Claims Found");
  t.filteredLine = QStringLiteral("No claims match your search or status filter. Try clearing filters.");
  t.emptyIcon = LineIcon::shield;
  // Each chip pairs its label with the status key it filters by; "All Claims" carries a null
  // string, meaning no key.
  t.statusChips = {{QStringLiteral("All Claims"), QString()},
                   {QStringLiteral("Pending"), QStringLiteral("PENDING")},
                   {QStringLiteral("Approved"), QStringLiteral("APPROVED")},
                   {QStringLiteral("Rejected"), QStringLiteral("REJECTED")},
                   {QStringLiteral("Resolved"), QStringLiteral("RESOLVED")}};
  t.errorInDangerColour = true;
  t.retryLabel = QStringLiteral("Try Again");
  t.sortAndDateChips = false;
  return t;
}

// Opens a claim's page, waits until it is done, then starts a reload. It is a free coroutine that
// takes the claim by value and the tab as a QPointer, because the tab and its rows may both change
// or go while the page is open. The router must be valid at the call, and the container for as
// long as the tab lives.
QCoro::Task<> warrantyOpenClaim(QPointer<QWidget> self, AppRouter* router, ProviderContainer* container,
                                WarrantyClaimModel claim) {
  QCoro::Task<std::any> page = router->push(QStringLiteral("/warranties/") + ApiConfig::segment(claim.id), claim);
  co_await std::move(page);
  // The container is touched only if the tab still exists; otherwise there is no list here to
  // refresh.
  if (!self) co_return;
  runDetached(container->read(warrantyStateProvider).fetchClaims(), "DefectiveLedgerTabView.reload");
}

}  // namespace

// The dates, status and search text come from the provider's current state, so a tab built later
// starts with the filters already in force instead of blank ones.
CustomerClaimsTabView::CustomerClaimsTabView(ProviderContainer& container, AppRouter& router, bool isDark,
                                             QWidget* parent)
    : DocumentListScreen(router, warrantyListTexts(), isDark, container.read(warrantyStateProvider).state().dateFrom,
                         container.read(warrantyStateProvider).state().dateTo,
                         container.read(warrantyStateProvider).state().statusFilter, parent),
      m_container(container) {
  setObjectName(QStringLiteral("customerClaimsTab"));
  // Changes in the provider do not touch the rows directly: they ask the skeleton for a render.
  m_list = container.listen(warrantyStateProvider, [this] { scheduleRender(true); });
  m_rows = new WarrantyClaimListModel(this);
  finishSetUp(m_rows, new WarrantyClaimRowDelegate(this), new WarrantyClaimTableHeader(isDark, nullptr),
              container.read(warrantyStateProvider).state().searchQuery);
  // Pulling the list down past its top reads page 1 again.
  new PullToRefresh(
      listView(),
      [this] { runDetached(m_container.read(warrantyStateProvider).fetchClaims(), "CustomerClaimsTabView.pull"); },
      this);
}

CustomerClaimsTabView::~CustomerClaimsTabView() = default;

// The provider's state itself serves as the paging fields, so the tab keeps no second copy that
// could fall out of step.
const PagedListFields& CustomerClaimsTabView::listFields() const {
  return m_container.read(warrantyStateProvider).state();
}

int CustomerClaimsTabView::loadedCount() const {
  return int(m_container.read(warrantyStateProvider).state().claims.size());
}

// Translates the skeleton's general filter set into the provider's own, field by field. A filter
// added to PagedListFilters has no effect here until it is copied too. The provider's task is
// returned as it is, so the caller awaits the provider's work directly.
QCoro::Task<> CustomerClaimsTabView::applyListFilters(PagedListFilters filters) {
  WarrantyFilters f;
  f.searchQuery = filters.searchQuery;
  f.statusFilter = filters.statusFilter;
  f.dateFrom = filters.dateFrom;
  f.dateTo = filters.dateTo;
  f.productId = filters.productId;
  return m_container.read(warrantyStateProvider).updateFilters(std::move(f));
}

QCoro::Task<> CustomerClaimsTabView::clearListFilters() {
  return m_container.read(warrantyStateProvider).clearFilters();
}

QCoro::Task<> CustomerClaimsTabView::fetchFirstPage() { return m_container.read(warrantyStateProvider).fetchClaims(); }

QCoro::Task<> CustomerClaimsTabView::fetchNextPage() {
  return m_container.read(warrantyStateProvider).fetchNextClaims();
}

QString CustomerClaimsTabView::statusLabel(const QString& key) const { return WarrantyUiHelpers::getStatusLabel(key); }

// Records and the loading-more flag are taken from the same state in one call, so the model does
// not see a new list with an old flag.
void CustomerClaimsTabView::syncRows() {
  const WarrantyState& s = m_container.read(warrantyStateProvider).state();
  m_rows->setRecords(s.claims, s.isLoadingMore);
}

// The row must index a loaded record. The claim travels with the route as well as its id, so the
// detail page is handed the data already loaded.
void CustomerClaimsTabView::openRow(int row) {
  const WarrantyClaimModel& claim = m_rows->recordAt(row);
  pushThenReload(QStringLiteral("/warranties/") + ApiConfig::segment(claim.id), claim);
}

QStringList CustomerClaimsTabView::shownNumbers() const {
  QStringList out;
  for (int i = 0; i < m_rows->recordCount(); ++i) out << m_rows->recordAt(i).claimNumber;
  return out;
}

// Builds both pages of the stack, the list and the empty notice, before anything chooses between
// them. The claim list model is passed in and not created here, so the ledger follows whatever
// rows its owner puts there.
DefectiveLedgerTabView::DefectiveLedgerTabView(ProviderContainer& container, AppRouter& router,
                                               WarrantyClaimListModel* claims, bool isDark, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_dark(isDark) {
  setObjectName(QStringLiteral("defectiveLedgerTab"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 0);
  layout->setSpacing(0);
  m_body = new QStackedWidget(this);
  layout->addWidget(m_body);

  m_list = new QWidget(m_body);
  auto* listLayout = new QVBoxLayout(m_list);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(8);
  m_header = new DefectiveLedgerTableHeader(isDark, m_list);
  listLayout->addWidget(m_header);
  auto* view = new WarrantyLedgerView(m_list);
  m_view = view;
  m_view->setObjectName(QStringLiteral("defectiveLedgerList"));
  m_view->setAccessibleName(QStringLiteral("Defective Stock Ledger"));
  m_rows = new DefectiveLedgerModel(claims, this);
  m_delegate = new DefectiveLedgerDelegate(this);
  m_view->setModel(m_rows);
  m_view->setItemDelegate(m_delegate);
  setUpCardList(m_view);
  m_view->setSelectionMode(QAbstractItemView::SingleSelection);
  // Room after the last row, clear of the hub's floating button.
  view->keepRoomBelow(80);
  listLayout->addWidget(m_view, 1);
  m_body->addWidget(m_list);
  connect(m_view, &QListView::activated, this, [this](const QModelIndex& index) { open(index.row()); });
  connect(m_view, &QListView::clicked, this, [this](const QModelIndex& index) { open(index.row()); });
  new PullToRefresh(
      m_view,
      [this] { runDetached(m_container.read(warrantyStateProvider).fetchClaims(), "DefectiveLedgerTabView.pull"); },
      this);

  auto* heading = PanelParts::label(QStringLiteral("No Defective Stock in Ledger"), AppTextStyles::h3(isDark), nullptr,
                                    Qt::AlignCenter);
  auto* line = PanelParts::label(
      QStringLiteral("Defective items held at shop custody or dispatched to vendors will be listed here."),
      AppTextStyles::bodyMedium(isDark, true), nullptr, Qt::AlignCenter, true);
  m_empty = CentredColumn::build(
      m_body, {new IconView(LineIcon::listBullet, PanelParts::mutedText(isDark), 56), heading, line});
  m_empty->setObjectName(QStringLiteral("defectiveLedgerEmpty"));
  m_body->addWidget(m_empty);

  // Row counts can change through these signals only, and Qt sends them after the change, so
  // refresh() reads the new count. Without them the empty page could stay up over a filled list.
  connect(m_rows, &QAbstractItemModel::rowsInserted, this, &DefectiveLedgerTabView::refresh);
  connect(m_rows, &QAbstractItemModel::rowsRemoved, this, &DefectiveLedgerTabView::refresh);
  connect(m_rows, &QAbstractItemModel::modelReset, this, &DefectiveLedgerTabView::refresh);
  connect(m_rows, &QAbstractItemModel::layoutChanged, this, &DefectiveLedgerTabView::refresh);
  // The signals above report later changes only, so the form and the page are set once by hand.
  // Both calls need the header, view, delegate and both pages to exist already.
  applyForm();
  refresh();
  // Styled ahead, once the page is up, so the first switch to the ledger paints
  // at once.
  QTimer::singleShot(0, this, [this] { ensurePolished(); });
}

QString DefectiveLedgerTabView::shownBody() const {
  return m_body->currentWidget() == m_list ? QStringLiteral("list") : QStringLiteral("empty");
}

QStringList DefectiveLedgerTabView::shownNumbers() const {
  QStringList out;
  for (int i = 0; i < m_rows->rowCount(); ++i) out << m_rows->recordAt(i).claimNumber;
  return out;
}

void DefectiveLedgerTabView::refresh() { m_body->setCurrentWidget(m_rows->rowCount() > 0 ? m_list : m_empty); }

void DefectiveLedgerTabView::applyForm() {
  // A hidden widget's width says nothing yet, so until the tab is shown the device type alone
  // decides. On a non-mobile device the hidden tab is set up wide; shown at 560 px it turns to
  // cards, at 600 px it stays a table.
  const bool wide = ResponsiveUtils::getDeviceType(this) != DeviceType::mobile && (!isVisible() || width() >= 600);
  // The rows are laid out again only when the form changes.
  if (m_formSet && wide == m_wide) return;
  // m_wide starts as true, so without this flag a first call that also finds a wide form would
  // return early and leave the header and delegate unset.
  m_formSet = true;
  m_wide = wide;
  m_header->setVisible(wide);
  m_delegate->setLook(wide, m_dark, QString());
  // With uniform sizes QListView measures one item and uses that size for the rest, which is used
  // for the table rows alone. The layout is then redone, since sizes from the former look no
  // longer hold.
  m_view->setUniformItemSizes(wide);
  m_view->doItemsLayout();
}

// Runs on every resize step, which stays cheap because applyForm() returns early unless the form
// flips.
void DefectiveLedgerTabView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyForm();
}

// The first moment the real width counts: applyForm() ignored it while the tab was hidden, so the
// choice is made again here.
void DefectiveLedgerTabView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  applyForm();
}

// F5 ends here; other keys go on to the base class, so parents can still handle them.
void DefectiveLedgerTabView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F5) {
    runDetached(m_container.read(warrantyStateProvider).fetchClaims(), "DefectiveLedgerTabView.f5");
    return;
  }
  QWidget::keyPressEvent(event);
}

void DefectiveLedgerTabView::open(int row) {
  // An invalid model index has row -1, and rows may have gone since the index was made; both end
  // here before recordAt() is asked.
  if (row < 0 || row >= m_rows->rowCount()) return;
  runDetached(warrantyOpenClaim(QPointer<QWidget>(this), &m_router, &m_container, m_rows->recordAt(row)),
              "DefectiveLedgerTabView.open");
}
