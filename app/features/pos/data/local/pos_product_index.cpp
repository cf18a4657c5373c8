#include "features/pos/data/local/pos_product_index.h"

#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/data/local/pos_hive_service.h"

#include "core/storage/local_store.h"
#include "core/utils/json_reader.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

std::optional<qint64> wholeValue(QStringView digits) {
  bool ok = false;
  const qint64 value = digits.toLongLong(&ok);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The lower-cased text of a text field; "" when absent or of another kind.
QString lowerText(const QJsonObject& product, const QString& key) {
  const QJsonValue v = product.value(key);
  if (v.isString()) return v.toString().toLower();
  if (v.isDouble()) return JsonReader::textOf(v).toLower();
  return {};
}

qint64 shownAtOf(const QJsonObject& product) {
  for (const char* key : {"createdAt", "serverUpdatedAt"}) {
    const QJsonValue v = product.value(QLatin1String(key));
    if (!v.isString()) continue;
    if (const auto at = JsonReader::parseInstant(v.toString())) return at->toMSecsSinceEpoch();
  }
  // The record reads a missing time as the time of reading.
  return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace

// ---------------------------------------------------------------------------
// RowTable

void PosProductIndex::RowTable::clear() {
  std::vector<Slot>().swap(m_slots);
  m_used = 0;
  m_live = 0;
}

void PosProductIndex::RowTable::grow() {
  std::size_t capacity = 64;
  while (capacity < (m_live + 1) * 4) capacity *= 2;
  std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(capacity));
  m_used = 0;
  m_live = 0;
  for (const Slot& slot : old) {
    if (slot.row >= 0) insert(slot.hash, slot.row);
  }
}

void PosProductIndex::RowTable::insert(quint32 hash, qint32 row) {
  if ((m_used + 1) * 2 > m_slots.size()) grow();
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = m_slots[i];
    if (slot.row == kEmpty) ++m_used;
    if (slot.row == kEmpty || slot.row == kRemoved) {
      slot = Slot{hash, row};
      ++m_live;
      return;
    }
  }
}

void PosProductIndex::RowTable::erase(quint32 hash, qint32 row) {
  if (m_slots.empty()) return;
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t i = hash & mask; m_slots[i].row != kEmpty; i = (i + 1) & mask) {
    if (m_slots[i].row == row && m_slots[i].hash == hash) {
      m_slots[i].row = kRemoved;
      --m_live;
      return;
    }
  }
}

template <class Visit>
void PosProductIndex::RowTable::forEach(quint32 hash, Visit visit) const {
  if (m_slots.empty()) return;
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t i = hash & mask; m_slots[i].row != kEmpty; i = (i + 1) & mask) {
    if (m_slots[i].row >= 0 && m_slots[i].hash == hash) visit(m_slots[i].row);
  }
}

// ---------------------------------------------------------------------------
// PosProductIndex

PosProductIndex::PosProductIndex(LocalCollection& products, std::shared_ptr<const void> owner)
    : m_owner(std::move(owner)), m_products(products) {
  m_connection = QObject::connect(&m_products, &LocalCollection::changed,
                                  [this](const LocalStoreEvent& event) { onChanged(event); });
  rebuild();
}

PosProductIndex::~PosProductIndex() { QObject::disconnect(m_connection); }

std::optional<QString> PosProductIndex::scalePluGroup(const QString& code) {
  static const QRegularExpression pattern(QStringLiteral(R"(^2\d(\d{4})\d{5}\d?$)"));
  const auto match = pattern.match(normalized(code));
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1);
}

quint32 PosProductIndex::hashOf(QStringView text) { return static_cast<quint32>(qHash(text, 0x5bd1e995u)); }

quint32 PosProductIndex::hashOf(qint64 value) { return static_cast<quint32>(qHash(value, 0x5bd1e995u)); }

PosProductIndex::Span PosProductIndex::keep(const QString& text) {
  const Span span{static_cast<quint32>(m_text.size()), static_cast<quint32>(text.size())};
  m_text.insert(m_text.end(), text.cbegin(), text.cend());
  return span;
}

PosProductIndex::Span PosProductIndex::keepAsStored(const QString& stored, Span lowered) {
  if (QStringView(stored) == text(lowered)) return lowered;
  return keep(stored);
}

quint32 PosProductIndex::word(const std::optional<QString>& text) {
  if (!text) return 0;
  const auto found = m_wordIds.constFind(*text);
  if (found != m_wordIds.constEnd()) return *found;
  m_words.push_back(*text);
  const auto id = static_cast<quint32>(m_words.size());
  m_wordIds.insert(*text, id);
  return id;
}

std::optional<QString> PosProductIndex::wordText(quint32 id) const {
  if (id == 0 || id > m_words.size()) return std::nullopt;
  return m_words[id - 1];
}

void PosProductIndex::keepSale(Row& row, const PosProduct& p) {
  Sale& s = row.sale;
  const auto hasOptions = [](const ProductBatchModel& b) { return !b.sellingOptions.isEmpty(); };
  s.readWhole = p.hasMultiplePrices() || std::any_of(p.batches.cbegin(), p.batches.cend(), hasOptions);
  if (s.readWhole) return;
  s.serverIdIsKey = p.serverId == row.key;
  if (!s.serverIdIsKey) s.serverId = keep(p.serverId);
  s.name = keepAsStored(p.name, row.name);
  const auto code = [this](const std::optional<QString>& stored, Span lowered, Span& span, bool& has) {
    has = stored.has_value();
    if (has) span = keepAsStored(*stored, lowered);
  };
  code(p.barcode, row.barcode, s.barcode, s.hasBarcode);
  code(p.sku, row.sku, s.sku, s.hasSku);
  code(p.pluCode, row.plu, s.plu, s.hasPlu);
  s.sellingPrice = p.sellingPrice;
  s.hasCostPrice = p.costPrice.has_value();
  s.costPrice = p.costPrice.value_or(0.0);
  s.currentStock = p.currentStock;
  s.serviceChargePercentage = p.serviceChargePercentage;
  s.discount = p.discount;
  s.cashDiscount = p.cashDiscount;
  s.cardDiscount = p.cardDiscount;
  s.hasWarrantyMonths = p.warrantyDurationMonths.has_value();
  s.warrantyMonths = p.warrantyDurationMonths.value_or(0);
  s.categoryName = word(p.categoryName);
  s.productType = word(p.productType);
  s.discountType = word(p.discountType);
  s.cashDiscountType = word(p.cashDiscountType);
  s.cardDiscountType = word(p.cardDiscountType);
  s.trackingMethod = word(p.trackingMethod);
  s.measurementUnit = word(p.measurementUnit);
  s.warrantyDuration = word(p.warrantyDuration);
  s.hasVariants = p.hasVariants;
  s.allowNegativeStock = p.allowNegativeStock;
  s.hasServiceCharge = p.hasServiceCharge;
  s.isActive = p.isActive;
  s.expiryTracked = p.expiryTracked ? qint8(*p.expiryTracked) : qint8(-1);
  s.batches.reserve(static_cast<std::size_t>(p.batches.size()));
  for (const ProductBatchModel& b : p.batches) {
    SaleBatch kept;
    kept.id = keep(b.id);
    kept.number = keep(b.batchNumber);
    kept.costPrice = b.costPrice;
    kept.sellingPrice = b.sellingPrice;
    kept.discount = b.discount;
    kept.cashDiscount = b.cashDiscount;
    kept.cardDiscount = b.cardDiscount;
    kept.stockLevel = b.stockLevel;
    kept.discountType = word(b.discountType);
    kept.cashDiscountType = word(b.cashDiscountType);
    kept.cardDiscountType = word(b.cardDiscountType);
    kept.status = word(b.status.wire());
    s.batches.push_back(kept);
  }
}

std::optional<PosProduct> PosProductIndex::saleProduct(const QString& key) const {
  const qint32 at = rowOf(key);
  if (at < 0) return std::nullopt;
  const Row& r = m_rows[static_cast<std::size_t>(at)];
  const Sale& s = r.sale;
  if (s.readWhole) return std::nullopt;
  const auto textOf = [this](Span span) { return text(span).toString(); };
  const auto optionalText = [&](bool has, Span span) {
    return has ? std::optional<QString>(textOf(span)) : std::nullopt;
  };
  PosProduct p;
  p.serverId = s.serverIdIsKey ? r.key : textOf(s.serverId);
  p.name = textOf(s.name);
  p.categoryId = textOf(r.category);
  p.categoryName = wordText(s.categoryName);
  p.barcode = optionalText(s.hasBarcode, s.barcode);
  p.sku = optionalText(s.hasSku, s.sku);
  p.pluCode = optionalText(s.hasPlu, s.plu);
  p.sellingPrice = s.sellingPrice;
  if (s.hasCostPrice) p.costPrice = s.costPrice;
  p.currentStock = s.currentStock;
  p.serviceChargePercentage = s.serviceChargePercentage;
  p.discount = s.discount;
  p.cashDiscount = s.cashDiscount;
  p.cardDiscount = s.cardDiscount;
  if (s.hasWarrantyMonths) p.warrantyDurationMonths = s.warrantyMonths;
  p.productType = wordText(s.productType).value_or(QString());
  p.discountType = wordText(s.discountType).value_or(QString());
  p.cashDiscountType = wordText(s.cashDiscountType).value_or(QString());
  p.cardDiscountType = wordText(s.cardDiscountType).value_or(QString());
  p.trackingMethod = wordText(s.trackingMethod);
  p.measurementUnit = wordText(s.measurementUnit);
  p.warrantyDuration = wordText(s.warrantyDuration);
  p.hasVariants = s.hasVariants;
  p.allowNegativeStock = s.allowNegativeStock;
  p.hasServiceCharge = s.hasServiceCharge;
  p.isActive = s.isActive;
  if (s.expiryTracked >= 0) p.expiryTracked = s.expiryTracked > 0;
  p.isWeighted = r.isWeighted;
  p.batches.reserve(static_cast<qsizetype>(s.batches.size()));
  for (const SaleBatch& kept : s.batches) {
    ProductBatchModel b;
    b.id = textOf(kept.id);
    b.batchNumber = textOf(kept.number);
    b.costPrice = kept.costPrice;
    b.sellingPrice = kept.sellingPrice;
    b.discount = kept.discount;
    b.cashDiscount = kept.cashDiscount;
    b.cardDiscount = kept.cardDiscount;
    b.stockLevel = kept.stockLevel;
    b.discountType = wordText(kept.discountType).value_or(QString());
    b.cashDiscountType = wordText(kept.cashDiscountType).value_or(QString());
    b.cardDiscountType = wordText(kept.cardDiscountType).value_or(QString());
    b.status = WireStatus<BatchStatus>::fromWire(wordText(kept.status).value_or(QString()));
    p.batches.append(std::move(b));
  }
  return p;
}

qint32 PosProductIndex::rowOf(const QString& key) const {
  qint32 found = -1;
  m_byKey.forEach(hashOf(QStringView(key)), [&](qint32 row) {
    if (m_rows[static_cast<std::size_t>(row)].key == key) found = row;
  });
  return found;
}

void PosProductIndex::collectCode(const RowTable& table, Span Row::*field, QStringView code,
                                  std::vector<qint32>& rows) const {
  table.forEach(hashOf(code), [&](qint32 row) {
    if (text(m_rows[static_cast<std::size_t>(row)].*field).trimmed() == code) rows.push_back(row);
  });
}

QStringList PosProductIndex::keysOf(std::vector<qint32> rows) const {
  QStringList out;
  out.reserve(static_cast<qsizetype>(rows.size()));
  for (const qint32 row : rows) out.append(m_rows[static_cast<std::size_t>(row)].key);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

QStringList PosProductIndex::exactMatches(const QString& code) const {
  const QString c = normalized(code);
  if (c.isEmpty()) return {};
  std::vector<qint32> rows;
  collectCode(m_barcodes, &Row::barcode, c, rows);
  collectCode(m_skus, &Row::sku, c, rows);
  collectCode(m_pluTexts, &Row::plu, c, rows);
  return keysOf(std::move(rows));
}

bool PosProductIndex::hasLongerPlu(const QString& prefix) const {
  const QString wanted = normalized(prefix);
  if (wanted.isEmpty()) return false;
  for (const Row& r : m_rows) {
    if (!r.live) continue;
    const QStringView plu = text(r.plu).trimmed();
    if (plu.size() > wanted.size() && plu.startsWith(wanted)) return true;
  }
  return false;
}

QStringList PosProductIndex::pluMatches(const QString& plu) const {
  const QString text = normalized(plu);
  std::vector<qint32> rows;
  if (!text.isEmpty()) collectCode(m_pluTexts, &Row::plu, text, rows);
  if (const auto value = wholeValue(text)) {
    m_pluValues.forEach(hashOf(*value), [&](qint32 row) {
      const Row& r = m_rows[static_cast<std::size_t>(row)];
      if (r.hasPluValue && r.pluValue == *value) rows.push_back(row);
    });
  }
  return keysOf(std::move(rows));
}

void PosProductIndex::clearAll() {
  std::vector<Row>().swap(m_rows);
  std::vector<qint32>().swap(m_freeRows);
  std::vector<QChar>().swap(m_text);
  m_deadText = 0;
  std::vector<QString>().swap(m_words);
  m_wordIds.clear();
  for (RowTable* table : {&m_byKey, &m_barcodes, &m_skus, &m_pluTexts, &m_pluValues}) table->clear();
  m_displayOrder.clear();
  m_orderDirty = true;
  m_unfilteredGridKnown = false;
}

void PosProductIndex::rebuild() {
  clearAll();
  m_rows.reserve(static_cast<std::size_t>(m_products.length()));
  // Only the members the index reads are decoded of each stored product.
  static const QList<QByteArray> members = PosProduct::saleKeys() + QList<QByteArray>{"createdAt", "serverUpdatedAt"};
  m_products.forEachEncoded([this](const QString& key, const QByteArray& text) {
    try {
      if (const std::optional<QJsonObject> product = LocalStore::decodeMembers(text, members)) add(key, *product);
    } catch (const LocalStoreException&) {
      // A damaged record is left out, as a read of it would give none.
    }
    return true;
  });
  // The grid's order and its unfiltered list are ready with the index; later
  // writes make them again on demand.
  (void)gridMatches(QString::fromLatin1(kAllCategories), QString(), {});
}

void PosProductIndex::onChanged(const LocalStoreEvent& event) {
  switch (event.kind) {
    case LocalStoreEvent::Kind::clear:
      clearAll();
      return;
    case LocalStoreEvent::Kind::replaceAll:
      if (!event.values) {
        rebuild();
        return;
      }
      clearAll();
      m_rows.reserve(event.values->size());
      [[fallthrough]];
    case LocalStoreEvent::Kind::put:
    case LocalStoreEvent::Kind::putAll:
      if (event.values) {
        // In key order; of two equal keys the later is the one kept.
        for (const auto& [key, value] : *event.values) {
          drop(key);
          add(key, value);
        }
      } else {
        for (const QString& key : event.keys) {
          drop(key);
          if (const auto value = m_products.get(key)) add(key, *value);
        }
      }
      compactText();
      return;
    case LocalStoreEvent::Kind::remove:
      for (const QString& key : event.keys) drop(key);
      compactText();
      return;
  }
}

void PosProductIndex::add(const QString& key, const QJsonValue& value) {
  if (!value.isObject()) return;
  const QJsonObject product = value.toObject();
  Row row;
  row.key = key;
  row.name = keep(product.value(QStringLiteral("name")).toString().toLower());
  row.barcode = keep(lowerText(product, QStringLiteral("barcode")));
  row.sku = keep(lowerText(product, QStringLiteral("sku")));
  row.plu = keep(lowerText(product, QStringLiteral("pluCode")));
  row.category = keep(product.value(QStringLiteral("categoryId")).toString());
  row.shownAt = shownAtOf(product);
  row.isWeighted = product.value(QStringLiteral("isWeighted")).toBool();
  row.isIngredient = product.value(QStringLiteral("productType")).toString() == QLatin1String("ingredient");
  row.live = true;
  keepSale(row, PosProduct::saleFieldsFromJson(product));
  const QStringView barcode = text(row.barcode).trimmed();
  const QStringView sku = text(row.sku).trimmed();
  const QStringView plu = text(row.plu).trimmed();
  if (const auto pluValue = wholeValue(plu)) {
    row.pluValue = *pluValue;
    row.hasPluValue = true;
  }

  qint32 at;
  if (!m_freeRows.empty()) {
    at = m_freeRows.back();
    m_freeRows.pop_back();
    m_rows[static_cast<std::size_t>(at)] = std::move(row);
  } else {
    at = static_cast<qint32>(m_rows.size());
    m_rows.push_back(std::move(row));
  }
  const Row& r = m_rows[static_cast<std::size_t>(at)];
  m_byKey.insert(hashOf(QStringView(r.key)), at);
  if (!barcode.isEmpty()) m_barcodes.insert(hashOf(barcode), at);
  if (!sku.isEmpty()) m_skus.insert(hashOf(sku), at);
  if (!plu.isEmpty()) m_pluTexts.insert(hashOf(plu), at);
  if (r.hasPluValue) m_pluValues.insert(hashOf(r.pluValue), at);
  m_orderDirty = true;
  m_unfilteredGridKnown = false;
}

void PosProductIndex::drop(const QString& key) {
  const qint32 at = rowOf(key);
  if (at < 0) return;
  Row& r = m_rows[static_cast<std::size_t>(at)];
  m_byKey.erase(hashOf(QStringView(r.key)), at);
  const QStringView barcode = text(r.barcode).trimmed();
  const QStringView sku = text(r.sku).trimmed();
  const QStringView plu = text(r.plu).trimmed();
  if (!barcode.isEmpty()) m_barcodes.erase(hashOf(barcode), at);
  if (!sku.isEmpty()) m_skus.erase(hashOf(sku), at);
  if (!plu.isEmpty()) m_pluTexts.erase(hashOf(plu), at);
  if (r.hasPluValue) m_pluValues.erase(hashOf(r.pluValue), at);
  m_deadText += r.name.size + r.barcode.size + r.sku.size + r.plu.size + r.category.size;
  const Sale& s = r.sale;
  for (const auto& [own, lowered] :
       {std::pair{s.name, r.name}, std::pair{s.barcode, r.barcode}, std::pair{s.sku, r.sku}, std::pair{s.plu, r.plu}}) {
    if (own.at != lowered.at) m_deadText += own.size;
  }
  m_deadText += s.serverId.size;
  for (const SaleBatch& b : s.batches) m_deadText += b.id.size + b.number.size;
  r = Row{};
  m_freeRows.push_back(at);
  m_orderDirty = true;
  m_unfilteredGridKnown = false;
}

void PosProductIndex::compactText() {
  // The pool keeps the texts of dropped rows until they outweigh the rest.
  if (m_deadText < 4096 || m_deadText * 2 < m_text.size()) return;
  std::vector<QChar> kept;
  kept.reserve(m_text.size() - m_deadText);
  const auto move = [&](Span& span) {
    const Span moved{static_cast<quint32>(kept.size()), span.size};
    kept.insert(kept.end(), m_text.begin() + span.at, m_text.begin() + span.at + span.size);
    span = moved;
  };
  for (Row& r : m_rows) {
    if (!r.live) continue;
    Sale& s = r.sale;
    // A stored text that is its lower-cased one shares its span.
    for (auto [own, lowered] : {std::pair{&s.name, &r.name}, std::pair{&s.barcode, &r.barcode},
                                std::pair{&s.sku, &r.sku}, std::pair{&s.plu, &r.plu}}) {
      const bool shared = own->at == lowered->at;
      move(*lowered);
      if (shared) *own = *lowered;
      else move(*own);
    }
    move(r.category);
    move(s.serverId);
    for (SaleBatch& b : s.batches) {
      move(b.id);
      move(b.number);
    }
  }
  m_text = std::move(kept);
  m_deadText = 0;
}

bool PosProductIndex::rowMatches(const Row& e, const QString& categoryId, const QString& query) const {
  if (e.isIngredient) return false;
  if (categoryId != QLatin1String(kAllCategories) && text(e.category) != categoryId) return false;
  if (query.isEmpty()) return true;
  const QStringView plu = text(e.plu);
  if (text(e.name).contains(query) || text(e.barcode).contains(query) || text(e.sku).contains(query) ||
      plu.contains(query)) {
    return true;
  }
  // A scale code: "20", then the PLU group among characters 3 to 6.
  return e.isWeighted && !plu.isEmpty() && query.size() >= 6 && query.startsWith(QLatin1String("20")) &&
         QStringView(query).mid(2, 4).contains(plu);
}

void PosProductIndex::sortDisplayOrder() const {
  if (!m_orderDirty) return;
  m_displayOrder.clear();
  m_displayOrder.reserve(m_rows.size() - m_freeRows.size());
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    if (m_rows[i].live) m_displayOrder.push_back(static_cast<qint32>(i));
  }
  std::sort(m_displayOrder.begin(), m_displayOrder.end(), [this](qint32 a, qint32 b) {
    const Row& ra = m_rows[static_cast<std::size_t>(a)];
    const Row& rb = m_rows[static_cast<std::size_t>(b)];
    return ra.shownAt != rb.shownAt ? ra.shownAt > rb.shownAt : ra.key < rb.key;
  });
  m_orderDirty = false;
}

QStringList PosProductIndex::gridMatches(const QString& categoryId, const QString& query,
                                         const QSet<QString>& pinned) const {
  sortDisplayOrder();
  const QString q = query.trimmed().toLower();
  const bool unfiltered = q.isEmpty() && pinned.isEmpty() && categoryId == QLatin1String(kAllCategories);
  if (unfiltered && m_unfilteredGridKnown) return m_unfilteredGrid;
  QStringList first;
  QStringList rest;
  if (q.isEmpty()) rest.reserve(static_cast<qsizetype>(m_displayOrder.size()));
  for (const qint32 at : m_displayOrder) {
    const Row& row = m_rows[static_cast<std::size_t>(at)];
    if (!rowMatches(row, categoryId, q)) continue;
    (pinned.contains(row.key) ? first : rest).append(row.key);
  }
  if (first.isEmpty()) first = std::move(rest);
  else first.append(rest);
  if (unfiltered) {
    m_unfilteredGrid = first;
    m_unfilteredGridKnown = true;
  }
  return first;
}

const Provider<PosProductIndex> posProductIndexProvider("posProductIndexProvider",
                                                        [](Ref& ref) -> std::shared_ptr<PosProductIndex> {
                                                          ref.watch(posHiveProvider);
                                                          const std::shared_ptr<PosHiveService> hive =
                                                              ref.readShared(posHiveProvider);
                                                          return std::make_shared<PosProductIndex>(hive->productsBox(),
                                                                                                   hive);
                                                        });
