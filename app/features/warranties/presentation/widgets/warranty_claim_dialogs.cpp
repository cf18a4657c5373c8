/*
 * Holds two warranty dialogs, one rejecting a claim and one recording the supplier's response,
 * built from shared layout helpers. Each show() reads the theme, builds the dialog and waits for
 * the overlay to finish. The action button locks the buttons and starts a detached send(), which
 * makes the provider request and passes it to warrantyDialogSend(). That helper refreshes the
 * shared claim data and closes the dialog on success, or calls back to unlock it and show the
 * error. The dialog may vanish during the wait, so the coroutines hold it through a QPointer.
 */
#include "features/warranties/presentation/widgets/warranty_claim_dialogs.h"

#include "features/warranties/presentation/providers/warranty_provider.h"
#include "features/warranties/presentation/utils/warranty_resolve_rules.h"
#include "features/warranties/presentation/utils/warranty_supplier_list.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/warranty_colors.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

namespace {

// Puts the title and the wrapped text at the top of a new column and returns it, so callers append
// their fields below. The layout is installed on the panel, which must not have one yet.
QVBoxLayout* warrantyDialogFrame(QWidget* panel, const QString& title, const QString& text, bool dark) {
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(24, 22, 24, 20);
  column->setSpacing(12);
  column->addWidget(PanelParts::label(title, AppTextStyles::h3(dark), panel));
  column->addWidget(PanelParts::label(text, AppTextStyles::bodyMedium(dark, true), panel, Qt::AlignLeft, true));
  return column;
}

// The fill is optional: with nullopt no colour is set here and the variant alone describes the
// look, as for the Cancel buttons.
AppButton* warrantyDialogButton(const QString& label, AppButtonVariant variant, std::optional<QColor> fill,
                                std::function<void()> pressed, QWidget* parent) {
  AppButtonOptions o;
  o.label = label;
  o.variant = variant;
  o.fill = fill;
  o.height = 44;
  o.onPressed = std::move(pressed);
  return new AppButton(o, parent);
}

// A three-line notes field.
CustomTextField* warrantyDialogNotes(const QString& label, const std::optional<QString>& hint, const QString& initial,
                                     bool dark, QWidget* parent) {
  CustomTextFieldOptions notes;
  notes.label = label;
  notes.hintText = hint;
  notes.initialText = initial;
  notes.keyboardType = KeyboardKind::multiline;
  notes.maxLines = 3;
  notes.minLines = 3;
  notes.isDark = dark;
  return new CustomTextField(notes, parent);
}

// "Cancel" and the dialog's action at the end of its column.
void warrantyDialogActions(QVBoxLayout* column, AppButton* cancel, AppButton* action) {
  auto* buttons = new QHBoxLayout;
  // The stretch comes first and takes the spare width, which pushes both buttons to the trailing
  // edge.
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addWidget(action);
  column->addLayout(buttons);
}

// Waits for a change sent from a dialog. Done: the claim is read again and the
// list reloaded, whether or not the dialog is still open; the close and the
// toast only while it is. Failed: `failed` gets the failure's text form.
QCoro::Task<> warrantyDialogSend(QPointer<SurfacePanel> dialog, ProviderContainer* container, QString id,
                                 QCoro::Task<WarrantyChange> request, QString success,
                                 std::function<void(const QString&)> failed) {
  // Keeps the failure as text, because the exception object is gone once the catch block ends.
  // Parameters are taken by value, so they stay valid in the coroutine's frame through the wait.
  QString failure;
  try {
    (void)co_await std::move(request);
  } catch (const std::exception& e) {
    failure = ErrorText::of(e);
  }
  if (!failure.isEmpty()) {
    // This check is what lets the `failed` callbacks use the dialog without testing it again; do
    // not call them from anywhere that skips it.
    if (dialog) failed(failure);
    co_return;
  }
  // Done before looking at the dialog: the change has gone through by now, so the cached detail
  // and the list are out of date even if the user has closed it. The list reload is detached, so
  // closing does not wait for it.
  container->invalidate(warrantyDetailProvider(id));
  runDetached(container->read(warrantyStateProvider).fetchClaims(), "WarrantyDialog.reload");
  // Closed meanwhile (its overlay gone, the widget perhaps not yet): no toast.
  if (!dialog || !OverlayHost::pop(dialog.data(), true)) co_return;
  AppToast::showSuccess(success);
}

OverlayOptions warrantyDialogOptions(const QString& title) {
  OverlayOptions o;
  o.title = title;
  return o;
}

}  // namespace

// --- rejecting -------------------------------------------------------------

WarrantyRejectDialog::WarrantyRejectDialog(ProviderContainer& container, WarrantyClaimModel claim, bool dark)
    : SurfacePanel(PanelParts::surface(dark), 16, false), m_container(container), m_claim(std::move(claim)) {
  setObjectName(QStringLiteral("warrantyRejectDialog"));
  setMinimumWidth(420);
  QVBoxLayout* column = warrantyDialogFrame(
      this, QStringLiteral("Reject Warranty Claim"),
      QStringLiteral("Are you sure you want to reject this claim? Provide a rejection reason below:"), dark);
  m_notes = warrantyDialogNotes(QStringLiteral("Rejection Notes"), std::nullopt, QString(), dark, this);
  column->addWidget(m_notes);
  m_cancel = warrantyDialogButton(
      QStringLiteral("Cancel"), AppButtonVariant::outline, std::nullopt, [this] { OverlayHost::dismiss(this); }, this);
  m_reject = warrantyDialogButton(
      QStringLiteral("Reject Claim"), AppButtonVariant::danger, WarrantyColors::kRed, [this] { submit(); }, this);
  m_reject->setObjectName(QStringLiteral("warrantyRejectSubmit"));
  warrantyDialogActions(column, m_cancel, m_reject);
  // Keyboard order follows the visual order: notes, Cancel, then the rejecting button last.
  PanelParts::setTabChain({m_notes->input(), m_cancel, m_reject});
}

// Finishes when the overlay is done with the dialog. The bool result is dropped, because
// warrantyDialogSend() has already refreshed the data and shown the toast.
QCoro::Task<> WarrantyRejectDialog::show(QWidget* context, ProviderContainer& container, WarrantyClaimModel claim) {
  const bool dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* dialog = new WarrantyRejectDialog(container, std::move(claim), dark);
  (void)co_await OverlayHost::showDialog<bool>(context, dialog,
                                               warrantyDialogOptions(QStringLiteral("Reject Warranty Claim")));
}

// The loading state is also the guard that submit() reads, so it must be set and cleared together
// with the enabled states. Cancel is locked too while the request runs.
void WarrantyRejectDialog::setSubmitting(bool submitting) {
  m_reject->setLoading(submitting);
  m_reject->setEnabled(!submitting);
  m_cancel->setEnabled(!submitting);
}

void WarrantyRejectDialog::submit() {
  // A second press while a request is running does nothing, so one claim is not rejected twice
  // from the same dialog.
  if (m_reject->isLoading()) return;
  setSubmitting(true);
  runDetached(send(QPointer<WarrantyRejectDialog>(this), &m_container, m_claim.id, m_notes->text().trimmed()),
              "WarrantyRejectDialog.send");
}

// Gets all it needs as parameters, so nothing after the wait depends on the dialog being alive.
// The id and notes live in this coroutine's frame until the request it awaits has finished.
QCoro::Task<> WarrantyRejectDialog::send(QPointer<WarrantyRejectDialog> self, ProviderContainer* container, QString id,
                                         QString notes) {
  // Unlocks the buttons first, leaving the typed notes in place, so the user can try again.
  std::function<void(const QString&)> failed = [self](const QString& failure) {
    self->setSubmitting(false);
    AppToast::showError(QStringLiteral("Error: ") + failure);
  };
  QCoro::Task<> sending =
      warrantyDialogSend(self.data(), container, id, container->read(warrantyStateProvider).rejectClaim(id, notes),
                         QStringLiteral("Claim rejected successfully"), std::move(failed));
  co_await std::move(sending);
}

// --- the supplier's side ---------------------------------------------------

bool WarrantyUpdateVendorDialog::isSerialised(const WarrantyClaimModel& c) {
  // Either sign is enough: a claim without a serial number still counts when its product is
  // tracked as "SERIALIZED", while one with neither serial nor product does not.
  return !c.serialNumber.isEmpty() || (c.product && c.product->trackingMethod == QLatin1String("SERIALIZED"));
}

// The later members are initialised from m_claim and not from the parameter, which has been moved
// from by then; m_claim must therefore stay declared before them. A claim without a supplier
// status starts at "PENDING_RESPONSE".
WarrantyUpdateVendorDialog::WarrantyUpdateVendorDialog(ProviderContainer& container, WarrantyClaimModel claim,
                                                       bool dark)
    : SurfacePanel(PanelParts::surface(dark), 16, false),
      m_container(container),
      m_claim(std::move(claim)),
      m_dark(dark),
      m_serialised(isSerialised(m_claim)),
      m_vendorId(m_claim.vendorId),
      m_statusValue(m_claim.vendorClaimStatus.value_or(QStringLiteral("PENDING_RESPONSE"))) {
  setObjectName(QStringLiteral("warrantyVendorDialog"));
  setMinimumWidth(460);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // The whole form sits in a scroll area, so it can grow past the dialog's height when the serial
  // field appears.
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget(scroll);
  scroll->setWidget(body);
  PanelParts::seeThrough(scroll);
  outer->addWidget(scroll);
  QVBoxLayout* column =
      warrantyDialogFrame(body, QStringLiteral("Update Supplier Resolution"),
                          QStringLiteral("Track and update this claim's supplier reimbursement status."), dark);

  CustomTextFieldOptions search;
  search.hintText = QStringLiteral("Search suppliers/vendors...");
  search.isDark = dark;
  m_search = new CustomTextField(search, body);
  m_search->lineEdit()->setAccessibleName(QStringLiteral("Search suppliers"));
  column->addWidget(m_search);
  // An empty layout that holds the supplier field's place in the column, so rebuildVendors() can
  // replace the field without moving its neighbours.
  m_vendorSlot = new QVBoxLayout;
  m_vendorSlot->setContentsMargins(0, 0, 0, 0);
  column->addLayout(m_vendorSlot);

  CustomDropdownField<QString>::Options status;
  status.label = QStringLiteral("Supplier Response Status");
  status.isDark = dark;
  status.value = m_statusValue;
  for (const auto& [code, label] : WarrantyResolveRules::supplierResponses()) status.items.push_back({code, label});
  status.onChanged = [this](const QString& v) {
    // Stored before showSerial() is called, since that reads m_statusValue to decide.
    m_statusValue = v;
    showSerial();
  };
  m_status = new CustomDropdownField<QString>(status, body);
  column->addWidget(m_status);

  CustomTextFieldOptions serial;
  serial.label = QStringLiteral("Replacement Serial Number");
  serial.hintText = QStringLiteral("Enter new serial number from supplier...");
  serial.initialText = m_claim.replacementSerialNumber.value_or(QString());
  serial.isDark = dark;
  // save() runs this check only when a serial is asked for, so the hidden field cannot block
  // saving.
  serial.validator = FormValidators::required(QStringLiteral("Please enter the new replacement serial number"));
  m_serial = new CustomTextField(serial, body);
  column->addWidget(m_serial);

  m_notes = warrantyDialogNotes(QStringLiteral("Update Notes / Reference"),
                                QStringLiteral("Add supplier RMA/reference numbers or comments..."), m_claim.notes,
                                dark, body);
  column->addWidget(m_notes);
  m_cancel = warrantyDialogButton(
      QStringLiteral("Cancel"), AppButtonVariant::outline, std::nullopt, [this] { OverlayHost::dismiss(this); }, body);
  m_save = warrantyDialogButton(
      QStringLiteral("Save Update"), AppButtonVariant::primary, WarrantyColors::kBrand, [this] { save(); }, body);
  m_save->setObjectName(QStringLiteral("warrantyVendorSave"));
  warrantyDialogActions(column, m_cancel, m_save);

  // The list is read before the user can act; it loads only when nothing has.
  m_suppliers = new WarrantySupplierList(container, m_claim.vendor, false, this);
  // Whenever the supplier list reports a change, the dropdown is built anew from what it then
  // offers. Typing in the search field feeds that list and does not touch the dropdown itself.
  m_suppliers->setOnChange([this] { rebuildVendors(); });
  connect(m_search, &CustomTextField::edited, this, [this](const QString& t) { m_suppliers->search(t); });
  // Creates the first supplier field. It must follow the creation of the other fields, both
  // buttons and m_suppliers, because rebuildVendors() uses them all, partly for the tab order.
  rebuildVendors();
  showSerial();
  // Measured after showSerial(), so a hidden serial field does not count. A body of 520 px gives a
  // minimum height of 520; one of 900 px gives 640 and scrolls.
  body->adjustSize();
  scroll->setMinimumHeight(std::min(body->sizeHint().height(), 640));
}

WarrantyUpdateVendorDialog::~WarrantyUpdateVendorDialog() = default;

QCoro::Task<> WarrantyUpdateVendorDialog::show(QWidget* context, ProviderContainer& container,
                                               WarrantyClaimModel claim) {
  const bool dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* dialog = new WarrantyUpdateVendorDialog(container, std::move(claim), dark);
  (void)co_await OverlayHost::showDialog<bool>(context, dialog,
                                               warrantyDialogOptions(QStringLiteral("Update Supplier Resolution")));
}

// Replaces the supplier dropdown with one holding the current offers. Focus and the visible error
// belong to the old field, so they are read before the slot is cleared; on the first call there is
// no field and both come out empty.
void WarrantyUpdateVendorDialog::rebuildVendors() {
  const bool hadFocus = m_vendor && m_vendor->comboBox()->hasFocus();
  const std::optional<QString> shownError = m_vendor ? m_vendor->errorText() : std::nullopt;
  LayoutClear::clear(m_vendorSlot);
  const bool loading = m_suppliers->isLoading();
  CustomDropdownField<QString>::Options o;
  o.label = loading ? QStringLiteral("Loading suppliers...") : QStringLiteral("Select Vendor");
  o.isDark = m_dark;
  // The choice lives in m_vendorId and not in the field, so it outlasts each rebuild.
  o.value = m_vendorId;
  for (const VendorModel& v : m_suppliers->offered()) o.items.push_back({v.id, v.name});
  o.onChanged = [this](const QString& id) { m_vendorId = id; };
  o.validator = FormValidators::chosen(QStringLiteral("Vendor is required"));
  auto* row = new QHBoxLayout;
  m_vendor = new CustomDropdownField<QString>(o, this);
  m_vendor->setObjectName(QStringLiteral("warrantyVendorField"));
  row->addWidget(m_vendor, 1);
  if (loading) {
    auto* ring = new ProgressRing(QStringLiteral("Loading suppliers"), 18, WarrantyColors::kBrand, this);
    ring->setFixedSize(18, 18);
    row->addWidget(ring, 0, Qt::AlignVCenter);
  }
  m_vendorSlot->addLayout(row);
  // Validates again instead of copying the old message, so the error reflects the present choice.
  if (shownError) m_vendor->validate();
  if (hadFocus) m_vendor->comboBox()->setFocus();
  // The combo box is a new widget after each rebuild, so the tab chain has to be laid through it
  // again.
  PanelParts::setTabChain({m_search->input(), m_vendor->comboBox(), m_status->comboBox(), m_serial->input(),
                           m_notes->input(), m_cancel, m_save});
}

void WarrantyUpdateVendorDialog::showSerial() {
  // For a serialised item, choosing "REPLACED" shows the field and any other status hides it; an
  // unserialised item does not show it at all. save() tests the same condition, so keep the two
  // alike.
  PanelParts::showWhen(m_serial, m_serialised && m_statusValue == QLatin1String("REPLACED"));
}

void WarrantyUpdateVendorDialog::setSubmitting(bool submitting) {
  m_save->setLoading(submitting);
  m_save->setEnabled(!submitting);
  m_cancel->setEnabled(!submitting);
}

void WarrantyUpdateVendorDialog::save() {
  // The loading state set by setSubmitting() doubles as the guard against a second send.
  if (m_save->isLoading()) return;
  const bool asksSerial = m_serialised && m_statusValue == QLatin1String("REPLACED");
  bool ok = m_vendor->validate();
  // validate() stands before `&& ok` on purpose: the other way round, a missing supplier would
  // skip it, and the user would see the serial's error only on the next try.
  if (asksSerial) ok = m_serial->validate() && ok;
  if (!ok) return;
  WarrantyVendorUpdate u;
  u.vendorId = m_vendorId;
  u.vendorClaimStatus = m_statusValue;
  u.notes = m_notes->text().trimmed();
  // Sent only when asked for, so a serial typed under "REPLACED" is left out if the status was
  // changed afterwards.
  if (asksSerial) u.replacementSerialNumber = m_serial->text().trimmed();
  // Comes after the checks, so a failed check leaves the buttons usable.
  setSubmitting(true);
  runDetached(send(QPointer<WarrantyUpdateVendorDialog>(this), &m_container, m_claim.id, u),
              "WarrantyUpdateVendorDialog.send");
}

// Works as the reject dialog's send() does, with its own copy of the update, so edits to the
// fields cannot alter a request under way. Its error text additionally has the API prefix taken
// off.
QCoro::Task<> WarrantyUpdateVendorDialog::send(QPointer<WarrantyUpdateVendorDialog> self, ProviderContainer* container,
                                               QString id, WarrantyVendorUpdate update) {
  std::function<void(const QString&)> failed = [self](const QString& failure) {
    self->setSubmitting(false);
    AppToast::showError(QStringLiteral("Error: ") + ErrorText::withoutApiPrefix(failure));
  };
  QCoro::Task<> sending = warrantyDialogSend(
      self.data(), container, id, container->read(warrantyStateProvider).updateVendorStatus(id, update),
      QStringLiteral("Supplier resolution updated successfully"), std::move(failed));
  co_await std::move(sending);
}
