#pragma once

// The one holder of the point-of-sale cart, kept for the whole run. Every change
// of the cart goes through its operations and publishes a new CartState: adding
// products and scanned codes, line edits, the payment method (which prices every
// line discount again) and the order discount, tax, buyer, bank account and cash
// tendered. A sign-out empties the cart and forgets the last scanned code.

#include "features/pos/data/local/models/pos_customer.h"
#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/domain/models/cart_state.h"
#include "features/pos/domain/models/checkout_result.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QFuture>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class PosSaleModel;
template <class T>
class QPromise;

// A checkout refused before anything was changed (a serialised line without
// all its serial numbers); message() is shown as it is.
class CartCheckoutError : public std::runtime_error {
 public:
  explicit CartCheckoutError(const QString& message);
  [[nodiscard]] QString message() const { return m_message; }

 private:
  QString m_message;
};

// The notice of an item just added (or a quantity just stepped), shown briefly
// by the sale screen.
struct CartNotificationState {
  QString productName{};
  double quantity = 0.0;
  bool isWeighted = false;

  friend bool operator==(const CartNotificationState&, const CartNotificationState&) = default;
};

class CartNotificationNotifier : public StateNotifier<std::optional<CartNotificationState>> {
 public:
  void show(CartNotificationState notice) { setState(std::move(notice)); }
  void clear() { setState(std::nullopt); }
};

// Named arguments of addProduct.
struct CartAddOptions {
  std::optional<QString> batchId{};
  std::optional<QString> batchNumber{};
  std::optional<double> customPrice{};
  double qty = 1.0;
  std::optional<QString> saleOptionCode{};
};

// Named arguments of updateUnitPrice and splitItemToNewPrice: the batch and
// selling option the new price comes from.
struct CartPriceChoice {
  std::optional<QString> batchId{};
  std::optional<QString> batchNumber{};
  std::optional<bool> isWarrantyIncluded{};
  std::optional<QString> saleOptionCode{};
  std::optional<QString> saleOptionLabel{};
  std::optional<int> warrantyDurationDays{};
  // The chosen batch has no selling option: the line's option code and label
  // are dropped rather than kept.
  bool clearSaleOption = false;
};

class CartNotifier : public StateNotifier<CartState> {
 public:
  // Milliseconds of the device clock; the repeated-scan guard measures with it.
  using Clock = std::function<qint64()>;
  // Lets the cashier choose batch, price or selling option of a scanned product;
  // it ends by calling addProduct itself.
  using MultiplePricesCallback = std::function<QCoro::Task<>(PosProduct)>;

  using AddOptions = CartAddOptions;
  using PriceChoice = CartPriceChoice;

  // Repeated scans of one code closer together than this are dropped.
  static constexpr qint64 kRepeatedScanMs = 250;
  // How long a scan waits for a product's batches from the back end.
  static constexpr int kBatchFetchLimitMs = 600;

  explicit CartNotifier(Ref ref, Clock clock = {});
  ~CartNotifier() override;

  // Adds the quantity: merged into an equal line or as a new line at the top.
  void addProduct(const PosProduct& product, const AddOptions& options = {});
  // Resolves a scanned or typed code (scale code, barcode, PLU, SKU) and adds
  // its product, or hands it to onMultiplePrices. False for an empty code and
  // for a code that matches nothing.
  QCoro::Task<bool> addByBarcode(QString code, MultiplePricesCallback onMultiplePrices, double qty = 1.0);

  // The discount on one unit for the payment method: selling option over batch
  // over product, key by key; between 0 and unitPrice.
  [[nodiscard]] static double computeLineDiscount(const PosProduct& product, const QString& paymentMethod,
                                                  const std::optional<QString>& batchId,
                                                  const std::optional<QString>& saleOptionCode, double unitPrice);

  void updateQuantity(const QString& id, double quantity);
  void incrementQty(const QString& id);
  void decrementQty(const QString& id);
  bool incrementLastItemQty();
  bool decrementLastItemQty();
  void removeItem(const QString& id);
  void updateUnitPrice(const QString& id, double newPrice, const PriceChoice& choice = {});
  void splitItemToNewPrice(const QString& id, double newPrice, double qtyToMove, const PriceChoice& choice = {});
  void updateItemSerials(const QString& id, QStringList serialNumbers);
  void updateLineDiscount(const QString& id, double discount);
  void setPaymentMethod(const QString& method);
  void setDiscountsEnabled(bool enabled);
  void setDiscountPercent(double percent);
  void setDiscountAmount(double amount);
  void clearOrderDiscount();
  // The business's default tax rate, followed by the holder itself; a call
  // sets the rate of this cart until the profile changes again.
  void setTaxRate(double rate);
  // Takes the business profile's default tax rate, when a profile is loaded.
  void followBusinessTaxRate();
  void setCustomer(std::optional<PosCustomer> customer);
  void setBankAccountId(std::optional<QString> bankAccountId);
  void setAmountTendered(double amount);

  // The empty cart, out of edit mode.
  void cancelEditing();

  // Decides, before anything is recorded, whether the sale may go on (the
  // drawer shift check); false ends the checkout with nothing recorded.
  using CheckoutGate = std::function<QCoro::Task<bool>()>;

  // Records the sale: uploads it (a new sale, or the change of the loaded sale)
  // or, when the back end cannot be reached, puts it into the offline queue;
  // the cached stock changes with it; then empties the cart. From the first
  // step (the gate) to the end the cart's isSaving is set and the lines hold
  // still. Completes with the recorded sale, or none for an empty cart or a
  // gate that said no. Fails with CartCheckoutError for missing serial numbers,
  // with the back end's refusal of the sale itself (nothing written, the cart
  // kept), or with the store's failure on the offline path (nothing written).
  // A call while a checkout runs starts nothing and completes with that
  // checkout's result.
  QCoro::Task<std::optional<CheckoutResult>> checkout(CheckoutGate gate = {});
  // Puts a saved sale into the cart to be changed and saved again.
  void loadSaleForEditing(const PosSaleModel& sale);

  // Parks the cart in "pos_held_carts" and empties it once the record is
  // written; the new hold id, or "" for an empty cart (nothing stored).
  QCoro::Task<QString> holdCart();
  // Brings a held cart back with the catalogue's products as cached now. The
  // record is deleted first, so a hold can be resumed only once; a failed
  // deletion fails the resume and keeps the current cart. An unknown id does
  // nothing.
  QCoro::Task<> resumeCart(QString holdId);

  // While a sale is being saved the bill must stay as it was read: line
  // changes (adding, quantities, prices, serials, line discounts, the payment
  // method, which prices the lines again), holds, resumes and loading a sale
  // are refused. The tender, the order discount and the tax rate stay open to
  // the checkout itself.
  [[nodiscard]] bool isCheckoutBusy() const { return state().isSaving; }

  // Sign-out: the empty cart, no last scanned code, no checkout busy, and the
  // replies of scans still waiting are dropped.
  void reset();

 private:
  struct Warranty {
    std::optional<QString> label{};
    bool included = false;
    int days = 0;
  };
  [[nodiscard]] static Warranty requestWarranty(const PosProduct& product, const std::optional<QString>& batchId,
                                                const std::optional<QString>& saleOptionCode, double price);
  [[nodiscard]] qint64 nowMs() const;
  static QCoro::Task<> runCheckout(std::weak_ptr<bool> alive, CartNotifier* self, CheckoutGate gate,
                                   std::shared_ptr<QPromise<std::optional<CheckoutResult>>> promise);
  QCoro::Task<std::optional<CheckoutResult>> recordSale();
  void setSaving(bool saving);
  [[nodiscard]] std::optional<double> businessTaxRate() const;
  // The sale payload of the cart, for the back end and the offline queue.
  [[nodiscard]] OrderedJson buildPayload(const CartState& cart, const QString& localId) const;
  // Replaces the whole cart (a new sale, a loaded sale or a resumed hold).
  void replaceCart(CartState next, QSet<QString> placeholders = {});
  void notify(const PosProduct& product, double quantity);
  void replaceItems(QList<CartItem> items);
  [[nodiscard]] qsizetype indexOf(const QString& id) const;
  QCoro::Task<bool> addMatched(OperationGuard alive, PosProduct product, MultiplePricesCallback onMultiplePrices,
                               double qty);

  Ref m_ref;
  Clock m_clock;
  std::optional<QString> m_lastScannedCode{};
  std::optional<qint64> m_lastScanTime{};
  // Products of a loaded sale that are not in the catalogue (made up from the
  // sale's lines); they are never written into it.
  QSet<QString> m_placeholderIds{};
  // The checkout running now, shared by every caller meanwhile.
  std::optional<QFuture<std::optional<CheckoutResult>>> m_checkout{};
};

extern const Provider<CartNotifier> cartNotifierProvider;
extern const Provider<CartNotificationNotifier> cartNotificationProvider;
