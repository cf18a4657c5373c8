/*
 * Checks the outsourcing forms of a single device and turns them into requests. send and resolve
 * return a variant holding either a notice to show or the filled request, and stop at the first
 * problem found. Both read their amounts through RepairOutsourceForm::cost and turn blank optional
 * texts into none, so the two dialogs follow the same input rules.
 */
#include "features/repairs/presentation/utils/repair_device_outsource_rules.h"

#include "features/repairs/presentation/utils/repair_outsource_form.h"

namespace DeviceOutsource {

namespace {

// Text of spaces alone counts as not filled in, and other text loses its outer spaces.
std::optional<QString> deviceOutsourceText(const QString& text) {
  const QString t = text.trimmed();
  return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

}  // namespace

bool isResolving(const RepairItemModel& device) { return device.activeOutsourceId.has_value(); }

QString feeText(double fee) { return QString::number(fee, 'f', 2); }

std::variant<QString, RepairOutsourcing> send(const SendForm& form) {
  const QString name = form.vendorName.trimmed();
  // The name is checked before the amounts, so a form with both wrong shows the vendor notice
  // first.
  if (name.isEmpty()) return kVendorNotice;
  const std::optional<double> quoted = RepairOutsourceForm::cost(form.quotedCost);
  const std::optional<double> fee = RepairOutsourceForm::cost(form.customerFee);
  // Both amounts must read; either one failing gives the same notice and no partial request.
  if (!quoted || !fee) return RepairOutsourceForm::kCostError;
  RepairOutsourcing o;
  // The placeholder id is used only when no vendor was picked; the name comes from the form's text
  // in both cases.
  o.vendorId = form.pickedVendorId.value_or(QStringLiteral("vendor_manual"));
  o.vendorName = name;
  o.vendorQuotedCost = *quoted;
  o.customerQuotedFee = *fee;
  if (form.expectedReturn) o.expectedReturnDate = RepairOutsourceForm::dayStart(*form.expectedReturn);
  o.vendorReferenceNo = deviceOutsourceText(form.reference);
  o.vendorNotes = deviceOutsourceText(form.notes);
  return o;
}

std::variant<QString, RepairOutsourceResolution> resolve(const ResolveForm& form) {
  const std::optional<double> cost = RepairOutsourceForm::cost(form.actualVendorCost);
  const std::optional<double> fee = RepairOutsourceForm::cost(form.finalCustomerFee);
  if (!cost || !fee) return RepairOutsourceForm::kCostError;
  RepairOutsourceResolution r;
  // An empty status falls back to the same value the form starts with.
  r.vendorResult = form.status.isEmpty() ? QStringLiteral("repaired") : form.status;
  r.actualVendorCost = *cost;
  r.finalCustomerFee = *fee;
  r.vendorInvoiceNumber = deviceOutsourceText(form.invoiceNumber);
  r.resolutionNotes = deviceOutsourceText(form.notes);
  return r;
}

const std::vector<std::pair<QString, QString>>& resultingStatuses() {
  // Each pair is the label shown, then the value. The values go into vendorResult as they stand,
  // so a label can be reworded without changing the request.
  static const std::vector<std::pair<QString, QString>> list = {
      {QStringLiteral("Repaired (Success)"), QStringLiteral("repaired")},
      {QStringLiteral("Diagnosing / Testing"), QStringLiteral("diagnosing")},
      {QStringLiteral("Non-Repairable (RWR)"), QStringLiteral("non_repairable")},
  };
  return list;
}

const QStringList& presetReasons() {
  static const QStringList list = {
      QStringLiteral("SoC / CPU Dead"),
      QStringLiteral("Severe Board Delamination / Corrosion"),
      QStringLiteral("Liquid Damage - Irreparable"),
      QStringLiteral("Replacement Parts Obsolete / Unavailable"),
      QStringLiteral("Beyond Economical Repair (BER)"),
      QStringLiteral("Customer Declined Additional Labor"),
  };
  return list;
}

std::variant<QString, QString> reason(const QString& text) {
  const QString t = text.trimmed();
  // Both alternatives are QString, so the type cannot tell them apart: index 0 is the notice and
  // index 1 the reason. Callers must look at index() before reading the text.
  if (t.isEmpty()) return std::variant<QString, QString>(std::in_place_index<0>, kReasonNotice);
  return std::variant<QString, QString>(std::in_place_index<1>, t);
}

}  // namespace DeviceOutsource
