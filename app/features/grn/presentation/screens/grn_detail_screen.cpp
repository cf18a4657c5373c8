/*
 * Drives the page of one goods received note from a small state: the note, its payments, a busy
 * flag, an error text and a data version. fetchTask fills that state, and render turns it into a
 * body and app bar buttons, with renderContent rebuilding the cards when the version, the currency
 * symbol or the rights differ. Provider changes pass through scheduleRender, which folds a burst
 * into one later render. The user's actions are detached coroutines holding a QPointer to the
 * page, which they test again after a wait. Code that replaces the note must raise the version
 * before rendering, or the cards keep the old one.
 */
#include "features/grn/presentation/screens/grn_detail_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/document_kit/presentation/screens/document_detail_screen.h"
#include "features/grn/domain/repositories/grn_repository.h"
#include "features/grn/presentation/providers/grn_approval_provider.h"
#include "features/grn/presentation/providers/grn_provider.h"
#include "features/grn/presentation/widgets/grn_detail_screen/edit_grn_notes_dialog.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_approval_banner.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_approval_log_widget.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_grand_total_card.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_notes_card.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_payment_card.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_payment_dialog.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_payment_history_drawer.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_received_products_card.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_submit_dialog.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_supplier_card.h"
#include "features/grn/presentation/widgets/reject_grn_sheet.h"
#include "features/products/presentation/providers/product_provider.h"

#include "core/config/api_config.h"
#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/fitting_scroll.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/panel_parts.h"
#include "session/providers/feature_gates.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace R = GrnDetailRules;

namespace {

Q_LOGGING_CATEGORY(lcGrnDetail, "kavori.grn.detail")

// The words of a failure the approval holder kept, without the back end
// error's type name; the fallback when there are none.
QString grnDetailApprovalFailure(const GrnApprovalState& state, const char* fallback) {
  // A missing message becomes an empty string and a message of spaces is trimmed to one, so both
  // end in the fallback. The fallback is read as Latin-1, so it must not hold characters beyond
  // that set.
  const QString text = ErrorText::withoutApiPrefix(state.errorMessage.value_or(QString())).trimmed();
  return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

// The same choice for the list holder's state, which cancel and delete use; here the message is
// shown as it was kept, apart from the trimming.
QString grnDetailListFailure(const GrnState& state, const char* fallback) {
  const QString text = state.errorMessage.value_or(QString()).trimmed();
  return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

}  // namespace

// Builds the fixed frame once: app bar, body switcher, scroll area and empty slots. What depends
// on the note is put into the slots later by renderContent, so a reload does not rebuild the
// frame.
GrnDetailScreen::GrnDetailScreen(ProviderContainer& container, AppRouter& router, QString id,
                                 std::optional<GrnModel> handedOver, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_id(std::move(id)), m_grn(std::move(handedOver)) {
  setObjectName(QStringLiteral("grnDetailScreen"));
  // Read once and not among the watches below, so the page keeps the brightness it opened with.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // Callbacks capture this guarded pointer instead of the bare page, because a load or a dialog
  // can end after the page is destroyed; the pointer is null by then and the callback does
  // nothing.
  const QPointer<GrnDetailScreen> self(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_appBar = new CustomAppBar(container, {}, this);
  layout->addWidget(m_appBar);

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading GRN");
  states.errorObjectName = QStringLiteral("grnDetailError");
  states.retryObjectName = QStringLiteral("grnDetailRetry");
  states.onRetry = [self] {
    if (self) self->fetchDetails(true);
  };
  m_states = new AsyncView(std::move(states), this);
  m_states->setEmptyPage(CentredColumn::build(
      m_states, {PanelParts::label(QStringLiteral("No GRN data found"), AppTextStyles::bodyMedium(m_dark, true),
                                   nullptr, Qt::AlignCenter)}));

  m_scroll = new FittingScroll(m_states);
  m_scroll->setObjectName(QStringLiteral("grnDetailScroll"));
  m_page = new QWidget;
  m_page->setObjectName(QStringLiteral("grnDetailContent"));
  auto* column = new QVBoxLayout(m_page);
  column->setContentsMargins(16, 16, 16, 24);
  column->setSpacing(16);
  // The slots for banner, columns, total and log are plain layouts, so renderContent can empty and
  // refill one without disturbing the order of the sections around it.
  m_bannerSlot = new QVBoxLayout;
  m_bannerSlot->setContentsMargins(0, 0, 0, 0);
  column->addLayout(m_bannerSlot);
  m_columns = new QBoxLayout(QBoxLayout::LeftToRight);
  m_columns->setSpacing(16);
  m_left = new QVBoxLayout;
  m_left->setSpacing(16);
  m_right = new QVBoxLayout;
  m_right->setSpacing(16);
  m_columns->addLayout(m_left, 1);
  m_columns->addLayout(m_right, 1);
  column->addLayout(m_columns);
  // Unlike the other cards this one is built once and kept; renderContent gives it new data
  // through setCatalogue and setLines.
  m_products = new GrnReceivedProductsCard(
      m_dark,
      [self](const QString& productId) {
        if (self) self->openProduct(productId);
      },
      m_page);
  column->addWidget(m_products);
  m_totalSlot = new QVBoxLayout;
  column->addLayout(m_totalSlot);
  m_logSlot = new QVBoxLayout;
  column->addLayout(m_logSlot);
  column->addStretch(1);
  m_scroll->setContent(m_page);
  m_states->setContentPage(m_scroll);
  ResponsiveContentOptions wrap;
  wrap.maxWidth = kMaxContentWidth;
  layout->addWidget(new ResponsiveContentWrapper(m_states, wrap, this), 1);

  const auto schedule = [self] {
    if (self) self->scheduleRender();
  };
  // These watches redraw the page when something access(), currencySymbol() or renderContent reads
  // has changed. A new provider read while rendering needs a watch here too, or the page stays on
  // its old value until something else redraws it.
  m_watches.push_back(container.listen(authProvider, schedule));
  for (const char* right : {"grns", "approveGrn", "editReceivedGrn", "deleteGrn"}) {
    m_watches.push_back(container.listen(featureProvider(QString::fromLatin1(right)), schedule));
  }
  // Watching the list keeps it (and the entry a cancel or delete updates) alive.
  m_watches.push_back(container.listen(grnProvider, [] {}));
  m_watches.push_back(container.listen(grnApprovalProvider, schedule));
  m_watches.push_back(container.listen(businessProvider, schedule));
  m_watches.push_back(container.listen(productProvider, schedule));
  m_watches.push_back(container.listen(isMultiBranchEnabledProvider, schedule));

  // A note handed over shows at once and is read again quietly.
  fetchDetails(!m_grn.has_value());
  // The first drawing for a note handed over, since a quiet load does not render until it has an
  // answer. Without such a note the load has already set the busy flag, as a QCoro task starts at
  // once, and this shows the ring.
  render();
}

GrnDetailScreen::~GrnDetailScreen() = default;

void GrnDetailScreen::fetchDetails(bool showLoading) {
  runDetached(fetchTask(QPointer<GrnDetailScreen>(this), showLoading), "GrnDetailScreen.fetch");
}

// Reads the note first, then the catalogue if it is empty, then the payments, and applies the note
// and payments together at the end. It is static and takes a QPointer because the page may be
// destroyed while it waits, so the page must not be touched after a co_await before stale() has
// been asked.
QCoro::Task<> GrnDetailScreen::fetchTask(QPointer<GrnDetailScreen> self, bool showLoading) {
  if (!self) co_return;
  // Numbers the loads to tell overlapping ones apart. If load 1 is still waiting when load 2
  // starts, m_loads is 2; the reply to load 1 then compares 1 with 2 and is dropped.
  const int load = ++self->m_loads;
  if (showLoading) {
    self->m_busy = true;
    self->m_error.reset();
    self->render();
  }
  // The shared pointers are taken before the first wait, so the repository and notifiers stay
  // alive for this coroutine even if the page and its watches go away meanwhile.
  const std::shared_ptr<GrnRepository> repository = self->m_container.readShared(grnRepositoryProvider);
  const std::shared_ptr<ProductNotifier> products = self->m_container.readShared(productProvider);
  const std::shared_ptr<GrnApprovalNotifier> approvals = self->m_container.readShared(grnApprovalProvider);
  const QString asked = self->m_id;
  // Only the latest load applies what it read.
  const auto stale = [&self, load] { return !self || load != self->m_loads; };
  GrnModel grn;
  try {
    QCoro::Task<GrnModel> request = repository->getGRNById(asked);
    grn = co_await std::move(request);
  } catch (const std::exception& e) {
    // An outdated failure leaves m_busy and m_error alone: the newer load owns them now and lowers
    // the busy flag when it ends.
    if (stale()) co_return;
    self->m_error = GrnNotifier::failureText(e);
    self->m_busy = false;
    self->render();
    co_return;
  }
  if (stale()) co_return;
  // The catalogue names the received lines.
  if (products->state().products.isEmpty()) {
    QCoro::Task<> fill = products->fetchProducts();
    co_await std::move(fill);
    if (stale()) co_return;
  }
  // The log and payments are asked for by the id in the reply, which may differ from the one in
  // the route; the route's id stands in when the reply has none.
  const QString id = grn.id.isEmpty() ? asked : grn.id;
  QList<VendorPaymentModel> payments;
  try {
    QCoro::Task<QList<VendorPaymentModel>> request = repository->getGRNPayments(id);
    payments = co_await std::move(request);
  } catch (const std::exception& e) {
    // Payments are secondary to the note: a failure is logged, the list stays empty and the note
    // is still shown.
    qCWarning(lcGrnDetail) << "[GrnDetail] payments not loaded:" << ErrorText::of(e);
  }
  if (stale()) co_return;
  // Not awaited, so a slow log does not hold the page back. Its result arrives in
  // grnApprovalProvider, whose watch queues a render that rebuilds the timeline.
  runDetached(approvals->loadApprovalLog(id), "GrnDetailScreen.approvalLog");
  // There is no wait between here and render(), so no drawing can pair the new note with the
  // previous payments. Raising m_dataVersion changes the key in renderContent and so forces the
  // cards to be rebuilt.
  self->m_grn = std::move(grn);
  self->m_payments = std::move(payments);
  self->m_busy = false;
  ++self->m_dataVersion;
  self->render();
}

GrnPaymentHistoryDrawer* GrnDetailScreen::drawer() const { return m_drawer.data(); }

QString GrnDetailScreen::shownBody() const { return m_states->stateName(); }

QString GrnDetailScreen::title() const {
  return m_grn && !m_grn->grnNumber.isEmpty() ? m_grn->grnNumber : QStringLiteral("GRN Details");
}

QString GrnDetailScreen::currencySymbol() const {
  return CurrencyUtils::getSymbol(m_container.read(businessProvider).state().currencyCode());
}

// Collects the user's role and feature rights and leaves the decision to R::accessOf. With nobody
// signed in the role stays unset, the finer rights are not asked, and they keep their defaults.
R::GrnAccess GrnDetailScreen::access() const {
  R::GrnRights rights;
  const AuthState& auth = m_container.read(authProvider).state();
  if (auth.user) rights.role = auth.user->role;
  const auto may = [this](const char* key) { return m_container.read(featureProvider(QString::fromLatin1(key))); };
  rights.grns = may("grns");
  // The finer rights are asked only of users whose role does not grant them.
  if (rights.role && !R::isOwnerOrAdmin(rights.role)) {
    rights.approveGrn = may("approveGrn");
    rights.editReceivedGrn = may("editReceivedGrn");
    rights.deleteGrn = may("deleteGrn");
  }
  return R::accessOf(rights);
}

// Works the answer out afresh from the present note, rights and number of payments, the same way
// render does, instead of returning what was last drawn. A page without a note passes null.
R::GrnActions GrnDetailScreen::actions() const {
  return R::actionsFor(access(), m_grn ? &*m_grn : nullptr, m_payments.size());
}

// Several providers changing in one turn of the event loop lead to one render. The page is the
// timer's context object, so a pending call is dropped if the page is destroyed first.
void GrnDetailScreen::scheduleRender() {
  if (m_renderQueued) return;
  m_renderQueued = true;
  QTimer::singleShot(0, this, [this] { render(); });
}

void GrnDetailScreen::render() {
  // Cleared before the drawing starts, so a provider change caused by the drawing itself can still
  // queue another render.
  m_renderQueued = false;
  const R::GrnAccess now = access();
  const R::GrnActions offered = R::actionsFor(now, m_grn ? &*m_grn : nullptr, m_payments.size());
  renderHeader(offered);
  // The order sets what wins: the ring hides an earlier error, and an error hides a note that is
  // still held. The content is filled before it is shown, so the old cards do not appear for a
  // moment.
  if (m_busy) {
    m_states->showLoading();
  } else if (m_error) {
    m_states->showError(*m_error);
  } else if (!m_grn) {
    m_states->showEmpty();
  } else {
    renderContent(now, offered);
    m_states->showContent();
  }
  // Done on every render and not through the content key, because a submission starting or ending
  // changes neither the note nor the rights and must not rebuild the banner. The banner is null
  // when the note has none or no content has been drawn yet.
  if (m_banner) m_banner->setBusy(m_container.read(grnApprovalProvider).state().isSubmitting);
}

// Lists the buttons on offer, divides them between the bar and a menu by width, and hands them to
// the app bar when the result differs from what it shows. The rights have been weighed already in
// the actions passed in.
void GrnDetailScreen::renderHeader(const R::GrnActions& offered) {
  const QPointer<GrnDetailScreen> self(this);
  struct Button {
    QString name;
    LineIcon icon;
    QColor color;
    std::function<void()> run;
  };
  const QColor plain = PanelParts::strongText(m_dark);
  const QColor danger = TextColors::error(m_dark);
  QList<Button> buttons;
  if (offered.editGrn) {
    buttons.append({QStringLiteral("Edit GRN"), LineIcon::pencil, plain,
                    [self] { runDetached(editGrn(self), "GrnDetailScreen.edit"); }});
  }
  if (offered.cancelGrn) {
    buttons.append({QStringLiteral("Cancel/Disable GRN"), LineIcon::stopCircle, danger,
                    [self] { runDetached(showCancelConfirmDialog(self), "GrnDetailScreen.cancel"); }});
  }
  if (offered.deleteGrn) {
    buttons.append({QStringLiteral("Delete GRN"), LineIcon::trash, danger,
                    [self] { runDetached(showDeleteConfirmDialog(self), "GrnDetailScreen.delete"); }});
  }
  if (offered.paymentHistory) {
    // The count is part of the name, so a new payment, say from (2) to (3), makes the name lists
    // differ and the bar is rebuilt.
    buttons.append({QStringLiteral("Payment History (") + QString::number(m_payments.size()) + QLatin1Char(')'),
                    LineIcon::history, plain, [self] {
                      if (self) self->openPaymentHistory();
                    }});
  }
  buttons.append({QStringLiteral("Refresh"), LineIcon::refresh, plain, [self] {
                    if (self) self->fetchDetails(true);
                  }});
  // A narrow window keeps the note's own actions behind "More Actions". Until
  // the page has its width the bar has no buttons: a row of them would hold a
  // narrow window wider than it is.
  if (!m_sized) {
    if (m_appBar->options().title != title()) {
      CustomAppBarOptions bar;
      bar.title = title();
      m_appBar->setOptions(bar);
    }
    return;
  }
  const bool narrow = width() < kNarrowBelow;
  QList<Button> shown;
  QList<Button> tucked;
  for (const Button& b : buttons) {
    // The note's own actions are recognised by their names, so a name changed above must be
    // changed here too or its button stays in the bar on a narrow window.
    const bool mine = b.name == QLatin1String("Edit GRN") || b.name == QLatin1String("Cancel/Disable GRN") ||
                      b.name == QLatin1String("Delete GRN");
    (narrow && mine ? tucked : shown).append(b);
  }
  QStringList names;
  for (const Button& b : shown) names << b.name;
  // Put first to match the builders below. At 580 wide with edit and delete on offer, the bar
  // holds More Actions and Refresh, and the menu holds Edit GRN and Delete GRN.
  if (!tucked.isEmpty()) names.prepend(QStringLiteral("More Actions"));
  QStringList menuNames;
  for (const Button& b : tucked) menuNames << b.name;
  const QString shownTitle = title();
  // Comparing names and title is enough, because the callbacks capture nothing but the page
  // pointer and read the note when they run. An equal result leaves the buttons in place, so an
  // open menu is not torn down by an unrelated provider change.
  if (names == m_actionNames && menuNames == m_menuNames && m_appBar->options().title == shownTitle) return;
  m_actionNames = names;
  m_menuNames = menuNames;
  std::vector<AppBarWidgetBuilder> builders;
  if (!tucked.isEmpty()) {
    // The builders may run after this method has returned, so they hold copies of the buttons and
    // no references to the local lists.
    builders.push_back([tucked, plain]() -> QWidget* {
      auto* more = new AppIconButton(QStringLiteral("More Actions"), LineIcon::ellipsisVertical, plain, 40, 22);
      // QToolButton::setMenu does not take ownership, so the menu is made a child of the button
      // and is destroyed with it.
      auto* menu = new QMenu(more);
      menu->setObjectName(QStringLiteral("grnMoreActions"));
      for (const Button& b : tucked) {
        QAction* action = menu->addAction(b.name);
        QObject::connect(action, &QAction::triggered, more, b.run);
      }
      more->setMenu(menu);
      more->setPopupMode(QToolButton::InstantPopup);
      return more;
    });
  }
  for (const Button& b : shown) {
    builders.push_back([b]() -> QWidget* {
      auto* button = new AppIconButton(b.name, b.icon, b.color, 40, 22);
      QObject::connect(button, &QToolButton::clicked, button, b.run);
      return button;
    });
  }
  CustomAppBarOptions bar;
  bar.title = shownTitle;
  bar.actions = makeAppBarActions(std::move(builders));
  m_appBar->setOptions(bar);
}

// Needs m_grn to be set, which render checks first. It compares three kinds of data separately,
// the catalogue, the cards and the log, so that a change in one does not rebuild the rest.
void GrnDetailScreen::renderContent(const R::GrnAccess& now, const R::GrnActions& offered) {
  const GrnModel& grn = *m_grn;
  const QString symbol = currencySymbol();
  const bool multiBranch = m_container.read(isMultiBranchEnabledProvider);
  const QPointer<GrnDetailScreen> self(this);

  QHash<QString, QString> catalogue;
  for (const ProductModel& p : m_container.read(productProvider).state().products) catalogue.insert(p.id, p.name);
  // Outside the key below, since the products can arrive or change while the note stays the same.
  m_products->setCatalogue(std::move(catalogue));

  // The key names what the cards are built from. Version 3 with the symbol $, one branch, and
  // rights to approve and use notes but not to edit received ones gives 3|$|0110. A card that
  // comes to depend on something else needs it added here, or it keeps its old look.
  const QString key = QString::number(m_dataVersion) + QLatin1Char('|') + symbol + QLatin1Char('|') +
                      QString::number(multiBranch) + QString::number(now.mayApprove) + QString::number(now.mayUseGrns) +
                      QString::number(now.mayEditReceived);
  if (key != m_builtKey) {
    // Tells a new note or new payments from a change of symbol or rights. The bar after the number
    // matters: without it version 1 would match a key that begins with 12. The first key is empty
    // and counts as changed.
    const bool linesChanged = !m_builtKey.startsWith(QString::number(m_dataVersion) + QLatin1Char('|'));
    m_builtKey = key;
    LayoutClear::clear(m_bannerSlot, LayoutClear::Delete::detached);
    GrnApprovalBanner::Actions banner;
    // The symbol and the choice are copied when the banner is built. A note that is being
    // resubmitted goes for approval even where direct finalizing is on offer: true and not true
    // gives false.
    banner.submit = [self, symbol, finalize = offered.finalizeDirectly && !offered.resubmit] {
      runDetached(showSubmitForApprovalDialog(self, symbol, finalize), "GrnDetailScreen.submit");
    };
    banner.approve = [self] { runDetached(approve(self), "GrnDetailScreen.approve"); };
    banner.reject = [self] { runDetached(reject(self), "GrnDetailScreen.reject"); };
    m_banner = GrnApprovalBanner::build(grn, m_dark, now.mayApprove, symbol, std::move(banner), m_page);
    if (m_banner) m_bannerSlot->addWidget(m_banner);

    LayoutClear::clear(m_left, LayoutClear::Delete::detached);
    LayoutClear::clear(m_right, LayoutClear::Delete::detached);
    m_left->addWidget(new GrnSupplierCard(grn, m_dark, symbol, multiBranch, m_page));
    if (offered.notesCard) {
      m_left->addWidget(new GrnNotesCard(
          grn.notes, offered.editNotes, m_dark,
          [self] {
            if (self) self->handleEditNotes();
          },
          m_page));
    }
    m_left->addStretch(1);
    const auto history = [self] {
      if (self) self->openPaymentHistory();
    };
    m_right->addWidget(new GrnPaymentCard(
        grn, m_payments, m_dark,
        [self] {
          if (self) self->handleRecordPayment();
        },
        history, QDateTime::currentDateTime(), m_page));
    m_right->addStretch(1);
    if (linesChanged) m_products->setLines(grn.items, symbol);
    LayoutClear::clear(m_totalSlot, LayoutClear::Delete::detached);
    m_totalSlot->addWidget(new GrnGrandTotalCard(grn.totalAmount, grn.billDiscount, grn.items, symbol, m_dark, m_page));
    // An open drawer holds its own copy of the data, so it is brought up to date here; this is how
    // a payment recorded from the drawer appears in it after the quiet reload.
    if (m_drawer) m_drawer->setData(grn, m_payments, now.mayEditReceived);
  }
  const QList<GrnApprovalLogModel>& logs = m_container.read(grnApprovalProvider).state().currentLogs;
  // The optional separates a timeline not built yet from one built for an empty log, so a note
  // without entries still gets its widget once.
  if (!m_builtLogs || *m_builtLogs != logs) {
    m_builtLogs = logs;
    LayoutClear::clear(m_logSlot, LayoutClear::Delete::detached);
    m_logSlot->addWidget(new GrnApprovalLogWidget(logs, m_dark, m_page));
  }
  placeColumns();
}

void GrnDetailScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeColumns();
  // The app bar's buttons follow the width too.
  const bool narrow = width() < kNarrowBelow;
  // Renders for the first width and when the window crosses 600, not on each pixel of a drag.
  // Going from 700 to 640 merely stacks the columns; going on to 590 also moves the note's actions
  // into the menu.
  if (!m_sized || narrow != m_narrowHeader) {
    m_sized = true;
    m_narrowHeader = narrow;
    render();
  }
}

void GrnDetailScreen::placeColumns() {
  // Side by side from a body 650 wide (the whole page under the app bar).
  m_twoColumns = width() >= kTwoColumnsFrom;
  const QBoxLayout::Direction want = m_twoColumns ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  if (m_columns->direction() != want) m_columns->setDirection(want);
}

// Replaces the note without a request, after an edit or a change of notes. The version must rise
// before render(), or the key would match and the old cards would stay.
void GrnDetailScreen::showGrn(GrnModel grn) {
  m_grn = std::move(grn);
  ++m_dataVersion;
  render();
}

void GrnDetailScreen::openProduct(const QString& productId) {
  runDetached(push(QPointer<GrnDetailScreen>(this), QStringLiteral("/products/") + ApiConfig::segment(productId)),
              "GrnDetailScreen.product");
}

// Waits for the pushed page to close and drops its result; nothing here needs to change when the
// user returns from a product.
QCoro::Task<> GrnDetailScreen::push(QPointer<GrnDetailScreen> self, QString location) {
  if (!self) co_return;
  QCoro::Task<std::any> page = self->m_router.push(std::move(location));
  (void)co_await std::move(page);
}

// ---- Submission, approval and rejection -------------------------------------

QCoro::Task<> GrnDetailScreen::showSubmitForApprovalDialog(QPointer<GrnDetailScreen> self, QString symbol,
                                                           bool finalizeDirectly) {
  // The parameters are taken by value because they live on in the coroutine while the dialog is
  // open. finalizeDirectly shapes the dialog and picks the words of the success message; submitGRN
  // is called the same way in both cases.
  if (!self || !self->m_grn) co_return;
  const std::shared_ptr<GrnApprovalNotifier> approvals = self->m_container.readShared(grnApprovalProvider);
  if (approvals->state().isSubmitting) co_return;
  QCoro::Task<std::optional<GrnSubmission>> dialog =
      GrnSubmitDialog::show(self, self->m_container, *self->m_grn, symbol, finalizeDirectly);
  const std::optional<GrnSubmission> chosen = co_await std::move(dialog);
  // The dialog may stay open for long, so everything is tested again: the page may have closed,
  // the user may have backed out, or another submission may have started meanwhile.
  if (!self || !chosen || !self->m_grn || approvals->state().isSubmitting) co_return;
  const R::Settlement& s = chosen->settlement;
  QCoro::Task<bool> request = approvals->submitGRN(self->m_grn->id, s.bankAccountId, s.cashSource, chosen->notes,
                                                   s.paymentMethod, s.drawerPayoutAmount);
  const bool submitted = co_await std::move(request);
  if (!self) co_return;
  if (submitted) {
    AppToast::showSuccess(finalizeDirectly ? QStringLiteral("GRN approved and stock committed!")
                                           : QStringLiteral("GRN submitted for approval."));
    self->fetchDetails(true);
  } else {
    AppToast::showError(grnDetailApprovalFailure(approvals->state(), "Failed to submit GRN"));
  }
}

QCoro::Task<> GrnDetailScreen::approve(QPointer<GrnDetailScreen> self) {
  if (!self || !self->m_grn) co_return;
  const std::shared_ptr<GrnApprovalNotifier> approvals = self->m_container.readShared(grnApprovalProvider);
  if (approvals->state().isSubmitting) co_return;
  DocumentDetailScreen::Question question;
  question.title = QStringLiteral("Approve GRN");
  question.text = QStringLiteral("Are you sure you want to approve ") + self->m_grn->grnNumber +
                  QStringLiteral("? This will commit stock to inventory and post to the vendor statement.");
  question.confirm = QStringLiteral("Approve");
  question.confirmColor = Tokens::light().success;
  question.objectName = QStringLiteral("grnApproveDialog");
  QCoro::Task<bool> asking = DocumentDetailScreen::ask(self, question, self->m_dark);
  const bool yes = co_await std::move(asking);
  // The same second look as after the submit dialog. The id is read from the note after this test,
  // with no wait before the request is made.
  if (!self || !yes || !self->m_grn || approvals->state().isSubmitting) co_return;
  QCoro::Task<bool> request = approvals->approveGRN(self->m_grn->id);
  const bool approved = co_await std::move(request);
  if (!self) co_return;
  if (approved) {
    AppToast::showSuccess(QStringLiteral("GRN approved and stock committed!"));
    self->fetchDetails(true);
  } else {
    AppToast::showError(grnDetailApprovalFailure(approvals->state(), "Failed to approve GRN"));
  }
}

namespace {

// A coroutine of its own, started by the sheet's callback, so the request does not depend on how
// long the sheet lives. It takes the id and reason by value for that reason, and tests
// isSubmitting again because time has passed since the sheet opened.
QCoro::Task<> grnDetailSendRejection(QPointer<GrnDetailScreen> self, std::shared_ptr<GrnApprovalNotifier> approvals,
                                     QString id, QString reason) {
  if (!self || approvals->state().isSubmitting) co_return;
  QCoro::Task<bool> request = approvals->rejectGRN(id, reason);
  const bool rejected = co_await std::move(request);
  if (!self) co_return;
  if (rejected) {
    AppToast::showSuccess(QStringLiteral("GRN rejected."));
    self->fetchDetails(true);
  } else {
    AppToast::showError(grnDetailApprovalFailure(approvals->state(), "Failed to reject GRN"));
  }
}

}  // namespace

QCoro::Task<> GrnDetailScreen::reject(QPointer<GrnDetailScreen> self) {
  if (!self || !self->m_grn) co_return;
  const std::shared_ptr<GrnApprovalNotifier> approvals = self->m_container.readShared(grnApprovalProvider);
  if (approvals->state().isSubmitting) co_return;
  // Taken before the sheet opens, so the rejection goes to the note whose number the sheet shows,
  // even if a reload replaces m_grn in the meantime.
  const QString id = self->m_grn->id;
  // The sheet hands over the reason and closes; the rejection goes on here.
  auto send = [self, approvals, id](const QString& reason) {
    runDetached(grnDetailSendRejection(self, approvals, id, reason), "GrnDetailScreen.sendRejection");
  };
  QCoro::Task<> sheet = RejectGrnSheet::show(self, self->m_grn->grnNumber, send, self->m_dark);
  co_await std::move(sheet);
}

// ---- Cancel, delete, edit, notes, payments ----------------------------------

QCoro::Task<> GrnDetailScreen::showCancelConfirmDialog(QPointer<GrnDetailScreen> self) {
  // A page that is loading or already cancelling or deleting starts no second flow. The flag is
  // raised after the answer, so the question stands over the content and the ring covers the
  // requests.
  if (!self || !self->m_grn || self->m_busy) co_return;
  DocumentDetailScreen::Question question;
  question.title = QStringLiteral("Cancel Goods Received Note");
  question.titleColor = TextColors::error(self->m_dark);
  question.text = QStringLiteral("Are you sure you want to cancel (disable) GRN ") + self->m_grn->grnNumber +
                  QStringLiteral("? This will reverse the stock entry and cannot be undone.");
  question.confirm = QStringLiteral("Yes, Cancel");
  question.confirmColor = Tokens::light().danger;
  question.cancel = QStringLiteral("No");
  question.objectName = QStringLiteral("grnCancelDialog");
  QCoro::Task<bool> asking = DocumentDetailScreen::ask(self, question, self->m_dark);
  const bool yes = co_await std::move(asking);
  if (!self || !yes || !self->m_grn) co_return;
  const QString id = self->m_grn->id;
  const std::shared_ptr<GrnRepository> repository = self->m_container.readShared(grnRepositoryProvider);
  const std::shared_ptr<GrnNotifier> list = self->m_container.readShared(grnProvider);
  self->m_busy = true;
  self->render();
  try {
    // The note as the back end holds it now, so the update carries nobody's
    // older values: a note that cannot be read is not cancelled.
    QCoro::Task<GrnModel> read = repository->getGRNById(id);
    const GrnModel current = co_await std::move(read);
    if (!self) co_return;
    // The whole note is sent back with its status replaced, not the status alone; the other fields
    // are those just read.
    OrderedJson body = current.toJson();
    body.insert(QStringLiteral("status"), QStringLiteral("CANCELLED"));
    QCoro::Task<std::optional<GrnModel>> request = list->editGRN(id, std::move(body));
    const std::optional<GrnModel> updated = co_await std::move(request);
    if (!self) co_return;
    // The notifier reports a refused update by an empty result and keeps the words in its state,
    // while a thrown error is worded in the catch below. Both end in a toast, and the note on the
    // page stays as it was.
    if (!updated) {
      AppToast::showError(grnDetailListFailure(list->state(), "Failed to cancel GRN"));
    } else {
      // The updated note is set before the reload starts, so the page already has the cancelled
      // one to show whatever the reload brings.
      self->m_grn = *updated;
      ++self->m_dataVersion;
      AppToast::showSuccess(QStringLiteral("GRN has been cancelled & stock reverted."));
      self->fetchDetails(true);
    }
  } catch (const std::exception& e) {
    if (!self) co_return;
    const QString text = GrnNotifier::failureText(e);
    AppToast::showError(text.isEmpty() ? QStringLiteral("Failed to cancel GRN") : text);
  }
  if (!self) co_return;
  // The reload runs on with the updated note in view.
  self->m_busy = false;
  self->render();
}

QCoro::Task<> GrnDetailScreen::showDeleteConfirmDialog(QPointer<GrnDetailScreen> self) {
  if (!self || !self->m_grn || self->m_busy) co_return;
  DocumentDetailScreen::Question question;
  question.title = QStringLiteral("Delete Goods Received Note");
  question.titleColor = TextColors::error(self->m_dark);
  question.text = QStringLiteral("Are you sure you want to permanently delete GRN ") + self->m_grn->grnNumber +
                  QStringLiteral("? This will revert any associated inventory adjustments and delete the record.");
  question.confirm = QStringLiteral("Delete");
  question.confirmColor = Tokens::light().danger;
  question.objectName = QStringLiteral("grnDeleteDialog");
  QCoro::Task<bool> asking = DocumentDetailScreen::ask(self, question, self->m_dark);
  const bool yes = co_await std::move(asking);
  if (!self || !yes || !self->m_grn) co_return;
  const std::shared_ptr<GrnNotifier> list = self->m_container.readShared(grnProvider);
  self->m_busy = true;
  self->render();
  bool deleted = false;
  try {
    QCoro::Task<bool> request = list->deleteGRN(self->m_grn->id);
    deleted = co_await std::move(request);
    if (!self) co_return;
    if (!deleted) AppToast::showError(grnDetailListFailure(list->state(), "Failed to delete GRN"));
  } catch (const std::exception& e) {
    if (!self) co_return;
    const QString text = GrnNotifier::failureText(e);
    AppToast::showError(text.isEmpty() ? QStringLiteral("Failed to delete GRN") : text);
  }
  if (!self) co_return;
  // On success the busy flag stays raised, so the deleted note is not drawn again while the page
  // is leaving. On failure the lines below lower it and the note returns.
  if (deleted) {
    AppToast::showSuccess(QStringLiteral("GRN deleted successfully."));
    // Back with the answer when there is a page below, else to the list.
    if (!self->m_router.pop(std::any(true))) self->m_router.go(QStringLiteral("/grns"));
    co_return;
  }
  self->m_busy = false;
  self->render();
}

QCoro::Task<> GrnDetailScreen::editGrn(QPointer<GrnDetailScreen> self) {
  if (!self || !self->m_grn) co_return;
  QCoro::Task<std::any> page = self->m_router.push(QStringLiteral("/grns/create"), std::any(*self->m_grn));
  const std::any result = co_await std::move(page);
  if (!self) co_return;
  // The cast gives null when the wizard closes without a note, as when the user goes back, and
  // then nothing is reloaded. A saved note is set first, then the full reload follows to read its
  // payments and log again.
  if (const auto* saved = std::any_cast<GrnModel>(&result)) {
    self->showGrn(*saved);
    self->fetchDetails(true);
  }
}

// The dialog hands back the updated note, so showing it is enough and no reload is made.
void GrnDetailScreen::handleEditNotes() {
  if (!m_grn) return;
  const QPointer<GrnDetailScreen> self(this);
  runDetached(showEditGrnNotesDialog(this, m_container, m_grn->id, m_grn->notes,
                                     [self](const GrnModel& updated) {
                                       if (self) self->showGrn(updated);
                                     }),
              "GrnDetailScreen.notes");
}

void GrnDetailScreen::handleRecordPayment() {
  if (!m_grn) return;
  const QPointer<GrnDetailScreen> self(this);
  runDetached(showRecordGrnPaymentDialog(this, m_container, *m_grn,
                                         [self] {
                                           // A quiet reload, so the page and an open drawer stay
                                           // visible while the payments are read again.
                                           if (self) self->fetchDetails(false);
                                         }),
              "GrnDetailScreen.recordPayment");
}

void GrnDetailScreen::openPaymentHistory() {
  // One drawer at a time. m_drawer is a QPointer and becomes null when the drawer is destroyed,
  // which lets the next press open a new one.
  if (!m_grn || m_drawer) return;
  const QPointer<GrnDetailScreen> self(this);
  GrnPaymentHistoryDrawer::Actions actions;
  actions.recordPayment = [self] {
    if (self) self->handleRecordPayment();
  };
  actions.refresh = [self] {
    if (self) self->fetchDetails(false);
  };
  // Must be assigned before openHistory runs, as that coroutine takes the drawer from m_drawer and
  // ends at once when it is null.
  m_drawer = new GrnPaymentHistoryDrawer(m_container, *m_grn, m_payments, m_dark, access().mayEditReceived,
                                         std::move(actions));
  runDetached(openHistory(self), "GrnDetailScreen.history");
}

QCoro::Task<> GrnDetailScreen::openHistory(QPointer<GrnDetailScreen> self) {
  if (!self || !self->m_drawer) co_return;
  QCoro::Task<> drawer = GrnPaymentHistoryDrawer::show(self, self->m_drawer);
  co_await std::move(drawer);
}
