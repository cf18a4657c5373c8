#pragma once

// What the checkout needs of the receipt printer: the drawer kick, the receipt
// PDF and the system print dialog. posReceiptOutputProvider holds the thermal
// receipt printer over the printing plug-in; tests may hold their own.

#include "features/business/data/models/pos_pdf_settings_model.h"
#include "features/locations/data/models/location_model.h"
#include "features/pos/domain/models/cart_state.h"
#include "features/pos/domain/services/thermal_receipt_builder.h"

#include "core/providers/provider.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct BusinessModel;

// The receipt's contents, in the order the receipt builder takes them.
struct ReceiptArguments {
  std::optional<QString> branchName{};
  QString storeName{};
  CartState cart{};
  QString cashierName{};
  QString phone{};
  QString currencySymbol{};
  QString saleNumber{};
  std::optional<QString> logoUrl{};
  std::optional<QString> termsAndConditions{};
  std::optional<PosPdfSettingsModel> settings{};
  QString address{};
  std::optional<QString> taxNumber{};
  // The sale's time; none prints the time of printing (a new sale).
  std::optional<QDateTime> dateTime{};
  // A stored sale's figures, printed in place of the cart's computed ones.
  std::optional<ReceiptFigures> figures{};

  // The store name when no business profile is loaded.
  static inline const QString kDefaultStoreName = QStringLiteral("Kavori Store");

  // The arguments of one recorded sale: with multi-branch on, the active
  // branch's name, and its address and phone first; otherwise the business's
  // address and phone first. "Cashier" when nobody is signed in.
  [[nodiscard]] static ReceiptArguments forSale(const BusinessModel* business,
                                                const std::optional<LocationModel>& location, bool multiBranch,
                                                const std::optional<QString>& cashierName, CartState cart,
                                                QString currencySymbol, QString saleNumber);
};

class PosReceiptOutput {
 public:
  virtual ~PosReceiptOutput() = default;

  // Opens the cash drawer; with showToast, tells the cashier whether it opened.
  // Never fails.
  virtual QCoro::Task<> triggerDrawer(bool showToast) = 0;
  // Opens the cash drawer without a word; true when the pulse reached the
  // printer. By default triggerDrawer without its message, counted as opened.
  virtual QCoro::Task<bool> openDrawer();
  // The receipt as the bytes of a one-page PDF.
  virtual QCoro::Task<QByteArray> buildReceipt(ReceiptArguments arguments) = 0;
  // Shows the system print dialog for the PDF; completes when it is finished
  // (printed or cancelled).
  virtual QCoro::Task<> printPdf(QByteArray pdf, QString jobName) = 0;
};

// Holds the receipt printer of this build, or none.
struct PosReceiptOutputHolder {
  std::shared_ptr<PosReceiptOutput> output{};
};

extern const Provider<PosReceiptOutputHolder> posReceiptOutputProvider;
