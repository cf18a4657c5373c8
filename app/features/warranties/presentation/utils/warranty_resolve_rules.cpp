/*
 * Keeps the resolution form's choices consistent as they change and turns them into the resolution
 * to send. Each setter stores its value and may move the disposition or drop the supplier, so the
 * order of the user's choices affects the outcome. The questions about supplier and serial are
 * worked out from the current choices on each call, and the resolution uses the same tests to
 * leave out entries that no longer apply.
 */
#include "features/warranties/presentation/utils/warranty_resolve_rules.h"

#include "core/widgets/form_validators.h"

#include <QRegularExpression>

void WarrantyResolveChoices::setResolutionType(const QString& type) {
  // An empty code is ignored and the earlier choice stands, so the type always holds a value.
  if (type.isEmpty()) return;
  resolutionType = type;
  // The repair option outlives a change of type: outsourced, then "REFUND", then "REPAIR" again
  // returns to "SENT_TO_VENDOR", but with no supplier chosen. "VENDOR_REPLACEMENT" matches neither
  // branch and leaves disposition and supplier alone.
  if (type == QLatin1String("REPAIR")) {
    disposition = repairOption == QLatin1String("OUTSOURCED") ? QStringLiteral("SENT_TO_VENDOR")
                                                              : QStringLiteral("REPAIRED_AND_RETURNED");
  } else if (type == QLatin1String("REPLACEMENT_FROM_STOCK") || type == QLatin1String("REFUND")) {
    disposition = QStringLiteral("STORED_DEFECTIVE");
    vendorId.reset();
  }
}

void WarrantyResolveChoices::setDisposition(const QString& value) {
  if (value.isEmpty()) return;
  disposition = value;
  if (value != QLatin1String("SENT_TO_VENDOR")) vendorId.reset();
}

void WarrantyResolveChoices::setRepairOption(const QString& option) {
  if (option.isEmpty()) return;
  repairOption = option;
  disposition = option == QLatin1String("OUTSOURCED") ? QStringLiteral("SENT_TO_VENDOR")
                                                      : QStringLiteral("REPAIRED_AND_RETURNED");
}

void WarrantyResolveChoices::tapSupplier(const QString& id) {
  // An unset supplier equals no id, so the first tap always selects.
  if (vendorId == id) {
    vendorId.reset();
  } else {
    vendorId = id;
  }
}

bool WarrantyResolveChoices::isOutsourcedRepair() const {
  return resolutionType == QLatin1String("REPAIR") && repairOption == QLatin1String("OUTSOURCED");
}

bool WarrantyResolveChoices::asksSupplier() const {
  // The second test matters when the disposition is changed after outsourcing was picked: the
  // supplier is still asked for.
  return disposition == QLatin1String("SENT_TO_VENDOR") || isOutsourcedRepair();
}

bool WarrantyResolveChoices::asksReplacementSerial() const {
  return resolutionType == QLatin1String("REPLACEMENT_FROM_STOCK") && claimHasSerial;
}

WarrantyResolution WarrantyResolveChoices::resolution(const QString& notes, const QString& replacementSerial,
                                                      std::optional<double> outsourceCost,
                                                      const QString& trackingNumber) const {
  WarrantyResolution r;
  r.resolutionType = resolutionType;
  r.defectiveItemDisposition = disposition;
  r.notes = notes.trimmed();
  // A serial typed and then hidden issues no unit (a refund never takes stock).
  if (asksReplacementSerial()) r.replacementSerialNumber = replacementSerial.trimmed();
  r.vendorId = vendorId;
  r.vendorClaimStatus = vendorClaimStatus;
  // The option keeps its value under every type, so it is copied only for a repair; a refund would
  // otherwise carry "IN_HOUSE".
  if (resolutionType == QLatin1String("REPAIR")) r.repairOption = repairOption;
  if (isOutsourcedRepair()) {
    r.outsourceCost = outsourceCost;
    r.outsourceTrackingNumber = trackingNumber.trimmed();
  }
  return r;
}

QList<std::pair<QString, QString>> WarrantyResolveRules::resolutionTypes(bool mayRepair) {
  // Built on each call because it depends on the right to repair; the lists below are fixed, so
  // they are built once and returned by reference.
  QList<std::pair<QString, QString>> list{
      {QStringLiteral("REPLACEMENT_FROM_STOCK"), QStringLiteral("Replacement From Stock")}};
  if (mayRepair) list.append({QStringLiteral("REPAIR"), QStringLiteral("Repair (Internal Job)")});
  list.append({QStringLiteral("REFUND"), QStringLiteral("Refund / Credit Note")});
  list.append({QStringLiteral("VENDOR_REPLACEMENT"), QStringLiteral("Vendor Replacement / Outsourced")});
  return list;
}

const QList<std::pair<QString, QString>>& WarrantyResolveRules::dispositions() {
  static const QList<std::pair<QString, QString>> list{
      {QStringLiteral("STORED_DEFECTIVE"), QStringLiteral("Stored Defective / Defective Return")},
      {QStringLiteral("SENT_TO_VENDOR"), QStringLiteral("Sent to Supplier / Vendor")},
      {QStringLiteral("SCRAPPED"), QStringLiteral("Scrap / Defective Waste")},
      {QStringLiteral("REPAIRED_AND_RESTOCKED"), QStringLiteral("Repaired and Restocked")},
      {QStringLiteral("REPAIRED_AND_RETURNED"), QStringLiteral("Repaired and Returned to Customer")},
  };
  return list;
}

const QList<std::pair<QString, QString>>& WarrantyResolveRules::repairOptions() {
  static const QList<std::pair<QString, QString>> list{
      {QStringLiteral("IN_HOUSE"), QStringLiteral("In-House Repair")},
      {QStringLiteral("OUTSOURCED"), QStringLiteral("Outsourced Repair")},
  };
  return list;
}

const QList<std::pair<QString, QString>>& WarrantyResolveRules::supplierResponses() {
  static const QList<std::pair<QString, QString>> list{
      {QStringLiteral("PENDING_RESPONSE"), QStringLiteral("Pending supplier response")},
      {QStringLiteral("REPLACED"), QStringLiteral("Replaced by supplier")},
      {QStringLiteral("REFUNDED"), QStringLiteral("Refunded by supplier")},
      {QStringLiteral("REJECTED"), QStringLiteral("Rejected by supplier")},
  };
  return list;
}

std::optional<double> WarrantyResolveRules::costOf(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
  const QString t = text.trimmed();
  if (!number.match(t).hasMatch()) return std::nullopt;
  return t.toDouble();
}

std::optional<QString> WarrantyResolveRules::costError(const QString& text) {
  static const FormValidators::Rule rule =
      FormValidators::reading(QStringLiteral("Outsource cost is required"), QStringLiteral("Enter a valid cost"),
                              [](const QString& t) { return costOf(t).has_value(); });
  return rule(text);
}
