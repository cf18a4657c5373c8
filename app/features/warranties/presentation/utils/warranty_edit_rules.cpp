/*
 * Holds a claim's working values between loading and saving, and words the stock preview. The
 * values are copied from the loaded claim, then changed through setters that also raise a private
 * flag for each part of the resolution. On save those flags decide which parts are rewritten over
 * the loaded claim and which stay as they were, so a change that writes a field directly would not
 * be sent by itself. The error check and the edit are separate calls: building the edit does not
 * run the check.
 */
#include "features/warranties/presentation/utils/warranty_edit_rules.h"

namespace {

// An unset value matches no code, so callers can compare without testing for a value first.
bool warrantyEditIs(const std::optional<QString>& value, const char* text) {
  return value && *value == QLatin1String(text);
}

bool warrantyEditEmpty(const std::optional<QString>& value) { return !value || value->isEmpty(); }

}  // namespace

WarrantyEditValues WarrantyEditValues::of(const WarrantyClaimModel& c) {
  WarrantyEditValues v;
  if (!c.serialNumber.isEmpty()) v.serialNumber = c.serialNumber;
  v.replacementSerial = c.replacementSerialNumber;
  // Every later comparison with "RESOLVED" is exact, so a claim loaded as "resolved" has to be
  // raised to capitals here.
  v.status = c.status.toUpper();
  v.resolutionType = c.resolutionType;
  // A disposition on a claim that is not resolved is left out, so resolving it later starts from
  // the default instead of an old value.
  if (v.status == QLatin1String("RESOLVED")) v.disposition = c.defectiveItemDisposition;
  v.vendorId = c.vendorId;
  v.vendorClaimStatus = c.vendorClaimStatus;
  v.customerId = c.customerId;
  if (c.customer) v.customerName = c.customer->customerName;
  v.invoiceId = c.invoiceId;
  if (c.invoice) v.invoiceNumber = c.invoice->invoiceNumber;
  v.productId = c.productId;
  if (c.product) v.productName = c.product->name;
  v.claimDate = c.claimDate;
  return v;
}

void WarrantyEditValues::setStatus(const QString& s) {
  status = s;
  // Raised even when the same status is picked again; from then on the save writes the type,
  // disposition, supplier, supplier status and replacement serial anew.
  m_status = true;
  if (isResolved()) {
    // Only gaps are filled: a claim that already has "REFUND" keeps it and gains just the missing
    // disposition. Moving away from "RESOLVED" clears nothing here, so moving back finds the
    // earlier choices; the edit is what leaves the type and disposition out.
    if (warrantyEditEmpty(resolutionType)) resolutionType = QStringLiteral("REPAIR");
    if (warrantyEditEmpty(disposition)) disposition = QStringLiteral("STORED_DEFECTIVE");
  }
}

void WarrantyEditValues::setResolutionType(const QString& type) {
  resolutionType = type;
  m_type = true;
}

void WarrantyEditValues::setDisposition(const QString& value) {
  disposition = value;
  m_disposition = true;
}

void WarrantyEditValues::setVendor(const std::optional<QString>& id) {
  vendorId = id;
  m_vendor = true;
}

void WarrantyEditValues::setVendorClaimStatus(const QString& s) {
  vendorClaimStatus = s;
  m_vendorStatus = true;
}

void WarrantyEditValues::setReplacementSerial(const std::optional<QString>& serial) {
  replacementSerial = serial;
  m_replacement = true;
}

void WarrantyEditValues::pickCustomer(const QString& id, const QString& name) {
  customerId = id;
  customerName = name;
  // The number and name go together with their ids, otherwise the form would show an invoice that
  // is no longer chosen.
  invoiceId.reset();
  invoiceNumber.reset();
  productId.reset();
  productName.reset();
}

void WarrantyEditValues::pickInvoice(const QString& id, const QString& number) {
  invoiceId = id;
  invoiceNumber = number;
  productId.reset();
  productName.reset();
}

void WarrantyEditValues::pickProduct(const std::optional<QString>& id, const QString& name) {
  productId = id;
  productName = name;
  // The serial was picked from the former line's units, so it must be chosen again, which the save
  // check demands for a serialised product.
  serialNumber.reset();
}

bool WarrantyEditValues::asksSupplier() const {
  return isResolved() &&
         (warrantyEditIs(disposition, "SENT_TO_VENDOR") || warrantyEditIs(resolutionType, "VENDOR_REPLACEMENT"));
}

bool WarrantyEditValues::asksVendorSerial(bool serialised) const {
  // A supplier's answer of "REPLACED" counts only while the supplier block applies; left over from
  // an earlier choice, it does not bring the field up.
  return asksSupplier() && serialised &&
         (warrantyEditIs(vendorClaimStatus, "REPLACED") || warrantyEditIs(resolutionType, "VENDOR_REPLACEMENT"));
}

bool WarrantyEditValues::asksStockSerial(bool serialised) const {
  return isResolved() && serialised && warrantyEditIs(resolutionType, "REPLACEMENT_FROM_STOCK");
}

std::optional<QString> WarrantyEditValues::saveError(bool serialised) const {
  // Comes before the status test, so a serialised claim needs its defective serial even while it
  // is still open.
  if (serialised && warrantyEditEmpty(serialNumber))
    return QStringLiteral("Please select the defective serial number.");
  if (!isResolved()) return std::nullopt;
  if (warrantyEditEmpty(resolutionType)) return QStringLiteral("Please select a resolution type.");
  if (warrantyEditEmpty(disposition)) return QStringLiteral("Please select a defective item disposition.");
  // Only a replacement from stock must name its serial. One expected from the supplier may still
  // be missing, and the claim saves without it.
  if (asksStockSerial(serialised) && warrantyEditEmpty(replacementSerial)) {
    return QStringLiteral("Please select an in-stock replacement serial number.");
  }
  return std::nullopt;
}

WarrantyClaimEdit WarrantyEditValues::edit(const WarrantyClaimModel& loaded, const QString& issue, const QString& notes,
                                           bool mayMove) const {
  // Starting from the loaded claim means that whatever is not assigned below keeps its loaded
  // value.
  WarrantyClaimEdit e = WarrantyClaimEdit::of(loaded);
  e.issueDescription = issue.trimmed();
  e.notes = notes.trimmed();
  e.serialNumber = serialNumber;
  e.status = status;
  if (mayMove) {
    e.customerId = customerId;
    e.invoiceId = invoiceId;
    e.productId = productId;
    e.claimDate = claimDate;
  } else {
    e.claimDate.reset();  // never sent
  }
  const bool resolved = isResolved();
  const bool touched = resolutionTouched();
  // Reopening a resolved claim touches the status while it is no longer resolved, so type and
  // disposition are emptied rather than left as loaded.
  if (touched) e.resolutionType = resolved ? resolutionType : std::nullopt;
  if (touched) e.defectiveItemDisposition = resolved ? disposition : std::nullopt;
  const bool toSupplier = resolved && (warrantyEditIs(disposition, "SENT_TO_VENDOR") ||
                                       warrantyEditIs(resolutionType, "VENDOR_REPLACEMENT"));
  // With type "REPAIR", moving the disposition from "SENT_TO_VENDOR" to "SCRAPPED" empties both
  // the supplier and its status. Picking another supplier alone rewrites the supplier and leaves
  // the status as loaded.
  if (touched || m_vendor) e.vendorId = toSupplier ? vendorId : std::nullopt;
  if (touched || m_vendorStatus) e.vendorClaimStatus = toSupplier ? vendorClaimStatus : std::nullopt;
  if (touched || m_replacement) {
    const bool carries = warrantyEditIs(resolutionType, "REPLACEMENT_FROM_STOCK") ||
                         warrantyEditIs(resolutionType, "VENDOR_REPLACEMENT") ||
                         warrantyEditIs(vendorClaimStatus, "REPLACED");
    e.replacementSerialNumber = carries ? replacementSerial : std::nullopt;
  }
  return e;
}

WarrantyInventoryImpact WarrantyEditRules::inventoryImpact(const std::optional<QString>& type,
                                                           const std::optional<QString>& disposition,
                                                           const std::optional<QString>& vendorStatus,
                                                           const std::optional<QString>& serial) {
  using Tone = WarrantyInventoryImpact::Tone;
  WarrantyInventoryImpact out;
  const bool hasSerial = !warrantyEditEmpty(serial);
  const QString quoted = hasSerial ? QStringLiteral("\"") + *serial + QStringLiteral("\"") : QString();
  // The first match decides the tone and opening lines, so the order matters: type "REPAIR" with
  // supplier status "REPLACED" shows the purple supplier lines, not the blue "No stock change".
  if (warrantyEditIs(type, "REPLACEMENT_FROM_STOCK")) {
    out.tone = Tone::orange;
    out.lines << QStringLiteral("• 1 unit will be deducted from stock as a replacement.");
    if (hasSerial) out.lines << QStringLiteral("• Replacement serial ") + quoted + QStringLiteral(" → SOLD.");
  } else if (warrantyEditIs(type, "VENDOR_REPLACEMENT")) {
    out.tone = Tone::purple;
    out.lines << QStringLiteral("• Defective unit will be marked as SCRAPPED (since it was replaced).");
    if (hasSerial) {
      out.lines << QStringLiteral("• Brand new replacement serial ") + quoted +
                       QStringLiteral(" will be registered as SOLD & linked to customer invoice.");
    }
  } else if (warrantyEditIs(vendorStatus, "REPLACED")) {
    out.tone = Tone::purple;
    out.lines << QStringLiteral("• Supplier responded: Defective unit replaced.")
              << QStringLiteral("• Defective unit will be marked as SCRAPPED.");
    if (hasSerial) {
      out.lines << QStringLiteral("• Brand new replacement serial ") + quoted +
                       QStringLiteral(" registered as SOLD under customer invoice.");
    }
  } else if (warrantyEditIs(type, "REPAIR")) {
    out.tone = Tone::blue;
    out.lines << QStringLiteral("• No stock change. Unit disposition determined below.");
  } else if (warrantyEditIs(type, "REFUND")) {
    out.tone = Tone::teal;
    out.lines << QStringLiteral("• No stock change. Defective item disposition applied.");
  }
  // The disposition adds its line after those of the type: a stock replacement with a serial and
  // "STORED_DEFECTIVE" gives three lines.
  if (warrantyEditIs(disposition, "REPAIRED_AND_RESTOCKED")) {
    out.lines << QStringLiteral("• Defective unit will be restocked (+1 to inventory).");
  } else if (warrantyEditIs(disposition, "SCRAPPED")) {
    out.lines << QStringLiteral("• Defective unit will be marked as SCRAPPED.");
  } else if (warrantyEditIs(disposition, "SENT_TO_VENDOR")) {
    out.lines << QStringLiteral("• Defective unit will be marked SENT_TO_VENDOR.");
  } else if (warrantyEditIs(disposition, "STORED_DEFECTIVE")) {
    out.lines << QStringLiteral("• Defective unit kept as STORED_DEFECTIVE (no stock change).");
  }
  return out;
}
