/*
 * Provides two dialogs on the DeviceDialogPanel frame: one sends a device to a vendor or takes it
 * back, the other marks it as not repairable. Each show() creates a panel and waits until its
 * overlay closes. On submission the panel passes the field texts to the DeviceOutsource functions,
 * which return either a notice to display or a checked value. That value goes through runRequest()
 * to the callback given by the opener, so the update itself happens there, and a failure leaves
 * the dialog open with the input intact.
 */
#include "features/repairs/presentation/widgets/repair_detail_screen/item_outsource_dialogs.h"

#include "features/repairs/presentation/utils/repair_device_outsource_rules.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/device_dialog_panel.h"
#include "features/vendors/data/models/vendor_model.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/status_look.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/field_box.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/tap_frame.h"
#include "core/widgets/tint_panel.h"
#include "pickers/select_vendor_bottom_sheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

namespace O = DeviceOutsource;

namespace {

// One panel with two sets of fields. O::isResolving() picks the set, the title and the button at
// construction, and submit() asks it again; both must get the same answer, since only the chosen
// set's fields exist. m_device is therefore not changed after construction.
class OutsourcePanel : public DeviceDialogPanel {
 public:
  // The base class is initialised before the members, so the title and subtitle still read
  // `device` before it is moved into m_device. The constructor's body must use m_device, because
  // `device` has been emptied by then.
  OutsourcePanel(ProviderContainer& container, RepairItemModel device, const QString& code, bool dark,
                 ItemOutsourceDialog::OnOutsource onOutsource, ItemOutsourceDialog::OnResolve onResolve)
      : DeviceDialogPanel(O::isResolving(device) ? QStringLiteral("Receive Outsourced Item")
                                                 : QStringLiteral("Outsource Item to 3rd Party Vendor"),
                          device.itemName, QStringLiteral("itemOutsourceDialog"), dark),
        m_container(container),
        m_device(std::move(device)),
        m_onOutsource(std::move(onOutsource)),
        m_onResolve(std::move(onResolve)) {
    const QString symbol = CurrencyUtils::getSymbol(code);
    const ColorTokens t = Tokens::of(dark);
    if (O::isResolving(m_device)) {
      buildResolve(symbol);
      addSubmit(QStringLiteral("Confirm & Resolve"), StatusLooks::color(StatusRole::success, dark));
    } else {
      buildSend(symbol);
      addSubmit(QStringLiteral("Dispatch Outsource"), t.brand);
    }
  }

 protected:
  QCoro::Task<> submit() override {
    if (O::isResolving(m_device)) {
      O::ResolveForm f;
      f.actualVendorCost = m_actualCost->text();
      f.finalCustomerFee = m_finalFee->text();
      // The fallback is the same status the dropdown starts with, used when it reports no value.
      f.status = m_status->value().value_or(QStringLiteral("repaired"));
      f.invoiceNumber = m_invoice->text();
      f.notes = m_resolution->text();
      const auto request = O::resolve(f);
      // The result holds either a notice or the resolution. A notice ends the submission before
      // any request starts, so the buttons never lock and the user can correct the field and try
      // again.
      if (const auto* notice = std::get_if<QString>(&request)) {
        showNotice(*notice);
        co_return;
      }
      const QString outsourceId = *m_device.activeOutsourceId;
      const RepairOutsourceResolution r = std::get<RepairOutsourceResolution>(request);
      // The id and the resolution are captured by copy, so the request does not depend on fields
      // edited later. runRequest() calls the lambda before its first suspension, while the panel
      // still exists, which makes capturing `this` possible. Closing and error display are left to
      // runRequest(), so nothing may follow the await that touches the panel.
      QCoro::Task<> run = runRequest([this, outsourceId, r] { return m_onResolve(outsourceId, r); },
                                     QStringLiteral("Processing..."), QStringLiteral("Failed to resolve outsource: "));
      co_await std::move(run);
      co_return;
    }
    O::SendForm f;
    // Stays unset when the vendor's name was only typed. The id and the text now in the field are
    // passed side by side, and O::send() works out the request from both.
    f.pickedVendorId = m_pickedVendorId;
    f.vendorName = m_vendorName->text();
    f.quotedCost = m_quoted->text();
    f.customerFee = m_fee->text();
    // Empty when no day was picked; the "Select date" caption is never read as a value.
    f.expectedReturn = m_returnDay;
    f.reference = m_reference->text();
    f.notes = m_notes->text();
    const auto request = O::send(f);
    // Same pattern as when resolving: a notice stops here, otherwise the variant holds the
    // RepairOutsourcing to send.
    if (const auto* notice = std::get_if<QString>(&request)) {
      showNotice(*notice);
      co_return;
    }
    const RepairOutsourcing o = std::get<RepairOutsourcing>(request);
    QCoro::Task<> run = runRequest([this, o] { return m_onOutsource(o); }, QStringLiteral("Processing..."),
                                   QStringLiteral("Failed to outsource item: "));
    co_await std::move(run);
  }

 private:
  // Creates the fields that the sending half of submit() reads. It must run before submit() can,
  // as the pointers are null until then.
  void buildSend(const QString& symbol) {
    auto* vendorRow = new QHBoxLayout;
    vendorRow->setSpacing(Spacing::sm);
    m_vendorName = DeviceDialogParts::field(QStringLiteral("3rd Party Service Vendor *"),
                                            QStringLiteral("Select or type vendor / lab name..."), QString(),
                                            KeyboardKind::text, "outsourceVendorName", m_dark, this);
    vendorRow->addWidget(m_vendorName, 1);
    QPushButton* pick = PanelParts::outlinedButton(QStringLiteral("Pick Vendor"), Tokens::of(m_dark).brand,
                                                   Tokens::of(m_dark).brand, this);
    pick->setObjectName(QStringLiteral("outsourcePickVendor"));
    // The picker is a coroutine and a click handler cannot await it, so it runs detached;
    // openVendorPicker() has to check for itself that the panel still exists.
    connect(pick, &QPushButton::clicked, this, [this] { runDetached(openVendorPicker(), "Outsource.vendor"); });
    // Aligned to the bottom so that the button sits level with the input and not with the caption
    // above it.
    vendorRow->addWidget(pick, 0, Qt::AlignBottom);
    m_body->addLayout(vendorRow);
    // "0.00" is the initial text, not a hint, so an untouched field submits "0.00". The customer
    // fee beside it starts from the device's current repair fee.
    m_quoted =
        DeviceDialogParts::field(QStringLiteral("Vendor Quoted Cost (") + symbol + QLatin1Char(')'), QString(),
                                 QStringLiteral("0.00"), KeyboardKind::decimal, "outsourceQuotedCost", m_dark, this);
    m_fee = DeviceDialogParts::field(QStringLiteral("Customer Fee (") + symbol + QLatin1Char(')'), QString(),
                                     O::feeText(m_device.repairFee), KeyboardKind::decimal, "outsourceCustomerFee",
                                     m_dark, this);
    m_body->addLayout(DeviceDialogParts::pair(m_quoted, m_fee));

    auto* dateColumn = new QWidget(this);
    auto* dateLayout = new QVBoxLayout(dateColumn);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->setSpacing(6);
    dateLayout->addWidget(FieldBox::makeCaption(QStringLiteral("Expected Return Date"), m_dark, dateColumn));
    // The day is picked from a calendar, not typed. The frame takes the tap and the focus, and the
    // field box inside it gives it the look of the other inputs.
    m_dateBox = new TapFrame([this] { runDetached(pickReturnDay(), "Outsource.date"); }, dateColumn);
    m_dateBox->setObjectName(QStringLiteral("outsourceReturnDate"));
    m_dateBox->setAccessibleName(QStringLiteral("Expected Return Date"));
    auto* boxLayout = new QHBoxLayout(m_dateBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    auto* field = new FieldBox(m_dark, m_dateBox);
    // The focus lands on the surrounding frame, so the box has to follow that widget instead of
    // itself.
    field->watchFocusOf(m_dateBox);
    field->setMinimumHeight(48);
    boxLayout->addWidget(field);
    auto* inside = new QHBoxLayout(field);
    inside->setContentsMargins(14, 10, 14, 10);
    // Muted like a hint while no day is set; pickReturnDay() replaces both the text and the style.
    m_dateText = PanelParts::label(QStringLiteral("Select date"), AppTextStyles::bodyMedium(m_dark, true), field);
    inside->addWidget(m_dateText, 1);
    inside->addWidget(new IconView(LineIcon::calendar, PanelParts::mutedText(m_dark), 18, field));
    dateLayout->addWidget(m_dateBox);
    m_reference = DeviceDialogParts::field(QStringLiteral("Vendor Reference / Job #"), QStringLiteral("e.g. VEND-9921"),
                                           QString(), KeyboardKind::text, "outsourceReference", m_dark, this);
    m_body->addLayout(DeviceDialogParts::pair(dateColumn, m_reference));
    m_notes = DeviceDialogParts::field(QStringLiteral("Outsource Notes & Instructions"),
                                       QStringLiteral("Special instructions for the external vendor..."), QString(),
                                       KeyboardKind::multiline, "outsourceNotes", m_dark, this, 2);
    m_body->addWidget(m_notes);
  }

  // Creates the fields that the resolving half of submit() reads; the sending fields stay null in
  // this case. A device without a vendor name simply leaves a gap in the notice.
  void buildResolve(const QString& symbol) {
    QLabel* notice = PanelParts::label(
        QStringLiteral("Item is currently with vendor ") + m_device.activeOutsourceVendorName.value_or(QString()) +
            QStringLiteral(". Complete the financial actuals to return this item to the workshop."),
        AppTextStyles::bodySmall(m_dark, true), this, Qt::AlignLeft, true);
    notice->setObjectName(QStringLiteral("outsourceResolveNotice"));
    m_body->addWidget(notice);
    m_actualCost =
        DeviceDialogParts::field(QStringLiteral("Actual Vendor Cost (") + symbol + QStringLiteral(") *"), QString(),
                                 QStringLiteral("0.00"), KeyboardKind::decimal, "outsourceActualCost", m_dark, this);
    // Starts from the device's current repair fee, so the fee is kept unless the user edits it.
    m_finalFee = DeviceDialogParts::field(QStringLiteral("Final Customer Fee (") + symbol + QStringLiteral(") *"),
                                          QString(), O::feeText(m_device.repairFee), KeyboardKind::decimal,
                                          "outsourceFinalFee", m_dark, this);
    m_body->addLayout(DeviceDialogParts::pair(m_actualCost, m_finalFee));
    CustomDropdownField<QString>::Options status;
    status.label = QStringLiteral("Resulting Item Status");
    // The statuses come as label then value, while a dropdown item takes the value first, hence
    // the swapped order. Swapping them back would submit the label as the status.
    for (const auto& [label, value] : O::resultingStatuses()) status.items.push_back({value, label});
    status.value = QStringLiteral("repaired");
    status.isDark = m_dark;
    m_status = new CustomDropdownField<QString>(status, this);
    m_status->setObjectName(QStringLiteral("outsourceResultStatus"));
    m_invoice = DeviceDialogParts::field(QStringLiteral("Vendor Invoice #"), QStringLiteral("e.g. INV-2024-88"),
                                         QString(), KeyboardKind::text, "outsourceInvoice", m_dark, this);
    m_body->addLayout(DeviceDialogParts::pair(m_status, m_invoice));
    m_resolution = DeviceDialogParts::field(QStringLiteral("Resolution / Technical Findings"),
                                            QStringLiteral("What did the external vendor perform or report?"),
                                            QString(), KeyboardKind::multiline, "outsourceResolution", m_dark, this, 2);
    m_body->addWidget(m_resolution);
  }

  // Lets the user pick a vendor and fills in the name. Closing the picker without a choice leaves
  // the earlier id and text as they were.
  QCoro::Task<> openVendorPicker() {
    const QPointer<QWidget> alive(this);
    // Shared between this coroutine and the callback held by the sheet, so the slot stays valid
    // for whichever lasts longer. It stays empty until a vendor is picked, and a later pick
    // overwrites an earlier one.
    auto chosen = std::make_shared<std::optional<VendorModel>>();
    QCoro::Task<> sheet =
        SelectVendorBottomSheet::show(this, m_container, [chosen](const VendorModel& v) { *chosen = v; });
    co_await std::move(sheet);
    // The panel is checked before its members are written, as it may have been closed while the
    // sheet was open.
    if (!alive || !*chosen) co_return;
    m_pickedVendorId = (*chosen)->id;
    m_vendorName->setText((*chosen)->name);
  }

  // Asks for the expected return day and shows it in the date box.
  QCoro::Task<> pickReturnDay() {
    const QPointer<QWidget> alive(this);
    const QDateTime now = TimeSyncService::instance().nowSriLanka();
    // The calendar opens on the day already chosen, or three days ahead: on 10 March it starts at
    // 13 March, but after 20 March was picked it starts there. The stored day has no time, so
    // midnight in the same time zone as `now` completes it.
    const QDateTime preset = m_returnDay ? QDateTime(*m_returnDay, QTime(0, 0), now.timeZone()) : now.addDays(3);
    // The calendar works with ranges; equal ends stand for a single day.
    DateTimeRange initial{preset, preset};
    // Selectable days run from yesterday to 365 days from today, counted from nowSriLanka() and
    // not from the computer's local date.
    QCoro::Task<std::optional<DateTimeRange>> pick = AppCalendarDialog::pick(
        this, std::optional<DateTimeRange>(initial), now.date().addDays(-1), now.date().addDays(365), false);
    const std::optional<DateTimeRange> range = co_await std::move(pick);
    // Cancelling keeps the day chosen before.
    if (!alive || !range) co_return;
    // Only the start of the range counts, and only its date.
    m_returnDay = range->start.date();
    m_dateText->setText(m_returnDay->toString(QStringLiteral("yyyy-MM-dd")));
    // Switches from the muted hint style to normal text now that there is a real value.
    AppTextStyles::bodyMedium(m_dark).applyTo(m_dateText);
  }

  // Held by reference for the vendor picker, so the container must outlive the panel.
  ProviderContainer& m_container;
  RepairItemModel m_device;
  ItemOutsourceDialog::OnOutsource m_onOutsource;
  ItemOutsourceDialog::OnResolve m_onResolve;
  std::optional<QString> m_pickedVendorId;
  std::optional<QDate> m_returnDay;
  // The fields from here to m_notes are created by buildSend() and stay null when the dialog is
  // resolving.
  CustomTextField* m_vendorName = nullptr;
  CustomTextField* m_quoted = nullptr;
  CustomTextField* m_fee = nullptr;
  TapFrame* m_dateBox = nullptr;
  QLabel* m_dateText = nullptr;
  CustomTextField* m_reference = nullptr;
  CustomTextField* m_notes = nullptr;
  // From here on the fields are created by buildResolve() and stay null when the dialog is
  // sending.
  CustomTextField* m_actualCost = nullptr;
  CustomTextField* m_finalFee = nullptr;
  CustomDropdownField<QString>* m_status = nullptr;
  CustomTextField* m_invoice = nullptr;
  CustomTextField* m_resolution = nullptr;
};

// Asks for the reason why a device cannot be repaired. The text field is the single source of
// truth: a chip only writes its preset into it, and the chips' selection is worked out from the
// text, so typing and tapping cannot disagree.
class NonRepairablePanel : public DeviceDialogPanel {
 public:
  NonRepairablePanel(const RepairItemModel& device, bool dark, NonRepairableDialog::OnSubmit onSubmit)
      : DeviceDialogPanel(QStringLiteral("Mark Item Non-Repairable (RWR)"), device.itemName,
                          QStringLiteral("nonRepairableDialog"), dark),
        m_onSubmit(std::move(onSubmit)) {
    const StatusLooks::PaleColors amber = StatusLooks::pale(StatusRole::warning, dark);
    auto* warning = new TintPanel({amber.fill, QColor(), 1, Radius::field}, this);
    auto* warningRow = new QHBoxLayout(warning);
    warningRow->setContentsMargins(Spacing::md, Spacing::sm, Spacing::md, Spacing::sm);
    warningRow->addWidget(PanelParts::label(
        QStringLiteral("Marking this device as Non-Repairable will update its status to \"NON_REPAIRABLE\", reset "
                       "its repair fee to 0.00, and exclude labor costs from the customer's billable total."),
        AppTextStyles::bodySmall(dark).withColor(amber.text), warning, Qt::AlignLeft, true));
    m_body->addWidget(warning);
    m_body->addWidget(FieldBox::makeCaption(QStringLiteral("Quick Preset Reasons"), dark, this));
    auto* chips = new QWidget(this);
    auto* flow = new FlowLayout(chips, Spacing::sm, Spacing::sm);
    for (const QString& preset : O::presetReasons()) {
      // m_reason is still null here. The lambda reads it only on a tap, which comes after the
      // constructor has created the field.
      auto* chip = new AppFilterChip(
          preset, false, dark, [this, preset] { m_reason->setText(preset); }, chips);
      flow->addWidget(chip);
      // Appended in the order of presetReasons(), because markChips() pairs chips and presets by
      // index.
      m_chips.append(chip);
    }
    m_body->addWidget(chips);
    m_reason = DeviceDialogParts::field(QStringLiteral("Detailed Failure Reason / Explanation"),
                                        QStringLiteral("Describe technical reason why repair cannot be completed..."),
                                        device.nonRepairableReason, KeyboardKind::multiline, "nonRepairableReason",
                                        dark, this, 3);
    // Covers both ways the text changes: typing by the user and a preset written by a chip.
    connect(m_reason, &CustomTextField::textChanged, this, [this] { markChips(); });
    m_body->addWidget(m_reason);
    addSubmit(QStringLiteral("Confirm Non-Repairable"), Tokens::of(dark).danger);
    // The field starts with the device's stored reason. The chips were created unselected, so this
    // first pass marks the matching one when that reason is a preset.
    markChips();
  }

  [[nodiscard]] const QList<AppFilterChip*>& chips() const { return m_chips; }

 protected:
  QCoro::Task<> submit() override {
    const auto reason = O::reason(m_reason->text());
    // The alternatives are told apart by position, which works even if both hold the same type: 0
    // is the notice to show, 1 the accepted reason.
    if (reason.index() == 0) {
      // This notice goes away after 4 seconds, while those of the outsourcing panel stay until
      // replaced.
      showNotice(std::get<0>(reason), 4000);
      co_return;
    }
    // The text returned by the check is submitted, not the field's content, and it is copied into
    // the lambda so later edits do not reach the request.
    const QString text = std::get<1>(reason);
    QCoro::Task<> run = runRequest([this, text] { return m_onSubmit(text); }, QStringLiteral("Updating..."),
                                   QStringLiteral("Failed to update status: "));
    co_await std::move(run);
  }

 private:
  void markChips() {
    // The comparison is exact, so one extra character or space after a preset clears its chip.
    // When no preset matches, no chip is selected.
    for (int i = 0; i < m_chips.size(); ++i) m_chips.at(i)->setSelected(O::presetReasons().at(i) == m_reason->text());
  }

  NonRepairableDialog::OnSubmit m_onSubmit;
  CustomTextField* m_reason = nullptr;
  QList<AppFilterChip*> m_chips;
};

// Shows either panel as a modal dialog and finishes when it closes.
QCoro::Task<> deviceDialogOpen(QWidget* context, DeviceDialogPanel* panel) {
  OverlayOptions options;
  options.title = panel->title();
  // A tap outside does not close the dialog, so half-filled fields are not lost by accident.
  options.barrierDismissible = false;
  // The type must match the `true` that runRequest() pops. The result is then dropped, so the
  // caller cannot tell a cancelled dialog from a successful one here; success shows only through
  // the callback.
  QCoro::Task<std::optional<bool>> shown = OverlayHost::showDialog<bool>(context, panel, std::move(options));
  co_await std::move(shown);
}

}  // namespace

namespace ItemOutsourceDialog {

// Takes the device and the callbacks by value and moves them into the panel, so the opener's
// copies need not outlast the call. Only the container is kept as a reference.
QCoro::Task<> show(QWidget* context, ProviderContainer& container, RepairItemModel device, QString currencyCode,
                   bool isDark, OnOutsource onOutsource, OnResolve onResolve) {
  auto* panel = new OutsourcePanel(container, std::move(device), currencyCode, isDark, std::move(onOutsource),
                                   std::move(onResolve));
  QCoro::Task<> open = deviceDialogOpen(context, panel);
  co_await std::move(open);
}

}  // namespace ItemOutsourceDialog

namespace NonRepairableDialog {

QCoro::Task<> show(QWidget* context, RepairItemModel device, bool isDark, OnSubmit onSubmit) {
  // The panel reads the device's name and stored reason during construction and keeps no copy of
  // the device.
  auto* panel = new NonRepairablePanel(device, isDark, std::move(onSubmit));
  QCoro::Task<> open = deviceDialogOpen(context, panel);
  co_await std::move(open);
}

}  // namespace NonRepairableDialog
