#pragma once

// Lookup of the cached products of "pos_products" by the codes a scanner reads:
// barcode and SKU (trimmed, lower case) and PLU code, by its text and by its whole
// number value ("0101" and "101" are both 101). Each code leads to the product
// keys that carry it, in key order. It also keeps what the sale screen's product
// grid filters on (lower-cased name and codes, category, type, date) in display
// order, newest first. It follows the collection's change signal (reading the
// values each write carries), so it is in step after every write. It also
// keeps what a sale line needs of each product (prices, discounts, stock, unit,
// tracking, warranty, the scale fields and the batches' prices and stock), so
// that a scan is answered from memory; a product sold at several prices, or
// whose batches carry selling options, is read from the file whole. One row of
// plain fields per product, its texts in one shared pool, the small repeated
// texts (kinds, units, category names) once each, and flat hash tables of row
// numbers.

#include "core/providers/provider.h"

#include <QHash>
#include <QMetaObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

class LocalCollection;
struct LocalStoreEvent;
struct PosProduct;
class QJsonObject;
class QJsonValue;

class PosProductIndex {
 public:
  // `owner` keeps the collection's store alive for as long as the index lives.
  explicit PosProductIndex(LocalCollection& products, std::shared_ptr<const void> owner = nullptr);
  ~PosProductIndex();
  PosProductIndex(const PosProductIndex&) = delete;
  PosProductIndex& operator=(const PosProductIndex&) = delete;

  // Keys of the products whose barcode, SKU or PLU code equals the code (trimmed,
  // ignoring case), in key order, each once.
  [[nodiscard]] QStringList exactMatches(const QString& code) const;
  // Keys of the products whose PLU code reads as this text, or as a whole number
  // of this value (the PLU group of a scale code), in key order.
  [[nodiscard]] QStringList pluMatches(const QString& plu) const;
  // Whether some product's PLU code is longer than the text and begins with it
  // ("12" begins "123"): a typed PLU that may not be complete yet.
  [[nodiscard]] bool hasLongerPlu(const QString& prefix) const;

  // The stored product as a sale line takes it: the fields the cart reads, the
  // rest at their defaults. None when the key is not held, or when the product
  // is to be read whole (several prices, batches with selling options).
  [[nodiscard]] std::optional<PosProduct> saleProduct(const QString& key) const;

  // The four-digit PLU group of a scale barcode ("2", a digit, the PLU, five
  // weight digits, an optional check digit); none for any other code.
  [[nodiscard]] static std::optional<QString> scalePluGroup(const QString& code);
  // The code as the index keeps it: trimmed, lower case.
  [[nodiscard]] static QString normalized(const QString& code) { return code.trimmed().toLower(); }

  // The category id that stands for every category.
  static constexpr const char* kAllCategories = "ALL";
  // Keys of the products the sale screen's grid lists for a category id ("ALL"
  // for every one) and a search text: the category matches; the search is empty
  // or a substring of the lower-cased name, barcode, SKU or PLU code (a weighed
  // product also matches a scale code "20..." of at least 6 characters whose
  // characters 3 to 6 contain its PLU code); ingredients never. Pinned keys
  // first, each part newest first ("createdAt", else "serverUpdatedAt").
  [[nodiscard]] QStringList gridMatches(const QString& categoryId, const QString& query,
                                        const QSet<QString>& pinned = {}) const;

  // An index of a refill's products, filled while the refill is written, away
  // from the window's thread (on one thread at a time), then offered to the
  // collection's index with offerRefill().
  class Builder {
   public:
    Builder();
    ~Builder();
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;
    // What the index reads of one stored product, read on any thread.
    struct Entry;
    [[nodiscard]] static std::shared_ptr<const Entry> entryOf(const QString& key, const QJsonObject& product);
    // A stored product as the refill writes it; a key given again replaces the
    // earlier one.
    void add(const QString& key, const QJsonObject& product);
    void add(const Entry& entry);
    // The same from its stored text (a damaged one is left out).
    void addStored(const QString& key, const QByteArray& text);
    // Makes the grid's order and its unfiltered list ready; the last call.
    void finish();

   private:
    friend class PosProductIndex;
    std::unique_ptr<PosProductIndex> m_index;
  };
  // On the window's thread, right before the commit that puts the refill in
  // place is started: at the refill's notice the index over `products` (the one
  // there is, or the next one made while nothing else was written) takes the
  // builder's content instead of reading the collection again.
  static void offerRefill(LocalCollection& products, std::shared_ptr<Builder> built);
  // The offer again, when that commit failed.
  static void withdrawRefill(LocalCollection& products);
  // An index of the stored collection as it is, built away from the window's
  // thread: the next index made over `products` takes it, unless the collection
  // was written since (a notice came).
  static void offerBuilt(LocalCollection& products, std::shared_ptr<Builder> built);

 private:
  PosProductIndex();  // a builder's: no collection
  class Offer;
  [[nodiscard]] static Offer* offerOf(const LocalCollection& products);
  // Swaps the whole content with `other`'s.
  void swapContent(PosProductIndex& other) noexcept;

  // Where one text lies in the shared text pool.
  struct Span {
    quint32 at = 0;
    quint32 size = 0;
  };
  // A packed sale record's head and its batches' (pos_product_index.cpp).
  struct SaleHead;
  struct SaleBatchHead;
  // One product, as search and scan read it. The texts lie in m_text: the name
  // lower-cased, the codes lower-cased as stored (a number as its text; trimmed,
  // they are the codes a scan matches), the category id as stored.
  struct Row {
    QString key{};  // shares the collection's text where it can
    Span name{};
    Span barcode{};
    Span sku{};
    Span plu{};
    Span category{};
    qint64 shownAt = 0;   // ms since the epoch: the newest come first
    qint64 pluValue = 0;  // the PLU code's whole number value, when hasPluValue
    bool hasPluValue = false;
    bool isWeighted = false;
    bool isIngredient = false;
    bool live = false;
    bool readWhole = false;  // several prices or selling options: no sale record
    Span sale{};             // the packed sale record in m_sales
  };
  // Rows by a 32-bit hash of a text or number, open addressing; several rows
  // may share a hash (the caller compares the texts).
  class RowTable {
   public:
    void clear();
    void insert(quint32 hash, qint32 row);
    void erase(quint32 hash, qint32 row);
    template <class Visit>
    void forEach(quint32 hash, Visit visit) const;

   private:
    struct Slot {
      quint32 hash = 0;
      qint32 row = kEmpty;
    };
    static constexpr qint32 kEmpty = -1;
    static constexpr qint32 kRemoved = -2;
    void grow();
    std::vector<Slot> m_slots;
    std::size_t m_used = 0;  // live and removed slots
    std::size_t m_live = 0;
  };

  [[nodiscard]] QStringView text(Span span) const {
    return {m_text.data() + span.at, static_cast<qsizetype>(span.size)};
  }
  [[nodiscard]] Span keep(const QString& text);
  [[nodiscard]] quint32 word(const std::optional<QString>& text);
  [[nodiscard]] std::optional<QString> wordText(quint32 id) const;
  void keepSale(Row& row, const PosProduct& product);
  [[nodiscard]] static quint32 hashOf(QStringView text);
  [[nodiscard]] static quint32 hashOf(qint64 value);
  [[nodiscard]] bool rowMatches(const Row& row, const QString& categoryId, const QString& query) const;
  [[nodiscard]] QStringList keysOf(std::vector<qint32> rows) const;
  [[nodiscard]] qint32 rowOf(const QString& key) const;
  void collectCode(const RowTable& table, Span Row::*field, QStringView code, std::vector<qint32>& rows) const;
  void sortDisplayOrder() const;

  void rebuild();
  void clearAll();
  void onChanged(const LocalStoreEvent& event);
  void add(const QString& key, const QJsonValue& value);
  void addEntry(const Builder::Entry& entry);
  void addEncoded(const QString& key, const QByteArray& text);
  void drop(const QString& key);
  void compactText();

  std::shared_ptr<const void> m_owner;
  LocalCollection* m_products = nullptr;  // none for a builder's
  QMetaObject::Connection m_connection;
  std::vector<Row> m_rows;
  std::vector<qint32> m_freeRows;
  std::vector<QChar> m_text;
  std::size_t m_deadText = 0;  // characters of dropped rows still in m_text
  // What a sale line needs of each product beyond the searched fields, one
  // packed record a product (pos_product_index.cpp: SaleHead), its texts UTF-8.
  std::vector<char> m_sales;
  std::size_t m_deadSales = 0;  // bytes of dropped rows still in m_sales
  // The small texts many products share (kinds, units, category names): each
  // once, numbered from 1.
  std::vector<QString> m_words;
  QHash<QString, quint32> m_wordIds;
  RowTable m_byKey;
  RowTable m_barcodes;
  RowTable m_skus;
  RowTable m_pluTexts;
  RowTable m_pluValues;
  // Rows newest first; sorted again on the first filter after a change.
  mutable std::vector<qint32> m_displayOrder;
  mutable bool m_orderDirty = true;
  // The unfiltered grid (every sellable product, no pins) is what the sale
  // screen opens on: its keys are kept, shared, until the products change.
  mutable QStringList m_unfilteredGrid;
  mutable bool m_unfilteredGridKnown = false;
};

// The index over the products collection of posHiveProvider's store.
extern const Provider<PosProductIndex> posProductIndexProvider;
