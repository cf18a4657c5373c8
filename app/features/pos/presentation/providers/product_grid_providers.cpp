#include "features/pos/presentation/providers/product_grid_providers.h"

#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/local/pos_product_index.h"

#include "core/providers/sign_out_notice.h"
#include "core/storage/local_store.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

std::shared_ptr<PosTextState> resettingText(Ref& ref, const QString& initial) {
  auto state = std::make_shared<PosTextState>(initial);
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

PosCategoriesStream::~PosCategoriesStream() { QObject::disconnect(m_connection); }

void PosCategoriesStream::reload() {
  QList<PosCategory> categories;
  for (const auto& [key, value] : m_hive->categoriesBox().entries()) {
    const QJsonObject o = value.toObject();
    QString id = o.value(QStringLiteral("serverId")).toString();
    if (id.isEmpty()) id = key;
    categories.append(PosCategory{.serverId = id, .name = o.value(QStringLiteral("name")).toString()});
  }
  setState(std::move(categories));
}

const Provider<PosCategoriesStream> posCategoriesStreamProvider("posCategoriesStreamProvider", [](Ref& ref) {
  ref.watch(posHiveProvider);
  return std::make_shared<PosCategoriesStream>(ref.readShared(posHiveProvider));
});

PosProductsStream::PosProductsStream(std::shared_ptr<PosHiveService> hive, std::shared_ptr<PosProductIndex> index,
                                     QString categoryId, QString query)
    : m_hive(std::move(hive)),
      m_index(std::move(index)),
      m_categoryId(std::move(categoryId)),
      m_query(std::move(query)) {
  // The index listens to the same signal and was connected first, so it is in
  // step when the list is filtered again.
  m_products = QObject::connect(&m_hive->productsBox(), &LocalCollection::changed,
                                [this](const LocalStoreEvent&) { refilter(); });
  m_pins = QObject::connect(&m_hive->pinnedIdsBox(), &LocalCollection::changed, [this](const LocalStoreEvent&) {
    readPinned();
    refilter();
  });
  readPinned();
  refilter();
}

PosProductsStream::~PosProductsStream() {
  QObject::disconnect(m_products);
  QObject::disconnect(m_pins);
}

void PosProductsStream::readPinned() {
  m_pinned.clear();
  // The pinned ids are one list under "pinnedIds".
  const auto stored = m_hive->pinnedIdsBox().get(QStringLiteral("pinnedIds"));
  if (!stored || !stored->isArray()) return;
  for (const QJsonValue& id : stored->toArray()) {
    if (id.isString()) m_pinned.insert(id.toString());
  }
}

void PosProductsStream::refilter() { setState(m_index->gridMatches(m_categoryId, m_query, m_pinned)); }

const Provider<PosProductsStream> posProductsStreamProvider("posProductsStreamProvider", [](Ref& ref) {
  ref.watch(posHiveProvider);
  auto index = ref.readShared(posProductIndexProvider);
  const QString category = ref.watch(selectedCategoryProvider).state();
  const QString query = ref.watch(searchQueryProvider).state();
  return std::make_shared<PosProductsStream>(ref.readShared(posHiveProvider), std::move(index), category, query);
});
