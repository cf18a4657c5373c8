#pragma once

// The rules of the receipt settings screen and its live receipt, as plain
// functions over the receipt options: the receipt number, the sample sale's
// amounts, the English and Sinhala labels, the policy lines, the policy list
// tools and templates, the logo's sizes and the unsaved-changes test.

#include "features/business/data/models/pos_pdf_settings_model.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace posreceipt {

// The prefix trimmed (or "POS"), "-", the start number trimmed and padded with
// "0" to five characters (or "00001"); a longer number is kept whole.
QString receiptNumberOf(const QString& prefixText, const QString& startNumberText);

// The sample sale: subtotal 1000, 50 off while discounts show, 18 of tax while
// taxes show, 1000 tendered.
struct SampleTotals {
  double subtotal = 1000;
  double discount = 0;
  double tax = 0;
  double grandTotal = 1000;
  double tendered = 1000;
  double change = 0;
};
SampleTotals sampleTotalsOf(const PosPdfSettingsModel& options);
// "Rs." and the amount with two decimals, no grouping ("Rs.-18.00").
QString amountText(double amount);

struct ReceiptLabels {
  QString receiptNo, dateTime, cashier, customer, itemDescription, total, subtotal, discount, tax, grandTotal,
      paymentMethod, amountTendered, changeReturn;
  QString sampleDate;
};
const ReceiptLabels& labelsOf(bool sinhala);

// The policy as the receipt shows it: the text trimmed (the default when empty),
// one entry per line that is not blank, each trimmed.
QStringList policyLinesOf(const QString& policyText);

// The list tools of the policy editor: each appends one item to the whole text
// (after a line break unless the text is empty or ends with one).
enum class ListTool { bullet, numbered, checkbox };
QString withListItem(const QString& text, ListTool tool);

struct PolicyTemplate {
  QString title;
  QString text;
};
const std::vector<PolicyTemplate>& policyTemplates();

// The policy field's text on opening: the stored policy, or the trimmed terms
// when they stand in for an empty or default policy.
QString openingPolicyText(const PosPdfSettingsModel& stored, const std::optional<QString>& terms);

// The logo's box and placeholder icon for a logo size.
double logoBoxWidth(double logoSize);
double logoBoxHeight(double logoSize);
double printerIconSize(double logoSize);
// "70 px": the size truncated to a whole number.
QString logoSizeText(double logoSize);
// The size chips: label and value.
struct LogoChip {
  QString label;
  double value;
};
const std::vector<LogoChip>& logoChips();
bool chipSelected(double logoSize, double chipValue);

// What the unsaved-changes test compares.
struct FormState {
  QString prefixText, startNumberText, footerText, policyText;
  QString storedPrefix;
  int storedStartNumber = 1;
  PosPdfSettingsModel stored;
  std::optional<PosPdfSettingsModel> draft;
};
bool isModified(const FormState& state);

}  // namespace posreceipt
