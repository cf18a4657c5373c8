/*
 * Builds the form that resolves one warranty claim and sends the result. The claim is either
 * handed to the constructor or read through warrantyDetailProvider, and both ways end in start(),
 * which builds the cards once and then subscribes to the supplier list and the request state.
 * Picks live in m_choices: a change of type, disposition or repair option is written there first,
 * and refresh() then shows or hides cards to match. Typed text stays in the fields until submit()
 * validates the relevant ones and packs everything into a WarrantyResolution. The static coroutine
 * send() carries that to the provider and may outlive the screen.
 */
#include "features/warranties/presentation/screens/warranty_resolve_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/warranties/presentation/providers/warranty_provider.h"
#include "features/warranties/presentation/utils/warranty_supplier_list.h"
#include "features/warranties/presentation/widgets/warranty_detail_screen/warranty_detail_cards.h"

#include "core/errors/error_text.h"
#include "core/providers/data_changed_notice.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/warranty_colors.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "session/providers/feature_gates.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

namespace {

// The title serves twice, as the visible heading and as the accessible name, so screen readers
// announce the card by the same words.
WarrantyDetailInfoCard* warrantyResolveCard(const QString& title, bool dark, QWidget* parent) {
  auto* card = new WarrantyDetailInfoCard(dark, QStringLiteral("warrantyResolveCard"), parent);
  card->column()->setSpacing(12);
  card->column()->addWidget(PanelParts::label(title, AppTextStyles::bodyLarge(dark).withWeight(700), card));
  card->setAccessibleName(title);
  return card;
}

}  // namespace

// With a claim given, the form appears at once and the detail provider is not subscribed to.
// Without one, the body shows loading, an error or the form, following the provider's state.
WarrantyResolveScreen::WarrantyResolveScreen(ProviderContainer& container, AppRouter& router, QString id,
                                             std::optional<WarrantyClaimModel> claim, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_id(std::move(id)) {
  setObjectName(QStringLiteral("warrantyResolveScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Resolve Warranty Claim");
  layout->addWidget(new CustomAppBar(container, bar, this));
  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading claim");
  states.errorStyle = AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark));
  // Invalidating only drops the cached result; the subscription made at the end of the constructor
  // then redraws the body as the provider's state changes.
  states.onRetry = [this] { m_container.invalidate(warrantyDetailProvider(m_id)); };
  states.errorObjectName = QStringLiteral("warrantyResolveError");
  states.retryObjectName = QStringLiteral("warrantyResolveRetry");
  m_body = new AsyncView(std::move(states), this);
  layout->addWidget(m_body, 1);
  if (claim) {
    start(*claim);
    return;
  }
  // Opened by its path alone: the claim is read first.
  const auto load = [this] {
    // start() must run only once. Later notifications, such as the one that can follow the
    // invalidate in send(), would otherwise build a second form and lose what the user typed.
    if (m_started) return;
    const auto& state = m_container.read(warrantyDetailProvider(m_id)).state();
    if (state.hasError()) {
      m_body->showError(QStringLiteral("Error: ") + ErrorText::withoutTypePrefixes(state.error()));
    } else if (state.hasValue()) {
      start(state.value());
    } else {
      m_body->showLoading();
    }
  };
  m_claim = container.listen(warrantyDetailProvider(m_id), load);
  // Draws the state the provider has right now; the subscription above takes care of the changes
  // after it.
  load();
}

WarrantyResolveScreen::~WarrantyResolveScreen() = default;

QString WarrantyResolveScreen::shownBody() const { return m_body->stateName(); }
QPushButton* WarrantyResolveScreen::retryButton() const { return m_body->retryButton(); }

// Uses isHidden() rather than isVisible(): it reflects the label's own flag, so the message is
// still reported while the window itself is not on screen.
QString WarrantyResolveScreen::supplierError() const {
  return m_supplierError && !m_supplierError->isHidden() ? m_supplierError->text() : QString();
}

// The order matters: m_choices gets the claim's serial flag before anything reads it, and the form
// exists before the supplier list, whose callback draws into the form's tile column.
void WarrantyResolveScreen::start(const WarrantyClaimModel& claim) {
  m_started = true;
  m_choices.claimHasSerial = !claim.serialNumber.isEmpty();
  buildForm();
  m_body->showContent();
  m_suppliers = new WarrantySupplierList(m_container, claim.vendor, true, this);
  m_suppliers->setOnChange([this] { renderSuppliers(); });
  // The button follows the provider's state, not a local flag, so its spinner starts and stops
  // with the request itself.
  m_list = m_container.listen(warrantyStateProvider, [this] { renderButton(); });
  refresh();
  renderSuppliers();
}

// Creates every card up front, including those that do not apply yet. refresh() merely hides them,
// so text typed into a card survives switching the resolution type away and back.
void WarrantyResolveScreen::buildForm() {
  const bool dark = m_dark;
  m_form = WarrantyDetailParts::scrollingPage(m_body, QMargins(16, 16, 16, 24));
  m_form->setMaximumWidth(600);
  m_column = new QVBoxLayout(m_form);
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(16);

  // The remedy and the defective item.
  auto* details = warrantyResolveCard(QStringLiteral("Resolution details"), dark, m_form);
  // Read once, without a subscription: a change of this feature while the form is open does not
  // alter the types offered.
  const bool mayRepair = m_container.read(featureProvider(QStringLiteral("repairs")));
  m_type = WarrantyDetailParts::choiceField(
      QStringLiteral("Resolution Type"), WarrantyResolveRules::resolutionTypes(mayRepair), m_choices.resolutionType,
      [this](const QString& v) {
        m_choices.setResolutionType(v);
        refresh();
      },
      dark, details);
  details->column()->addWidget(m_type);
  m_disposition = WarrantyDetailParts::choiceField(
      QStringLiteral("Defective Item Disposition"), WarrantyResolveRules::dispositions(), m_choices.disposition,
      [this](const QString& v) {
        m_choices.setDisposition(v);
        refresh();
      },
      dark, details);
  details->column()->addWidget(m_disposition);
  m_column->addWidget(details);

  // The repair.
  auto* repair = warrantyResolveCard(QStringLiteral("Repair Configuration"), dark, m_form);
  m_repairCard = repair;
  m_repairOption = WarrantyDetailParts::choiceField(
      QStringLiteral("Repair Option"), WarrantyResolveRules::repairOptions(), m_choices.repairOption,
      [this](const QString& v) {
        m_choices.setRepairOption(v);
        refresh();
      },
      dark, repair);
  repair->column()->addWidget(m_repairOption);
  const BusinessState& business = m_container.read(businessProvider).state();
  // Falls back to LKR while no business is loaded, so the cost field has a currency prefix in
  // either case.
  const QString symbol = CurrencyUtils::getSymbol(business.business ? business.currencyCode() : QStringLiteral("LKR"));
  CustomTextFieldOptions cost;
  cost.label = QStringLiteral("Outsource Cost");
  cost.keyboardType = KeyboardKind::decimal;
  cost.isDark = dark;
  cost.prefixIcon = PanelParts::label(symbol + QLatin1Char(' '), AppTextStyles::bodyMedium(dark, true), nullptr);
  cost.validator = [](const QString& t) { return WarrantyResolveRules::costError(t); };
  m_cost = new CustomTextField(cost, repair);
  repair->column()->addWidget(m_cost);
  CustomTextFieldOptions tracking;
  tracking.label = QStringLiteral("Outsource Tracking Number");
  tracking.isDark = dark;
  m_tracking = new CustomTextField(tracking, repair);
  repair->column()->addWidget(m_tracking);
  m_column->addWidget(repair);

  // The supplier.
  auto* supplier = warrantyResolveCard(QStringLiteral("Select Supplier / Vendor"), dark, m_form);
  m_supplierCard = supplier;
  CustomTextFieldOptions search;
  search.hintText = QStringLiteral("Search suppliers/vendors...");
  search.isDark = dark;
  search.prefixIcon = new IconView(LineIcon::search, PanelParts::mutedText(dark), 16);
  m_search = new CustomTextField(search, supplier);
  m_search->lineEdit()->setAccessibleName(QStringLiteral("Search suppliers"));
  // m_suppliers is still unset when this is connected; start() creates it before control returns
  // to the event loop, so no keystroke can arrive earlier.
  connect(m_search, &CustomTextField::edited, this, [this](const QString& t) { m_suppliers->search(t); });
  supplier->column()->addWidget(m_search);
  auto* tiles = new QWidget(supplier);
  m_tileColumn = new QVBoxLayout(tiles);
  m_tileColumn->setContentsMargins(0, 0, 0, 0);
  m_tileColumn->setSpacing(6);
  supplier->column()->addWidget(tiles);
  m_supplierError =
      PanelParts::label({}, AppTextStyles::bodySmall(dark).withSize(12).withColor(TextColors::error(dark)), supplier);
  m_supplierError->setObjectName(QStringLiteral("warrantySupplierError"));
  m_supplierError->hide();
  supplier->column()->addWidget(m_supplierError);
  m_column->addWidget(supplier);
  auto* status = warrantyResolveCard(QStringLiteral("Vendor Claim Status"), dark, m_form);
  m_statusCard = status;
  // Stored directly, without refresh(), since this choice by itself shows or hides no card.
  m_vendorStatus = WarrantyDetailParts::choiceField(
      QStringLiteral("Status"), WarrantyResolveRules::supplierResponses(), m_choices.vendorClaimStatus,
      [this](const QString& v) { m_choices.vendorClaimStatus = v; }, dark, status);
  status->column()->addWidget(m_vendorStatus);
  m_column->addWidget(status);

  // The replacement unit.
  auto* serial = warrantyResolveCard(QStringLiteral("Replacement Serial"), dark, m_form);
  m_serialCard = serial;
  CustomTextFieldOptions serialField;
  serialField.label = QStringLiteral("Replacement Serial Number");
  serialField.hintText = QStringLiteral("Enter new serial number from stock");
  serialField.isDark = dark;
  // submit() validates this field only while asksReplacementSerial() holds, so an empty serial in
  // a hidden card does not block the claim.
  serialField.validator =
      FormValidators::required(QStringLiteral("Replacement serial number is required for serialized products"));
  m_serial = new CustomTextField(serialField, serial);
  serial->column()->addWidget(m_serial);
  m_column->addWidget(serial);

  auto* notes = warrantyResolveCard(QStringLiteral("Resolution Notes"), dark, m_form);
  CustomTextFieldOptions notesField;
  notesField.label = QStringLiteral("Notes");
  notesField.hintText = QStringLiteral("Add context, vendor reference numbers, or repair comments...");
  notesField.keyboardType = KeyboardKind::multiline;
  notesField.maxLines = 4;
  notesField.minLines = 4;
  notesField.isDark = dark;
  m_notes = new CustomTextField(notesField, notes);
  notes->column()->addWidget(m_notes);
  m_column->addWidget(notes);

  AppButtonOptions resolve;
  resolve.label = QStringLiteral("Resolve Claim");
  resolve.fill = WarrantyColors::kDarkGreen;
  resolve.height = 50;
  resolve.fullWidth = true;
  resolve.onPressed = [this] { submit(); };
  m_resolve = new AppButton(resolve, m_form);
  m_resolve->setObjectName(QStringLiteral("warrantyResolveSubmit"));
  m_column->addWidget(m_resolve);
  m_column->addStretch(1);
}

// Brings the widgets in line with m_choices. Call it after any change that can affect which cards
// apply.
void WarrantyResolveScreen::refresh() {
  // Written back because choosing a resolution type may leave m_choices with another disposition
  // than the field shows.
  m_disposition->setValue(m_choices.disposition);
  PanelParts::showWhen(m_repairCard, m_choices.resolutionType == QLatin1String("REPAIR"));
  const bool outsourced = m_choices.isOutsourcedRepair();
  // Both fields sit inside the repair card, so they appear only when the card is shown and the
  // repair is outsourced.
  PanelParts::showWhen(m_cost, outsourced);
  PanelParts::showWhen(m_tracking, outsourced);
  PanelParts::showWhen(m_supplierCard, m_choices.asksSupplier());
  PanelParts::showWhen(m_statusCard, m_choices.asksSupplier());
  PanelParts::showWhen(m_serialCard, m_choices.asksReplacementSerial());
  renderSuppliers();
}

// Rebuilds the tiles from scratch out of the supplier list and the chosen id. It runs on each list
// change, each refresh() and each tap.
void WarrantyResolveScreen::renderSuppliers() {
  // The list's callback and refresh() both lead here, so it tolerates being called before the
  // column or the list exists.
  if (!m_tileColumn || !m_suppliers) return;
  LayoutClear::clear(m_tileColumn);
  // Emptied together with the layout, before the early returns below, so that no pointers to
  // removed tiles are kept.
  m_tiles.clear();
  const bool dark = m_dark;
  if (m_suppliers->isLoading()) {
    auto* ring =
        new ProgressRing(QStringLiteral("Loading suppliers"), 24, WarrantyColors::kBrand, m_tileColumn->parentWidget());
    ring->setFixedSize(24, 24);
    m_tileColumn->addWidget(ring, 0, Qt::AlignHCenter);
    return;
  }
  const QList<VendorModel> offered = m_suppliers->offered();
  if (offered.isEmpty()) {
    m_tileColumn->addWidget(PanelParts::label(QStringLiteral("No matching vendors found."),
                                              AppTextStyles::bodyMedium(dark, true), m_tileColumn->parentWidget()));
    return;
  }
  // Newly created widgets join the end of the tab order, so each rebuild has to chain search
  // field, tiles and vendor status again to match the visual order.
  QList<QWidget*> chain{m_search->input()};
  for (const VendorModel& v : offered) {
    const bool chosen = m_choices.vendorId == v.id;
    QString text = v.name;
    // One of the two is enough for a second line: name "A", contact "B" and phone "C" give "A",
    // then "B • C" below it.
    if (!v.contactPerson.isEmpty() || !v.phone.isEmpty()) {
      text += QLatin1Char('\n') + v.contactPerson + QStringLiteral(" \u2022 ") + v.phone;
    }
    QPushButton* tile =
        PanelParts::outlinedButton(text, chosen ? WarrantyColors::kBrand : PanelParts::neutralBorder(dark),
                                   PanelParts::strongText(dark), m_tileColumn->parentWidget());
    tile->setObjectName(QStringLiteral("warrantySupplierTile"));
    tile->setCheckable(true);
    // A click toggles the button on its own; the rebuild after the tap sets it again from
    // m_choices, which decides what counts as chosen.
    tile->setChecked(chosen);
    tile->setAccessibleName(v.name);
    tile->setIcon(LineIcons::icon(chosen ? LineIcon::checkCircle : LineIcon::square,
                                  chosen ? WarrantyColors::kBrand : PanelParts::mutedText(dark), 18));
    tile->setMinimumHeight(48);
    // Copied for the lambda, because the offered list is local and gone by the time of a click.
    const QString id = v.id;
    connect(tile, &QPushButton::clicked, this, [this, id] {
      m_choices.tapSupplier(id);
      // The tiles are rebuilt after the click has been handled.
      QMetaObject::invokeMethod(
          this, [this] { renderSuppliers(); }, Qt::QueuedConnection);
    });
    m_tileColumn->addWidget(tile);
    m_tiles.append(tile);
    chain.append(tile);
  }
  // A complaint from submit() disappears as soon as a supplier is chosen, without waiting for the
  // next attempt.
  if (!m_supplierError->isHidden() && m_choices.vendorId) m_supplierError->hide();
  chain.append(m_vendorStatus->comboBox());
  PanelParts::setTabChain(chain);
}

void WarrantyResolveScreen::renderButton() {
  if (!m_resolve) return;
  m_resolve->setLoading(m_container.read(warrantyStateProvider).state().status == WarrantyStatus::submitting);
}

// Checks only the fields the current choices ask for, then starts the request and returns without
// waiting for it.
void WarrantyResolveScreen::submit() {
  // The loading flag is set by renderButton() while a request is submitting, so a second press
  // then does nothing.
  if (m_resolve->isLoading()) return;
  bool ok = true;
  // validate() stands left of && so it runs even when ok is already false. With a bad cost, no
  // supplier and no serial, all the messages that apply show up at once.
  if (m_choices.isOutsourcedRepair()) ok = m_cost->validate() && ok;
  if (m_choices.asksSupplier() && !m_choices.vendorId) {
    m_supplierError->setText(QStringLiteral("Vendor is required"));
    m_supplierError->show();
    ok = false;
  } else {
    m_supplierError->hide();
  }
  if (m_choices.asksReplacementSerial()) ok = m_serial->validate() && ok;
  if (!ok) return;
  // Text from hidden fields is passed along too; resolution() receives it together with the
  // choices.
  const WarrantyResolution resolution = m_choices.resolution(
      m_notes->text(), m_serial->text(), WarrantyResolveRules::costOf(m_cost->text()), m_tracking->text());
  runDetached(send(QPointer<WarrantyResolveScreen>(this), &m_container, m_id, resolution), "WarrantyResolve.send");
}

// Static, with its arguments held by value, so nothing depends on the screen while the request
// runs. The container is a plain pointer and has to outlive the request.
QCoro::Task<> WarrantyResolveScreen::send(QPointer<WarrantyResolveScreen> self, ProviderContainer* container,
                                          QString id, WarrantyResolution resolution) {
  QString failure;
  try {
    // Both the call and the await sit inside the try, so an exception from either ends up as the
    // failure text.
    QCoro::Task<WarrantyChange> request = container->read(warrantyStateProvider).resolveClaim(id, resolution);
    (void)co_await std::move(request);
  } catch (const std::exception& e) {
    failure = ErrorText::of(e);
  }
  // On failure the screen stays open with its input intact, ready for another attempt. If it was
  // closed meanwhile, no toast appears.
  if (!failure.isEmpty()) {
    if (self) AppToast::showError(QStringLiteral("Error: ") + failure);
    co_return;
  }
  // Done before the check on self: the claim has changed whether or not this screen is still open,
  // and other readers of the detail need to load it again.
  container->invalidate(warrantyDetailProvider(id));
  // A replacement or restock moves stock on the back end.
  container->read(dataChangedNoticeProvider).announce(DataTopic::stock);
  if (!self) co_return;
  AppToast::showSuccess(QStringLiteral("Claim resolved successfully"));
  // Kept last, since leaving the route can destroy the screen; nothing may touch self afterwards.
  self->m_router.pop();
}
