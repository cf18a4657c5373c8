#pragma once

// The products a scanned or typed code names, in the order the cart tries them:
// the scale code's PLU, the barcode, a typed PLU, the SKU. Each rule answers the
// first product in the collection's key order that it accepts. Candidates come
// from the one code index of "pos_products" (PosProductIndex); each is checked
// against the rule itself, so the answer is the one a walk over every record
// would give. The product answered is the index's sale form of the record
// (PosProductIndex::saleProduct), or the record read whole where the index
// keeps no sale form of it.

#include "features/pos/data/local/models/pos_product.h"

#include <QString>

#include <optional>

class LocalCollection;
class PosProductIndex;

class PosScanLookup {
 public:
  PosScanLookup(const PosProductIndex& index, const LocalCollection& products) : m_index(index), m_products(products) {}

  // A scale barcode: "2", a digit, four PLU digits, five weight digits and an
  // optional check digit; the PLU group and the weight in kilograms (3 decimals).
  struct ScaleCode {
    QString plu;
    double weightKg = 0.0;
  };
  [[nodiscard]] static std::optional<ScaleCode> parseScaleCode(const QString& code);

  // The first product whose barcode (trimmed, any case) is the code.
  [[nodiscard]] std::optional<PosProduct> byBarcode(const QString& code) const;
  // The first weighed product whose PLU code is the text or has its whole value.
  [[nodiscard]] std::optional<PosProduct> byPlu(const QString& plu) const;
  // The first product whose SKU (trimmed, any case) is the code.
  [[nodiscard]] std::optional<PosProduct> bySku(const QString& code) const;

  // The rules themselves, for one record.
  [[nodiscard]] static bool barcodeMatches(const PosProduct& product, const QString& code);
  [[nodiscard]] static bool pluMatches(const PosProduct& product, const QString& plu);
  [[nodiscard]] static bool skuMatches(const PosProduct& product, const QString& code);

 private:
  template <class Rule>
  [[nodiscard]] std::optional<PosProduct> firstOf(const QStringList& keys, Rule rule) const;

  const PosProductIndex& m_index;
  const LocalCollection& m_products;
};
