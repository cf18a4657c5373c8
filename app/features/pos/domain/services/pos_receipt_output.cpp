#include "features/pos/domain/services/pos_receipt_output.h"

#include "features/business/data/models/business_model.h"

ReceiptArguments ReceiptArguments::forSale(const BusinessModel* business, const std::optional<LocationModel>& location,
                                           bool multiBranch, const std::optional<QString>& cashierName, CartState cart,
                                           QString currencySymbol, QString saleNumber) {
  ReceiptArguments a;
  if (multiBranch && location && !location->name.trimmed().isEmpty()) a.branchName = location->name.trimmed();
  a.storeName = business ? business->businessName : kDefaultStoreName;
  a.cart = std::move(cart);
  a.cashierName = cashierName.value_or(QStringLiteral("Cashier"));
  a.currencySymbol = std::move(currencySymbol);
  a.saleNumber = std::move(saleNumber);
  if (business) {
    a.logoUrl = business->logoUrl;
    a.termsAndConditions = business->termsAndConditions;
    a.settings = business->posPdfSettings;
    a.taxNumber = business->taxNumber;
  }

  const QString locationAddress = location ? location->address.trimmed() : QString();
  const QString businessAddress = business ? business->address.trimmed() : QString();
  if (multiBranch) {
    a.address = !locationAddress.isEmpty() ? locationAddress : (business ? business->address : QString());
  } else {
    a.address = !businessAddress.isEmpty() ? businessAddress : locationAddress;
  }

  const QString locationPhone = location ? location->phone.trimmed() : QString();
  const QString businessPhone = business ? business->phone.trimmed() : QString();
  if (multiBranch) {
    if (!locationPhone.isEmpty() && !businessPhone.isEmpty()) {
      a.phone = locationPhone == businessPhone ? locationPhone : locationPhone + QStringLiteral(" / ") + businessPhone;
    } else {
      a.phone = !locationPhone.isEmpty() ? locationPhone : businessPhone;
    }
  } else {
    a.phone = !businessPhone.isEmpty() ? businessPhone : locationPhone;
  }
  return a;
}

// No receipt printer in this build: the holder stays empty.
const Provider<PosReceiptOutputHolder> posReceiptOutputProvider("posReceiptOutputProvider", [](Ref&) {
  return std::make_shared<PosReceiptOutputHolder>();
});
