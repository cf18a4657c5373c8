/*
 * Builds the sheet that picks the cart's customer and keeps it in step with the search text, the
 * candidate model and the cart. Typing, a model reset and a cart change all end in refresh(),
 * which hands the search to the model and then restyles the walk-in tile and the empty state.
 * Clicks and Enter end in choose(), which writes the cart before it closes the sheet. Quick add
 * runs as a dialog of its own over the sheet, and its result comes back through the same
 * subscriptions. The sheet stores no selection: the cart's customer is the one record of it.
 */
#include "features/pos/presentation/widgets/customer/pos_customer_picker_modal.h"

#include "features/customers/presentation/providers/customer_provider.h"
#include "features/pos/domain/services/pos_customer_candidates.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/widgets/customer/pos_customer_candidate_model.h"
#include "features/pos/presentation/widgets/customer/pos_customer_row_delegate.h"
#include "features/pos/presentation/widgets/customer/quick_add_customer_dialog.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/picker_keys.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>

namespace {

QString inQuotes(const QString& text) { return QStringLiteral("\"") + text + QStringLiteral("\""); }

}  // namespace

// The caller learns only that the sheet has closed. The sheet's bool result is dropped, because
// choose() has already written the cart by then.
QCoro::Task<> PosCustomerPickerModal::show(QWidget* context, ProviderContainer& container) {
  auto* sheet = new PosCustomerPickerModal(container, PanelParts::isDark(context));
  OverlayOptions options;
  options.title = QStringLiteral("Select Customer");
  options.maxWidth = 540;
  options.heightFactor = 0.75;
  QCoro::Task<std::optional<bool>> open = OverlayHost::showBottomSheet<bool>(context, sheet, std::move(options));
  co_await std::move(open);
}

// The container is kept by reference and must outlive the sheet. The theme is fixed here: `m_dark`
// is read again by each refresh(), so a sheet that is already open keeps the colours it started
// with.
PosCustomerPickerModal::PosCustomerPickerModal(ProviderContainer& container, bool isDark, QWidget* parent)
    : SurfacePanel(PanelParts::surface(isDark), 24, true, parent),
      m_container(container),
      m_dark(isDark),
      m_model(new PosCustomerCandidateModel(container, this)) {
  setObjectName(QStringLiteral("posCustomerPickerModal"));
  const bool dark = m_dark;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 4, 16, 12);
  column->setSpacing(8);
  column->addWidget(new DragHandle(dark));

  auto* header = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Select Customer"));
  QFont titleFont = title->font();
  titleFont.setPixelSize(18);
  titleFont.setBold(true);
  title->setFont(titleFont);
  title->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(PanelParts::strongText(dark).name()));
  header->addWidget(title, 1);
  m_quickAdd = PanelParts::textButton(QStringLiteral("Quick Add"), Tokens::light().brand, this);
  m_quickAdd->setObjectName(QStringLiteral("pickerQuickAdd"));
  m_quickAdd->setIcon(LineIcons::icon(LineIcon::plus, Tokens::light().brand, 16));
  connect(m_quickAdd, &QPushButton::clicked, this, [this] { openQuickAddDialog(m_search); });
  header->addWidget(m_quickAdd);
  column->addLayout(header);

  AppSearchBarOptions search;
  search.hintText = QStringLiteral("Search customer by name or phone...");
  search.trailing = new QWidget;
  search.isDark = m_dark;
  // The customers are held here: the list follows every key.
  search.debounce = std::chrono::milliseconds(0);
  // `m_search` keeps the text as the search bar reports it. Where a message or a prefill needs the
  // query's own text, it is put through pos_customers::Query::of at that point.
  search.onSearch = [this](const QString& query) {
    m_search = query;
    refresh();
  };
  m_searchBar = new AppSearchBar(std::move(search));
  m_searchBar->lineEdit()->setAccessibleName(QStringLiteral("Search customer by name or phone..."));
  column->addWidget(m_searchBar);

  m_walkIn = new QPushButton(QStringLiteral("Walk-in Customer (Default)"));
  m_walkIn->setObjectName(QStringLiteral("pickerWalkIn"));
  m_walkIn->setMinimumHeight(52);
  m_walkIn->setCursor(Qt::PointingHandCursor);
  // List rows count from 0, so -1 can stand for the walk-in choice.
  connect(m_walkIn, &QPushButton::clicked, this, [this] { choose(-1); });
  column->addWidget(m_walkIn);

  m_list = new QListView;
  m_list->setObjectName(QStringLiteral("pickerCustomers"));
  m_list->setAccessibleName(QStringLiteral("Customers"));
  m_list->setFrameShape(QFrame::NoFrame);
  // The view may measure one row and reuse its size for the rest. This holds because the delegate
  // gives every row of the sheet look the same height, 60.
  m_list->setUniformItemSizes(true);
  m_list->setMouseTracking(true);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Neither the viewport nor the style sheet paints a background, so the panel's surface shows
  // behind the rows.
  m_list->viewport()->setAutoFillBackground(false);
  m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  m_list->setModel(m_model);
  m_list->setItemDelegate(new PosCustomerRowDelegate(PosCustomerRowDelegate::Look::sheet, m_list));
  // This filter handles Enter while the list itself has the focus; keys pressed in the search
  // field are wired separately through PickerKeys below.
  m_list->installEventFilter(this);
  connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
  PickerKeys::forList(m_searchBar->lineEdit(), m_list, [this](const QModelIndex& index) { choose(index.row()); });
  column->addWidget(m_list, 1);

  // The empty state and the list both take the column's stretch, and refresh() shows one of them
  // at a time. Inside it, a stretch of 1 above and 2 below sets the message a little above the
  // middle.
  m_empty = new QWidget;
  auto* emptyColumn = new QVBoxLayout(m_empty);
  emptyColumn->addStretch(1);
  emptyColumn->addWidget(new IconView(LineIcon::search, PanelParts::mutedText(dark), 40), 0, Qt::AlignHCenter);
  m_emptyText = new QLabel;
  m_emptyText->setObjectName(QStringLiteral("pickerEmpty"));
  m_emptyText->setAlignment(Qt::AlignCenter);
  m_emptyText->setWordWrap(true);
  m_emptyText->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(PanelParts::mutedText(dark).name()));
  emptyColumn->addWidget(m_emptyText);
  // The caption starts empty because it depends on the search; the refresh() at the end of the
  // constructor fills it.
  m_emptyButton = PanelParts::outlinedButton(QString(), Tokens::light().brand, Tokens::light().brand, this);
  m_emptyButton->setObjectName(QStringLiteral("pickerEmptyAdd"));
  connect(m_emptyButton, &QPushButton::clicked, this,
          [this] { openQuickAddDialog(pos_customers::Query::of(m_search).text); });
  emptyColumn->addWidget(m_emptyButton, 0, Qt::AlignHCenter);
  emptyColumn->addStretch(2);
  column->addWidget(m_empty, 1);
  PanelParts::setTabChain({m_quickAdd, m_searchBar->lineEdit(), m_walkIn, m_list, m_emptyButton});
  // Focusing the sheet puts the cursor in the search field, so typing filters at once.
  setFocusProxy(m_searchBar->lineEdit());

  // From here on refresh() can be called from outside, and it uses the tile, the list and the
  // empty state without null checks, so these subscriptions must come after those widgets are
  // built. The direct call below gives the first state without waiting for a change.
  connect(m_model, &QAbstractItemModel::modelReset, this, [this] { refresh(); });
  m_cartSub = m_container.listen(cartNotifierProvider, [this] { refresh(); });
  refresh();
  // On opening: a directory that holds nothing and is not loading is asked for
  // its first page.
  QTimer::singleShot(0, this, [this] {
    // The zero timer runs this from the event loop, after the constructor has returned. With
    // `this` as its context, the call is dropped if the sheet is destroyed first.
    CustomerNotifier& directory = m_container.read(customerProvider);
    if (directory.state().customers.isEmpty() && directory.state().status != CustomerStatus::loading) {
      runDetached(directory.fetchCustomers(), "pos.customerPicker.refresh");
    }
  });
}

PosCustomerPickerModal::~PosCustomerPickerModal() = default;

// Safe to repeat, since everything shown is worked out anew from `m_search`, the model and the
// cart. A model reset leads back here, so setSearch must not reset the model when the text is
// unchanged, or the two would call each other without end.
void PosCustomerPickerModal::refresh() {
  m_model->setSearch(m_search);
  const std::optional<PosCustomer>& customer = m_container.read(cartNotifierProvider).state().customer;
  // A cart customer with an empty server id marks the walk-in tile just as no customer does.
  const bool walkInSelected = !customer || customer->serverId.isEmpty();
  const bool dark = m_dark;
  QColor tint = Tokens::light().brand;
  tint.setAlpha(walkInSelected ? 34 : 0);
  m_walkIn->setText(PanelParts::shownText(QStringLiteral("Walk-in Customer (Default)")));
  m_walkIn->setIcon(LineIcons::icon(walkInSelected ? LineIcon::check : LineIcon::person,
                                    walkInSelected ? Tokens::light().brand : PanelParts::mutedText(dark), 18));
  m_walkIn->setAccessibleDescription(walkInSelected ? QStringLiteral("Selected") : QString());
  m_walkIn->setProperty("selected", walkInSelected);
  // The tint is written as #AARRGGBB because the plain name() would drop the alpha, and the
  // unselected tile, with alpha 0, would turn solid brand colour.
  m_walkIn->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 14px; border-radius: 10px;"
                                         " border: 1px solid %1; background: %2; color: %3; font-weight: %4; }")
                              .arg(PanelParts::neutralBorder(dark).name(), tint.name(QColor::HexArgb),
                                   PanelParts::strongText(dark).name(),
                                   walkInSelected ? QStringLiteral("700") : QStringLiteral("500")));
  // Counted after setSearch above, so the number belongs to the current search.
  const bool none = m_model->rowCount() == 0;
  const QString query = pos_customers::Query::of(m_search).text;
  // With no rows and the query text ann, the message reads: No customer found for "ann", and the
  // button: Add "ann" as Customer. With an empty query both speak of having no customers at all.
  m_emptyText->setText(query.isEmpty() ? QStringLiteral("No saved customers yet")
                                       : QStringLiteral("No customer found for ") + inQuotes(query));
  m_emptyButton->setText(PanelParts::shownText(query.isEmpty() ? QStringLiteral("Create New Customer")
                                                               : QStringLiteral("Add ") + inQuotes(query) +
                                                                     QStringLiteral(" as Customer")));
  PanelParts::showWhen(m_list, !none);
  PanelParts::showWhen(m_empty, none);
}

// Started detached, so the sheet stays open and usable underneath. A prefill of two spaces with
// the search " 077 " gives "077"; if both are blank the dialog gets an empty text.
void PosCustomerPickerModal::openQuickAddDialog(const QString& prefill) {
  const QString text = prefill.trimmed().isEmpty() ? m_search.trimmed() : prefill.trimmed();
  runDetached(QuickAddCustomerDialog::show(this, m_container, text), "pos.customerPicker.quickAdd");
}

// Any negative row means walk-in; other rows go to the model without a range check here, so
// callers pass rows of the current list. The cart is written before the pop, while the sheet still
// exists, and the row is not used again afterwards, as the cart change can run refresh() and alter
// the list.
void PosCustomerPickerModal::choose(int row) {
  CartNotifier& cart = m_container.read(cartNotifierProvider);
  if (row < 0) {
    cart.setCustomer(std::nullopt);
  } else {
    cart.setCustomer(m_model->customerAt(row));
  }
  OverlayHost::pop(this, true);
}

bool PosCustomerPickerModal::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Without a current row, Enter is left to the base class. With one it is consumed, so the list
    // does not act on the same key as well.
    if (watched == m_list && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        m_list->currentIndex().isValid()) {
      choose(m_list->currentIndex().row());
      return true;
    }
  }
  return SurfacePanel::eventFilter(watched, event);
}
