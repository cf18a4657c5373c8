/*
 * Builds the billing fields over values that the page owns and reports each edit back to it. The
 * currency goes out through its own callback, while the two editors write their texts straight
 * into the page's values; after either, the general change callback runs. The tax rate is the one
 * field placed in the form, so it alone decides the result of validate. The page's values must
 * outlive this widget, because the editors' callbacks keep a pointer to them.
 */
#include "features/business/presentation/widgets/billing_step_widget.h"

#include "features/business/presentation/utils/setup_rules.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form.h"
#include "core/widgets/form_field.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/panel_parts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Makes a small, wrapping hint line; the parent given here owns the label.
QLabel* billingNote(const QString& text, bool isDark, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  AppTextStyles::bodySmall(isDark, true).applyTo(label);
  return label;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. The dropdown shows the codes in this order.
const QStringList& BillingStepWidget::currencies() {
  static const QStringList codes = {QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("GBP"),
                                    QStringLiteral("AUD"), QStringLiteral("LKR"), QStringLiteral("INR")};
  return codes;
}

// Each entry holds a name, a one-line description and the multi-line text. The account data in the
// texts are samples for the user to overwrite. Like the currencies, the list is built once and
// shared by reference.
const QList<TermsTemplate>& BillingStepWidget::paymentTemplates() {
  static const QList<TermsTemplate> templates = {
      {QStringLiteral("Bank Wire Transfer"), QStringLiteral("Standard local bank transfer details."),
       QStringLiteral("Bank Name: Bank of Ceylon\nAccount Holder: Company Name Ltd\nAccount Number: 1234567890\n"
                      "Branch: Colombo Main\nSwift Code: CEBYxxxx")},
      {QStringLiteral("International Wire"), QStringLiteral("Wire details suitable for overseas clients."),
       QStringLiteral("Bank Name: HSBC Bank\nBeneficiary Name: Company Name Ltd\nAccount Number: 9876543210\n"
                      "IBAN: LK89HSBC0000009876543210\nBIC/SWIFT: HSBCxxxx\nBank Address: London, UK")},
      {QStringLiteral("PayPal & Online"), QStringLiteral("Instructions for online gateway payments."),
       QStringLiteral("• PayPal Address: payments@yourcompany.com\n"
                      "• Please include your invoice number in the memo.\n"
                      "• Card payments: Visit our online payment portal at https://pay.yourcompany.com")},
  };
  return templates;
}

// The inputs are a local copy that ends with the constructor, so the callbacks below copy what
// they need from it. Only the values member is a reference, and it leads to the page's own object.
BillingStepWidget::BillingStepWidget(Inputs in, QWidget* parent) : QWidget(parent) {
  const bool dark = in.isDark;
  {
    CustomDropdownField<QString>::Options o;
    o.label = QStringLiteral("Billing currency");
    o.hintText = QStringLiteral("Select currency");
    o.value = in.values.currency;
    // The code serves as both the stored value and the visible text of an item.
    for (const QString& code : currencies()) o.items.push_back({code, code});
    o.isDark = dark;
    const auto currencyChanged = in.onCurrencyChanged;
    const auto changed = in.onChanged;
    // The order matters: the page takes the new code first, so that whatever the change callback
    // compares already includes it. Either callback may be empty.
    o.onChanged = [currencyChanged, changed](const QString& code) {
      if (currencyChanged) currencyChanged(code);
      if (changed) changed();
    };
    currency = new CustomDropdownField<QString>(std::move(o), this);
    currency->comboBox()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  {
    // A text that is not a number is refused here rather than sent as 0.
    TextFormField::Options o;
    o.label = QStringLiteral("Default tax rate (%)");
    o.hint = QStringLiteral("10");
    o.kind = FormFieldKind::number;
    o.validator =
        FormValidators::number(QStringLiteral("Tax rate is required"), QStringLiteral("Enter a valid tax rate"));
    o.isDark = dark;
    // The form has to exist before the field is added to it. The dropdown and the editors stay
    // outside, so they are not part of validation.
    m_form = new Form(this);
    taxRate = m_form->add(TextFormField::over(in.values.taxRate, std::move(o), in.onChanged, this))->input();
  }

  const auto changed = in.onChanged;
  SmartTermsEditor::Params terms;
  terms.label = QStringLiteral("Default terms & conditions");
  terms.hintText =
      QStringLiteral("1. All payments should be made within 14 days.\n2. Goods once sold are not returnable.");
  terms.controller = in.terms;
  // This is the address of the page's object, not of the local inputs, so it remains usable in the
  // callbacks after the constructor returns.
  BusinessSetupValues* values = &in.values;
  // The text is stored before the page is told, so a change check run from the callback sees the
  // new terms rather than the previous ones.
  terms.onChanged = [values, changed](const QString& text) {
    values->terms = text;
    if (changed) changed();
  };
  terms.isDark = dark;
  termsEditor = new SmartTermsEditor(std::move(terms), this);

  SmartTermsEditor::Params payment;
  payment.label = QStringLiteral("Default payment details");
  payment.hintText = QStringLiteral("Bank: Bank of Ceylon\nAccount: 123456789\nBranch: Colombo");
  payment.controller = in.paymentDetails;
  // Same order as for the terms: store first, then notify. Both lambdas hold their own copy of the
  // callback and share the one pointer to the values.
  payment.onChanged = [values, changed](const QString& text) {
    values->paymentDetails = text;
    if (changed) changed();
  };
  // Only the payment editor is given templates here, together with a question worded for payment
  // details; the terms editor keeps the defaults of its parameters.
  payment.templates = paymentTemplates();
  payment.replaceConfirmMessage =
      QStringLiteral("This will replace your current payment details with the selected template. Are you sure?");
  payment.isDark = dark;
  paymentEditor = new SmartTermsEditor(std::move(payment), this);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The currency and the rate share one grid. The first widget argument is the parent when there
  // is one, else this widget, so it is never null.
  column->addWidget(Form::responsiveGrid({currency, taxRate}, parent ? parent : this, this));
  column->addSpacing(24);
  column->addWidget(buildFieldDivider(QStringLiteral("Terms & conditions"), dark));
  column->addSpacing(16);
  column->addWidget(termsEditor);
  column->addSpacing(8);
  column->addWidget(billingNote(QStringLiteral("Printed at the bottom of every invoice & quotation."), dark, this));
  column->addSpacing(24);
  column->addWidget(buildFieldDivider(QStringLiteral("Payment details"), dark));
  column->addSpacing(16);
  column->addWidget(paymentEditor);
  column->addSpacing(8);
  column->addWidget(billingNote(
      QStringLiteral("Add your bank account, routing details, or alternative payment instructions."), dark, this));
}

// Two lines with equal stretch take the free width on both sides, which keeps the caption in the
// middle at any width.
QWidget* BillingStepWidget::buildFieldDivider(const QString& caption, bool isDark) {
  auto* row = new QWidget(this);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(12);
  h->addWidget(PanelParts::divider(isDark, row), 1, Qt::AlignVCenter);
  auto* label = new QLabel(caption, row);
  AppTextStyles::bodySmall(isDark, true).withWeight(700).applyTo(label);
  // Plain text keeps the label from guessing a format and reading a caption as markup.
  label->setTextFormat(Qt::PlainText);
  h->addWidget(label);
  h->addWidget(PanelParts::divider(isDark, row), 1, Qt::AlignVCenter);
  return row;
}

// Checks the tax rate only. An empty rate and one that is not a number have separate messages;
// terms and payment details may be left empty.
bool BillingStepWidget::validate() { return m_form->validateAll(); }
