/*
 * Holds the point-of-sale cart as one state that is copied, changed and set again as a whole, and
 * turns it into a recorded sale. Lines come in by product or by scan, and a product with several
 * prices is handed to a callback instead. Checkout checks the serials, builds the payload, tries
 * the back end, falls back to the offline queue, corrects the cached stock and empties the cart.
 * Holding a cart and editing a saved sale rebuild the same state from stored records. Line edits
 * do nothing while a checkout is busy, and work that resumes after a wait tests its guard before
 * touching the cart.
 */
#include "features/pos/presentation/providers/cart_notifier.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/local/pos_product_index.h"
#include "features/pos/data/local/pos_sale_queue.h"
#include "features/pos/data/local/pos_scan_lookup.h"
#include "features/pos/data/models/pos_sale_model.h"
#include "features/pos/data/repositories/pos_repository.h"
#include "features/pos/domain/services/cart_stock_update.h"
#include "features/pos/domain/services/pos_sale_number_helper.h"
#include "features/pos/presentation/providers/pos_batch_refresh.h"
#include "features/pos/presentation/providers/pos_history_provider.h"
#include "features/pos/presentation/providers/sync_provider.h"
#include "features/products/data/models/product_batch_model.h"

#include "core/errors/api_exception.h"
#include "core/errors/error_text.h"
#include "core/providers/data_changed_notice.h"
#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"
#include "core/services/time_sync_service.h"
#include "core/storage/local_store.h"
#include "core/utils/json_reader.h"
#include "session/providers/active_branch_id.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPromise>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcCart, "kavori.pos.cart")

// A number of a batch or option map; `none` when the value is not a number.
double numberOr(const QJsonValue& value, double none) { return value.isDouble() ? value.toDouble() : none; }

// A key set to JSON null counts as missing here, unlike with QJsonObject::contains, which is true
// for it.
bool holds(const QJsonObject& map, const QString& key) {
  const QJsonValue v = map.value(key);
  return !v.isUndefined() && !v.isNull();
}

// A batch's id, none when it has none.
std::optional<QString> batchIdOf(const ProductBatchModel& batch) {
  // An empty id becomes none, so batchesAgree sees a line without a batch rather than a batch
  // whose id is the empty string.
  return batch.id.isEmpty() ? std::nullopt : std::optional<QString>(batch.id);
}

// The first batch with the id.
const ProductBatchModel* findBatch(const PosProduct& product, const QString& id) {
  // The returned pointer points into product.batches, so it is good only while that product lives
  // and its list is unchanged.
  for (const ProductBatchModel& batch : product.batches) {
    // Without the test for an empty id, a search for an empty id would return the first batch that
    // has none.
    if (!batch.id.isEmpty() && batch.id == id) return &batch;
  }
  return nullptr;
}

// Missing and null both give empty text, so an option without a code can be compared like any
// other.
QString textOrEmpty(const QJsonValue& value) {
  return value.isUndefined() || value.isNull() ? QString() : JsonReader::textOf(value);
}

// The bound itself is outside: with a tolerance of 0.01, 100 and 100.005 agree while 100 and
// 100.02 do not.
bool isWithin(double a, double b, double tolerance) { return std::abs(a - b) < tolerance; }

// Stricter than batchesAgree: none equals only none, so a line sold under an option never merges
// with one sold without.
bool sameOptional(const std::optional<QString>& a, const std::optional<QString>& b) { return a == b; }

// Batch ids only decide when both sides have one.
bool batchesAgree(const std::optional<QString>& a, const std::optional<QString>& b) { return !a || !b || *a == *b; }

// Accepts only 0 to 9, where QChar::isDigit would also take digits of other scripts. Empty text
// gives true, so the caller checks the length first.
bool isAllDigits(const QString& code) {
  return std::all_of(code.begin(), code.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

}  // namespace

CartNotifier::CartNotifier(Ref ref, Clock clock) : m_ref(std::move(ref)), m_clock(std::move(clock)) {}

CartNotifier::~CartNotifier() = default;

// An empty clock falls back to the system time; passing one in lets the repeated-scan window be
// driven from outside.
qint64 CartNotifier::nowMs() const { return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch(); }

// The quantity is whatever the caller wants shown: addProduct passes the amount just added, while
// incrementQty and decrementQty pass the line's new quantity.
void CartNotifier::notify(const PosProduct& product, double quantity) {
  m_ref.read(cartNotificationProvider)
      .show(CartNotificationState{.productName = product.name, .quantity = quantity, .isWeighted = product.isWeighted});
}

void CartNotifier::replaceItems(QList<CartItem> items) { setState(state().copyWith({.items = std::move(items)})); }

// Gives -1 for an unknown id, which the callers treat as nothing to do. The index holds only until
// the items are next replaced.
qsizetype CartNotifier::indexOf(const QString& id) const {
  const QList<CartItem>& items = state().items;
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (items[i].id == id) return i;
  }
  return -1;
}

// Works out the warranty of a sale line from the first source that applies: the options of the
// chosen batch, then the product's warranty text, then its number of months. An unknown batch id
// is treated like no batch.
CartNotifier::Warranty CartNotifier::requestWarranty(const PosProduct& product, const std::optional<QString>& batchId,
                                                     const std::optional<QString>& saleOptionCode, double price) {
  const ProductBatchModel* batch = batchId ? findBatch(product, *batchId) : nullptr;
  if (batch && !batch->sellingOptions.isEmpty()) {
    for (const QJsonObject& option : batch->sellingOptions) {
      const bool byCode =
          saleOptionCode && textOrEmpty(option.value(QStringLiteral("code"))).toLower() == saleOptionCode->toLower();
      // An option without a numeric price gets a value far below any real price, so it can match
      // by its code only.
      const bool byPrice = isWithin(numberOr(option.value(QStringLiteral("price")), -999999), price, 0.01);
      if (!byCode && !byPrice) continue;
      Warranty w;
      if (holds(option, QStringLiteral("label"))) w.label = JsonReader::textOf(option.value(QStringLiteral("label")));
      w.days = static_cast<int>(std::trunc(numberOr(option.value(QStringLiteral("warrantyDurationDays")), 0)));
      // Only a JSON true sets the flag, not the text "true". A duration above zero means a
      // warranty even when the flag is absent.
      w.included = option.value(QStringLiteral("isWarrantyIncluded")) == QJsonValue(true) || w.days > 0;
      return w;
    }
    // A batch with options has the last word: when none of them matches, the line gets no warranty
    // and the product's own is not consulted.
    return {};
  }
  if (product.warrantyDuration && !product.warrantyDuration->trimmed().isEmpty()) {
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const QString text = product.warrantyDuration->trimmed();
    const QRegularExpressionMatch m = digits.match(text);
    // The first run of digits is the count, scaled by the unit found in the text: "2 Years" gives
    // 2 * 365 = 730 days, "6 months" gives 180 and "45 days" stays 45. Text without digits gives 0
    // days, so it is kept as the label but not marked as included.
    int days = m.hasMatch() ? m.captured(0).toInt() : 0;
    const QString lower = text.toLower();
    if (lower.contains(QLatin1String("year"))) {
      days *= 365;
    } else if (lower.contains(QLatin1String("month"))) {
      days *= 30;
    }
    return Warranty{.label = text, .included = days > 0, .days = days};
  }
  if (product.warrantyDurationMonths && *product.warrantyDurationMonths >= 1) {
    const int months = *product.warrantyDurationMonths;
    // Months count as 30 days each, as in the text branch above: 12 months become 360 days.
    return Warranty{.label = QStringLiteral("%1 Months Warranty").arg(months), .included = true, .days = months * 30};
  }
  return {};
}

// Gives the discount per unit for one payment method, between 0 and the unit price. It first finds
// the selling option of the batch, by code and then by price, and then reads value and type from
// the most specific source that has them. New lines, a change of payment method and resumed holds
// all go through here.
double CartNotifier::computeLineDiscount(const PosProduct& product, const QString& paymentMethod,
                                         const std::optional<QString>& batchId,
                                         const std::optional<QString>& saleOptionCode, double unitPrice) {
  const ProductBatchModel* batch = batchId ? findBatch(product, *batchId) : nullptr;
  std::optional<QJsonObject> option;
  if (batch) {
    const QList<QJsonObject>& options = batch->sellingOptions;
    // The code is compared without regard to case and goes before the price, since two options may
    // share a price.
    if (saleOptionCode && !saleOptionCode->isEmpty()) {
      for (const QJsonObject& o : options) {
        if (textOrEmpty(o.value(QStringLiteral("code"))).toLower() == saleOptionCode->toLower()) {
          option = o;
          break;
        }
      }
    }
    // Reached without a code or when no option carries it; the first option within 0.01 of the
    // unit price is taken.
    if (!option) {
      for (const QJsonObject& o : options) {
        if (isWithin(numberOr(o.value(QStringLiteral("price")), -999999), unitPrice, 0.01)) {
          option = o;
          break;
        }
      }
    }
  }
  // The option's value over the batch's over the product's, key by key.
  const auto amount = [&](const QString& key, double ProductBatchModel::*inBatch, double fallback) {
    // The presence of the key decides, not its value: an option with a cardDiscount of 0 switches
    // off the batch's card discount, and a null or non-numeric value counts as 0.
    if (option && option->contains(key)) return numberOr(option->value(key), 0);
    // Once the batch is known its field is used even when it is 0; the product's value serves only
    // lines without a known batch.
    return batch ? batch->*inBatch : fallback;
  };
  const auto type = [&](const QString& key, QString ProductBatchModel::*inBatch, const QString& fallback) {
    if (option && option->contains(key)) {
      const QJsonValue v = option->value(key);
      // A null type is read as a fixed amount, so the value is not taken for a percentage.
      return v.isNull() ? QStringLiteral("fixed") : JsonReader::textOf(v);
    }
    return batch ? batch->*inBatch : fallback;
  };

  using B = ProductBatchModel;
  double value = 0.0;
  QString kind;
  if (paymentMethod == QLatin1String("card")) {
    value = amount(QStringLiteral("cardDiscount"), &B::cardDiscount, product.cardDiscount);
    kind = type(QStringLiteral("cardDiscountType"), &B::cardDiscountType, product.cardDiscountType);
  } else if (paymentMethod == QLatin1String("cash")) {
    // A product without a cash discount of its own uses its general discount. The same test picks
    // value and type, so the two always come from the same pair of fields.
    const bool own = product.cashDiscount > 0;
    value = amount(QStringLiteral("cashDiscount"), &B::cashDiscount, own ? product.cashDiscount : product.discount);
    kind = type(QStringLiteral("cashDiscountType"), &B::cashDiscountType,
                own ? product.cashDiscountType : product.discountType);
  } else {
    // Any method other than card and cash has no line discount, so switching a cart to cheque sets
    // its line discounts to 0.
    return 0.0;
  }
  // At a unit price of 250, a percentage of 10 gives 25, while a fixed 300 is cut to 250 by the
  // next line, so a line never goes below zero.
  const double discount = kind == QLatin1String("percentage") ? unitPrice * value / 100.0 : value;
  return std::max(0.0, std::min(discount, unitPrice));
}

// Adds to a line that agrees in product, price, batch and option, or makes a new one. Either way
// the line ends up first in the list.
void CartNotifier::addProduct(const PosProduct& product, const AddOptions& options) {
  if (isCheckoutBusy()) return;
  const double q = CartItem::roundQuantity(options.qty);
  const double price = options.customPrice.value_or(product.sellingPrice);
  std::optional<QString> batchId = options.batchId;
  std::optional<QString> batchNumber = options.batchNumber;
  // With exactly one active batch there is nothing to choose, so the line takes that batch and its
  // number. With none or several, the batch stays open.
  if (!batchId) {
    const QList<ProductBatchModel> inStock = product.activeBatches();
    if (inStock.size() == 1) {
      batchId = batchIdOf(inStock.first());
      batchNumber = inStock.first().batchNumber;
    }
  }

  QList<CartItem> items = state().items;
  qsizetype match = -1;
  for (qsizetype i = 0; i < items.size(); ++i) {
    const CartItem& line = items[i];
    // The price is part of the match, so one product sold at 100 and at 90 keeps two lines. A line
    // without a batch still accepts an addition that has one.
    if (line.product.serverId == product.serverId && isWithin(line.unitPrice, price, 0.001) &&
        batchesAgree(line.batchId, batchId) && sameOptional(line.saleOptionCode, options.saleOptionCode)) {
      match = i;
      break;
    }
  }
  // Looked up before the branch because new and merged lines both need it, and after the batch is
  // settled because the batch's options decide it.
  const Warranty warranty = requestWarranty(product, batchId, options.saleOptionCode, price);

  CartItem line;
  if (match < 0) {
    line.id = CartItem::newId();
    line.product = product;
    line.quantity = q;
    line.unitPrice = price;
    // Only a new line gets its discount calculated. A merged line keeps the one it has, including
    // one typed in by the cashier.
    line.lineDiscount = computeLineDiscount(product, state().paymentMethod, batchId, options.saleOptionCode, price);
    line.serviceChargePercent = product.hasServiceCharge ? product.serviceChargePercentage : 0.0;
    line.batchId = batchId;
    line.batchNumber = batchNumber;
    line.saleOptionCode = options.saleOptionCode;
    line.saleOptionLabel = warranty.label;
    line.isWarrantyIncluded = warranty.included;
    line.warrantyDurationDays = warranty.days;
  } else {
    // Taken out here and put back at the front below, so the line last added to is always the
    // first one.
    const CartItem old = items.takeAt(match);
    line = old;
    line.quantity = CartItem::roundQuantity(old.quantity + q);
    // The line may have matched while its batch was still unknown; it then takes the batch of this
    // addition. What the addition leaves open does not erase what the line already knows.
    if (batchId) line.batchId = batchId;
    if (batchNumber) line.batchNumber = batchNumber;
    if (options.saleOptionCode) line.saleOptionCode = options.saleOptionCode;
    if (warranty.label) line.saleOptionLabel = warranty.label;
    // A warranty once included stays included, whatever later additions of the same line bring.
    line.isWarrantyIncluded = warranty.included || old.isWarrantyIncluded;
    if (warranty.days >= 1) line.warrantyDurationDays = warranty.days;
  }
  // Index 0 is what incrementLastItemQty and decrementLastItemQty treat as the last item, so new
  // lines must go in here and not at the end.
  items.insert(0, std::move(line));
  replaceItems(std::move(items));
  notify(product, q);
}

// Tries the code as a scale label, a barcode, a short PLU and an SKU, in that order. True means
// the scan was dealt with, which includes a dropped repeat and a product passed to the price
// chooser; false means the checkout is busy, the code is blank or nothing matched.
QCoro::Task<bool> CartNotifier::addByBarcode(QString code, MultiplePricesCallback onMultiplePrices, double qty) {
  if (isCheckoutBusy()) co_return false;
  code = code.trimmed();
  if (code.isEmpty()) co_return false;
  // The guard is set before anything waits, so a second identical scan during
  // a batch fetch is dropped too.
  const qint64 now = nowMs();
  // A repeat answers true so that the caller does not report it as unknown. A different code, or
  // the same one after kRepeatedScanMs, goes through.
  if (m_lastScannedCode == code && m_lastScanTime && now - *m_lastScanTime < kRepeatedScanMs) co_return true;
  m_lastScannedCode = code;
  m_lastScanTime = now;
  // A missing or negative quantity is taken as one piece.
  if (qty <= 0) qty = 1.0;

  const std::shared_ptr<PosHiveService> hive = m_ref.readShared(posHiveProvider);
  const PosScanLookup lookup(m_ref.read(posProductIndexProvider), hive->productsBox());
  // The weight in the label becomes the quantity and qty is ignored: a label for 0.75 kg adds
  // 0.75. With no weight, or a PLU that is not known, the code is tried as an ordinary one below.
  if (const auto scale = PosScanLookup::parseScaleCode(code); scale && scale->weightKg > 0) {
    if (const std::optional<PosProduct> weighed = lookup.byPlu(scale->plu)) {
      addProduct(*weighed, {.qty = scale->weightKg});
      co_return true;
    }
  }
  std::optional<PosProduct> found = lookup.byBarcode(code);
  // Only two to five plain digits are tried as a PLU, and only after the barcode lookup failed, so
  // a short barcode keeps precedence.
  if (!found && code.size() >= 2 && code.size() <= 5 && isAllDigits(code)) found = lookup.byPlu(code);
  if (!found) found = lookup.bySku(code);
  if (!found) {
    // Nothing matched: the same code may be tried again at once.
    m_lastScannedCode.reset();
    co_return false;
  }
  QCoro::Task<bool> add = addMatched(guard(), std::move(*found), std::move(onMultiplePrices), qty);
  const bool handled = co_await std::move(add);
  co_return handled;
}

// Decides whether a found product can go straight into the cart or needs a choice of price.
// Batches are fetched only when the product has none cached. Each way out returns true, because
// the code itself was recognised.
QCoro::Task<bool> CartNotifier::addMatched(OperationGuard alive, PosProduct product,
                                           MultiplePricesCallback onMultiplePrices, double qty) {
  if (product.hasMultiplePrices()) {
    // Nothing is added here when the product has several prices; the line is left to the callback,
    // which gets the product with its batches.
    if (onMultiplePrices) {
      QCoro::Task<> choose = onMultiplePrices(product);
      co_await std::move(choose);
    }
    co_return true;
  }
  bool pick = false;
  if (!product.serverId.isEmpty() && product.batches.isEmpty()) {
    try {
      PosBatchRefresh& refresh = m_ref.read(posBatchRefreshProvider);
      // The fetch has a time limit because the cashier is waiting; when it fails, the sale goes on
      // at the cached price.
      QCoro::Task<std::optional<QList<ProductBatchModel>>> fetch = refresh.inStock(
          product.serverId, PosBatchRefresh::Age::cached, std::chrono::milliseconds(kBatchFetchLimitMs));
      const QList<ProductBatchModel> inStock = (co_await std::move(fetch)).value_or(QList<ProductBatchModel>{});
      // The cart may have been reset or destroyed during the wait, so from here on the members are
      // touched only while the guard holds.
      if (alive.lost()) co_return true;
      QList<double> prices;
      bool severalOptions = false;
      bool otherPrice = false;
      for (const ProductBatchModel& b : inStock) {
        if (!prices.contains(b.sellingPrice)) prices.append(b.sellingPrice);
        int active = 0;
        for (const QJsonObject& o : b.sellingOptions) {
          // An option counts as active unless isActive is the JSON value false, so a missing flag
          // means active.
          if (o.value(QStringLiteral("isActive")) != QJsonValue(false)) ++active;
        }
        severalOptions = severalOptions || active > 1;
        otherPrice = otherPrice || std::abs(b.sellingPrice - product.sellingPrice) > 0.01;
      }
      // A choice is needed for batches at 100 and 120, for a single batch at 110 when the product
      // says 100, or for one batch with two active options. One batch at the product's own price
      // needs none.
      if (prices.size() > 1 || severalOptions || otherPrice) {
        product.batches = inStock;
        pick = true;
        QCoro::Task<> write = refresh.keep(product);
        co_await std::move(write);
      }
    } catch (...) {
      // A failed fetch sells at the cached price; a failed write of the fresh
      // batches still lets the cashier choose among them.
    }
    // Tested again because the write is a second wait, and because a fetch that threw arrives here
    // without the first test.
    if (alive.lost()) co_return true;
  }
  if (pick) {
    if (onMultiplePrices) {
      QCoro::Task<> choose = onMultiplePrices(product);
      co_await std::move(choose);
    }
    co_return true;
  }
  // addProduct tests for a busy checkout once more, so a line whose fetch outlasted the start of a
  // checkout is not slipped into that sale.
  addProduct(product, {.qty = qty});
  co_return true;
}

// Sets the quantity outright, where the increment and decrement calls step it. Zero or less
// removes the line, so no line is left with nothing on it.
void CartNotifier::updateQuantity(const QString& id, double quantity) {
  if (isCheckoutBusy()) return;
  if (quantity <= 0) {
    removeItem(id);
    return;
  }
  const qsizetype i = indexOf(id);
  if (i < 0) return;
  QList<CartItem> items = state().items;
  items[i] = items[i].copyWith({.quantity = CartItem::roundQuantity(quantity)});
  replaceItems(std::move(items));
}

void CartNotifier::incrementQty(const QString& id) {
  if (isCheckoutBusy()) return;
  const qsizetype i = indexOf(id);
  if (i < 0) return;
  QList<CartItem> items = state().items;
  // Weighed goods move by 0.1 and the rest by 1. The result is rounded because repeated steps of
  // 0.1 drift in binary: 0.1 + 0.2 is not exactly 0.3.
  const double step = items[i].product.isWeighted ? 0.1 : 1.0;
  items[i] = items[i].copyWith({.quantity = CartItem::roundQuantity(items[i].quantity + step)});
  // Copied because the list is moved away on the next line and the notice still needs the product
  // and quantity.
  const CartItem line = items[i];
  replaceItems(std::move(items));
  notify(line.product, line.quantity);
}

void CartNotifier::decrementQty(const QString& id) {
  if (isCheckoutBusy()) return;
  const qsizetype i = indexOf(id);
  if (i < 0) return;
  QList<CartItem> items = state().items;
  const double step = items[i].product.isWeighted ? 0.1 : 1.0;
  // The margin of 0.001 treats a quantity that is one step apart from rounding noise as one step.
  // Weighed 0.3 goes to 0.2, while 0.1, or a single piece, falls through and the line is removed.
  if (items[i].quantity > step + 0.001) {
    items[i] = items[i].copyWith({.quantity = CartItem::roundQuantity(items[i].quantity - step)});
    const CartItem line = items[i];
    replaceItems(std::move(items));
    notify(line.product, line.quantity);
    return;
  }
  items.removeAt(i);
  replaceItems(std::move(items));
}

// The last item is the first of the list, since additions go to the front. The id passed on refers
// into the current state, so incrementQty must be done with it before it sets the new one, as it
// is.
bool CartNotifier::incrementLastItemQty() {
  if (isCheckoutBusy()) return false;
  if (state().items.isEmpty()) return false;
  incrementQty(state().items.first().id);
  return true;
}

// Takes the line away when it holds no more than one step; the answer is true then as well.
bool CartNotifier::decrementLastItemQty() {
  if (isCheckoutBusy()) return false;
  if (state().items.isEmpty()) return false;
  decrementQty(state().items.first().id);
  return true;
}

// An unknown id is ignored, so a second removal of the same line does no harm.
void CartNotifier::removeItem(const QString& id) {
  if (isCheckoutBusy()) return;
  const qsizetype i = indexOf(id);
  if (i < 0) return;
  QList<CartItem> items = state().items;
  items.removeAt(i);
  replaceItems(std::move(items));
}

namespace {

// The line with the new price and the chosen batch and option where given; its
// discount kept within the new price.
CartItem repriced(const CartItem& line, double newPrice, const CartPriceChoice& c) {
  // The discount is per unit and may not exceed the price: a line at 100 with 30 off, repriced to
  // 20, keeps a discount of 20.
  CartItem next = line.copyWith({.unitPrice = newPrice,
                                 .lineDiscount = std::max(0.0, std::min(line.lineDiscount, newPrice)),
                                 .batchId = c.batchId,
                                 .batchNumber = c.batchNumber,
                                 .saleOptionCode = c.saleOptionCode,
                                 .saleOptionLabel = c.saleOptionLabel,
                                 .isWarrantyIncluded = c.isWarrantyIncluded,
                                 .warrantyDurationDays = c.warrantyDurationDays});
  // An option left out of the choice means keep the old one, so taking the option away needs this
  // flag of its own.
  if (c.clearSaleOption) {
    next.saleOptionCode.reset();
    next.saleOptionLabel.reset();
  }
  return next;
}

}  // namespace

// Changes the price of the whole line in place. Zero is allowed and a negative price is ignored.
// The discount is only cut to the new price, not calculated afresh.
void CartNotifier::updateUnitPrice(const QString& id, double newPrice, const PriceChoice& choice) {
  if (isCheckoutBusy()) return;
  if (newPrice < 0) return;
  const qsizetype i = indexOf(id);
  if (i < 0) return;
  QList<CartItem> items = state().items;
  items[i] = repriced(items[i], newPrice, choice);
  replaceItems(std::move(items));
}

// Moves part of a line to another price: 5 at 100 with 2 moved to 90 becomes 3 at 100 and 2 at 90.
// The moved part joins a line that already has that price, batch and option, or else becomes a new
// line.
void CartNotifier::splitItemToNewPrice(const QString& id, double newPrice, double qtyToMove,
                                       const PriceChoice& choice) {
  if (isCheckoutBusy()) return;
  const qsizetype i = indexOf(id);
  if (i < 0) return;
  const double moved = CartItem::roundQuantity(qtyToMove);
  if (moved <= 0) return;
  const CartItem source = state().items[i];
  // Moving everything would leave an empty line behind, so the line is simply repriced.
  if (moved >= source.quantity) {
    updateUnitPrice(id, newPrice, choice);
    return;
  }
  QList<CartItem> items = state().items;
  // The source is reduced before the search, so if the search finds the source line itself, as
  // when the price is unchanged, the quantity goes back where it came from: 5, then 3, then 5
  // again.
  items[i] = source.copyWith({.quantity = CartItem::roundQuantity(source.quantity - moved)});
  for (CartItem& line : items) {
    if (line.product.serverId == source.product.serverId && isWithin(line.unitPrice, newPrice, 0.001) &&
        (!line.batchId || !choice.batchId || *line.batchId == *choice.batchId) &&
        sameOptional(line.saleOptionCode, choice.saleOptionCode)) {
      // The line found keeps its own id, discount and service charge; only the quantity and the
      // given parts of the choice change.
      line = line.copyWith({.quantity = CartItem::roundQuantity(line.quantity + moved),
                            .batchId = choice.batchId,
                            .batchNumber = choice.batchNumber,
                            .saleOptionCode = choice.saleOptionCode,
                            .saleOptionLabel = choice.saleOptionLabel,
                            .isWarrantyIncluded = choice.isWarrantyIncluded,
                            .warrantyDurationDays = choice.warrantyDurationDays});
      if (choice.clearSaleOption) {
        line.saleOptionCode.reset();
        line.saleOptionLabel.reset();
      }
      replaceItems(std::move(items));
      return;
    }
  }
  CartItem part;
  part.id = CartItem::newId();
  part.product = source.product;
  part.quantity = moved;
  part.unitPrice = newPrice;
  // The moved part starts with the source's discount, cut to the new price where that is lower.
  part.lineDiscount = std::max(0.0, std::min(source.lineDiscount, newPrice));
  part.serviceChargePercent = source.serviceChargePercent;
  // Batch, option and warranty come from the choice alone. What it leaves out is empty on the new
  // line and is not taken over from the source.
  part.batchId = choice.batchId;
  part.batchNumber = choice.batchNumber;
  part.saleOptionCode = choice.saleOptionCode;
  part.saleOptionLabel = choice.saleOptionLabel;
  part.isWarrantyIncluded = choice.isWarrantyIncluded.value_or(false);
  part.warrantyDurationDays = choice.warrantyDurationDays.value_or(0);
  // Placed directly below its source rather than first, so the source keeps its position in the
  // list.
  items.insert(i + 1, std::move(part));
  replaceItems(std::move(items));
}

// Replaces the whole list of serials. Their number is not checked here; checkout refuses a line
// whose serials are not valid.
void CartNotifier::updateItemSerials(const QString& id, QStringList serialNumbers) {
  if (isCheckoutBusy()) return;
  const qsizetype i = indexOf(id);
  if (i < 0) return;
  QList<CartItem> items = state().items;
  items[i] = items[i].copyWith({.serialNumbers = std::move(serialNumbers)});
  replaceItems(std::move(items));
}

// The discount is per unit and held between 0 and the unit price: 120 on a price of 100 becomes
// 100, and a negative one becomes 0.
void CartNotifier::updateLineDiscount(const QString& id, double discount) {
  if (isCheckoutBusy()) return;
  const qsizetype i = indexOf(id);
  if (i < 0) return;
  QList<CartItem> items = state().items;
  items[i] = items[i].copyWith({.lineDiscount = std::max(0.0, std::min(discount, items[i].unitPrice))});
  replaceItems(std::move(items));
}

void CartNotifier::setPaymentMethod(const QString& method) {
  if (isCheckoutBusy()) return;
  // Choosing the same method again leaves early, which keeps line discounts typed in by hand; a
  // real change calculates each line anew and overwrites them.
  if (method == state().paymentMethod) return;
  QList<CartItem> items = state().items;
  for (CartItem& line : items) {
    line.lineDiscount = computeLineDiscount(line.product, method, line.batchId, line.saleOptionCode, line.unitPrice);
  }
  // Lines and method are set in one step, so a listener never sees the new method with discounts
  // of the old one.
  setState(state().copyWith({.items = std::move(items), .paymentMethod = method}));
}

// The line discounts stay stored while switched off, so switching them on again brings them back.
void CartNotifier::setDiscountsEnabled(bool enabled) { setState(state().copyWith({.discountsEnabled = enabled})); }

void CartNotifier::setDiscountPercent(double percent) {
  // A percentage and an amount exclude each other: setting one clears the other, so the order is
  // not discounted twice.
  setState(state().copyWith({.discountPercent = std::clamp(percent, 0.0, 100.0), .discountAmount = 0.0}));
}

void CartNotifier::setDiscountAmount(double amount) {
  // std::clamp needs an upper bound that is not below the lower one, hence the cap of at least 0.
  // An amount of 500 on a subtotal of 320 becomes 320.
  const double cap = std::max(0.0, state().subtotal());
  setState(state().copyWith({.discountPercent = 0.0, .discountAmount = std::clamp(amount, 0.0, cap)}));
}

void CartNotifier::clearOrderDiscount() { setState(state().copyWith({.discountPercent = 0.0, .discountAmount = 0.0})); }

void CartNotifier::setTaxRate(double rate) {
  // This runs on each change of the business, so an equal rate must not set the state and wake the
  // listeners.
  if (rate == state().taxRate) return;
  setState(state().copyWith({.taxRate = rate}));
}

void CartNotifier::setCustomer(std::optional<PosCustomer> customer) {
  if (!customer) {
    // An empty customer in copyWith would mean no change, so removing the buyer needs its own
    // flag.
    setState(state().copyWith({.clearCustomer = true}));
    return;
  }
  setState(state().copyWith({.customer = std::move(customer)}));
}

void CartNotifier::setBankAccountId(std::optional<QString> bankAccountId) {
  setState(state().copyWith({.bankAccountId = std::move(bankAccountId)}));
}

void CartNotifier::setAmountTendered(double amount) { setState(state().copyWith({.amountTendered = amount})); }

// Swaps in a whole cart together with the ids of its made-up products, so the two never belong to
// different carts. New, loaded and resumed carts all come through here.
void CartNotifier::replaceCart(CartState next, QSet<QString> placeholders) {
  m_placeholderIds = std::move(placeholders);
  // The saving flag belongs to the running checkout, not to the cart. recordSale empties the cart
  // while it is still set, and runCheckout lowers it afterwards.
  next.isSaving = state().isSaving;
  // When a business is loaded its rate wins over the one in the new cart, so a loaded sale's own
  // rate holds only without one.
  if (const std::optional<double> rate = businessTaxRate()) next.taxRate = *rate;
  setState(std::move(next));
}

// None while no business is loaded; the callers then leave the rate as it is, not at 0.
std::optional<double> CartNotifier::businessTaxRate() const {
  const auto& business = m_ref.read(businessProvider).state().business;
  return business ? std::optional<double>(business->defaultTaxRate) : std::nullopt;
}

void CartNotifier::followBusinessTaxRate() {
  if (const std::optional<double> rate = businessTaxRate()) setTaxRate(*rate);
}

void CartNotifier::setSaving(bool saving) {
  if (state().isSaving == saving) return;
  CartState next = state();
  next.isSaving = saving;
  setState(std::move(next));
}

void CartNotifier::cancelEditing() {
  if (isCheckoutBusy()) return;
  replaceCart(CartState{});
}

// Returns the cart to its first state at sign-out. Operations are dropped first so that those
// still waiting find their guard lost and leave the new cart alone.
void CartNotifier::reset() {
  dropOperations();
  m_lastScannedCode.reset();
  m_lastScanTime.reset();
  // Must come before replaceCart, which carries the saving flag over into the new cart.
  setSaving(false);
  replaceCart(CartState{});
}

namespace {

// The failures after which the sale goes to the offline queue: the back end
// could not be reached or had a problem of its own. Any other refusal is the
// sale's own and is reported, so the cashier can correct it.
bool queueAfter(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const ApiException& e) {
    // Only a 4xx answer is a refusal. No reply (0), a reply cut off or over its
    // limit after a 2xx status line (the back end may have the sale), a time-out
    // and a server fault are queued; the upload's idempotency key keeps a sale
    // the back end already has from being recorded twice.
    const int status = e.statusCode();
    // For example 0, 200, 408 and 503 are queued, while 400, 404 and 422 go back to the cashier.
    return status < 400 || status == 408 || status >= 500;
  } catch (const NetworkException&) {
    return true;
  } catch (const RateLimitedException&) {
    return true;
  } catch (const UnauthorizedException&) {
    return true;
  } catch (...) {
    // An unforeseen kind of failure is queued too, since a queued sale can still be uploaded and
    // an abandoned one is gone.
    return true;
  }
}

// The quantity is cut to a whole number because serials are counted per piece.
QString serialMessage(const CartItem& line) {
  return QStringLiteral("Please scan exactly %1 serial number(s) for \"%2\". Currently scanned: %3.")
      .arg(static_cast<qint64>(std::trunc(line.quantity)))
      .arg(line.product.name)
      .arg(line.serialNumbers.size());
}

}  // namespace

// Keeps the text twice: as a standard string for what() and as the QString it was made from, which
// needs no conversion for display.
CartCheckoutError::CartCheckoutError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

// Lets one checkout run at a time. A second call made meanwhile waits for the same future and gets
// the same result or exception; its own gate is not used.
QCoro::Task<std::optional<CheckoutResult>> CartNotifier::checkout(CheckoutGate gate) {
  QFuture<std::optional<CheckoutResult>> running;
  if (m_checkout) {
    running = *m_checkout;
  } else {
    auto promise = std::make_shared<QPromise<std::optional<CheckoutResult>>>();
    promise->start();
    running = promise->future();
    // Stored before the coroutine starts, because a QCoro task runs at once up to its first wait.
    // It could already be finished and have cleared the slot; storing the future afterwards would
    // leave a finished checkout in it for good.
    m_checkout = running;
    setSaving(true);
    // Detached so that the sale runs on even when the caller waiting for it goes away.
    runDetached(runCheckout(aliveToken(), this, std::move(gate), promise), "CartNotifier.checkout");
  }
  const std::optional<CheckoutResult> result = co_await running;
  co_return result;
}

// Runs the gate and then the sale, and passes the outcome to all waiters through the promise. It
// may outlive the notifier, so self is used only after the alive token has been tested.
QCoro::Task<> CartNotifier::runCheckout(std::weak_ptr<bool> alive, CartNotifier* self, CheckoutGate gate,
                                        std::shared_ptr<QPromise<std::optional<CheckoutResult>>> promise) {
  std::exception_ptr failure;
  std::optional<CheckoutResult> result;
  try {
    // An empty gate lets the sale through. A gate that answers false leaves the result empty, and
    // the waiters get no sale and no error.
    bool mayGo = true;
    if (gate) {
      QCoro::Task<bool> passing = gate();
      mayGo = co_await std::move(passing);
    }
    // The gate may wait long enough for the notifier to be destroyed, so the token is tested
    // before self is used.
    if (mayGo && !alive.expired()) {
      QCoro::Task<std::optional<CheckoutResult>> sale = self->recordSale();
      result = co_await std::move(sale);
    }
  } catch (...) {
    // Kept instead of passed on directly, so the slot is freed and the flag lowered after a
    // failure just as after a sale.
    failure = std::current_exception();
  }
  // The slot is free and the cart open again before any waiter resumes, so the
  // next checkout starts afresh.
  if (!alive.expired()) {
    self->m_checkout.reset();
    self->setSaving(false);
  }
  if (failure) {
    promise->setException(failure);
  } else {
    promise->addResult(result);
  }
  // Reached after a result as well as after an exception; without it the waiters would never
  // resume.
  promise->finish();
}

// Records the cart as a new sale or as the change of a saved one: upload first, then the stock,
// with the queue as the fallback. An empty cart gives no result, and a refusal by the back end is
// thrown with the cart left as it was.
QCoro::Task<std::optional<CheckoutResult>> CartNotifier::recordSale() {
  const CartState cart = state();
  if (cart.items.isEmpty()) co_return std::nullopt;
  for (const CartItem& line : cart.items) {
    // Checked for all lines before anything is sent, so a missing serial leaves no trace on the
    // back end or in the queue.
    if (!line.hasValidSerials()) throw CartCheckoutError(serialMessage(line));
  }
  // The notifier may be gone after the first wait, so everything needed later is copied into
  // locals now. The cart is a copy as well, so the totals, the stock and the queue entry all
  // describe the same sale.
  const OperationGuard alive = guard();
  const QSet<QString> placeholders = m_placeholderIds;
  const Ref ref = m_ref;
  const std::shared_ptr<PosHiveService> hive = ref.readShared(posHiveProvider);
  const std::shared_ptr<PosRepository> repository = ref.readShared(posRepositoryProvider);
  const QString localId = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const bool editing = cart.isEditing();
  // Built once: the queue gets the very payload that was tried online, with the same localId.
  OrderedJson payload = buildPayload(cart, localId);

  QString number = cart.editingSaleNumber.value_or(QString());
  bool synced = false;
  try {
    if (editing) {
      QCoro::Task<QJsonObject> update = repository->updatePosSale(*cart.editingSaleId, payload);
      const QJsonObject reply = co_await std::move(update);
      // For a change, either a success flag or a data key will do, as the sale's number is already
      // known.
      synced = reply.value(QStringLiteral("success")) == QJsonValue(true) || reply.contains(QStringLiteral("data"));
    } else {
      QCoro::Task<QJsonObject> upload = repository->syncInvoice(payload);
      const QJsonObject reply = co_await std::move(upload);
      const QJsonValue data = reply.value(QStringLiteral("data"));
      // A new sale needs both the flag and some data. A reply that falls short of this throws
      // nothing but leaves synced false, so the sale is queued below.
      synced = reply.value(QStringLiteral("success")) == QJsonValue(true) && !data.isUndefined() && !data.isNull();
      if (data.isObject())
        number = JsonReader::lenient(data.toObject()).optAnyText(QStringLiteral("saleNumber")).value_or(QString());
      // Not waited for, so noting the confirmed number does not hold up the cashier.
      if (!number.isEmpty())
        runDetached(PosSaleNumberHelper::recordConfirmedSaleNumber(*hive, number), "CartNotifier.confirmedNumber");
    }
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    // A refusal of the sale itself is not queued: it would fail again on every
    // upload while the cashier was told it was saved.
    if (!queueAfter(failure)) throw;
    qCDebug(lcCart).noquote() << "POS checkout online sync error (will queue offline): " + ErrorText::of(failure);
  }

  // The stock change is worked out now, from the records as they are after the
  // upload, and written together with the queue entry when there is one.
  QList<CartStockUpdate::SavedLine> putBack;
  // Only a change has quantities to put back: those of the sale as it was saved, not of the cart
  // as it is now.
  if (editing) {
    for (const PosSaleItem& saved : cart.savedSaleItems) {
      putBack.append({saved.productId.value_or(QString()), saved.quantity, saved.unitPrice, saved.batchId});
    }
  }
  const auto changes = CartStockUpdate::changes(hive->productsBox(), putBack, cart.items, placeholders);
  // Captures the changes by value and shares the store, so it stays usable when the queue runs it
  // later inside its own transaction.
  const auto stockWrites = [changes, hive](LocalStore::Transaction& tx) {
    for (const auto& [id, record] : changes) tx.put(hive->productsBox(), id, record);
  };

  if (synced) {
    try {
      LocalStore::Transaction tx = hive->transaction();
      stockWrites(tx);
      QCoro::Task<> commit = tx.commit();
      co_await std::move(commit);
    } catch (...) {
      // The back end has the sale: it is done; the cached stock is refreshed by
      // the next catalogue download.
      qCWarning(lcCart).noquote() << "POS checkout: the sale was uploaded, the local stock was not updated: " +
                                         ErrorText::of(std::current_exception());
    }
  } else {
    // The sale and the stock change are written in one transaction, so the queue never holds a
    // sale whose stock was not moved.
    OfflineSale sale;
    sale.payload = payload;
    const BusinessState& business = ref.read(businessProvider).state();
    sale.prefix = business.business ? business.business->posPrefix : QString();
    // Read only if the history already exists, since reading a provider would create it just for
    // this.
    if (ref.exists(posHistoryProvider)) sale.historySales = ref.read(posHistoryProvider).state().sales;
    sale.isEdit = editing;
    sale.saleId = cart.editingSaleId;
    sale.savedSaleNumber = number;
    QCoro::Task<RecordedOfflineSale> queued =
        ref.read(posSaleQueueProvider).recordOfflineSale(std::move(sale), stockWrites);
    const RecordedOfflineSale recorded = co_await std::move(queued);
    // The number given by the queue replaces the empty or earlier one, so the result names the
    // sale as it was stored.
    number = recorded.saleNumber;
    // Starts an upload attempt without waiting for it; the checkout is complete once the sale is
    // in the queue.
    runDetached(ref.read(syncNotifierProvider).drainQueue(), "CartNotifier.drainQueue");
  }
  // Whoever shows sales or the stock they move (the sale history, the
  // dashboard's recent bills, the batches of the products sold) reads them
  // again.
  QStringList moved;
  // The first part of each change is the id of the product record.
  for (const auto& change : changes) moved.append(change.first);
  ref.read(dataChangedNoticeProvider).announceItems(DataTopic::sales, std::move(moved));

  // After a sign-out the cart on show is no longer the one sold, so it is left alone.
  if (!alive.lost()) replaceCart(CartState{});
  // Returned even when the cart was reset meanwhile, because the sale has been recorded all the
  // same.
  co_return CheckoutResult{.localId = localId, .saleNumber = number, .edited = editing, .synced = synced};
}

// Fills the cart with a saved sale so that checkout updates it instead of making a new one.
// Products come from the cache where they are there; price, discount, batch and option come from
// the sale.
void CartNotifier::loadSaleForEditing(const PosSaleModel& sale) {
  if (isCheckoutBusy()) return;
  const std::shared_ptr<PosHiveService> hive = m_ref.readShared(posHiveProvider);
  CartState next;
  QSet<QString> placeholders;
  for (const PosSaleItem& saved : sale.items) {
    const QString productId = saved.productId.value_or(QString());
    const std::optional<QJsonValue> cached = productId.isEmpty() ? std::nullopt : hive->productsBox().get(productId);
    CartItem line;
    line.id = CartItem::newId();
    if (cached && cached->isObject()) {
      line.product = PosProduct::fromJson(cached->toObject());
    } else {
      // Made up from the sale's line: sold as it was, never written into the catalogue.
      PosProduct& p = line.product;
      // A line without a product id gets a fresh one, so that two such lines do not look like the
      // same product to the matching by serverId.
      p.serverId = productId.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : productId;
      p.name = saved.title;
      p.sellingPrice = saved.unitPrice;
      p.currentStock = 999;
      p.allowNegativeStock = true;
      // With no discounts on the product, a change of payment method sets this line's discount to
      // 0.
      p.discount = p.cashDiscount = p.cardDiscount = 0;
      p.isWeighted = false;
      p.isActive = true;
      p.cachedAt = p.serverUpdatedAt = QDateTime::currentDateTimeUtc();
      placeholders.insert(p.serverId);
    }
    // Price and discount are the saved ones, not today's, so opening an old sale does not reprice
    // it.
    line.quantity = saved.quantity;
    line.unitPrice = saved.unitPrice;
    line.lineDiscount = saved.lineDiscount;
    // The line's own service charge and serials travel with it, so saving the
    // change does not drop them.
    line.serviceChargePercent = saved.serviceChargePercent;
    line.serialNumbers = saved.serialNumbers;
    line.batchId = saved.batchId;
    line.batchNumber = saved.batchNumber;
    line.saleOptionCode = saved.saleOptionCode;
    line.saleOptionLabel = saved.saleOptionLabel;
    line.isWarrantyIncluded = saved.isWarrantyIncluded;
    line.warrantyDurationDays = saved.warrantyDurationDays;
    next.items.append(std::move(line));
  }
  if (sale.customerId && !sale.customerId->isEmpty()) {
    if (const std::optional<QJsonValue> c = hive->customersBox().get(*sale.customerId); c && c->isObject()) {
      next.customer = PosCustomer::fromJson(c->toObject());
    } else {
      // A buyer no longer in the cache is rebuilt from the id and name in the sale, so saving the
      // change keeps the customer.
      PosCustomer buyer;
      buyer.serverId = *sale.customerId;
      buyer.name = sale.customerName;
      buyer.cachedAt = QDateTime::currentDateTimeUtc();
      next.customer = buyer;
    }
  }
  // The order discount comes back as an amount, even if it was given as a percentage.
  next.discountAmount = sale.discountAmount;
  next.taxRate = sale.taxRate;
  next.paymentMethod = sale.paymentMethod;
  next.amountTendered = sale.amountTendered;
  next.note = sale.note;
  next.editingSaleId = sale.id;
  next.editingSaleNumber = sale.saleNumber;
  // Kept unchanged beside the editable lines, because recordSale needs the old quantities to
  // correct the stock.
  next.savedSaleItems = sale.items;
  replaceCart(std::move(next), std::move(placeholders));
}

// Builds the body sent to the back end, or stored in the queue, from the cart, the signed-in user
// and the branch. It changes nothing in the cart.
OrderedJson CartNotifier::buildPayload(const CartState& cart, const QString& localId) const {
  const std::optional<UserModel> user = m_ref.read(authProvider).state().user;
  const std::optional<QString> branch = m_ref.read(activeBranchIdProvider).currentLocationId();
  const QString userId = user ? user->id : QString();
  const QString userName = user && !user->fullName.isEmpty() ? user->fullName : QStringLiteral("Cashier");
  // Taken once, so issueDate and editedAt of one payload are the same instant.
  const QDateTime now = TimeSyncService::instance().now();

  OrderedJson payload = OrderedJson::object();
  payload.insert(QStringLiteral("localId"), localId);
  // The active branch goes before the user's own; with neither, the key is left out and not sent
  // empty.
  if (branch && !branch->isEmpty()) {
    payload.insert(QStringLiteral("locationId"), *branch);
  } else if (user && user->branchId && !user->branchId->isEmpty()) {
    payload.insert(QStringLiteral("locationId"), *user->branchId);
  }
  // A customer kept only on this device is named, never sent by an id the back
  // end does not know (it would refuse the sale).
  const bool hasBuyer = cart.customer && !cart.customer->serverId.isEmpty() && !cart.customer->isLocalOnly();
  payload.insert(QStringLiteral("customerId"), hasBuyer ? OrderedJson(cart.customer->serverId) : OrderedJson());
  // The name is sent even when the id is null, so a customer known only on this device still shows
  // on the sale.
  payload.insert(QStringLiteral("customerName"), cart.customer && !cart.customer->name.isEmpty()
                                                     ? cart.customer->name
                                                     : QStringLiteral("Walk-in Customer"));
  OrderedJson items = OrderedJson::array();
  for (const CartItem& line : cart.items) items.append(line.toBackendJson(cart.discountsEnabled));
  payload.insert(QStringLiteral("items"), std::move(items));
  payload.insert(QStringLiteral("subtotal"), cart.subtotal());
  payload.insert(QStringLiteral("discountAmount"), cart.orderDiscount());
  payload.insert(QStringLiteral("taxRate"), cart.taxRate);
  payload.insert(QStringLiteral("grandTotal"), cart.grandTotal());
  payload.insert(QStringLiteral("serviceCharge"), cart.totalServiceCharge());
  payload.insert(QStringLiteral("amountTendered"), cart.amountTendered);
  payload.insert(QStringLiteral("change"), cart.change());
  static const QStringList methods{"cash", "card", "bank_transfer", "cheque", "credit"};
  const QString method = cart.paymentMethod.trimmed().toLower();
  // " Card " is sent as card, and a method outside the list is sent as cash.
  payload.insert(QStringLiteral("paymentMethod"), methods.contains(method) ? method : QStringLiteral("cash"));
  payload.insert(QStringLiteral("cashSource"), QStringLiteral("TILL"));
  // The receiving account belongs to a card or bank payment only: a payment
  // switched from card to cash keeps the account chosen for the card.
  const bool paidIntoBank = method == QLatin1String("card") || method == QLatin1String("bank_transfer");
  if (paidIntoBank && cart.bankAccountId && !cart.bankAccountId->isEmpty()) {
    payload.insert(QStringLiteral("bankAccountId"), *cart.bankAccountId);
  }
  // Only a sale on credit starts as unpaid.
  payload.insert(QStringLiteral("paymentStatus"),
                 method == QLatin1String("credit") ? QStringLiteral("unpaid") : QStringLiteral("paid"));
  payload.insert(QStringLiteral("issueDate"), OrderedJson::instant(now));
  // Null when nobody is signed in, while the name still falls back to "Cashier".
  const OrderedJson who = user ? OrderedJson(userId) : OrderedJson();
  if (cart.isEditing()) {
    payload.insert(QStringLiteral("editedBy"), who);
    payload.insert(QStringLiteral("editedByName"), userName);
    payload.insert(QStringLiteral("editedAt"), OrderedJson::instant(now));
  } else {
    payload.insert(QStringLiteral("createdBy"), who);
    payload.insert(QStringLiteral("createdByName"), userName);
    payload.insert(QStringLiteral("cashierName"), userName);
  }
  return payload;
}

// Stores the cart under a new id and empties it. The empty string means that nothing was held,
// either because the cart was empty or because a checkout was busy.
QCoro::Task<QString> CartNotifier::holdCart() {
  if (isCheckoutBusy()) co_return QString();
  const CartState cart = state();
  if (cart.items.isEmpty()) co_return QString();
  const OperationGuard alive = guard();
  const QString holdId = QUuid::createUuid().toString(QUuid::WithoutBraces);
  OrderedJson lines = OrderedJson::array();
  for (const CartItem& line : cart.items) lines.append(line.toJson());
  OrderedJson record = OrderedJson::object();
  record.insert(QStringLiteral("holdId"), holdId);
  record.insert(QStringLiteral("label"), QStringLiteral("Hold #") + holdId.left(5));
  record.insert(QStringLiteral("customerServerId"),
                cart.customer ? OrderedJson(cart.customer->serverId) : OrderedJson());
  // The lines are stored as JSON text inside the record, so resumeCart has to parse them a second
  // time.
  record.insert(QStringLiteral("cartItemsJson"), QString::fromUtf8(lines.toJson()));
  record.insert(QStringLiteral("subtotal"), cart.subtotal());
  // Held as an amount: the percentage itself is not stored, so the resumed cart has a fixed
  // discount.
  record.insert(QStringLiteral("discountAmount"), cart.orderDiscount());
  record.insert(QStringLiteral("heldAt"),
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
  // The line discounts belong to the payment method: a hold under another one
  // says so, and its lines are priced for cash again when resumed.
  if (cart.paymentMethod != QLatin1String("cash")) record.insert(QStringLiteral("paymentMethod"), cart.paymentMethod);
  // A held change of a saved sale comes back as that change, not as a new sale.
  if (cart.isEditing()) {
    record.insert(QStringLiteral("editingSaleId"), *cart.editingSaleId);
    record.insert(QStringLiteral("editingSaleNumber"), OrderedJson::textOrNull(cart.editingSaleNumber));
    record.insert(QStringLiteral("note"), OrderedJson::textOrNull(cart.note));
    OrderedJson saved = OrderedJson::array();
    // The lines as first saved must survive the hold, or the later checkout could not put their
    // stock back.
    for (const PosSaleItem& item : cart.savedSaleItems) saved.append(item.toJson());
    record.insert(QStringLiteral("savedSaleItems"), std::move(saved));
  }
  const std::shared_ptr<PosHiveService> hive = m_ref.readShared(posHiveProvider);
  const QJsonValue stored = record.toQJson();
  QCoro::Task<> write = hive->heldCartsBox().put(holdId, stored);
  co_await std::move(write);
  // Emptied only after the write has succeeded; a failed write throws above and leaves the cart on
  // screen.
  if (!alive.lost()) replaceCart(CartState{});
  co_return holdId;
}

// Takes a hold out of the store and makes it the cart, in place of whatever is there. An unknown
// or unreadable id does nothing.
QCoro::Task<> CartNotifier::resumeCart(QString holdId) {
  if (isCheckoutBusy()) co_return;
  const std::shared_ptr<PosHiveService> hive = m_ref.readShared(posHiveProvider);
  const std::optional<QJsonValue> stored = hive->heldCartsBox().get(holdId);
  if (!stored || !stored->isObject()) co_return;
  const QJsonObject record = stored->toObject();
  const OperationGuard alive = guard();
  // Removed before the cart is filled, so the same hold cannot be resumed twice. A removal that
  // throws leaves the present cart untouched.
  QCoro::Task<> removal = hive->heldCartsBox().remove(holdId);
  co_await std::move(removal);
  if (alive.lost()) co_return;

  const JsonReader r = JsonReader::lenient(record);
  // The key is written only for methods other than cash, so its presence alone is the sign. The
  // method is not restored.
  const bool repriceForCash = r.has(QStringLiteral("paymentMethod"));
  CartState next;
  // Text that does not parse gives an empty array, and so a cart without lines.
  const QJsonArray lines = QJsonDocument::fromJson(r.text(QStringLiteral("cartItemsJson")).toUtf8()).array();
  for (const QJsonValue& value : lines) {
    const JsonReader l = JsonReader::lenient(value.toObject());
    const std::optional<QJsonValue> cached = hive->productsBox().get(l.text(QStringLiteral("productId")));
    if (!cached || !cached->isObject()) continue;  // gone from the catalogue
    CartItem line;
    // Keeps the id the line had when held, with a new one only if none was stored.
    line.id = l.optText(QStringLiteral("id")).value_or(CartItem::newId());
    line.product = PosProduct::fromJson(cached->toObject());
    line.quantity = l.number(QStringLiteral("quantity"), 1.0);
    line.unitPrice = l.number(QStringLiteral("unitPrice"));
    line.lineDiscount = l.number(QStringLiteral("lineDiscount"));
    line.serviceChargePercent = l.number(QStringLiteral("serviceChargePercent"));
    line.batchId = l.optText(QStringLiteral("batchId"));
    line.batchNumber = l.optText(QStringLiteral("batchNumber"));
    line.serialNumbers = l.textList(QStringLiteral("serialNumbers"));
    line.saleOptionCode = l.optText(QStringLiteral("saleOptionCode"));
    line.saleOptionLabel = l.optText(QStringLiteral("saleOptionLabel"));
    line.isWarrantyIncluded = l.flag(QStringLiteral("isWarrantyIncluded"));
    line.warrantyDurationDays = static_cast<int>(l.truncated(QStringLiteral("warrantyDurationDays")));
    if (repriceForCash) {
      // The held discount belonged to another method, so it is worked out again at the held unit
      // price.
      line.lineDiscount =
          computeLineDiscount(line.product, QStringLiteral("cash"), line.batchId, line.saleOptionCode, line.unitPrice);
    }
    next.items.append(std::move(line));
  }
  if (const std::optional<QString> buyer = r.optText(QStringLiteral("customerServerId"))) {
    // A customer who has left the cache is dropped, and the cart resumes without one.
    if (const std::optional<QJsonValue> c = hive->customersBox().get(*buyer); c && c->isObject()) {
      next.customer = PosCustomer::fromJson(c->toObject());
    }
  }
  next.discountAmount = r.number(QStringLiteral("discountAmount"));
  // These fields exist only for a held change; without the id the cart resumes as a new sale.
  if (const std::optional<QString> saleId = r.optText(QStringLiteral("editingSaleId")); saleId && !saleId->isEmpty()) {
    next.editingSaleId = saleId;
    next.editingSaleNumber = r.optText(QStringLiteral("editingSaleNumber"));
    next.note = r.optText(QStringLiteral("note"));
    for (const QJsonObject& saved : r.objectList(QStringLiteral("savedSaleItems"))) {
      // One unreadable saved line is logged and skipped, so it does not cost the cashier the rest
      // of the held cart.
      try {
        next.savedSaleItems.append(PosSaleItem::fromJson(saved));
      } catch (const std::exception& e) {
        qCWarning(lcCart) << "held sale line unreadable:" << e.what();
      }
    }
  }
  // No made-up products are passed, because each resumed line was found in the catalogue.
  replaceCart(std::move(next));
}

const Provider<CartNotificationNotifier> cartNotificationProvider(
    "cartNotificationProvider", [](Ref& ref) -> std::shared_ptr<CartNotificationNotifier> {
      auto notice = std::make_shared<CartNotificationNotifier>();
      // The listener holds a weak pointer, so the subscription does not keep the notifier alive.
      const std::weak_ptr<CartNotificationNotifier> weak = notice;
      ref.listen(signOutNoticeProvider, [weak] {
        if (const auto n = weak.lock()) n->clear();
      });
      return notice;
    });

// Ties the cart to the two events that change it from outside: a sign-out resets it, and a change
// of the business brings its tax rate. Both listeners hold the cart weakly and do nothing once it
// is gone.
const Provider<CartNotifier> cartNotifierProvider("cartNotifierProvider",
                                                  [](Ref& ref) -> std::shared_ptr<CartNotifier> {
                                                    auto cart = std::make_shared<CartNotifier>(ref);
                                                    const std::weak_ptr<CartNotifier> weak = cart;
                                                    ref.listen(signOutNoticeProvider, [weak] {
                                                      if (const auto c = weak.lock()) c->reset();
                                                    });
                                                    ref.listen(businessProvider, [weak] {
                                                      if (const auto c = weak.lock()) c->followBusinessTaxRate();
                                                    });
                                                    // Takes the rate of a business that was loaded
                                                    // before the cart was made, without waiting for its
                                                    // next change.
                                                    cart->followBusinessTaxRate();
                                                    return cart;
                                                  });
