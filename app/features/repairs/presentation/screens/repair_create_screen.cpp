/*
 * Runs the two-step repair intake, with a form page and a preview page in one stack, both fed from
 * values the screen holds. The pages report edits through callbacks; an edit changes a member, and
 * refresh() recomputes the totals and hands fresh inputs to both pages and the leave guard.
 * submitForm() builds its submission from the same members and, on success, sets m_saved and
 * m_savedRepair; sharing and printing work from the latter. Requests and dialogs are coroutines,
 * and those that touch the screen after an await hold a QPointer and stop if it is gone. The
 * constructor loads the state first, then builds the widgets, then starts listening, because
 * refresh() needs all of them to exist.
 */
#include "features/repairs/presentation/screens/repair_create_screen.h"

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/customers/presentation/providers/customer_provider.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/repairs/presentation/providers/repair_provider.h"
#include "features/repairs/presentation/utils/repair_intake_submission.h"
#include "features/repairs/presentation/utils/repair_slip_print.h"
#include "features/repairs/presentation/utils/repair_unsaved_changes_helper.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_create_form_view.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_create_preview_view.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/repair_item_dialog.h"
#include "features/repairs/presentation/widgets/repair_create_screen/warranty_sale_sheet.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_bar_leading.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pdf_page_size_sheet.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "session/providers/feature_gates.h"
#include "shared/utils/pdf/documents/offline_pdf_generator.h"
#include "shared/utils/pdf/documents/pdf_kind.h"
#include "shared/widgets/currency_selector_card.h"
#include "shared/widgets/flow_progress_bars.h"
#include "shared/widgets/share_calls.h"

#include <QLoggingCategory>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcRepairIntake, "kavori.repairs.intake")

namespace {

// The same key is used to read the gate and to listen for its changes; if the two differed,
// switching the module would not redraw the pages.
const QString kMultiCurrency = QStringLiteral("module_multi_currency");

// The customer is a by-value parameter, so it lives in the coroutine frame after the callback that
// started the push has returned. The page's result is dropped and the screen is not touched
// afterwards, so no liveness check is needed.
QCoro::Task<> openCustomer(AppRouter* router, CustomerModel customer) {
  QCoro::Task<std::any> page = router->push(QStringLiteral("/customers/") + customer.id, std::any(customer));
  co_await std::move(page);
}

}  // namespace

// A stored job makes this an edit. The customer id counts for a new job alone, and the appointment
// id is used once a new job has been saved. Container and router are kept by reference and must
// outlive the screen. The theme is read once here and is not listened to.
RepairCreateScreen::RepairCreateScreen(ProviderContainer& container, AppRouter& router,
                                       std::optional<RepairModel> repairToEdit, std::optional<QString> customerId,
                                       std::optional<QString> appointmentId, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_edit(std::move(repairToEdit)),
      m_customerId(std::move(customerId)),
      m_appointmentId(std::move(appointmentId)),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setObjectName(QStringLiteral("repairCreateScreen"));
  // The zeros go in before openState(), which overwrites what it knows: with no business loaded
  // and no job to edit, the tax rate stays at "0".
  m_texts.taxRate = m_texts.discount = m_texts.inspectionCharge = m_texts.advancePayment = QStringLiteral("0");
  // This has to run before the pages are built, since their first inputs are made from the values
  // it sets.
  openState();

  const UnsavedChangesGuard::PageFrame frame = UnsavedChangesGuard::framePage(this);
  m_guard = frame.guard;
  // On the preview a back request goes to the form rather than closing the page.
  m_guard->setCloseInterceptor([this] {
    // Returning false leaves the close request to the guard; returning true says it has been dealt
    // with here.
    if (m_step != 1) return false;
    goToStep(0);
    return true;
  });
  // The summary is worked out when the guard asks for it, so it describes the form at that moment
  // and not at the last refresh.
  m_guard->setChangeSummary([this] { return getUnsavedChangesSummary(); });

  CustomAppBarOptions bar;
  bar.title = title();
  bar.leading = makeAppBarElement([this]() -> QWidget* {
    // The button looks at the step itself, so on the preview it goes to the form without passing
    // through the router.
    return AppBarLeading::build(this, std::nullopt, [this] {
      if (m_step == 1) {
        goToStep(0);
      } else {
        m_router.maybePop();
      }
    });
  });
  frame.column->addWidget(new CustomAppBar(container, bar, frame.content));

  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 12, 0, 0);
  col->setSpacing(8);
  m_bars = new FlowProgressBars(2, m_dark, body);
  col->addWidget(m_bars);
  const QColor brand = m_dark ? ThemeColors::Palette::kBlue300 : ThemeColors::Palette::kBrand;
  m_warranty = PanelParts::outlinedButton(QStringLiteral("Link Warranty Sale (Optional)"), brand, brand, body);
  m_warranty->setObjectName(QStringLiteral("linkWarrantySaleButton"));
  m_warranty->setIcon(LineIcons::icon(LineIcon::shieldCheck, brand, 18));
  m_warranty->setMinimumHeight(42);
  connect(m_warranty, &QPushButton::clicked, this,
          [this] { runDetached(selectWarrantyEntitlement(), "RepairCreateScreen.warranty"); });
  auto* warrantyRow = new QHBoxLayout;
  warrantyRow->setContentsMargins(16, 0, 16, 0);
  warrantyRow->addWidget(m_warranty);
  col->addLayout(warrantyRow);

  // Step numbers double as page indexes: the form is added first and becomes 0, the preview second
  // and becomes 1. goToStep() relies on that order.
  m_pages = new QStackedWidget(body);
  col->addWidget(m_pages, 1);

  RepairCreateFormOperations form;
  form.onCustomer = [this](const std::optional<CustomerModel>& c) { setCustomer(c); };
  form.onAddDevice = [this] { runDetached(openRepairItemDialog(), "RepairCreateScreen.addDevice"); };
  form.onEditDevice = [this](int i) { runDetached(openRepairItemDialog(i), "RepairCreateScreen.editDevice"); };
  form.onDeleteDevice = [this](int i) { deleteRepairItem(i); };
  form.onPartChanged = [this](const RepairUsedItemModel& p) { onUsedPartUpdated(p); };
  // Makes one handler for each amount field from a pointer to the member it fills. The returned
  // handler captures the pointer by value, because this local helper is gone once the constructor
  // ends. The text is stored as typed; Totals::of() turns it into numbers.
  const auto amount = [this](QString RepairIntake::AmountTexts::*field) {
    return [this, field](const QString& text) {
      m_texts.*field = text;
      refresh();
    };
  };
  form.onTaxRateText = amount(&RepairIntake::AmountTexts::taxRate);
  form.onDiscountText = amount(&RepairIntake::AmountTexts::discount);
  form.onInspectionChargeText = amount(&RepairIntake::AmountTexts::inspectionCharge);
  form.onAdvancePaymentText = amount(&RepairIntake::AmountTexts::advancePayment);
  // Typing remarks redraws nothing; the guard and the preview follow.
  form.onNotesText = [this](const QString& text) {
    // The preview gets the new text at the next refresh(), which goToStep() runs before it shows
    // that page.
    m_notes = text;
    refreshGuard();
  };
  form.onCurrency = [this](const CurrencyPick& pick) { setCurrency(pick); };
  form.onInspectionChargePaid = [this](bool paid) {
    m_inspectionChargePaid = paid;
    refresh();
  };
  form.onPaymentMethod = [this](const QString& method) {
    m_paymentMethod = method;
    refresh();
  };
  form.onContinue = [this] { onStep2Done(); };
  m_form = new RepairCreateFormView(container, formInputs(totals()), m_dark, std::move(form), m_pages);
  m_pages->addWidget(m_form);

  RepairCreatePreviewOperations preview;
  // The true is what the detail screen's editJob() looks for when this page was opened from there:
  // it reloads the job and its history on it, and does nothing on another result.
  preview.onDone = [this] { m_router.pop(std::any(true)); };
  preview.onPrint = [this] { runDetached(printPdf(), "RepairCreateScreen.print"); };
  preview.onShare = [this] { runDetached(shareRepair(), "RepairCreateScreen.share"); };
  preview.onSave = [this] { runDetached(submitForm(), "RepairCreateScreen.save"); };
  preview.onBackToForm = [this] { goToStep(0); };
  preview.onPrintBeforeSave = [] {
    AppToast::showWarning(QStringLiteral("Please save this repair note first to unlock Print & Share actions!"));
  };
  preview.onOpenCustomer = [this](const CustomerModel& c) {
    runDetached(openCustomer(&m_router, c), "RepairCreateScreen.customer");
  };
  preview.onPartChanged = [this](const RepairUsedItemModel& p) { onUsedPartUpdated(p); };
  m_preview = new RepairCreatePreviewView(container, previewInputs(totals()), m_dark, std::move(preview), m_pages);
  m_pages->addWidget(m_preview);

  ResponsiveContentOptions wrap;
  wrap.maxWidth = 1500;
  wrap.padding = QMargins(0, 0, 0, 0);
  frame.column->addWidget(new ResponsiveContentWrapper(body, wrap, frame.content), 1);

  const auto redraw = [this] { refresh(); };
  // A change of business needs more than a redraw, because the default tax rate may still have to
  // be filled in.
  m_business = container.listen(businessProvider, [this] { onBusinessChanged(); });
  // The preview's busy flag is read from this provider's status, so without this listener it would
  // not follow the start and end of a save.
  m_repairs = container.listen(repairProvider, redraw);
  m_module = container.listen(businessModuleProvider(kMultiCurrency), redraw);
  // The pages already have their first inputs; this call also sets the warranty button's
  // visibility and label, the guard and the progress bar.
  goToStep(0);

  // A stored job brings its own customer, so the id is looked up for a new job alone, and an empty
  // id counts as none.
  if (!m_edit && m_customerId && !m_customerId->isEmpty()) {
    const QString id = *m_customerId;
    // The lookup waits for the event loop, after construction. With the screen as the timer's
    // context, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this, id] {
      runDetached(prefillCustomer(QPointer<RepairCreateScreen>(this), id), "RepairCreateScreen.prefill");
    });
  }
  // The device dialog offers the catalogue's parts.
  QTimer::singleShot(0, this, [this] {
    // The catalogue is fetched only when the shared list is empty. The screen does not wait for
    // it, so the form can be used meanwhile.
    if (m_container.read(productProvider).state().products.isEmpty()) {
      runDetached(m_container.read(productProvider).fetchProducts(), "RepairCreateScreen.products");
    }
  });
}

RepairCreateScreen::~RepairCreateScreen() = default;

// Sets the opening values from the business and, for an edit, from the stored job. It draws
// nothing and must not call refresh(), as the pages do not exist yet.
void RepairCreateScreen::openState() {
  const BusinessState& business = m_container.read(businessProvider).state();
  // Remembers whether a business was there at the start, so that onBusinessChanged() can tell a
  // first arrival from a later update.
  m_hadBusiness = business.business.has_value();
  const double defaultRate = business.business ? business.business->defaultTaxRate : 0;
  if (business.business) m_texts.taxRate = NumberText::keepingPointZero(defaultRate);
  // Taken before the early return, so an edited job without a creation time has a date to show as
  // well.
  m_openedAt = TimeSyncService::instance().nowSriLanka();
  // A new job keeps the member defaults: empty lists, payment method "Cash" and the inspection
  // charge marked as paid.
  if (!m_edit) return;
  const RepairModel& job = *m_edit;
  m_customer = job.customer;
  m_expectedReturnDate = job.expectedReturnDate;
  m_lists = RepairIntake::opened(job);
  // A stored rate of 0 gives way to the business default when a business is loaded. With a default
  // of 8, a job stored at 0 opens showing 8, while one stored at 5 keeps 5.
  const double rate = job.taxRate == 0 && business.business ? defaultRate : job.taxRate;
  m_texts.taxRate = NumberText::keepingPointZero(rate);
  m_texts.discount = NumberText::keepingPointZero(job.discount);
  m_texts.inspectionCharge = NumberText::keepingPointZero(job.inspectionCharge);
  m_texts.advancePayment = NumberText::keepingPointZero(job.advancePayment);
  m_notes = job.notes.value_or(QString());
  m_inspectionChargePaid = job.isInspectionChargePaid;
  m_paymentMethod = RepairIntake::shownPaymentMethod(job.paymentMethod);
  // The currency values are copied whether or not the module is on; previewInputs() and the
  // submission carry the gate that decides about their use.
  m_foreignCurrency = job.foreignCurrency;
  m_exchangeRate = job.exchangeRate;
  m_foreignGrandTotal = job.foreignGrandTotal;
}

QString RepairCreateScreen::title() const {
  return m_edit ? QStringLiteral("Edit Repair") : QStringLiteral("New Repair");
}

QString RepairCreateScreen::currencyCode() const { return m_container.read(businessProvider).state().currencyCode(); }

bool RepairCreateScreen::multiCurrency() const { return m_container.read(businessModuleProvider(kMultiCurrency)); }

// Built from m_edit, which is not changed after construction, so the payment the job started with
// stays the same baseline whatever is typed. A new job has none.
std::optional<RepairIntake::OpeningPayment> RepairCreateScreen::opening() const {
  if (!m_edit) return std::nullopt;
  return RepairIntake::OpeningPayment::of(*m_edit);
}

// Nothing is cached: each call computes from the current lists, texts and paid flag. A caller that
// changes one of them must do so before asking for totals.
RepairIntake::Totals RepairCreateScreen::totals() const {
  return RepairIntake::Totals::of(m_lists.items, m_lists.usedItems, m_texts, m_inspectionChargePaid, opening());
}

namespace {

// Both the yes-or-no check and the summary are fed from here, so they judge the same values. The
// amounts come from the computed totals rather than from the typed texts.
RepairUnsavedInputs unsavedInputsOf(const std::optional<RepairModel>& job, const std::optional<CustomerModel>& customer,
                                    const std::optional<QDateTime>& expected, const RepairIntake::Lists& lists,
                                    const QString& notes, const RepairIntake::Totals& t, bool paid,
                                    const QString& method, const std::optional<QString>& foreign, bool saved) {
  RepairUnsavedInputs in;
  in.job = job;
  in.customer = customer;
  in.expectedReturnDate = expected;
  in.items = lists.items;
  in.usedItems = lists.usedItems;
  in.notes = notes;
  in.taxRate = t.taxRate;
  in.discount = t.discount;
  in.paidAmount = t.paidAmount;
  in.inspectionCharge = t.inspectionCharge;
  in.advancePayment = t.advancePayment;
  in.inspectionChargePaid = paid;
  in.paymentMethod = method;
  in.foreignCurrency = foreign;
  in.saved = saved;
  return in;
}

}  // namespace

bool RepairCreateScreen::hasUnsavedChanges() const {
  return RepairUnsavedChangesHelper::hasUnsavedChanges(
      unsavedInputsOf(m_edit, m_customer, m_expectedReturnDate, m_lists, m_notes, totals(), m_inspectionChargePaid,
                      m_paymentMethod, m_foreignCurrency, m_saved));
}

QStringList RepairCreateScreen::getUnsavedChangesSummary() const {
  return RepairUnsavedChangesHelper::getUnsavedChangesSummary(
      unsavedInputsOf(m_edit, m_customer, m_expectedReturnDate, m_lists, m_notes, totals(), m_inspectionChargePaid,
                      m_paymentMethod, m_foreignCurrency, m_saved));
}

// Kept apart from refresh() so that typing notes can update the guard without handing new inputs
// to the pages.
void RepairCreateScreen::refreshGuard() { m_guard->setHasUnsavedChanges(hasUnsavedChanges()); }

// The totals are passed in, so that form and preview show figures from one calculation. The typed
// texts go back beside them, which lets a field keep what was entered rather than a reformatted
// number.
RepairCreateFormInputs RepairCreateScreen::formInputs(const RepairIntake::Totals& t) const {
  const QString code = currencyCode();
  RepairCreateFormInputs f;
  f.currencySymbol = CurrencyUtils::getSymbol(code);
  f.currencyCode = code;
  // A new job has no intake branch stored yet, so the name is left unset.
  if (m_edit) f.intakeBranchName = m_edit->intakeLocationName;
  f.customer = m_customer;
  f.items = m_lists.items;
  f.usedItems = m_lists.usedItems;
  f.showItemsError = m_showItemsError;
  f.taxRateText = m_texts.taxRate;
  f.discountText = m_texts.discount;
  f.inspectionChargeText = m_texts.inspectionCharge;
  f.advancePaymentText = m_texts.advancePayment;
  f.notesText = m_notes;
  f.multiCurrency = multiCurrency();
  f.foreignCurrency = m_foreignCurrency;
  f.exchangeRate = m_exchangeRate;
  f.totals = t;
  f.paymentMethod = m_paymentMethod;
  f.inspectionChargePaid = m_inspectionChargePaid;
  return f;
}

RepairCreatePreviewInputs RepairCreateScreen::previewInputs(const RepairIntake::Totals& t) const {
  const QString code = currencyCode();
  RepairCreatePreviewInputs p;
  p.currencySymbol = CurrencyUtils::getSymbol(code);
  p.currencyCode = code;
  p.customer = m_customer;
  p.editing = isEditing();
  p.items = m_lists.items;
  p.usedItems = m_lists.usedItems;
  p.totals = t;
  p.inspectionChargePaid = m_inspectionChargePaid;
  // With the module off, a foreign currency still held by the screen is left out and the preview
  // shows the business currency alone.
  if (multiCurrency()) {
    p.billingCurrency = m_foreignCurrency;
    p.foreignTotal = m_foreignGrandTotal;
  }
  p.expectedReturnDate = m_expectedReturnDate;
  const std::optional<QDateTime> created = m_edit ? m_edit->createdAt : std::nullopt;
  // A stored time is converted to Sri Lanka time. The fallback m_openedAt was taken in that zone
  // already and must not be converted again.
  p.createdOn = created ? TimeSyncService::toSriLanka(*created) : m_openedAt;
  p.notesText = m_notes;
  const RepairStatus status = m_container.read(repairProvider).state().status;
  // The status belongs to the shared repair state, so a load started elsewhere marks the preview
  // busy too, not just this screen's own save.
  p.busy = status == RepairStatus::loading || status == RepairStatus::submitting;
  p.saved = m_saved;
  // Not the same as saved: after a save whose reply could not be read, m_saved is true but there
  // is no job to share or print.
  p.shareable = m_savedRepair.has_value();
  return p;
}

// The one redraw path after a change of state. It needs the guard, the button and both pages to
// exist, and it computes the totals once for both pages.
void RepairCreateScreen::refresh() {
  const RepairIntake::Totals t = totals();
  m_form->setInputs(formInputs(t));
  m_preview->setInputs(previewInputs(t));

  // The link goes with the save; once saved nothing chosen here would be sent.
  PanelParts::showWhen(m_warranty, m_customer.has_value() && !m_saved);
  m_warranty->setText(m_warrantySale ? QStringLiteral("Warranty Sale Linked")
                                     : QStringLiteral("Link Warranty Sale (Optional)"));
  // The label changes with the link, so the accessible name is set again to match it.
  m_warranty->setAccessibleName(m_warranty->text());
  refreshGuard();
}

// Fills in the default tax rate once, when a business first arrives for a new job. If the screen
// opened without one, "0" becomes, say, 8; later updates of that business leave the rate as typed.
// If the business goes away, m_hadBusiness is cleared and the next arrival fills it again.
void RepairCreateScreen::onBusinessChanged() {
  const BusinessState& state = m_container.read(businessProvider).state();
  const bool has = state.business.has_value();
  if (!m_edit && !m_hadBusiness && has) m_texts.taxRate = NumberText::keepingPointZero(state.business->defaultTaxRate);
  m_hadBusiness = has;
  refresh();
}

void RepairCreateScreen::goToStep(int step) {
  // Any value other than 1 means the form, so goToStep(2) lands on step 0.
  m_step = step == 1 ? 1 : 0;
  // The pages get their inputs before the switch, so the preview appears with the latest notes,
  // which are not pushed while typing.
  refresh();
  m_pages->setCurrentIndex(m_step);
  m_bars->setCurrentStep(m_step);
}

void RepairCreateScreen::onStep2Done() {
  if (!m_customer) {
    AppToast::showWarning(QStringLiteral("Please select a client before continuing"));
    return;
  }
  if (!m_lists.items.isEmpty()) {
    goToStep(1);
    return;
  }
  // The mark stays until a device dialog returns a result, which clears it in
  // openRepairItemDialog().
  m_showItemsError = true;
  refresh();
  // The form is the timer's context, so the scroll is dropped if the form is destroyed within the
  // 150 ms.
  QTimer::singleShot(150, m_form, [form = m_form] { form->scrollToDevices(); });
  AppToast::showWarning(QStringLiteral("Please add at least one repair item to continue"));
}

// A linked warranty sale was looked up by the former customer's id, so it is dropped with each
// call, even if the same customer is picked again.
void RepairCreateScreen::setCustomer(const std::optional<CustomerModel>& customer) {
  m_customer = customer;
  m_warrantySale.reset();
  refresh();
}

void RepairCreateScreen::setLists(RepairIntake::Lists lists) {
  m_lists = std::move(lists);
  refresh();
}

void RepairCreateScreen::setCurrency(const CurrencyPick& pick) {
  m_foreignCurrency = pick.code;
  m_exchangeRate = pick.rate;
  m_foreignGrandTotal = pick.foreignTotal;
  refresh();
}

// Static and given a weak pointer, because the screen may close while the customer is fetched. The
// notifier is held by shared_ptr across the wait. A customer that is not found leaves the form as
// it is.
QCoro::Task<> RepairCreateScreen::prefillCustomer(QPointer<RepairCreateScreen> self, QString customerId) {
  if (!self) co_return;
  std::shared_ptr<CustomerNotifier> customers = self->m_container.readShared(customerProvider);
  QCoro::Task<std::optional<CustomerModel>> lookup = customers->findOrFetch(customerId);
  const std::optional<CustomerModel> found = co_await std::move(lookup);
  if (self && found) self->setCustomer(found);
}

QCoro::Task<> RepairCreateScreen::openRepairItemDialog(std::optional<int> index) {
  QPointer<RepairCreateScreen> self(this);
  std::optional<int> at;
  std::optional<RepairItemModel> initial;
  std::optional<QList<RepairUsedItemModel>> initialParts;
  // An index outside the list is treated like no index: with 3 devices, index 3 opens the dialog
  // for a new device and the result is added, not put in place of another.
  if (index && *index >= 0 && *index < m_lists.items.size()) {
    at = index;
    initial = m_lists.items.at(*index);
    initialParts = RepairIntake::partsOf(m_lists.usedItems, initial->id);
  }
  QCoro::Task<std::optional<RepairItemDialogResult>> dialog =
      RepairItemDialog::show(this, m_container, currencyCode(), m_dark, initial, initialParts);
  const std::optional<RepairItemDialogResult> result = co_await std::move(dialog);
  // Cancelling the dialog leaves the lists and the error mark untouched.
  if (!self || !result) co_return;
  m_showItemsError = false;
  setLists(RepairIntake::withDialogResult(m_lists, at, *result));
}

void RepairCreateScreen::deleteRepairItem(int index) {
  if (index < 0 || index >= m_lists.items.size()) return;
  setLists(RepairIntake::withoutDevice(m_lists, index));
}

void RepairCreateScreen::onUsedPartUpdated(const RepairUsedItemModel& part) {
  setLists(RepairIntake::withPartChanged(m_lists, part));
}

// Loads the sales eligible for the chosen customer, lets the user pick one and keeps its JSON
// entry for submitForm(). Closing the sheet keeps an earlier link.
QCoro::Task<> RepairCreateScreen::selectWarrantyEntitlement() {
  QPointer<RepairCreateScreen> self(this);
  if (!m_customer) {
    AppToast::showWarning(QStringLiteral("Select a customer first."));
    co_return;
  }
  std::shared_ptr<RepairRepository> repository = m_container.readShared(repairRepositoryProvider);
  QList<QJsonObject> entries;
  try {
    QCoro::Task<QList<QJsonObject>> request = repository->getEligibleWarrantySales(m_customer->id);
    entries = co_await std::move(request);
  } catch (const std::exception& e) {
    if (self) AppToast::showError(QStringLiteral("Unable to load warranty sales: ") + ErrorText::userMessage(e));
    co_return;
  }
  if (!self) co_return;
  QCoro::Task<std::optional<int>> sheet = WarrantySaleSheet::show(this, entries, m_dark);
  const std::optional<int> chosen = co_await std::move(sheet);
  // The sheet answers with a position in entries, so it is checked against that list before use.
  if (!self || !chosen || *chosen < 0 || *chosen >= entries.size()) co_return;
  m_warrantySale = entries.at(*chosen);
  refresh();
}

// Saves the form as an update or as a new job. There are three outcomes: a job came back, the save
// was accepted but its reply was unreadable, or it failed. The first two set m_saved; a failure
// keeps the values, so that the user can save again.
QCoro::Task<> RepairCreateScreen::submitForm() {
  QPointer<RepairCreateScreen> self(this);
  if (!m_customer) {
    AppToast::showWarning(QStringLiteral("Please select a client before saving"));
    co_return;
  }
  // The lists stay normalised whatever the save's outcome.
  m_lists = RepairIntake::normalised(m_lists);
  refresh();
  RepairIntake::Submission s;
  s.customer = m_customer;
  s.warrantySale = m_warrantySale;
  s.expectedReturnDate = m_expectedReturnDate;
  s.lists = m_lists;
  // Computed after the lists were normalised, so that the amounts sent belong to the lists sent.
  s.totals = totals();
  s.inspectionChargePaid = m_inspectionChargePaid;
  s.paymentMethod = m_paymentMethod;
  s.notes = m_notes;
  s.multiCurrency = multiCurrency();
  s.foreignCurrency = m_foreignCurrency;
  s.exchangeRate = m_exchangeRate;
  s.foreignGrandTotal = m_foreignGrandTotal;
  const bool editing = isEditing();
  std::shared_ptr<RepairNotifier> repairs = m_container.readShared(repairProvider);
  std::optional<RepairModel> saved;
  bool unread = false;
  // The handlers just record what happened. Toasts and member changes wait for the liveness check
  // below, which all outcomes pass through.
  try {
    if (editing) {
      QCoro::Task<RepairModel> update = repairs->updateRepair(m_edit->id, RepairIntake::updateBody(s));
      saved = co_await std::move(update);
    } else {
      QCoro::Task<RepairModel> create = repairs->createRepair(RepairIntake::newJob(s));
      saved = co_await std::move(create);
    }
  } catch (const RepairReplyUnread& e) {
    // Accepted, but the reply names no job to print or share.
    qCWarning(lcRepairIntake) << "repair saved, reply unread:" << e.what();
    unread = true;
  } catch (const std::exception& e) {
    // The exception text goes to the log; the message for the user is read from the repair state
    // further down.
    qCWarning(lcRepairIntake) << "repair save failed:" << e.what();
  }
  if (!self) co_return;
  if (unread) {
    AppToast::showWarning(editing ? QStringLiteral("Repair job updated, but the server's reply could not be read. "
                                                   "Find it at the top of the repair list.")
                                  : QStringLiteral("Repair job saved, but the server's reply could not be read. "
                                                   "Find it at the top of the repair list."));
    // Leaving no longer asks, but m_savedRepair stays empty, so sharing and printing do nothing.
    m_saved = true;
    refresh();
    co_return;
  }
  // A returned job without an id is handled as a failure, since sharing and the appointment link
  // both need the id.
  if (!saved || saved->id.isEmpty()) {
    const std::optional<QString> error = m_container.read(repairProvider).state().errorMessage;
    AppToast::showError(error && !error->isEmpty() ? *error : QStringLiteral("Operation failed."));
    refresh();
    co_return;
  }
  // A new job made from an appointment is written back into it ("linkedRepairId");
  // a failure there is only logged.
  if (!editing && m_appointmentId) linkAppointment(m_container, *m_appointmentId, AppointmentLink::repair, saved->id);
  AppToast::showSuccess(editing ? QStringLiteral("Repair job updated successfully.")
                                : QStringLiteral("Repair job created successfully."));
  // Both members are set before refresh(), which reads them to hide the warranty button and unlock
  // sharing.
  m_saved = true;
  m_savedRepair = saved;
  refresh();
}

QCoro::Task<> RepairCreateScreen::shareRepair() {
  QPointer<RepairCreateScreen> self(this);
  if (!m_savedRepair) co_return;
  // A copy held in the coroutine frame, used for the request and again for the message after the
  // wait.
  const RepairModel saved = *m_savedRepair;
  AppToast::show(QStringLiteral("Generating share link... "));
  const SharingApi::Anchor anchor = ShareCalls::anchorOf(this);
  try {
    std::shared_ptr<RepairRepository> repository = m_container.readShared(repairRepositoryProvider);
    QCoro::Task<QString> request = repository->shareRepair(saved.id);
    const QString link = co_await std::move(request);
    if (!self) co_return;
    // Takes down the progress toast before the share sheet opens; the failure path does the same
    // before showing its error.
    AppToast::dismiss();
    SharingApi* api = ShareCalls::sharing(m_container);
    QCoro::Task<SharingApi::Result> share =
        ShareCalls::shareText(api, RepairIntake::shareMessage(saved, link), QString(), anchor);
    const SharingApi::Result result = co_await std::move(share);
    if (self) ShareCalls::reportShare(result);
  } catch (const std::exception& e) {
    if (!self) co_return;
    AppToast::dismiss();
    AppToast::showError(QStringLiteral("Failed to share: ") + ErrorText::userMessage(e));
  }
}

// Does nothing until a save has returned a job. No member is used after the await, so there is no
// liveness check here.
QCoro::Task<> RepairCreateScreen::printPdf() {
  if (!m_savedRepair) co_return;
  QCoro::Task<> print = RepairSlipPrint::print(this, m_container, *m_savedRepair);
  co_await std::move(print);
}
