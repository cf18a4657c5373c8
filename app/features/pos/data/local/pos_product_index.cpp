#include "features/pos/data/local/pos_product_index.h"

#include "features/pos/data/local/pos_hive_service.h"

#include "core/storage/local_store.h"
#include "core/utils/json_reader.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The code's text under the key: a text, or a number's text (barcodes stored as
// numbers); "" for anything else.
QString codeOf(const QJsonObject& product, const QString& key) {
  const QJsonValue v = product.value(key);
  if (v.isString()) return PosProductIndex::normalized(v.toString());
  if (v.isDouble()) return JsonReader::textOf(v);
  return {};
}

std::optional<qint64> wholeValue(const QString& digits) {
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

QStringList PosProductIndex::exactMatches(const QString& code) const {
  const QString c = normalized(code);
  if (c.isEmpty()) return {};
  static const Keys none;
  const auto find = [](const QHash<QString, Keys>& map, const QString& k) {
    const auto it = map.constFind(k);
    return it == map.constEnd() ? &none : &it.value();
  };
  return merged({find(m_barcodes, c), find(m_skus, c), find(m_pluTexts, c)});
}

QStringList PosProductIndex::pluMatches(const QString& plu) const {
  const QString text = normalized(plu);
  static const Keys none;
  const auto byText = m_pluTexts.constFind(text);
  const Keys* texts = byText == m_pluTexts.constEnd() ? &none : &byText.value();
  const Keys* values = &none;
  if (const auto value = wholeValue(text)) {
    const auto it = m_pluValues.constFind(*value);
    if (it != m_pluValues.constEnd()) values = &it.value();
  }
  return merged({texts, values});
}

QStringList PosProductIndex::merged(std::initializer_list<const Keys*> lists) {
  Keys all;
  for (const Keys* keys : lists) all.insert(all.end(), keys->begin(), keys->end());
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  QStringList out;
  out.reserve(static_cast<qsizetype>(all.size()));
  for (QString& key : all) out.append(std::move(key));
  return out;
}

void PosProductIndex::rebuild() {
  m_barcodes.clear();
  m_skus.clear();
  m_pluTexts.clear();
  m_pluValues.clear();
  m_byKey.clear();
  m_grid.clear();
  m_orderDirty = true;
  reserveFor(m_products.length());
  // Keys arrive in ascending order, so every list is appended in order.
  for (const auto& [key, value] : m_products.entries()) add(key, value);
  // The grid's order is ready with the index; later writes sort again on demand.
  sortDisplayOrder();
}

void PosProductIndex::onChanged(const LocalStoreEvent& event) {
  switch (event.kind) {
    case LocalStoreEvent::Kind::clear:
    case LocalStoreEvent::Kind::replaceAll:
      rebuild();
      return;
    case LocalStoreEvent::Kind::remove:
      for (const QString& key : event.keys) drop(key);
      return;
    case LocalStoreEvent::Kind::put:
    case LocalStoreEvent::Kind::putAll:
      reserveFor(static_cast<qsizetype>(m_byKey.size() + event.keys.size()));
      for (const QString& key : event.keys) {
        drop(key);
        if (const auto value = m_products.get(key)) add(key, *value);
      }
      return;
  }
}

void PosProductIndex::reserveFor(qsizetype products) {
  if (products <= m_byKey.capacity()) return;
  m_byKey.reserve(products);
  m_grid.reserve(products);
  m_barcodes.reserve(products);
  m_skus.reserve(products);
  m_pluTexts.reserve(products);
  m_pluValues.reserve(products);
}

void PosProductIndex::add(const QString& key, const QJsonValue& value) {
  if (!value.isObject()) return;
  const QJsonObject product = value.toObject();
  Codes codes{.barcode = codeOf(product, QStringLiteral("barcode")),
              .sku = codeOf(product, QStringLiteral("sku")),
              .plu = codeOf(product, QStringLiteral("pluCode"))};
  codes.pluValue = wholeValue(codes.plu);
  if (!codes.barcode.isEmpty()) insertKey(m_barcodes, codes.barcode, key);
  if (!codes.sku.isEmpty()) insertKey(m_skus, codes.sku, key);
  if (!codes.plu.isEmpty()) insertKey(m_pluTexts, codes.plu, key);
  if (codes.pluValue) {
    Keys& keys = m_pluValues[*codes.pluValue];
    keys.insert(std::lower_bound(keys.begin(), keys.end(), key), key);
  }
  m_byKey.insert(key, std::move(codes));
  GridEntry entry{
      .name = product.value(QStringLiteral("name")).toString().toLower(),
      .barcode = lowerText(product, QStringLiteral("barcode")),
      .sku = lowerText(product, QStringLiteral("sku")),
      .plu = lowerText(product, QStringLiteral("pluCode")),
      .categoryId = product.value(QStringLiteral("categoryId")).toString(),
      .shownAt = shownAtOf(product),
      .isWeighted = product.value(QStringLiteral("isWeighted")).toBool(),
      .isIngredient = product.value(QStringLiteral("productType")).toString() == QLatin1String("ingredient")};
  m_grid.insert(key, std::move(entry));
  m_orderDirty = true;
}

void PosProductIndex::drop(const QString& key) {
  const auto it = m_byKey.constFind(key);
  if (it == m_byKey.constEnd()) return;
  const Codes codes = it.value();
  m_byKey.erase(it);
  m_grid.remove(key);
  m_orderDirty = true;
  eraseKey(m_barcodes, codes.barcode, key);
  eraseKey(m_skus, codes.sku, key);
  eraseKey(m_pluTexts, codes.plu, key);
  if (codes.pluValue) {
    const auto v = m_pluValues.find(*codes.pluValue);
    if (v != m_pluValues.end()) {
      v->erase(std::remove(v->begin(), v->end(), key), v->end());
      if (v->empty()) m_pluValues.erase(v);
    }
  }
}

bool PosProductIndex::gridEntryMatches(const GridEntry& e, const QString& categoryId, const QString& query) {
  if (e.isIngredient) return false;
  if (categoryId != QLatin1String(kAllCategories) && e.categoryId != categoryId) return false;
  if (query.isEmpty()) return true;
  if (e.name.contains(query) || e.barcode.contains(query) || e.sku.contains(query) || e.plu.contains(query)) {
    return true;
  }
  // A scale code: "20", then the PLU group among characters 3 to 6.
  return e.isWeighted && !e.plu.isEmpty() && query.size() >= 6 && query.startsWith(QLatin1String("20")) &&
         query.mid(2, 4).contains(e.plu);
}

void PosProductIndex::sortDisplayOrder() const {
  if (!m_orderDirty) return;
  m_displayOrder.clear();
  m_displayOrder.reserve(static_cast<std::size_t>(m_grid.size()));
  // The entries stay where they are until the next change, which sorts again.
  for (auto it = m_grid.constBegin(); it != m_grid.constEnd(); ++it) m_displayOrder.emplace_back(it.key(), &it.value());
  std::sort(m_displayOrder.begin(), m_displayOrder.end(), [](const auto& a, const auto& b) {
    const qint64 ta = a.second->shownAt;
    const qint64 tb = b.second->shownAt;
    return ta != tb ? ta > tb : a.first < b.first;
  });
  m_orderDirty = false;
}

QStringList PosProductIndex::gridMatches(const QString& categoryId, const QString& query,
                                         const QSet<QString>& pinned) const {
  sortDisplayOrder();
  const QString q = query.trimmed().toLower();
  QStringList first;
  QStringList rest;
  if (q.isEmpty()) rest.reserve(static_cast<qsizetype>(m_displayOrder.size()));
  for (const auto& [key, entry] : m_displayOrder) {
    if (!gridEntryMatches(*entry, categoryId, q)) continue;
    (pinned.contains(key) ? first : rest).append(key);
  }
  first.append(rest);
  return first;
}

void PosProductIndex::insertKey(QHash<QString, Keys>& map, const QString& code, const QString& key) {
  Keys& keys = map[code];
  // Appending is the common case (keys arrive in order); insert in place otherwise.
  if (keys.empty() || keys.back() < key) {
    keys.push_back(key);
  } else {
    keys.insert(std::lower_bound(keys.begin(), keys.end(), key), key);
  }
}

void PosProductIndex::eraseKey(QHash<QString, Keys>& map, const QString& code, const QString& key) {
  if (code.isEmpty()) return;
  const auto it = map.find(code);
  if (it == map.end()) return;
  it->erase(std::remove(it->begin(), it->end(), key), it->end());
  if (it->empty()) map.erase(it);
}

const Provider<PosProductIndex> posProductIndexProvider("posProductIndexProvider",
                                                        [](Ref& ref) -> std::shared_ptr<PosProductIndex> {
                                                          ref.watch(posHiveProvider);
                                                          const std::shared_ptr<PosHiveService> hive =
                                                              ref.readShared(posHiveProvider);
                                                          return std::make_shared<PosProductIndex>(hive->productsBox(),
                                                                                                   hive);
                                                        });
