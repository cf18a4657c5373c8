/*
 * Turns a scanned or typed code into a product in two steps: the index proposes keys, and a rule
 * on the product's own fields accepts or rejects each. byBarcode, byPlu and bySku differ only in
 * the index query and the rule they hand to firstOf, which returns the first accepted product.
 * parseScaleCode splits a scale code into the PLU that byPlu can look up and the weight.
 */
#include "features/pos/data/local/pos_scan_lookup.h"

#include "features/pos/data/local/pos_product_index.h"

#include "core/storage/local_store.h"

#include <QJsonObject>
#include <QStringList>

namespace {

std::optional<qint64> posScanLookupWholeValue(const QString& digits) {
  bool ok = false;
  const qint64 value = digits.trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool sameCode(const std::optional<QString>& stored, const QString& code) {
  if (!stored) return false;
  const QString s = PosProductIndex::normalized(*stored);
  // A blank stored code matches nothing, not even a blank scan.
  return !s.isEmpty() && s == PosProductIndex::normalized(code);
}

}  // namespace

std::optional<PosScanLookup::ScaleCode> PosScanLookup::parseScaleCode(const QString& code) {
  const std::optional<QString> plu = PosProductIndex::scalePluGroup(code);
  if (!plu) return std::nullopt;
  // Counted from 0, characters 2 to 5 hold the PLU and 6 to 10 the weight: "20010101250" gives PLU
  // "0101" and 1250 / 1000.0 = 1.25 kg.
  const QString digits = code.trimmed().mid(6, 5);
  return ScaleCode{*plu, digits.toInt() / 1000.0};
}

bool PosScanLookup::barcodeMatches(const PosProduct& product, const QString& code) {
  return sameCode(product.barcode, code);
}

bool PosScanLookup::skuMatches(const PosProduct& product, const QString& code) { return sameCode(product.sku, code); }

bool PosScanLookup::pluMatches(const PosProduct& product, const QString& plu) {
  if (!product.isWeighted || !product.pluCode || product.pluCode->isEmpty()) return false;
  if (PosProductIndex::normalized(*product.pluCode) == PosProductIndex::normalized(plu)) return true;
  // Leading zeros do not count: stored "0101" and typed "101" both read as 101. Text that is no
  // whole number gives no value and fails here.
  const auto stored = posScanLookupWholeValue(*product.pluCode);
  const auto wanted = posScanLookupWholeValue(plu);
  return stored && wanted && *stored == *wanted;
}

template <class Rule>
std::optional<PosProduct> PosScanLookup::firstOf(const QStringList& keys, Rule rule) const {
  // The index answers keys in ascending order, the collection's own order.
  for (const QString& key : keys) {
    // Most products are answered from memory; the others are read whole.
    if (std::optional<PosProduct> kept = m_index.saleProduct(key)) {
      if (rule(*kept)) return kept;
      continue;
    }
    const std::optional<QJsonValue> value = m_products.get(key);
    if (!value || !value->isObject()) continue;
    PosProduct product = PosProduct::fromJson(value->toObject());
    if (rule(product)) return product;
  }
  return std::nullopt;
}

std::optional<PosProduct> PosScanLookup::byBarcode(const QString& code) const {
  // exactMatches also answers keys that carry the code as SKU or PLU, so the rule has to pick out
  // the barcode matches.
  return firstOf(m_index.exactMatches(code), [&code](const PosProduct& p) { return barcodeMatches(p, code); });
}

std::optional<PosProduct> PosScanLookup::byPlu(const QString& plu) const {
  return firstOf(m_index.pluMatches(plu), [&plu](const PosProduct& p) { return pluMatches(p, plu); });
}

std::optional<PosProduct> PosScanLookup::bySku(const QString& code) const {
  return firstOf(m_index.exactMatches(code), [&code](const PosProduct& p) { return skuMatches(p, code); });
}
