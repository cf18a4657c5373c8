/*
 * Shows one warranty claim, read from a provider by its id, as a page of cards under an app bar. A
 * listener calls render(), which turns the provider's state into the error, the loading view or
 * the claim, and for a claim has build() make the cards anew. m_shown holds the claim on screen;
 * the title and the open methods work from it, so it is filled before them and emptied on an
 * error. Editing and resolving push a route and then have the claim read again, which comes back
 * through the same listener, while rejecting and the supplier update open dialogs. The cards sit
 * in two blocks that applyColumns() stacks or puts side by side by screen size.
 */
#include "features/warranties/presentation/screens/warranty_detail_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/warranties/presentation/providers/warranty_provider.h"
#include "features/warranties/presentation/utils/warranty_ui_helpers.h"
#include "features/warranties/presentation/widgets/warranty_claim_dialogs.h"
#include "features/warranties/presentation/widgets/warranty_detail_screen/warranty_detail_cards.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/warranty_colors.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

// The time is moved to Sri Lanka time (UTC+5:30) before formatting, so the day can differ from the
// UTC day: 20:00 UTC on 5 March reads as 01:30 AM on 06 Mar.
QString warrantyDetailWhen(const QDateTime& at) {
  return AppDateUtils::formatWith(TimeSyncService::toSriLanka(at), QStringLiteral("dd MMM yyyy, hh:mm a"));
}

// Empties a layout but leaves the layout itself in place for reuse. takeAt(0) hands over ownership
// of the item, hence the delete at the end of each round.
void warrantyDetailClear(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    // Deletion waits for the event loop, so a button whose click led to a rebuild still exists
    // while its handler finishes.
    if (QWidget* w = item->widget()) w->deleteLater();
    // A nested layout is its own layout item. Its widgets have to be released first, because
    // deleting a layout does not delete the widgets it arranges.
    if (QLayout* inner = item->layout()) warrantyDetailClear(inner);
    delete item;
  }
}

}  // namespace

// Builds the fixed frame: the bar, the state view and an empty column that build() fills later.
// m_dark is read once here, and the bar button and the cards use that same value.
WarrantyDetailScreen::WarrantyDetailScreen(ProviderContainer& container, AppRouter& router, QString id, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_id(std::move(id)) {
  setObjectName(QStringLiteral("warrantyDetailScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_bar = new CustomAppBar(container, {}, this);
  layout->addWidget(m_bar);
  setBar(false);
  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading claim");
  states.errorStyle = AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark));
  // Retry just drops the provider's result; the new one arrives through the listener below, and
  // render() leaves the error up until then.
  states.onRetry = [this] { m_container.invalidate(warrantyDetailProvider(m_id)); };
  states.errorObjectName = QStringLiteral("warrantyDetailError");
  states.retryObjectName = QStringLiteral("warrantyDetailRetry");
  m_body = new AsyncView(std::move(states), this);
  m_content = WarrantyDetailParts::scrollingPage(m_body, QMargins(16, 16, 16, 24));
  m_column = new QVBoxLayout(m_content);
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(16);
  layout->addWidget(m_body, 1);
  // Comes after m_bar, m_body and m_column exist, since render() uses all three. The direct
  // render() call shows whatever state the provider already holds, without waiting for a change.
  m_claim = container.listen(warrantyDetailProvider(m_id), [this] { render(); });
  render();
}

WarrantyDetailScreen::~WarrantyDetailScreen() = default;

QString WarrantyDetailScreen::shownBody() const { return m_body->stateName(); }
QString WarrantyDetailScreen::errorText() const { return m_body->errorLabel()->text(); }
QPushButton* WarrantyDetailScreen::retryButton() const { return m_body->retryButton(); }

// With loaded set, the bar gets the claim number and the edit button; otherwise the general title
// and no actions. m_shown must be filled before a call with true, or the title falls back to
// "Claim Details".
void WarrantyDetailScreen::setBar(bool loaded) {
  CustomAppBarOptions bar;
  m_title = loaded && m_shown ? m_shown->claimNumber : QStringLiteral("Claim Details");
  bar.title = m_title;
  if (loaded) {
    std::vector<AppBarWidgetBuilder> actions;
    // The bar gets a builder instead of a finished button, so each run makes a fresh button whose
    // click is tied to this screen.
    actions.emplace_back([this]() -> QWidget* {
      QPushButton* edit = PanelParts::iconButton(LineIcon::pencil, QStringLiteral("Edit Claim"),
                                                 PanelParts::strongText(m_dark), 40, 20, nullptr);
      edit->setObjectName(QStringLiteral("warrantyEditClaim"));
      connect(edit, &QPushButton::clicked, this, [this] { openEdit(); });
      return edit;
    });
    bar.actions = makeAppBarActions(std::move(actions));
  }
  m_bar->setOptions(std::move(bar));
}

void WarrantyDetailScreen::render() {
  const auto& state = m_container.read(warrantyDetailProvider(m_id)).state();
  // The error is tested first, so a state holding both an error and an older value shows the
  // error.
  if (state.hasError()) {
    m_showingError = true;
    // With no claim held, openEdit() and the other open methods return at once, so nothing acts on
    // a claim that is no longer on screen.
    m_shown.reset();
    setBar(false);
    m_body->showError(QStringLiteral("Error: ") + ErrorText::withoutTypePrefixes(state.error()));
    return;
  }
  if (state.hasValue()) {
    m_showingError = false;
    // Stored before setBar(true) and build(), as both read it.
    m_shown = state.value();
    setBar(true);
    build(*m_shown);
    m_body->showContent();
    return;
  }
  // A re-read keeps what is shown (the claim, or the error after a retry).
  if (m_shown || m_showingError) return;
  // Reached on the first load alone, when neither a claim nor an error is on screen yet.
  setBar(false);
  m_body->showLoading();
}

// Makes the whole page again from the claim instead of updating single cards, so a section that no
// longer applies simply is not added. m_sections collects the section titles in the order they are
// placed.
void WarrantyDetailScreen::build(const WarrantyClaimModel& c) {
  warrantyDetailClear(m_column);
  m_sections.clear();
  // The old block layout goes away with its widget, which is deleted later. Clearing the pointer
  // keeps applyColumns() from touching it before the new one is made.
  m_blocks = nullptr;
  const bool dark = m_dark;
  WarrantyDetailCardContext ctx;
  ctx.container = &m_container;
  ctx.router = &m_router;
  ctx.dark = dark;
  const BusinessState& business = m_container.read(businessProvider).state();
  // Until the business is loaded its currency is unknown, and the symbol for LKR is used.
  ctx.currencySymbol = CurrencyUtils::getSymbol(business.business ? business.currencyCode() : QStringLiteral("LKR"));
  // Upper-cased once for the comparisons below, so "pending" and "PENDING" lead to the same
  // sections.
  const QString status = c.status.toUpper();
  const QColor statusColor = StatusLooks::colorOfText<WarrantyClaimStatus>(c.status);

  // The header across the full width.
  auto* header = new WarrantyDetailInfoCard(dark, QStringLiteral("warrantyHeaderCard"), m_content);
  auto* headRow = new QHBoxLayout;
  headRow->setSpacing(12);
  headRow->addWidget(new IconView(LineIcon::shield, WarrantyColors::kBrand, 32, header), 0, Qt::AlignTop);
  auto* headText = new QVBoxLayout;
  headText->setSpacing(4);
  auto* number = new ElidedLabel(c.claimNumber, header);
  AppTextStyles::h2(dark).applyTo(number);
  number->setObjectName(QStringLiteral("warrantyClaimNumber"));
  headText->addWidget(number);
  auto* dateRow = new QHBoxLayout;
  dateRow->setSpacing(6);
  dateRow->addWidget(new IconView(LineIcon::calendar, PanelParts::mutedText(dark), 14, header));
  auto* claimed = new ElidedLabel(QStringLiteral("Claimed on: ") + warrantyDetailWhen(c.claimDate), header);
  AppTextStyles::bodySmall(dark, true).applyTo(claimed);
  dateRow->addWidget(claimed, 1);
  headText->addLayout(dateRow);
  headRow->addLayout(headText, 1);
  Pill::Look look;
  look.fontWeight = 700;
  auto* pill =
      new Pill(QStringLiteral("\u25CF ") + WarrantyUiHelpers::getStatusLabel(c.status), statusColor, look, header);
  pill->setObjectName(QStringLiteral("warrantyStatusPill"));
  headRow->addWidget(pill, 0, Qt::AlignTop);
  header->column()->addLayout(headRow);
  m_column->addWidget(header);

  auto* blocks = new QWidget(m_content);
  // The direction given here is a starting value; applyColumns() at the end of build() sets the
  // real one.
  m_blocks = new QBoxLayout(QBoxLayout::TopToBottom, blocks);
  m_blocks->setContentsMargins(0, 0, 0, 0);
  m_blocks->setSpacing(16);
  auto* mainBlock = new QWidget(blocks);
  auto* main = new QVBoxLayout(mainBlock);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(8);
  auto* statusBlock = new QWidget(blocks);
  auto* side = new QVBoxLayout(statusBlock);
  side->setContentsMargins(0, 0, 0, 0);
  side->setSpacing(8);
  // Adds a titled header to a block and records the title. The extra gap is skipped for a block's
  // first section, so both blocks start at the same height when they stand side by side.
  const auto section = [this, dark](QVBoxLayout* col, QWidget* owner, const QString& title) {
    if (col->count() > 0) col->addSpacing(8);
    col->addWidget(WarrantyDetailParts::sectionHeader(title, dark, owner));
    m_sections << title;
  };

  section(main, mainBlock, QStringLiteral("Customer Information"));
  main->addWidget(WarrantyDetailCards::customerCard(
      ctx, c.customer ? c.customer->customerName : QStringLiteral("Unknown Customer"),
      c.customer ? c.customer->phone : QString(), c.customer ? c.customer->email : QString(), c.customerId, mainBlock));
  section(main, mainBlock, QStringLiteral("Product Details"));
  main->addWidget(WarrantyDetailCards::productCard(
      ctx, c.productId, c.product ? c.product->name : QStringLiteral("Unknown Product"),
      c.serialNumber.isEmpty() ? QStringLiteral("N/A") : c.serialNumber,
      c.invoice ? c.invoice->invoiceNumber : QStringLiteral("N/A"), c.invoiceId, mainBlock));
  section(main, mainBlock, QStringLiteral("Defect Description"));
  main->addWidget(WarrantyDetailCards::defectCard(ctx, c.issueDescription, mainBlock));
  main->addSpacing(4);
  QPushButton* editDetails = PanelParts::outlinedButton(QStringLiteral("Edit Details"), PanelParts::neutralBorder(dark),
                                                        PanelParts::strongText(dark), mainBlock);
  editDetails->setObjectName(QStringLiteral("warrantyEditDetails"));
  editDetails->setIcon(LineIcons::icon(LineIcon::pencil, PanelParts::strongText(dark), 16));
  editDetails->setMinimumHeight(42);
  connect(editDetails, &QPushButton::clicked, this, [this] { openEdit(); });
  main->addWidget(editDetails);
  // A decision is offered just while the claim is pending. Reject opens a dialog over this screen;
  // Approve goes to the resolve page, where the claim is passed along.
  if (status == QLatin1String("PENDING")) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    QPushButton* reject = PanelParts::outlinedButton(QStringLiteral("Reject Claim"), WarrantyColors::kRed,
                                                     WarrantyColors::kRed, mainBlock);
    reject->setObjectName(QStringLiteral("warrantyReject"));
    reject->setIcon(LineIcons::icon(LineIcon::banCircle, WarrantyColors::kRed, 16));
    reject->setMinimumHeight(44);
    connect(reject, &QPushButton::clicked, this, [this] { openReject(); });
    QPushButton* approve = PanelParts::filledButton(QStringLiteral("Approve Claim"), WarrantyColors::kBrand, mainBlock);
    approve->setObjectName(QStringLiteral("warrantyApprove"));
    approve->setIcon(LineIcons::icon(LineIcon::checkCircle, WarrantyColors::kOnFill, 16));
    approve->setMinimumHeight(44);
    connect(approve, &QPushButton::clicked, this, [this] { openResolve(); });
    row->addWidget(reject, 1);
    row->addWidget(approve, 1);
    main->addSpacing(4);
    main->addLayout(row);
  }

  const bool resolved = status == QLatin1String("RESOLVED");
  if (resolved) {
    section(side, statusBlock, QStringLiteral("Resolution Actions"));
    // Stays empty when the claim has no resolution date, and the card is given that empty value
    // instead of a made-up text.
    std::optional<QString> when;
    if (c.resolutionDate) when = warrantyDetailWhen(*c.resolutionDate);
    side->addWidget(WarrantyDetailCards::resolutionCard(ctx, c.resolutionType.value_or(QStringLiteral("N/A")),
                                                        c.defectiveItemDisposition, c.replacementSerialNumber, when,
                                                        c.notes, statusBlock));
  }
  // Depends on the repair id alone, so a linked job shows whatever the claim's status is.
  if (c.repairId) {
    section(side, statusBlock, QStringLiteral("Linked Repair Job"));
    side->addWidget(WarrantyDetailCards::repairCard(ctx, c, statusBlock));
  }
  // The supplier section needs both a resolved claim and a defective item that was sent to the
  // vendor or stored. A pending claim with SENT_TO_VENDOR does not show it. Unlike the status, the
  // disposition is compared as it stands, without upper-casing.
  if (resolved && (c.defectiveItemDisposition == QLatin1String("SENT_TO_VENDOR") ||
                   c.defectiveItemDisposition == QLatin1String("STORED_DEFECTIVE"))) {
    section(side, statusBlock, QStringLiteral("Supplier Reimbursement"));
    side->addWidget(WarrantyDetailCards::supplierCard(
        ctx, c.vendor ? c.vendor->name : QStringLiteral("Not Assigned"),
        c.vendorClaimStatus.value_or(QStringLiteral("Not Started")), [this] { openSupplierUpdate(); }, statusBlock));
  }
  // The reason is read from the claim's notes, the same field that the resolution card receives
  // for a resolved claim.
  if (status == QLatin1String("REJECTED")) {
    section(side, statusBlock, QStringLiteral("Rejection Summary"));
    auto* card = new WarrantyDetailInfoCard(dark, QStringLiteral("warrantyRejectionCard"), statusBlock);
    if (c.notes.isEmpty()) {
      card->column()->addWidget(PanelParts::label(QStringLiteral("No rejection reason was provided."),
                                                  AppTextStyles::bodyMedium(dark, true), card));
    } else {
      card->column()->addWidget(PanelParts::label(QStringLiteral("Rejection Reason:"),
                                                  AppTextStyles::bodySmall(dark, true).withWeight(700), card));
      card->column()->addWidget(PanelParts::label(c.notes, AppTextStyles::bodyMedium(dark), card, Qt::AlignLeft, true));
    }
    side->addWidget(card);
  }
  // The card may be null, and then neither the gap nor the title is added. No section header is
  // made here, so the title is recorded by hand.
  if (QWidget* timeline = WarrantyDetailCards::timelineCard(ctx, c, statusBlock)) {
    if (side->count() > 0) side->addSpacing(8);
    side->addWidget(timeline);
    m_sections << QStringLiteral("Audit History Timeline");
  }
  // The stretch takes up the spare height at the bottom, so the cards of the shorter block stay at
  // the top instead of spreading out.
  main->addStretch(1);
  side->addStretch(1);
  m_blocks->addWidget(mainBlock, 1);
  m_blocks->addWidget(statusBlock, 1);
  m_column->addWidget(blocks);
  m_column->addStretch(1);
  // Has to come after m_blocks is set, since a new page gets no resize event of its own to choose
  // its direction.
  applyColumns();
}

// Landscape tablets and desktops get two columns within 1200 pixels, other sizes one column within
// 900. The width limit applies even before a claim is built, when there are no blocks to turn.
void WarrantyDetailScreen::applyColumns() {
  m_twoColumns = ResponsiveExtensions::isTabletLandscape(this) || ResponsiveExtensions::isDesktop(this);
  m_content->setMaximumWidth(m_twoColumns ? 1200 : 900);
  if (!m_blocks) return;
  m_blocks->setDirection(m_twoColumns ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// Rotating a tablet or resizing the window rearranges the existing blocks without building the
// cards again.
void WarrantyDetailScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyColumns();
}

// Pushes a page, waits until it closes, then has the data read again. The screen may be gone by
// then, so the container and the id are taken from self before the wait and self is not used after
// it. The caller must pass a live screen.
QCoro::Task<> WarrantyDetailScreen::openAndReload(QPointer<WarrantyDetailScreen> self, QString path, bool withClaim) {
  ProviderContainer* container = &self->m_container;
  const QString id = self->m_id;
  std::any extra;
  // A copy of the claim travels with the route when asked for, so the opened page does not depend
  // on m_shown, which a later render() may replace or empty.
  if (withClaim && self->m_shown) extra = *self->m_shown;
  QCoro::Task<std::any> page = self->m_router.push(std::move(path), std::move(extra));
  (void)co_await std::move(page);
  // Saved or not, the claim and the list are read again.
  container->invalidate(warrantyDetailProvider(id));
  // Started without waiting for it. The list has its own provider, so invalidating the claim above
  // would not refresh it.
  runDetached(container->read(warrantyStateProvider).fetchClaims(), "WarrantyDetail.reload");
}

// Serves both the pencil in the bar and the "Edit Details" button. For the id 42 the path is
// /warranties/42/edit, and the claim itself is not sent along.
void WarrantyDetailScreen::openEdit() {
  if (!m_shown) return;
  runDetached(openAndReload(QPointer<WarrantyDetailScreen>(this),
                            QStringLiteral("/warranties/") + m_shown->id + QStringLiteral("/edit"), false),
              "WarrantyDetail.edit");
}

// Works like openEdit(), but sends the shown claim with the route.
void WarrantyDetailScreen::openResolve() {
  if (!m_shown) return;
  runDetached(openAndReload(QPointer<WarrantyDetailScreen>(this),
                            QStringLiteral("/warranties/") + m_shown->id + QStringLiteral("/resolve"), true),
              "WarrantyDetail.resolve");
}

// Opens a dialog, not a route, and requests no re-read itself; the page changes when the listener
// reports a new state.
void WarrantyDetailScreen::openReject() {
  if (!m_shown) return;
  runDetached(WarrantyRejectDialog::show(this, m_container, *m_shown), "WarrantyDetail.reject");
}

// Called from the supplier card through the callback given in build(), and like openReject() it
// leaves the refresh to the listener.
void WarrantyDetailScreen::openSupplierUpdate() {
  if (!m_shown) return;
  runDetached(WarrantyUpdateVendorDialog::show(this, m_container, *m_shown), "WarrantyDetail.supplier");
}
