/*
 * Builds the intake's editing page once and afterwards only refreshes it. Edits leave through the
 * callbacks in m_ops; the owner recalculates and calls setInputs, which replaces m_in and lets
 * render push the values into the existing cards. The widgets are never rebuilt, so focus and
 * cursor can survive a refresh. Values that render does not pass on, such as the branch name, stay
 * as they were at construction.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_create_form_view.h"

#include "features/document_kit/presentation/widgets/customer_dropdown_selector.h"
#include "features/repairs/presentation/widgets/repair_create_screen/pricing_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_intake_branch_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_items_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_live_totals_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_payment_info_card.h"

#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/section_header.h"
#include "shared/widgets/currency_selector_card.h"
#include "shared/widgets/document_form_columns.h"

#include <QVBoxLayout>

namespace {

// Fills the device card's inputs from scratch for the constructor and for each render. The
// callbacks have to be included each time, because the card is handed a whole new struct.
RepairItemsCardInputs formDevices(const RepairCreateFormInputs& in, const RepairCreateFormOperations& ops) {
  RepairItemsCardInputs c;
  c.items = in.items;
  c.usedItems = in.usedItems;
  c.currencyCode = in.currencyCode;
  // The error needs both the flag and an empty list, so adding the first device removes it even
  // while showItemsError is still true.
  c.showMissingItemsError = in.showItemsError && in.items.isEmpty();
  c.subtitle = QStringLiteral("View detailed records of repairs");
  c.canEdit = true;
  c.isIntake = true;
  c.callbacks.onAddItem = ops.onAddDevice;
  c.callbacks.onEditItem = ops.onEditDevice;
  c.callbacks.onDeleteItem = ops.onDeleteDevice;
  c.callbacks.onUsedItemChanged = ops.onPartChanged;
  return c;
}

// The two charge fields travel as the text that was typed, while paidAmount is the calculated
// figure from the totals.
repairs::PaymentInfoInputs formPayment(const RepairCreateFormInputs& in) {
  repairs::PaymentInfoInputs p;
  p.inspectionChargeText = in.inspectionChargeText;
  p.advancePaymentText = in.advancePaymentText;
  p.paidAmount = in.totals.paidAmount;
  p.paymentMethod = in.paymentMethod;
  p.inspectionChargePaid = in.inspectionChargePaid;
  p.currencySymbol = in.currencySymbol;
  return p;
}

}  // namespace

// The operations are moved into m_ops, so the body must read m_ops and not the emptied parameter.
RepairCreateFormView::RepairCreateFormView(ProviderContainer& container, const RepairCreateFormInputs& inputs,
                                           bool isDark, RepairCreateFormOperations operations, QWidget* parent)
    : QWidget(parent), m_container(container), m_in(inputs), m_dark(isDark), m_ops(std::move(operations)) {
  setObjectName(QStringLiteral("repairCreateFormView"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_columns = new DocumentFormColumns(this);
  m_columns->setColumnRatio(2, 1);
  outer->addWidget(m_columns);

  m_branch = new RepairIntakeBranchCard(container, inputs.intakeBranchName, isDark, this);
  m_client = new CustomerDropdownSelector(
      container, inputs.customer,
      [this](const std::optional<CustomerModel>& c) {
        // An operation may be left unset, and calling an empty std::function throws, hence the
        // test here and in the callbacks below.
        if (m_ops.onCustomer) m_ops.onCustomer(c);
      },
      this);
  m_items = new RepairItemsCard(formDevices(inputs, m_ops), isDark, this);
  auto* notesHeading = new SectionHeader(QStringLiteral("Notes & Remarks"), isDark, this);
  CustomTextFieldOptions remarks;
  remarks.label = QStringLiteral("Remarks / Notes");
  remarks.hintText = QStringLiteral("e.g. Call client when diagnosed, parts on hold...");
  remarks.initialText = inputs.notesText;
  remarks.maxLines = 3;
  remarks.minLines = 3;
  remarks.isDark = isDark;
  remarks.onChanged = [this](const QString& t) {
    // Stored before it is reported, so m_in already agrees with the field while the owner's
    // callback runs.
    m_in.notesText = t;
    if (m_ops.onNotesText) m_ops.onNotesText(t);
  };
  m_remarks = new CustomTextField(remarks, this);

  auto* pricingHeading = new SectionHeader(QStringLiteral("Pricing & Charges"), isDark, this);
  m_pricing = new PricingCard(
      inputs.taxRateText, inputs.discountText, inputs.currencySymbol, isDark,
      [this](const QString& t) {
        if (m_ops.onTaxRateText) m_ops.onTaxRateText(t);
      },
      [this](const QString& t) {
        if (m_ops.onDiscountText) m_ops.onDiscountText(t);
      },
      this);
  m_currency = new CurrencySelectorCard(
      container, inputs.foreignCurrency, inputs.exchangeRate, inputs.totals.grandTotal,
      [this](const CurrencyPick& pick) {
        if (m_ops.onCurrency) m_ops.onCurrency(pick);
      },
      this);
  m_totals = new repairs::LiveTotalsCard(isDark, this);
  auto* paymentHeading = new SectionHeader(QStringLiteral("Down Payment Info"), isDark, this);
  repairs::PaymentInfoOperations pay;
  // These four are handed over as they are, without the test for an unset operation that the
  // wrapped callbacks make.
  pay.onInspectionChargeText = m_ops.onInspectionChargeText;
  pay.onAdvancePaymentText = m_ops.onAdvancePaymentText;
  pay.onInspectionChargePaid = m_ops.onInspectionChargePaid;
  pay.onPaymentMethod = m_ops.onPaymentMethod;
  m_payment = new repairs::PaymentInfoCard(formPayment(inputs), isDark, pay, this);
  AppButtonOptions next;
  next.label = QStringLiteral("Continue to Preview");
  next.icon = LineIcon::eye;
  next.fullWidth = true;
  next.isDark = isDark;
  next.onPressed = [this] {
    if (m_ops.onContinue) m_ops.onContinue();
  };
  m_continue = new AppButton(next, this);

  // The first two lists are the left and right columns, the third is the order in a single column,
  // where the remarks move below the payment. Each widget stands in one column list and again in
  // the third, so a new section must be added in both places.
  m_columns->setSections({m_branch, m_client, m_items, notesHeading, m_remarks},
                         {pricingHeading, m_pricing, m_currency, m_totals, paymentHeading, m_payment, m_continue},
                         {m_branch, m_client, m_items, pricingHeading, m_pricing, m_currency, m_totals, paymentHeading,
                          m_payment, notesHeading, m_remarks, m_continue},
                         nullptr);
  // Needed even though the cards were just given inputs: the totals card has no figures yet, and
  // the currency card's visibility is set only in render.
  render();
}

void RepairCreateFormView::setInputs(const RepairCreateFormInputs& inputs) {
  m_in = inputs;
  render();
}

// Pushes m_in into the cards. It runs after each setInputs, possibly in answer to a keystroke, so
// text fields must not be rewritten without need.
void RepairCreateFormView::render() {
  m_client->setSelectedCustomer(m_in.customer);
  m_items->setInputs(formDevices(m_in, m_ops));
  m_pricing->setTexts(m_in.taxRateText, m_in.discountText);
  PanelParts::showWhen(m_currency, m_in.multiCurrency);
  // Updated even while the card is hidden, so it holds current values if the multi-currency flag
  // is switched on later.
  m_currency->setInputs(m_in.foreignCurrency, m_in.exchangeRate, m_in.totals.grandTotal);
  m_totals->setTotals(m_in.totals, m_in.currencySymbol, m_in.inspectionChargePaid);
  m_payment->setInputs(formPayment(m_in));
  // Writes only a differing text; the user's own edit coming back leaves the cursor where it was.
  if (m_remarks->text() != m_in.notesText) m_remarks->setText(m_in.notesText);
}

void RepairCreateFormView::scrollToDevices() { m_columns->scrollTo(m_items, 0.1, 500); }
