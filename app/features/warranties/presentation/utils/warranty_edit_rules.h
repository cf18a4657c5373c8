#pragma once

// The working values of a claim being edited and what its save sends, without
// widgets: the values taken from the loaded claim, the defaults a claim gets
// as it becomes "RESOLVED", the checks before a save, the edit handed to the
// claim list, and the stock preview of a chosen resolution.
//
// The resolution's parts (type, disposition, supplier, supplier status,
// replacement serial) go out by the save table only once the user has changed
// that value, the status, the resolution type or the disposition; until then
// each stays as loaded and is not sent, so a notes edit keeps the supplier's
// answer and the item's custody.

#include "features/warranties/data/models/warranty_claim_model.h"
#include "features/warranties/domain/warranty_repository.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct WarrantyEditValues {
  std::optional<QString> serialNumber;
  std::optional<QString> replacementSerial;
  QString status;
  std::optional<QString> resolutionType;
  std::optional<QString> disposition;
  std::optional<QString> vendorId;
  std::optional<QString> vendorClaimStatus;
  std::optional<QString> customerId;
  std::optional<QString> customerName;
  std::optional<QString> invoiceId;
  std::optional<QString> invoiceNumber;
  std::optional<QString> productId;
  std::optional<QString> productName;
  std::optional<QDateTime> claimDate;

  [[nodiscard]] static WarrantyEditValues of(const WarrantyClaimModel& claim);

  // The user's changes.
  void setStatus(const QString& status);
  void setResolutionType(const QString& type);
  void setDisposition(const QString& disposition);
  void setVendor(const std::optional<QString>& id);
  void setVendorClaimStatus(const QString& status);
  void setReplacementSerial(const std::optional<QString>& serial);
  // A customer drops the invoice and product; an invoice drops the product; a
  // product (an invoice line) drops the defective serial.
  void pickCustomer(const QString& id, const QString& name);
  void pickInvoice(const QString& id, const QString& number);
  void pickProduct(const std::optional<QString>& id, const QString& name);

  [[nodiscard]] bool isResolved() const { return status == QLatin1String("RESOLVED"); }
  // The user changed the status, the resolution type or the disposition.
  [[nodiscard]] bool changesResolution() const { return resolutionTouched(); }
  // The supplier block is shown.
  [[nodiscard]] bool asksSupplier() const;
  // The supplier's replacement serial field is shown (serialised claims).
  [[nodiscard]] bool asksVendorSerial(bool serialised) const;
  // The in-stock serial list is shown.
  [[nodiscard]] bool asksStockSerial(bool serialised) const;

  // The first failed check's message, or none.
  [[nodiscard]] std::optional<QString> saveError(bool serialised) const;
  // What the save sends against the loaded claim; `mayMove`: the user may move
  // the claim to another customer, invoice, product or date.
  [[nodiscard]] WarrantyClaimEdit edit(const WarrantyClaimModel& loaded, const QString& issue, const QString& notes,
                                       bool mayMove) const;

 private:
  [[nodiscard]] bool resolutionTouched() const { return m_status || m_type || m_disposition; }
  bool m_status = false;
  bool m_type = false;
  bool m_disposition = false;
  bool m_vendor = false;
  bool m_vendorStatus = false;
  bool m_replacement = false;
};

struct WarrantyInventoryImpact {
  QStringList lines;  // none: no banner
  enum class Tone { orange, purple, blue, teal } tone = Tone::blue;
};

namespace WarrantyEditRules {

// The preview of what the resolution does to stock.
[[nodiscard]] WarrantyInventoryImpact inventoryImpact(const std::optional<QString>& resolutionType,
                                                      const std::optional<QString>& disposition,
                                                      const std::optional<QString>& vendorClaimStatus,
                                                      const std::optional<QString>& replacementSerial);

}  // namespace WarrantyEditRules
