/*
 * Gathers what a receipt prints and drives the printing plug-in for the drawer, the PDF and the
 * print dialog. ReceiptArguments::forSale settles which branch or business details apply,
 * buildReceipt hands them to the builder, and printPdf takes the finished bytes. The provider
 * wraps the thermal implementation in a holder, so callers depend only on the PosReceiptOutput
 * interface.
 */
#include "features/pos/domain/services/pos_receipt_output.h"

#include "features/business/data/models/business_model.h"
#include "features/pos/domain/services/cash_drawer_service.h"

#include "core/providers/plugin_registry_provider.h"
#include "printing/printing_plugin.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <stdexcept>

// Both the business and the location may be missing; each field then falls back to the other
// source, a default or an empty text. The time and the figures stay unset, as this is for a sale
// just made.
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
    // The business's terms are its invoices' (payment within so many days): a
    // paid receipt prints the return policy of its own options instead.
    a.settings = business->posPdfSettings;
    a.taxNumber = business->taxNumber;
  }

  const QString locationAddress = location ? location->address.trimmed() : QString();
  const QString businessAddress = business ? business->address.trimmed() : QString();
  if (multiBranch) {
    // The address is chosen whole, never joined: with multi-branch on, a blank branch address
    // gives way to the business's.
    a.address = !locationAddress.isEmpty() ? locationAddress : (business ? business->address : QString());
  } else {
    a.address = !businessAddress.isEmpty() ? businessAddress : locationAddress;
  }

  const QString locationPhone = location ? location->phone.trimmed() : QString();
  const QString businessPhone = business ? business->phone.trimmed() : QString();
  if (multiBranch) {
    if (!locationPhone.isEmpty() && !businessPhone.isEmpty()) {
      // Two different numbers are both printed, "011 1" and "011 2" as "011 1 / 011 2"; equal ones
      // are printed once. The comparison is on trimmed text, so the same number spaced differently
      // counts as two.
      a.phone = locationPhone == businessPhone ? locationPhone : locationPhone + QStringLiteral(" / ") + businessPhone;
    } else {
      a.phone = !locationPhone.isEmpty() ? locationPhone : businessPhone;
    }
  } else {
    a.phone = !businessPhone.isEmpty() ? businessPhone : locationPhone;
  }
  return a;
}

// triggerDrawer returns no result, so true here means only that it ran to its end. An
// implementation that can tell whether the pulse went out should override this, as
// ThermalReceiptOutput does.
QCoro::Task<bool> PosReceiptOutput::openDrawer() {
  QCoro::Task<> opening = triggerDrawer(false);
  co_await std::move(opening);
  co_return true;
}

namespace {

// The thermal receipt through the printing plug-in: the drawer pulse as a raw
// job, the receipt PDF from the builder and the system print dialog. The
// plug-in is looked up at each use, so a host that registers it late is seen.
class ThermalReceiptOutput : public PosReceiptOutput {
 public:
  // The registry is not owned and must outlive this object.
  explicit ThermalReceiptOutput(const PluginRegistry* registry) : m_registry(registry) {}

  QCoro::Task<> triggerDrawer(bool showToast) override {
    co_await CashDrawerService::triggerDrawer(printing(), showToast);
  }

  QCoro::Task<bool> openDrawer() override {
    QCoro::Task<bool> opening = CashDrawerService::openDrawer(printing());
    co_return co_await std::move(opening);
  }

  QCoro::Task<QByteArray> buildReceipt(ReceiptArguments a) override {
    // The order must follow the builder's parameters. Cashier name, phone, currency symbol and
    // sale number are all plain strings, so swapping two of them would still compile and print in
    // the wrong place.
    co_return co_await ThermalReceiptBuilder::buildReceipt(
        std::move(a.branchName), std::move(a.storeName), std::move(a.cart), std::move(a.cashierName),
        std::move(a.phone), std::move(a.currencySymbol), std::move(a.saleNumber), std::move(a.logoUrl),
        std::move(a.termsAndConditions), std::move(a.settings), std::move(a.address), std::move(a.taxNumber),
        std::move(a.dateTime), std::move(a.figures));
  }

  QCoro::Task<> printPdf(QByteArray pdf, QString jobName) override {
    PrintingApi* api = printing();
    // Unlike the drawer, a missing plug-in is an error here, and it reaches the caller when the
    // task is awaited.
    if (!api) throw std::runtime_error("Printing is not available on this device.");
    // A QPromise cannot be copied, so the callback shares it through a pointer, which also keeps
    // it alive until the dialog is finished.
    auto promise = std::make_shared<QPromise<bool>>();
    // The future is taken and the promise started before the plug-in is called, so a callback that
    // runs at once still finds both ready.
    QFuture<bool> done = promise->future();
    promise->start();
    api->printPdf(pdf.toStdString(), jobName.toStdString(), [promise](bool printed) {
      promise->addResult(printed);
      promise->finish();
    });
    // Waits without blocking the event loop. The printed flag is not passed on, so a cancelled
    // dialog completes just like a printed one.
    co_await done;
  }

 private:
  // May be null, so each user has to cope: CashDrawerService reports failure and printPdf throws.
  [[nodiscard]] PrintingApi* printing() const { return m_registry ? m_registry->get<PrintingApi>() : nullptr; }

  const PluginRegistry* m_registry;
};

}  // namespace

const Provider<PosReceiptOutputHolder> posReceiptOutputProvider("posReceiptOutputProvider", [](Ref& ref) {
  auto holder = std::make_shared<PosReceiptOutputHolder>();
  // Only the registry's address is kept; plug-ins are not looked up until the first print or
  // drawer call.
  holder->output = std::make_shared<ThermalReceiptOutput>(&ref.read(pluginRegistryProvider));
  return holder;
});
