#pragma once

// Lookup of the cached products of "pos_products" by the codes a scanner reads:
// barcode and SKU (trimmed, lower case) and PLU code, by its text and by its whole
// number value ("0101" and "101" are both 101). Each code leads to the product
// keys that carry it, in key order. It also keeps what the sale screen's product
// grid filters on (lower-cased name and codes, category, type, date) in display
// order, newest first. It follows the collection's change signal, so it is in
// step after every write.

#include "core/providers/provider.h"

#include <QHash>
#include <QMetaObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class LocalCollection;
struct LocalStoreEvent;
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

 private:
  // What one product contributes to the index.
  struct Codes {
    QString barcode{};
    QString sku{};
    QString plu{};
    std::optional<qint64> pluValue{};
  };
  using Keys = std::vector<QString>;  // sorted
  // What the grid filter reads of one product.
  struct GridEntry {
    QString name{};
    QString barcode{};
    QString sku{};
    QString plu{};
    QString categoryId{};
    qint64 shownAt = 0;  // ms since the epoch: the newest come first
    bool isWeighted = false;
    bool isIngredient = false;
  };
  [[nodiscard]] static bool gridEntryMatches(const GridEntry& entry, const QString& categoryId, const QString& query);
  void sortDisplayOrder() const;

  void rebuild();
  // Room for this many products, so a catalogue load does not rehash.
  void reserveFor(qsizetype products);
  void onChanged(const LocalStoreEvent& event);
  void add(const QString& key, const QJsonValue& value);
  void drop(const QString& key);
  static void insertKey(QHash<QString, Keys>& map, const QString& code, const QString& key);
  static void eraseKey(QHash<QString, Keys>& map, const QString& code, const QString& key);
  static QStringList merged(std::initializer_list<const Keys*> lists);

  std::shared_ptr<const void> m_owner;
  LocalCollection& m_products;
  QMetaObject::Connection m_connection;
  QHash<QString, Keys> m_barcodes;
  QHash<QString, Keys> m_skus;
  QHash<QString, Keys> m_pluTexts;
  QHash<qint64, Keys> m_pluValues;
  QHash<QString, Codes> m_byKey;
  QHash<QString, GridEntry> m_grid;
  // Keys newest first; sorted again on the first filter after a change.
  mutable std::vector<std::pair<QString, const GridEntry*>> m_displayOrder;
  mutable bool m_orderDirty = true;
};

// The index over the products collection of posHiveProvider's store.
extern const Provider<PosProductIndex> posProductIndexProvider;
