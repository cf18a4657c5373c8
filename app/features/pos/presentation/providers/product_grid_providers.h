#pragma once

// The shared state of the sale screen's product browsing: the search text, the
// selected category ("ALL" for every category), the cached categories and the
// cached products that pass the filter, in display order. The product grid and
// the focused checkout panel read and set them. The two texts go back to "" and
// "ALL" at sign-out, so the next business starts unfiltered.

#include "features/pos/data/local/models/pos_category.h"

#include "core/providers/listenable.h"
#include "core/providers/provider.h"

#include <QList>
#include <QMetaObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class PosHiveService;
class PosProductIndex;

// A settable text.
class PosTextState final : public StateNotifier<QString> {
 public:
  explicit PosTextState(QString initial) : StateNotifier<QString>(initial), m_initial(std::move(initial)) {}
  void set(const QString& value) {
    if (value != state()) setState(value);
  }
  void reset() { set(m_initial); }

 private:
  QString m_initial;
};

extern const Provider<PosTextState> searchQueryProvider;
extern const Provider<PosTextState> selectedCategoryProvider;

// The cached categories in the collection's (key) order, again after every change.
class PosCategoriesStream final : public StateNotifier<QList<PosCategory>> {
 public:
  explicit PosCategoriesStream(std::shared_ptr<PosHiveService> hive);
  ~PosCategoriesStream() override;

 private:
  void reload();
  std::shared_ptr<PosHiveService> m_hive;
  QMetaObject::Connection m_connection;
};

extern const Provider<PosCategoriesStream> posCategoriesStreamProvider;

// The keys (server ids) of the cached products that pass the grid filter for the
// current category and search text, pinned ones first, each part newest first;
// a whole new list after every change of "pos_products", the filter or the pins.
class PosProductsStream final : public StateNotifier<QStringList> {
 public:
  PosProductsStream(std::shared_ptr<PosHiveService> hive, std::shared_ptr<PosProductIndex> index, QString categoryId,
                    QString query, QSet<QString> pinned);
  ~PosProductsStream() override;

  [[nodiscard]] const QSet<QString>& pinnedIds() const { return m_pinned; }
  [[nodiscard]] PosHiveService& hive() const { return *m_hive; }

 private:
  void refilter();

  std::shared_ptr<PosHiveService> m_hive;
  std::shared_ptr<PosProductIndex> m_index;
  QString m_categoryId;
  QString m_query;
  QSet<QString> m_pinned;
  QMetaObject::Connection m_products;
};

extern const Provider<PosProductsStream> posProductsStreamProvider;
