/*
 * Maps the receipt options to and from JSON through one field table, and works out the footer and
 * policy texts a receipt shows. Flags go through the lenient ReceiptFlag, while the logo size and
 * the two texts use the default field kinds. Stored texts stay as they were typed: trimming and
 * the fallback to a default happen when posreceipt is asked for a text.
 */
#include "features/business/data/models/pos_pdf_settings_model.h"

#include "features/business/data/models/business_fields.h"

namespace {

// Receipt flags arrive as booleans, texts or numbers depending on who saved
// them: "true" (any case) and "1" are true, other texts false, 1 true, other
// numbers false; another kind keeps the default.
struct ReceiptFlag {
  using type = bool;
  // Gives the flag, or none when the value is neither a boolean, a text nor a number. Texts are
  // not trimmed, so "TRUE" reads as true but " true" as false.
  static std::optional<bool> read(const FieldInput& in) {
    const QJsonValue v = in.value();
    if (v.isBool()) return v.toBool();
    if (v.isString()) {
      const QString text = v.toString();
      return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
    }
    // The comparison is exact: 1 gives true, while 0, 2 and 0.5 give false.
    if (v.isDouble()) return v.toDouble() == 1.0;
    return std::nullopt;
  }
  static OrderedJson write(bool v) { return v; }
};

}  // namespace

const RecordFields<PosPdfSettingsModel>& recordFields(const PosPdfSettingsModel*) {
  using M = PosPdfSettingsModel;
  // Built once, on the first call, and shared by reading and writing, so a new option needs one
  // entry here to be both read and written.
  static const RecordFields<M> table{
      field<&M::showLogo, ReceiptFlag>("showLogo"),
      field<&M::logoSize>("logoSize"),
      field<&M::showCompanyAddress, ReceiptFlag>("showCompanyAddress"),
      field<&M::showCompanyPhone, ReceiptFlag>("showCompanyPhone"),
      field<&M::showTaxNumber, ReceiptFlag>("showTaxNumber"),
      field<&M::showCashierName, ReceiptFlag>("showCashierName"),
      field<&M::showCustomerName, ReceiptFlag>("showCustomerName"),
      field<&M::showBarcode, ReceiptFlag>("showBarcode"),
      field<&M::showReturnPolicy, ReceiptFlag>("showReturnPolicy"),
      field<&M::returnPolicyText>("returnPolicyText"),
      field<&M::showTax, ReceiptFlag>("showTax"),
      field<&M::showDiscount, ReceiptFlag>("showDiscount"),
      field<&M::showAmountTendered, ReceiptFlag>("showAmountTendered"),
      field<&M::showFooterNote, ReceiptFlag>("showFooterNote"),
      field<&M::footerNoteText>("footerNoteText"),
      field<&M::showPoweredBy, ReceiptFlag>("showPoweredBy"),
      field<&M::enableSinhalaText, ReceiptFlag>("enableSinhalaText"),
  };
  return table;
}

PosPdfSettingsModel PosPdfSettingsModel::fromJson(const QJsonObject& json) {
  return fieldsOf<PosPdfSettingsModel>().strict(json);
}
OrderedJson PosPdfSettingsModel::toJson() const { return fieldsOf<PosPdfSettingsModel>().write(*this); }

PosPdfSettingsModel PosPdfSettingsModel::copyWith(const Changes& c) const {
  // Starting from a full copy is what carries showPoweredBy over, since Changes has no entry for
  // it.
  PosPdfSettingsModel m = *this;
  if (c.showLogo) m.showLogo = *c.showLogo;
  if (c.logoSize) m.logoSize = *c.logoSize;
  if (c.showCompanyAddress) m.showCompanyAddress = *c.showCompanyAddress;
  if (c.showCompanyPhone) m.showCompanyPhone = *c.showCompanyPhone;
  if (c.showTaxNumber) m.showTaxNumber = *c.showTaxNumber;
  if (c.showCashierName) m.showCashierName = *c.showCashierName;
  if (c.showCustomerName) m.showCustomerName = *c.showCustomerName;
  if (c.showBarcode) m.showBarcode = *c.showBarcode;
  if (c.showReturnPolicy) m.showReturnPolicy = *c.showReturnPolicy;
  // A set but empty text counts as a change and is stored empty; returnPolicyOf then decides what
  // is printed.
  if (c.returnPolicyText) m.returnPolicyText = *c.returnPolicyText;
  if (c.showTax) m.showTax = *c.showTax;
  if (c.showDiscount) m.showDiscount = *c.showDiscount;
  if (c.showAmountTendered) m.showAmountTendered = *c.showAmountTendered;
  if (c.showFooterNote) m.showFooterNote = *c.showFooterNote;
  if (c.footerNoteText) m.footerNoteText = *c.footerNoteText;
  if (c.enableSinhalaText) m.enableSinhalaText = *c.enableSinhalaText;
  return m;
}

namespace posreceipt {

QString footerTextOf(const PosPdfSettingsModel& o) {
  const QString footer = o.footerNoteText.trimmed();
  return footer.isEmpty() ? PosPdfSettingsModel::kDefaultFooterNote : footer;
}

std::optional<QString> termsInPlaceOfPolicy(const PosPdfSettingsModel& o, const std::optional<QString>& terms) {
  const QString policy = o.returnPolicyText.trimmed();
  const QString trimmedTerms = terms.value_or(QString()).trimmed();
  // The policy is compared after trimming, so the default text with spaces around it still gives
  // way to the terms. Any other wording, even a difference in case, counts as the business's own
  // policy and stands.
  if ((policy.isEmpty() || policy == PosPdfSettingsModel::kDefaultReturnPolicy) && !trimmedTerms.isEmpty()) {
    return trimmedTerms;
  }
  return std::nullopt;
}

QString returnPolicyOf(const PosPdfSettingsModel& o, const std::optional<QString>& terms) {
  // With an empty policy and the terms " No refunds " this gives "No refunds". With the policy "14
  // days" the terms are ignored and "14 days" stands. With both empty the next line falls back to
  // the default.
  const QString policy = termsInPlaceOfPolicy(o, terms).value_or(o.returnPolicyText.trimmed());
  return policy.isEmpty() ? PosPdfSettingsModel::kDefaultReturnPolicy : policy;
}

}  // namespace posreceipt
