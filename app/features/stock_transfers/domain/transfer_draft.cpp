/*
 * Decides what may go into a new transfer and how it is sent, working on values the caller holds
 * and keeping no state between calls. A typed quantity is judged by checkAdd or
 * checkDialogQuantity, then addProduct or setQuantity changes the lines, and checkSave comes
 * before createBody. The checks only return an answer. The functions that change lines or build
 * the body do not check again, so the caller must heed a refusal first.
 */
#include "features/stock_transfers/domain/transfer_draft.h"

#include "features/stock_transfers/domain/transfer_rights.h"

#include "core/services/time_sync_service.h"

#include <cmath>
#include <limits>

namespace {

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// 3.0 is whole and 3.5 is not; NaN is not either, since it equals nothing.
bool isWholeNumber(double value) { return value == std::trunc(value); }

}  // namespace

int TransferLineItem::requiredSerials() const {
  const double whole = std::trunc(quantity);
  // Written as a negated comparison so that NaN also gives 0 rather than reaching the cast. A
  // quantity of 2.9 needs 2 serials and 0.5 needs none.
  if (!(whole > 0)) return 0;
  // Converting a double beyond the range of int is undefined, so larger values are capped.
  return whole >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(whole);
}

namespace TransferDraft {

QString unitOf(const ProductModel& product) {
  if (!product.measurementUnit.isEmpty()) return product.measurementUnit;
  return product.isWeighted ? QStringLiteral("kg") : QStringLiteral("pcs");
}

QString dialogUnitOf(const ProductModel& product) {
  return product.measurementUnit.isEmpty() ? QStringLiteral("pcs") : product.measurementUnit;
}

QString whole(double value) {
  if (!std::isfinite(value)) return QStringLiteral("0");
  const double cut = std::trunc(value);
  // The limit lies just under the largest qint64, about 9.22e18, beyond which the cast below would
  // be undefined. Such values are printed from the double, without an exponent.
  if (std::abs(cut) >= 9.0e18) return QString::number(cut, 'f', 0);
  return QString::number(qint64(cut));
}

std::optional<double> readNumber(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

double sourceStock(const ProductModel& product, const std::optional<QString>& sourceId,
                   const std::optional<ProductBranchDistributionModel>& distribution) {
  if (!sourceId || !distribution) return product.stockLevel;
  for (const BranchStockModel& branch : distribution->branches) {
    // A matching entry counts even when its stock is 0; the product's own level is used only when
    // no entry matches.
    if (branch.locationId == *sourceId) return branch.stock;
  }
  return product.stockLevel;
}

QList<LocationModel> sourceOptions(const QList<LocationModel>& locations, const TransferUser& user) {
  if (!user.isBranchRestricted()) return locations;
  QList<LocationModel> out;
  for (const LocationModel& l : locations) {
    if (user.branches.contains(l.id)) out.append(l);
  }
  return out;
}

// With "B" as the current source and options "A" and a default "C", the answer is "C"; were "B"
// still offered, it would stay although "C" is the default.
std::optional<QString> effectiveSource(const std::optional<QString>& current, const QList<LocationModel>& options) {
  if (options.isEmpty()) return current;
  if (current) {
    for (const LocationModel& l : options) {
      if (l.id == *current) return current;
    }
  }
  for (const LocationModel& l : options) {
    if (l.isDefault) return l.id;
  }
  return options.first().id;
}

QList<LocationModel> destinationOptions(const QList<LocationModel>& locations, const std::optional<QString>& sourceId) {
  QList<LocationModel> out;
  for (const LocationModel& l : locations) {
    // Without a source, each active location is offered.
    if (l.isActive && (!sourceId || l.id != *sourceId)) out.append(l);
  }
  return out;
}

AddOutcome addProduct(QList<TransferLineItem>& lines, const ProductModel& product, double quantity) {
  for (TransferLineItem& line : lines) {
    if (line.product.id == product.id) {
      // Serials already chosen stay on the line, so a serialised line of 2 with 2 serials becomes
      // incomplete when 1 is added: it now needs 3.
      line.quantity += quantity;
      return {true, product.name + QStringLiteral(" quantity updated: ") + whole(line.quantity)};
    }
  }
  TransferLineItem line;
  line.product = product;
  line.quantity = quantity;
  // createBody keeps this order, so the newest line is also sent first.
  lines.prepend(line);
  return {false, QStringLiteral("Added ") + product.name + QStringLiteral(" (") + whole(quantity) +
                     QStringLiteral(" pcs) to transfer")};
}

double alreadyAdded(const QList<TransferLineItem>& lines, const QString& productId) {
  double total = 0;
  for (const TransferLineItem& line : lines) {
    if (line.product.id == productId) total += line.quantity;
  }
  return total;
}

void setQuantity(TransferLineItem& line, double quantity) {
  // The quantity must be set before requiredSerials is asked, as that reads it. Going from 5 to
  // 3.7 keeps the first 3 serials; going up keeps them all and leaves the line incomplete.
  line.quantity = quantity;
  const int keep = line.requiredSerials();
  if (line.serialsDispatched.size() > keep) line.serialsDispatched = line.serialsDispatched.mid(0, keep);
}

void clearSerials(QList<TransferLineItem>& lines) {
  // Serials are looked up per location, so those chosen at the old source need not be at the new
  // one.
  for (TransferLineItem& line : lines) line.serialsDispatched.clear();
}

AddCheck checkAdd(const ProductModel& product, const QString& quantityText, double stock, double alreadyOnLines,
                  const std::optional<QString>& sourceName) {
  AddCheck out;
  // Unreadable text becomes 0 and so meets the same refusal as a typed 0.
  const double q = readNumber(quantityText).value_or(0);
  if (q <= 0) {
    out.refusal = QStringLiteral("Please enter a valid transfer quantity greater than 0");
    return out;
  }
  if (product.trackingMethod == QLatin1String("SERIALIZED") && !isWholeNumber(q)) {
    out.refusal = QStringLiteral("Serialized products require a whole integer quantity.");
    return out;
  }
  const QString unit = unitOf(product);
  if (stock > 0) {
    // What is on the lines counts too: with a stock of 10 and 7 on the lines, 4 more is refused
    // (11) and 3 more passes, as using up the stock exactly is allowed.
    if (alreadyOnLines + q > stock) {
      out.refusal = QStringLiteral("Transfer quantity (") + whole(alreadyOnLines + q) + QLatin1Char(' ') + unit +
                    QStringLiteral(") exceeds available stock at ") +
                    quoted(sourceName.value_or(QStringLiteral("Source"))) + QStringLiteral(" (") + whole(stock) +
                    QLatin1Char(' ') + unit + QStringLiteral(").");
      return out;
    }
    out.quantity = q;
    return out;
  }
  // Reached when the stock is 0 or below, where no quantity could pass.
  out.refusal = QStringLiteral("Cannot transfer ") + quoted(product.name) + QStringLiteral(". ") +
                quoted(sourceName.value_or(QStringLiteral("Source location"))) +
                QStringLiteral(" has no available stock (") + whole(stock) + QLatin1Char(' ') + unit +
                QStringLiteral(").");
  return out;
}

DialogCheck checkDialogQuantity(const TransferLineItem& line, const QString& text, bool hasSource, double stock) {
  DialogCheck out;
  const std::optional<double> v = readNumber(text);
  // Returns the defaults, not accepted and without a refusal, which keeps the dialog open
  // silently.
  if (!v || *v <= 0) return out;
  if (line.isSerialized() && !isWholeNumber(*v)) {
    out.refusal = QStringLiteral("Serialized products require a whole integer quantity.");
    return out;
  }
  const QString unit = dialogUnitOf(line.product);
  // The typed value is compared alone, without the quantities on the lines that checkAdd adds.
  // Without a source there is no limit.
  if (hasSource && *v > stock) {
    out.refusal = QStringLiteral("Quantity (") + whole(*v) + QLatin1Char(' ') + unit +
                  QStringLiteral(") exceeds available source stock (") + whole(stock) + QLatin1Char(' ') + unit +
                  QLatin1Char(')');
    return out;
  }
  out.accepted = true;
  out.value = *v;
  return out;
}

QString checkPlus(const TransferLineItem& line, bool hasSource, double stock) {
  // The step is a full 1: at quantity 4 a stock of 5 allows it, while 4.5 refuses it and is shown
  // as "4.50".
  if (!hasSource || stock >= line.quantity + 1) return {};
  const QString shown = isWholeNumber(stock) ? whole(stock) : QString::number(stock, 'f', 2);
  return QStringLiteral("Cannot exceed source stock (") + shown + QLatin1Char(' ') + unitOf(line.product) +
         QStringLiteral(" available).");
}

// Completeness is an exact match, so too many serials count as missing just as too few do.
bool serialsMissing(const TransferLineItem& line) { return line.isSerialized() && !line.isComplete(); }

QString checkSave(const std::optional<QString>& sourceId, const std::optional<QString>& destinationId,
                  const QList<TransferLineItem>& lines, bool dispatch,
                  const std::function<double(const TransferLineItem&)>& stockOf) {
  // This must come first, since the next check dereferences both ids.
  if (!sourceId || !destinationId) return QStringLiteral("Please select both source and destination locations");
  if (*sourceId == *destinationId) return QStringLiteral("Source and destination cannot be the same");
  if (lines.isEmpty()) return QStringLiteral("Please add at least one product to the transfer");
  // A save without dispatch ends here: serials may still be open, stock is not compared and
  // `stockOf` is never called.
  if (!dispatch) return {};
  for (const TransferLineItem& line : lines) {
    if (serialsMissing(line)) {
      return QStringLiteral("Please assign all ") + QString::number(line.requiredSerials()) +
             QStringLiteral(" serials for ") + quoted(line.product.name) +
             QStringLiteral(" before dispatching. (Currently: ") + QString::number(line.serialsDispatched.size()) +
             QLatin1Char(')');
    }
  }
  // A second pass, so a serial problem on the last line is reported before a stock shortfall on
  // the first. Each line is compared on its own, which relies on addProduct keeping one line per
  // product.
  for (const TransferLineItem& line : lines) {
    const double stock = stockOf(line);
    if (line.quantity > stock) {
      const QString unit = unitOf(line.product);
      return QStringLiteral("Cannot dispatch: ") + quoted(line.product.name) + QStringLiteral(" quantity (") +
             whole(line.quantity) + QLatin1Char(' ') + unit + QStringLiteral(") exceeds source stock (") +
             whole(stock) + QLatin1Char(' ') + unit + QStringLiteral(").");
    }
  }
  return {};
}

OrderedJson createBody(const TransferDetails& details, const QList<TransferLineItem>& lines) {
  OrderedJson items = OrderedJson::array();
  for (const TransferLineItem& line : lines) {
    OrderedJson item = OrderedJson::object();
    item.insert(QStringLiteral("productId"), line.product.id);
    // Sent with its fraction, unlike the texts of the checks, which show the whole part.
    item.insert(QStringLiteral("quantityDispatched"), line.quantity);
    item.insert(QStringLiteral("serialsDispatched"), OrderedJson::textArray(line.serialsDispatched));
    items.append(std::move(item));
  }
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("fromLocationId"), details.sourceId);
  body.insert(QStringLiteral("toLocationId"), details.destinationId);
  body.insert(QStringLiteral("notes"), details.notes.trimmed());
  body.insert(QStringLiteral("referenceNumber"), details.referenceNumber.trimmed());
  body.insert(QStringLiteral("priority"), details.priority);
  body.insert(QStringLiteral("autoDispatch"), details.autoDispatch);
  body.insert(QStringLiteral("transferDate"), utcText(details.transferDate));
  body.insert(QStringLiteral("items"), std::move(items));
  return body;
}

// Only the date and time fields are read, so the time zone set on `wall` has no effect. The day
// may change: 03:00 on 14 Dec 2026 gives "2026-12-13T21:30:00.000Z". An invalid date-time gives an
// empty text.
QString utcText(const QDateTime& wall) {
  // The wall-clock fields are Sri Lanka's (UTC+05:30, no daylight saving).
  const QDateTime utc = QDateTime(wall.date(), wall.time(), Qt::UTC).addSecs(-TimeSyncService::kSriLankaOffsetSeconds);
  return utc.toString(Qt::ISODateWithMs);
}

}  // namespace TransferDraft
