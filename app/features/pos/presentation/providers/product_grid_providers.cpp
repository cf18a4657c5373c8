/*
 * Feeds the sale screen's product grid with two resettable texts, the cached categories and the
 * product keys that pass the filter. Both streams fill their state in the constructor and
 * recompute it whole whenever their local collection signals a change. A new category, search text
 * or pin set takes another path: the products provider watches them and builds a new stream, whose
 * filter values stay fixed.
 */
#include "features/pos/presentation/providers/product_grid_providers.h"

#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/local/pos_pin_notifier.h"
#include "features/pos/data/local/pos_product_index.h"

#include "core/providers/sign_out_notice.h"
#include "core/storage/local_store.h"

#include <QJsonObject>

namespace {

std::shared_ptr<PosTextState> resettingText(Ref& ref, const QString& initial) {
  auto state = std::make_shared<PosTextState>(initial);
  // The listener captures a raw pointer, so it does not keep the state alive; it must not run once
  // the state is gone.
  PosTextState* held = state.get();
  ref.listen(signOutNoticeProvider, [held] { held->reset(); });
  return state;
}

}  // namespace

const Provider<PosTextState> searchQueryProvider("searchQueryProvider",
                                                 [](Ref& ref) { return resettingText(ref, QString()); });
const Provider<PosTextState> selectedCategoryProvider("selectedCategoryProvider", [](Ref& ref) {
  return resettingText(ref, QString::fromLatin1(PosProductIndex::kAllCategories));
});

PosCategoriesStream::PosCategoriesStream(std::shared_ptr<PosHiveService> hive) : m_hive(std::move(hive)) {
  m_connection = QObject::connect(&m_hive->categoriesBox(), &LocalCollection::changed,
                                  [this](const LocalStoreEvent&) { reload(); });
  reload();
}

// The connection's lambda captures this and has no context object, so without the disconnect a
// later change would call into a destroyed stream.
PosCategoriesStream::~PosCategoriesStream() { QObject::disconnect(m_connection); }

void PosCategoriesStream::reload() {
  QList<PosCategory> categories;
  for (const auto& [key, value] : m_hive->categoriesBox().entries()) {
    PosCategory category = PosCategory::fromJson(value.toObject());
    // An entry whose JSON has no id takes its collection key: one stored under "c7" gets the
    // serverId "c7".
    if (category.serverId.isEmpty()) category.serverId = key;
    categories.append(std::move(category));
  }
  setState(std::move(categories));
}

const Provider<PosCategoriesStream> posCategoriesStreamProvider("posCategoriesStreamProvider", [](Ref& ref) {
  ref.watch(posHiveProvider);
  return std::make_shared<PosCategoriesStream>(ref.readShared(posHiveProvider));
});

PosProductsStream::PosProductsStream(std::shared_ptr<PosHiveService> hive, std::shared_ptr<PosProductIndex> index,
                                     QString categoryId, QString query, QSet<QString> pinned)
    : m_hive(std::move(hive)),
      m_index(std::move(index)),
      m_categoryId(std::move(categoryId)),
      m_query(std::move(query)),
      m_pinned(std::move(pinned)) {
  // The index listens to the same signal and was connected first, so it is in
  // step when the list is filtered again.
  m_products = QObject::connect(&m_hive->productsBox(), &LocalCollection::changed,
                                [this](const LocalStoreEvent&) { refilter(); });
  refilter();
}

PosProductsStream::~PosProductsStream() { QObject::disconnect(m_products); }

void PosProductsStream::refilter() { setState(m_index->gridMatches(m_categoryId, m_query, m_pinned)); }

const Provider<PosProductsStream> posProductsStreamProvider("posProductsStreamProvider", [](Ref& ref) {
  ref.watch(posHiveProvider);
  // Reading the index before the stream is built lets its connection to the products box come
  // first. Qt calls slots in connection order, which the stream's constructor counts on.
  auto index = ref.readShared(posProductIndexProvider);
  const QString category = ref.watch(selectedCategoryProvider).state();
  const QString query = ref.watch(searchQueryProvider).state();
  QSet<QString> pinned = ref.watch(posPinnedProvider).state();
  return std::make_shared<PosProductsStream>(ref.readShared(posHiveProvider), std::move(index), category, query,
                                             std::move(pinned));
});
