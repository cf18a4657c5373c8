/*
 * Works out a draft's totals and picks the name under which its client is listed.
 */
#include "features/document_kit/data/models/document_draft.h"

namespace DocumentDrafts {

DocumentTotals::Result totals(const DocumentDraft& d, bool serviceChargeModuleOn,
                              const DocumentTotals::ProductChargeRate& productRate) {
  // The handed-over discount is already the amount the form shows.
  return DocumentTotals::compute(DocumentTotals::formInput(d.items, d.discount, false, d.taxRate,
                                                           serviceChargeModuleOn && d.applyServiceCharge, productRate));
}

QString clientName(const std::optional<CustomerModel>& customer) {
  if (customer) {
    // Blank texts are skipped: a name of two spaces with the phone "0112" gives "0112". A customer
    // with all four blank ends at the same placeholder as no customer.
    for (const QString& text : {customer->customerName, customer->phone, customer->whatsAppNumber, customer->email}) {
      if (!text.trimmed().isEmpty()) return text.trimmed();
    }
  }
  return QStringLiteral("Unnamed Client");
}

}  // namespace DocumentDrafts
