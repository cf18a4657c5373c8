/*
 * Keeps the product catalogue searchable in memory: lookups by code, the ordered grid list, and a
 * packed record per product that a sale line can be filled from without reading the store. A row
 * holds offsets into shared pools of text and sale bytes, and hash tables lead from a key or code
 * to row numbers. The content comes from a full read of the collection or from a Builder handed
 * over through an Offer. From then on change notices keep it in step: a changed key is dropped,
 * added again if it still has a value, and the pools are compacted afterwards.
 */
#include "features/pos/data/local/pos_product_index.h"

#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/data/local/pos_hive_service.h"

#include "core/storage/local_store.h"
#include "core/utils/json_reader.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QThreadPool>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Nothing for text that is no whole number or does not fit 64 bits. Leading zeros vanish, so "007"
// and "7" both give 7, which pluMatches relies on.
std::optional<qint64> wholeValue(QStringView digits) {
  bool ok = false;
  const qint64 value = digits.toLongLong(&ok);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The lower-cased text of a text field; "" when absent or of another kind.
QString lowerText(const QJsonObject& product, const QString& key) {
  const QJsonValue v = product.value(key);
  if (v.isString()) return v.toString().toLower();
  // A code stored as a JSON number is still found by its digits.
  if (v.isDouble()) return JsonReader::textOf(v).toLower();
  return {};
}

// The first of the two times that is a string and parses wins. A record with neither gets the
// present moment, so it sorts before older ones in the newest-first grid, and gets a new time
// whenever it is indexed again.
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

// The head of one packed sale record; then its batches' heads, then its texts
// as UTF-8: the server id (when it is not the key), the name, barcode, SKU and
// PLU code (each unless it is the index's lower-cased one), then each batch's
// id and number. Copied in and out with memcpy: the bytes are not aligned.
struct PosProductIndex::SaleHead {
  // An optional value needs its own bit, since its field holds 0 both for "absent" and for a real
  // zero. The optional expiryTracked takes two bits: known, and its value.
  enum Flag : quint16 {
    serverIdIsKey = 1 << 0,
    hasBarcode = 1 << 1,
    hasSku = 1 << 2,
    hasPlu = 1 << 3,
    hasCostPrice = 1 << 4,
    hasWarrantyMonths = 1 << 5,
    hasVariants = 1 << 6,
    allowNegativeStock = 1 << 7,
    hasServiceCharge = 1 << 8,
    isActive = 1 << 9,
    expiryTrackedKnown = 1 << 10,
    expiryTracked = 1 << 11,
  };
  // The mark takes the largest 16-bit value, so a packed text may have at most 65534 bytes;
  // keepSale leaves longer ones unpacked.
  static constexpr quint16 asLowered = 0xffff;  // a text size: the lower-cased text is the same
  // The fields must stay plain numbers: the head is copied as raw bytes, which a QString member
  // would not survive.
  double sellingPrice = 0.0;
  double costPrice = 0.0;
  double currentStock = 0.0;
  double serviceChargePercentage = 0.0;
  double discount = 0.0;
  double cashDiscount = 0.0;
  double cardDiscount = 0.0;
  qint32 warrantyMonths = 0;
  quint32 categoryName = 0;  // words (0: none)
  quint32 productType = 0;
  quint32 discountType = 0;
  quint32 cashDiscountType = 0;
  quint32 cardDiscountType = 0;
  quint32 trackingMethod = 0;
  quint32 measurementUnit = 0;
  quint32 warrantyDuration = 0;
  // Slot order: server id, name, barcode, SKU, PLU code. keepSale writes and saleProduct reads the
  // texts in this order.
  quint16 sizes[5] = {};  // bytes of each text, or asLowered
  quint16 batchCount = 0;
  quint16 flags = 0;
};

// A batch as a sale line reads it: prices, discounts, stock, status.
struct PosProductIndex::SaleBatchHead {
  double sellingPrice = 0.0;
  double cashDiscount = 0.0;
  double cardDiscount = 0.0;
  double stockLevel = 0.0;
  quint32 cashDiscountType = 0;  // words
  quint32 cardDiscountType = 0;
  quint32 status = 0;
  quint16 idSize = 0;  // bytes
  quint16 numberSize = 0;
};

// ---------------------------------------------------------------------------
// RowTable

void PosProductIndex::RowTable::clear() {
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  std::vector<Slot>().swap(m_slots);
  m_used = 0;
  m_live = 0;
}

// Makes the table at least four times as large as its live rows plus one, always a power of two so
// that a mask can replace the modulo. With 32 live rows the bound is 132 and the capacity becomes
// 256. Removed marks are not carried over, so a table full of them may be rebuilt at the same
// size.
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
  // At most half the slots are ever in use, removed marks included, so each probe loop meets an
  // empty slot and ends. An unfilled table has size 0 and grows to 64 here; the 33rd used slot
  // makes it grow again.
  if ((m_used + 1) * 2 > m_slots.size()) grow();
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = m_slots[i];
    if (slot.row == kEmpty) ++m_used;
    // A removed slot is taken again without raising m_used, because it was counted when it was
    // first filled.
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
      // The slot is marked, not emptied: a probe stops at the first empty slot and would miss rows
      // that were placed further on past this one. m_used therefore stays as it is.
      m_slots[i].row = kRemoved;
      --m_live;
      return;
    }
  }
}

// Visits each live row stored under this hash. Different texts can share a hash, so the visitor
// has to compare the real value. It must not insert into the table, which could replace the slots
// being walked.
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

// A refill's index waiting beside the collection (a child of it, found by its
// name): first for the refill's notice, then for the index to be made; any
// later write to the collection makes it stale, and it goes.
class PosProductIndex::Offer : public QObject {
 public:
  static constexpr const char* kName = "posProductIndexOffer";
  // As a child of the collection the offer is deleted with it, even if nobody takes the content.
  Offer(LocalCollection& products, std::shared_ptr<Builder> built, bool committed)
      : QObject(&products), m_built(std::move(built)), m_committed(committed) {
    setObjectName(QString::fromLatin1(kName));
    QObject::connect(&products, &LocalCollection::changed, this, [this](const LocalStoreEvent& event) {
      if (!m_built) return;
      // The refill's own notice is a replaceAll without values. The index may hear it before or
      // after this offer does; both orders work, as the index then takes with atNotice set, and an
      // offer already emptied returns above.
      if (!m_committed && event.kind == LocalStoreEvent::Kind::replaceAll && !event.values) {
        m_committed = true;
      } else {
        discard();
      }
    });
  }
  // The content, once (none before the refill's notice, unless `atNotice`).
  std::shared_ptr<Builder> take(bool atNotice) {
    // Before the refill's notice the content is ahead of the collection, so an index being made
    // then gets nothing here and reads the collection instead.
    if (!m_built || (!m_committed && !atNotice)) return nullptr;
    std::shared_ptr<Builder> out = std::move(m_built);
    // The object lives on until the event loop runs and can still be found by name, but without
    // content a further take() gives null.
    deleteLater();
    return out;
  }
  void discard() {
    if (m_built) dispose(std::move(m_built));
    deleteLater();
  }
  // A large index is let go of away from the window's thread.
  static void dispose(std::shared_ptr<Builder> built) {
    if (!built) return;
    // The last reference is normally dropped on a pool thread, where freeing the many rows does
    // not hold up the caller.
    QThreadPool::globalInstance()->start([held = std::move(built)]() mutable { held.reset(); });
  }

 private:
  std::shared_ptr<Builder> m_built;
  bool m_committed = false;
};

PosProductIndex::Offer* PosProductIndex::offerOf(const LocalCollection& products) {
  // Only an Offer carries this name.
  return static_cast<Offer*>(
      products.findChild<QObject*>(QString::fromLatin1(Offer::kName), Qt::FindDirectChildrenOnly));
}

// For content built ahead of the write it belongs to: it stays uncommitted until the collection
// reports the replacement. An earlier offer is withdrawn first, so one collection has at most one
// to be found.
void PosProductIndex::offerRefill(LocalCollection& products, std::shared_ptr<Builder> built) {
  withdrawRefill(products);
  new Offer(products, std::move(built), /*committed=*/false);
}

// For content that already matches what the collection holds; the next index made over the
// collection can take it at once.
void PosProductIndex::offerBuilt(LocalCollection& products, std::shared_ptr<Builder> built) {
  withdrawRefill(products);
  new Offer(products, std::move(built), /*committed=*/true);
}

void PosProductIndex::withdrawRefill(LocalCollection& products) {
  if (Offer* offer = offerOf(products)) {
    offer->setObjectName(QString());  // gone at once for the next look
    offer->discard();
  }
}

// The builder's index is tied to no collection: it hears no notices and is filled through add and
// addStored alone.
PosProductIndex::Builder::Builder() : m_index(new PosProductIndex()) {}

PosProductIndex::Builder::~Builder() = default;

// Dropping the key first means that a key added twice keeps its last product and a single row.
void PosProductIndex::Builder::add(const QString& key, const QJsonObject& product) {
  m_index->drop(key);
  m_index->add(key, product);
}

void PosProductIndex::Builder::addStored(const QString& key, const QByteArray& text) {
  m_index->drop(key);
  m_index->addEncoded(key, text);
}

// Compacts the pools and sorts the grid in advance; swapContent carries both over, so the index
// that takes the content need not do it again.
void PosProductIndex::Builder::finish() {
  m_index->compactText();
  (void)m_index->gridMatches(QString::fromLatin1(kAllCategories), QString(), {});
}

PosProductIndex::PosProductIndex() = default;

// The owner is kept so that the collection behind the raw pointer stays alive as long as the
// index. Content comes from a committed offer if one waits, otherwise from a full read.
PosProductIndex::PosProductIndex(LocalCollection& products, std::shared_ptr<const void> owner)
    : m_owner(std::move(owner)), m_products(&products) {
  m_connection = QObject::connect(m_products, &LocalCollection::changed,
                                  [this](const LocalStoreEvent& event) { onChanged(event); });
  Offer* offer = offerOf(products);
  if (std::shared_ptr<Builder> built = offer ? offer->take(false) : nullptr) {
    swapContent(*built->m_index);
    Offer::dispose(std::move(built));
  } else {
    rebuild();
  }
}

// The slot captures a bare this with no context object, so Qt would not end the connection by
// itself and a later notice would reach a dead index. The owner, a member, is still held while
// this runs.
PosProductIndex::~PosProductIndex() { QObject::disconnect(m_connection); }

// Exchanges the whole content but not the owner, collection or connection, which belong to each
// index. Offsets, word ids and row numbers mean something only beside their own pools and tables,
// so a new content member has to be swapped here and reset in clearAll too.
void PosProductIndex::swapContent(PosProductIndex& other) noexcept {
  using std::swap;
  swap(m_rows, other.m_rows);
  swap(m_freeRows, other.m_freeRows);
  swap(m_text, other.m_text);
  swap(m_deadText, other.m_deadText);
  swap(m_sales, other.m_sales);
  swap(m_deadSales, other.m_deadSales);
  swap(m_words, other.m_words);
  swap(m_wordIds, other.m_wordIds);
  swap(m_byKey, other.m_byKey);
  swap(m_barcodes, other.m_barcodes);
  swap(m_skus, other.m_skus);
  swap(m_pluTexts, other.m_pluTexts);
  swap(m_pluValues, other.m_pluValues);
  swap(m_displayOrder, other.m_displayOrder);
  swap(m_orderDirty, other.m_orderDirty);
  swap(m_unfilteredGrid, other.m_unfilteredGrid);
  swap(m_unfilteredGridKnown, other.m_unfilteredGridKnown);
}

std::optional<QString> PosProductIndex::scalePluGroup(const QString& code) {
  // A 2, any digit, the group of four, five more digits and an optional last one: 11 or 12 digits
  // in all. "201234001507" gives "1234"; a shorter or non-numeric code gives nothing.
  static const QRegularExpression pattern(QStringLiteral(R"(^2\d(\d{4})\d{5}\d?$)"));
  const auto match = pattern.match(normalized(code));
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1);
}

// Cut to 32 bits, so equal hashes only name candidates; the lookups compare the key, text or value
// afterwards.
quint32 PosProductIndex::hashOf(QStringView text) { return static_cast<quint32>(qHash(text, 0x5bd1e995u)); }

quint32 PosProductIndex::hashOf(qint64 value) { return static_cast<quint32>(qHash(value, 0x5bd1e995u)); }

// Gives an offset and not a pointer, since the pool may move when it grows. A view obtained from
// text() is therefore good only until the next keep().
PosProductIndex::Span PosProductIndex::keep(const QString& text) {
  const Span span{static_cast<quint32>(m_text.size()), static_cast<quint32>(text.size())};
  m_text.insert(m_text.end(), text.cbegin(), text.cend());
  return span;
}

// Stores a repeated text once and gives its number, counted from 1 because 0 means "no text". The
// first word gets id 1 and sits at m_words[0]. An empty text is a word like others, so it stays
// distinct from an absent one. Words stay until clearAll, even when no row uses them any more.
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

// Packs what a sale line needs into m_sales. Several prices, selling options on a batch or more
// than 65535 batches have no place in the packed form; such a row is marked readWhole and
// saleProduct gives nothing for it, while searches still find it.
void PosProductIndex::keepSale(Row& row, const PosProduct& p) {
  const auto hasOptions = [](const ProductBatchModel& b) { return !b.sellingOptions.isEmpty(); };
  row.readWhole = p.hasMultiplePrices() || std::any_of(p.batches.cbegin(), p.batches.cend(), hasOptions) ||
                  p.batches.size() > 0xffff;
  if (row.readWhole) return;
  SaleHead h;
  h.sellingPrice = p.sellingPrice;
  h.costPrice = p.costPrice.value_or(0.0);
  h.currentStock = p.currentStock;
  h.serviceChargePercentage = p.serviceChargePercentage;
  h.discount = p.discount;
  h.cashDiscount = p.cashDiscount;
  h.cardDiscount = p.cardDiscount;
  h.warrantyMonths = p.warrantyDurationMonths.value_or(0);
  h.categoryName = word(p.categoryName);
  h.productType = word(p.productType);
  h.discountType = word(p.discountType);
  h.cashDiscountType = word(p.cashDiscountType);
  h.cardDiscountType = word(p.cardDiscountType);
  h.trackingMethod = word(p.trackingMethod);
  h.measurementUnit = word(p.measurementUnit);
  h.warrantyDuration = word(p.warrantyDuration);
  h.batchCount = static_cast<quint16>(p.batches.size());
  const auto flag = [&h](bool on, quint16 bit) {
    if (on) h.flags |= bit;
  };
  flag(p.serverId == row.key, SaleHead::serverIdIsKey);
  flag(p.barcode.has_value(), SaleHead::hasBarcode);
  flag(p.sku.has_value(), SaleHead::hasSku);
  flag(p.pluCode.has_value(), SaleHead::hasPlu);
  flag(p.costPrice.has_value(), SaleHead::hasCostPrice);
  flag(p.warrantyDurationMonths.has_value(), SaleHead::hasWarrantyMonths);
  flag(p.hasVariants, SaleHead::hasVariants);
  flag(p.allowNegativeStock, SaleHead::allowNegativeStock);
  flag(p.hasServiceCharge, SaleHead::hasServiceCharge);
  flag(p.isActive, SaleHead::isActive);
  flag(p.expiryTracked.has_value(), SaleHead::expiryTrackedKnown);
  flag(p.expiryTracked.value_or(false), SaleHead::expiryTracked);

  // The texts, each as the index's lower-cased one where they are the same.
  QByteArray texts;
  bool fits = true;
  // A text equal to its lower-cased form in the row costs no bytes: "cola" is stored as the
  // asLowered mark, while "Cola" differs from "cola" and takes 4 bytes. The server id has no
  // lower-cased twin and passes none.
  const auto text = [&](int slot, const QString& stored, std::optional<Span> lowered) {
    if (lowered && QStringView(stored) == this->text(*lowered)) {
      h.sizes[slot] = SaleHead::asLowered;
      return;
    }
    const QByteArray utf8 = stored.toUtf8();
    fits = fits && utf8.size() < SaleHead::asLowered;
    // The limit only keeps the cast in range; when it cuts in, fits is already false and the
    // record is not stored.
    h.sizes[slot] = static_cast<quint16>(std::min<qsizetype>(utf8.size(), SaleHead::asLowered - 1));
    texts += utf8;
  };
  // A server id equal to the key is packed as an empty text; the flag makes saleProduct take the
  // key instead.
  text(0, (h.flags & SaleHead::serverIdIsKey) ? QString() : p.serverId, std::nullopt);
  text(1, p.name, row.name);
  text(2, p.barcode.value_or(QString()), row.barcode);
  text(3, p.sku.value_or(QString()), row.sku);
  text(4, p.pluCode.value_or(QString()), row.plu);
  std::vector<SaleBatchHead> batches;
  batches.reserve(h.batchCount);
  for (const ProductBatchModel& b : p.batches) {
    SaleBatchHead kept;
    kept.sellingPrice = b.sellingPrice;
    kept.cashDiscount = b.cashDiscount;
    kept.cardDiscount = b.cardDiscount;
    kept.stockLevel = b.stockLevel;
    kept.cashDiscountType = word(b.cashDiscountType);
    kept.cardDiscountType = word(b.cardDiscountType);
    kept.status = word(b.status.wire());
    // The id and number of each batch follow one another, batch by batch, after the product's own
    // texts.
    const QByteArray id = b.id.toUtf8();
    const QByteArray number = b.batchNumber.toUtf8();
    fits = fits && id.size() < 0xffff && number.size() < 0xffff;
    kept.idSize = static_cast<quint16>(std::min<qsizetype>(id.size(), 0xfffe));
    kept.numberSize = static_cast<quint16>(std::min<qsizetype>(number.size(), 0xfffe));
    texts += id;
    texts += number;
    batches.push_back(kept);
  }
  // Checked before anything goes into m_sales, so a row that is given up leaves no bytes behind
  // and its span stays unset.
  if (!fits) {
    // A text too long to pack (never written by the back end): read whole.
    row.readWhole = true;
    return;
  }
  // Where doubles are 8-byte aligned a head takes 112 bytes and a batch head 48, so two batches
  // with 20 bytes of text make 112 + 96 + 20 = 228.
  const std::size_t size = sizeof(SaleHead) + batches.size() * sizeof(SaleBatchHead) + std::size_t(texts.size());
  row.sale = Span{static_cast<quint32>(m_sales.size()), static_cast<quint32>(size)};
  const auto append = [this](const void* data, std::size_t bytes) {
    const char* from = static_cast<const char*>(data);
    m_sales.insert(m_sales.end(), from, from + bytes);
  };
  append(&h, sizeof h);
  if (!batches.empty()) append(batches.data(), batches.size() * sizeof(SaleBatchHead));
  append(texts.constData(), std::size_t(texts.size()));
}

// Unpacks the record keepSale wrote. Nothing comes back for an unknown key or a row marked
// readWhole. The field list has to follow keepSale's: a field packed there but not restored here
// silently keeps its default.
std::optional<PosProduct> PosProductIndex::saleProduct(const QString& key) const {
  const qint32 at = rowOf(key);
  if (at < 0) return std::nullopt;
  const Row& r = m_rows[static_cast<std::size_t>(at)];
  if (r.readWhole) return std::nullopt;
  const char* record = m_sales.data() + r.sale.at;
  SaleHead h;
  std::memcpy(&h, record, sizeof h);
  const char* batchHeads = record + sizeof h;
  const char* next = batchHeads + std::size_t(h.batchCount) * sizeof(SaleBatchHead);
  // Each call moves the cursor on by the size read, so the texts must be taken in exactly the
  // order they were written, wanted or not.
  const auto utf8 = [&next](quint16 size) {
    const QString out = QString::fromUtf8(next, size);
    next += size;
    return out;
  };
  const auto textAt = [&](int slot, Span lowered) {
    return h.sizes[slot] == SaleHead::asLowered ? text(lowered).toString() : utf8(h.sizes[slot]);
  };
  const auto has = [&h](quint16 bit) { return (h.flags & bit) != 0; };
  PosProduct p;
  const QString ownId = utf8(h.sizes[0]);
  p.serverId = has(SaleHead::serverIdIsKey) ? r.key : ownId;
  p.name = textAt(1, r.name);
  // Read into locals before the flags are asked, because the cursor has to pass these texts even
  // when the optional field stays empty.
  const QString barcode = textAt(2, r.barcode);
  const QString sku = textAt(3, r.sku);
  const QString plu = textAt(4, r.plu);
  if (has(SaleHead::hasBarcode)) p.barcode = barcode;
  if (has(SaleHead::hasSku)) p.sku = sku;
  if (has(SaleHead::hasPlu)) p.pluCode = plu;
  // Category id and isWeighted come from the row itself, which keeps them unchanged for the grid;
  // the packed record does not repeat them.
  p.categoryId = text(r.category).toString();
  p.categoryName = wordText(h.categoryName);
  p.sellingPrice = h.sellingPrice;
  if (has(SaleHead::hasCostPrice)) p.costPrice = h.costPrice;
  p.currentStock = h.currentStock;
  p.serviceChargePercentage = h.serviceChargePercentage;
  p.discount = h.discount;
  p.cashDiscount = h.cashDiscount;
  p.cardDiscount = h.cardDiscount;
  if (has(SaleHead::hasWarrantyMonths)) p.warrantyDurationMonths = h.warrantyMonths;
  p.productType = wordText(h.productType).value_or(QString());
  p.discountType = wordText(h.discountType).value_or(QString());
  p.cashDiscountType = wordText(h.cashDiscountType).value_or(QString());
  p.cardDiscountType = wordText(h.cardDiscountType).value_or(QString());
  p.trackingMethod = wordText(h.trackingMethod);
  p.measurementUnit = wordText(h.measurementUnit);
  p.warrantyDuration = wordText(h.warrantyDuration);
  p.hasVariants = has(SaleHead::hasVariants);
  p.allowNegativeStock = has(SaleHead::allowNegativeStock);
  p.hasServiceCharge = has(SaleHead::hasServiceCharge);
  p.isActive = has(SaleHead::isActive);
  // An unknown setting stays without a value and is not turned into false.
  if (has(SaleHead::expiryTrackedKnown)) p.expiryTracked = has(SaleHead::expiryTracked);
  p.isWeighted = r.isWeighted;
  p.batches.reserve(h.batchCount);
  for (quint16 i = 0; i < h.batchCount; ++i) {
    SaleBatchHead kept;
    std::memcpy(&kept, batchHeads + std::size_t(i) * sizeof kept, sizeof kept);
    ProductBatchModel b;
    b.id = utf8(kept.idSize);
    b.batchNumber = utf8(kept.numberSize);
    b.sellingPrice = kept.sellingPrice;
    b.cashDiscount = kept.cashDiscount;
    b.cardDiscount = kept.cardDiscount;
    b.stockLevel = kept.stockLevel;
    b.cashDiscountType = wordText(kept.cashDiscountType).value_or(QString());
    b.cardDiscountType = wordText(kept.cardDiscountType).value_or(QString());
    b.status = WireStatus<BatchStatus>::fromWire(wordText(kept.status).value_or(QString()));
    p.batches.append(std::move(b));
  }
  return p;
}

// The row number, or -1. A key has at most one row, because a key is dropped before it is added
// again.
qint32 PosProductIndex::rowOf(const QString& key) const {
  qint32 found = -1;
  m_byKey.forEach(hashOf(QStringView(key)), [&](qint32 row) {
    if (m_rows[static_cast<std::size_t>(row)].key == key) found = row;
  });
  return found;
}

// Adds the rows whose code in the given field equals the searched one. The tables hash the trimmed
// code, so the comparison trims too.
void PosProductIndex::collectCode(const RowTable& table, Span Row::*field, QStringView code,
                                  std::vector<qint32>& rows) const {
  table.forEach(hashOf(code), [&](qint32 row) {
    if (text(m_rows[static_cast<std::size_t>(row)].*field).trimmed() == code) rows.push_back(row);
  });
}

// One product can be hit through several codes, for instance the same text as barcode and SKU, so
// its key is reduced to one. The result is in ascending key order, not grid order.
QStringList PosProductIndex::keysOf(std::vector<qint32> rows) const {
  QStringList out;
  out.reserve(static_cast<qsizetype>(rows.size()));
  for (const qint32 row : rows) out.append(m_rows[static_cast<std::size_t>(row)].key);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Looks in barcodes, SKUs and PLU texts alike. Ingredients are found as well, although the grid
// leaves them out.
QStringList PosProductIndex::exactMatches(const QString& code) const {
  const QString c = normalized(code);
  if (c.isEmpty()) return {};
  std::vector<qint32> rows;
  collectCode(m_barcodes, &Row::barcode, c, rows);
  collectCode(m_skus, &Row::sku, c, rows);
  collectCode(m_pluTexts, &Row::plu, c, rows);
  return keysOf(std::move(rows));
}

// Walks all rows, as a hash table cannot answer for prefixes. With "123" in the catalogue "12"
// gives true; a PLU of exactly "12" does not count as longer.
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

// Matches the PLU as text and also as a number, so a typed "0042" finds a product whose PLU is
// "42". keysOf merges a product found both ways.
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

// Releases the memory as well as the content. The old grid list may remain, but the cleared flag
// keeps it from being used.
void PosProductIndex::clearAll() {
  std::vector<Row>().swap(m_rows);
  std::vector<qint32>().swap(m_freeRows);
  std::vector<QChar>().swap(m_text);
  m_deadText = 0;
  std::vector<char>().swap(m_sales);
  m_deadSales = 0;
  std::vector<QString>().swap(m_words);
  m_wordIds.clear();
  for (RowTable* table : {&m_byKey, &m_barcodes, &m_skus, &m_pluTexts, &m_pluValues}) table->clear();
  m_displayOrder.clear();
  m_orderDirty = true;
  m_unfilteredGridKnown = false;
}

void PosProductIndex::rebuild() {
  clearAll();
  // The length is only a size hint; records that cannot be decoded get no row.
  m_rows.reserve(static_cast<std::size_t>(m_products->length()));
  m_products->forEachEncoded([this](const QString& key, const QByteArray& text) {
    addEncoded(key, text);
    return true;
  });
  // The grid's order and its unfiltered list are ready with the index; later
  // writes make them again on demand.
  (void)gridMatches(QString::fromLatin1(kAllCategories), QString(), {});
}

// Brings the index in line with a write already made to the collection. Rows are patched key by
// key, except when the content was replaced without its values: then an offered index is swapped
// in or everything is read again.
void PosProductIndex::onChanged(const LocalStoreEvent& event) {
  switch (event.kind) {
    case LocalStoreEvent::Kind::clear:
      clearAll();
      return;
    case LocalStoreEvent::Kind::replaceAll:
      if (!event.values) {
        // A refill put in place: its index was built beside it, when offered.
        Offer* offer = offerOf(*m_products);
        if (std::shared_ptr<Builder> built = offer ? offer->take(true) : nullptr) {
          // The former content moves into the builder by the swap and is freed with it on the
          // pool.
          swapContent(*built->m_index);
          Offer::dispose(std::move(built));
        } else {
          rebuild();
        }
        return;
      }
      // With the values at hand the index starts empty and goes on into the put branch, which adds
      // them one by one.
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
          // The notice carries only keys here, so the present value is read; a key that has gone
          // by now is just dropped.
          if (const auto value = m_products->get(key)) add(key, *value);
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

// One stored product as the index reads it, before it takes a row.
struct PosProductIndex::Builder::Entry {
  QString key;
  QString name;  // lower-cased, as the codes
  QString barcode;
  QString sku;
  QString plu;
  QString category;
  qint64 shownAt = 0;
  bool isWeighted = false;
  bool isIngredient = false;
  PosProduct sale;
};

// Reads a product into an entry without touching an index, so decoding can be done apart from
// adding. The name counts only when it is a JSON string, whereas the codes also accept numbers.
std::shared_ptr<const PosProductIndex::Builder::Entry> PosProductIndex::Builder::entryOf(const QString& key,
                                                                                         const QJsonObject& product) {
  auto e = std::make_shared<Entry>();
  e->key = key;
  e->name = product.value(QStringLiteral("name")).toString().toLower();
  e->barcode = lowerText(product, QStringLiteral("barcode"));
  e->sku = lowerText(product, QStringLiteral("sku"));
  e->plu = lowerText(product, QStringLiteral("pluCode"));
  e->category = product.value(QStringLiteral("categoryId")).toString();
  e->shownAt = shownAtOf(product);
  e->isWeighted = product.value(QStringLiteral("isWeighted")).toBool();
  e->isIngredient = product.value(QStringLiteral("productType")).toString() == QLatin1String("ingredient");
  e->sale = PosProduct::saleFieldsFromJson(product);
  return e;
}

void PosProductIndex::Builder::add(const Entry& entry) {
  m_index->drop(entry.key);
  m_index->addEntry(entry);
}

void PosProductIndex::add(const QString& key, const QJsonValue& value) {
  // A value that is no JSON object gets no row; callers have already dropped the key's former one.
  if (!value.isObject()) return;
  addEntry(*Builder::entryOf(key, value.toObject()));
}

// Does not look for an existing row: the key must have been dropped before or be new, otherwise
// two rows would answer to it.
void PosProductIndex::addEntry(const Builder::Entry& e) {
  Row row;
  row.key = e.key;
  row.name = keep(e.name);
  row.barcode = keep(e.barcode);
  row.sku = keep(e.sku);
  row.plu = keep(e.plu);
  row.category = keep(e.category);
  row.shownAt = e.shownAt;
  row.isWeighted = e.isWeighted;
  row.isIngredient = e.isIngredient;
  row.live = true;
  keepSale(row, e.sale);
  // Views into m_text, taken after the last keep() of this row; keepSale leaves that pool alone,
  // and moving the row below does not affect them.
  const QStringView barcode = text(row.barcode).trimmed();
  const QStringView sku = text(row.sku).trimmed();
  const QStringView plu = text(row.plu).trimmed();
  if (const auto pluValue = wholeValue(plu)) {
    row.pluValue = *pluValue;
    row.hasPluValue = true;
  }

  qint32 at;
  // Slots of dropped rows are filled again first. Row numbers must not shift, since the tables
  // refer to rows by them.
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
  // Empty codes are not entered, so products without a barcode do not pile up under one hash.
  // drop() has to apply the same tests and the same trimming to find the entries again.
  if (!barcode.isEmpty()) m_barcodes.insert(hashOf(barcode), at);
  if (!sku.isEmpty()) m_skus.insert(hashOf(sku), at);
  if (!plu.isEmpty()) m_pluTexts.insert(hashOf(plu), at);
  if (r.hasPluValue) m_pluValues.insert(hashOf(r.pluValue), at);
  m_orderDirty = true;
  m_unfilteredGridKnown = false;
}

// The member list must name each field entryOf reads. One left out would be missing in rows built
// from the stored text, yet present in rows built from a notice, which passes the whole value.
void PosProductIndex::addEncoded(const QString& key, const QByteArray& text) {
  // Only the members the index reads are decoded of each stored product.
  static const QList<QByteArray> members = PosProduct::saleKeys() + QList<QByteArray>{"createdAt", "serverUpdatedAt"};
  try {
    if (const std::optional<QJsonObject> product = LocalStore::decodeMembers(text, members)) add(key, *product);
  } catch (const LocalStoreException&) {
    // A damaged record is left out, as a read of it would give none.
  }
}

// Takes the row out of the tables using the hashes it was entered with, so this must come before
// the row is reset. Its text and sale bytes stay in the pools and are only counted as dead. An
// unknown key changes nothing.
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
  m_deadSales += r.sale.size;
  r = Row{};
  m_freeRows.push_back(at);
  m_orderDirty = true;
  m_unfilteredGridKnown = false;
}

// The sale bytes are packed when at least 16384 are dead and these make up half the pool or more;
// the text follows the same rule from 4096 characters. So 5000 dead of 9000 characters are cleared
// out, 5000 of 20000 stay. This keeps the copying rare, and views or record pointers taken before
// it are no longer valid.
void PosProductIndex::compactText() {
  // Each pool keeps what dropped rows left in it until that outweighs the rest.
  if (m_deadSales >= 16384 && m_deadSales * 2 >= m_sales.size()) {
    std::vector<char> packed;
    packed.reserve(m_sales.size() - m_deadSales);
    for (Row& r : m_rows) {
      // A row marked readWhole has no bytes in this pool.
      if (!r.live || r.readWhole) continue;
      const Span moved{static_cast<quint32>(packed.size()), r.sale.size};
      packed.insert(packed.end(), m_sales.begin() + r.sale.at, m_sales.begin() + r.sale.at + r.sale.size);
      r.sale = moved;
    }
    m_sales = std::move(packed);
    m_deadSales = 0;
  }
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
    for (Span* span : {&r.name, &r.barcode, &r.sku, &r.plu, &r.category}) move(*span);
  }
  m_text = std::move(kept);
  m_deadText = 0;
}

// Expects the query as gridMatches prepares it, trimmed and lower-cased, because the row's texts
// are lower-cased. The category id is compared exactly, letter case included.
bool PosProductIndex::rowMatches(const Row& e, const QString& categoryId, const QString& query) const {
  if (e.isIngredient) return false;
  if (categoryId != QLatin1String(kAllCategories) && text(e.category) != categoryId) return false;
  if (query.isEmpty()) return true;
  // For a weighted product with PLU "1234" the query "201234001507" matches through its characters
  // "1234", although none of the texts contains the whole query. A shorter PLU such as "23"
  // matches the same group.
  const QStringView plu = text(e.plu);
  if (text(e.name).contains(query) || text(e.barcode).contains(query) || text(e.sku).contains(query) ||
      plu.contains(query)) {
    return true;
  }
  // A scale code: "20", then the PLU group among characters 3 to 6.
  return e.isWeighted && !plu.isEmpty() && query.size() >= 6 && query.startsWith(QLatin1String("20")) &&
         QStringView(query).mid(2, 4).contains(plu);
}

// Const, but it writes the cached order, as gridMatches writes the cached list; one index must not
// be searched from two threads at once.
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
    // Newest first; equal times fall back to the key, so the order is the same after each sort
    // although std::sort is not stable.
    return ra.shownAt != rb.shownAt ? ra.shownAt > rb.shownAt : ra.key < rb.key;
  });
  m_orderDirty = false;
}

// Pinned products come first, then the others, each part in display order: with the order c, a, b
// and b pinned the result is b, c, a. Pins only reorder, so a pinned product that does not match
// the filter stays out.
QStringList PosProductIndex::gridMatches(const QString& categoryId, const QString& query,
                                         const QSet<QString>& pinned) const {
  sortDisplayOrder();
  const QString q = query.trimmed().toLower();
  const bool unfiltered = q.isEmpty() && pinned.isEmpty() && categoryId == QLatin1String(kAllCategories);
  // Only the list without category, query and pins is cached; adding or dropping a row clears the
  // flag.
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
                                                          // The service is passed a second time as owner, so
                                                          // the products collection outlives the index that
                                                          // points into it.
                                                          return std::make_shared<PosProductIndex>(hive->productsBox(),
                                                                                                   hive);
                                                        });
