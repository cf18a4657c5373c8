#include "features/pos/presentation/providers/pos_cache_notifier.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/domain/business_repository.h"
#include "features/customers/data/models/customer_model.h"
#include "features/pos/data/local/models/pos_category.h"
#include "features/pos/data/local/models/pos_customer.h"
#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/data/local/models/pos_sync_meta.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/local/pos_product_index.h"
#include "features/pos/data/repositories/pos_repository.h"
#include "features/pos/domain/services/pos_sale_number_helper.h"
#include "features/products/data/models/category_model.h"
#include "features/products/data/models/product_model.h"

#include "core/errors/app_exception.h"
#include "core/network/api_reply.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/storage/local_store.h"
#include "core/utils/json_reader.h"
#include "network_status/network_status_plugin.h"
#include "session/providers/active_branch_id.h"

#include <QCoroFuture>
#include <QFuture>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <deque>

Q_LOGGING_CATEGORY(lcPosCache, "kavori.pos.cache")

namespace {

const QString kActiveLocationKey = QStringLiteral("activeLocationId");

// A stored time: ISO 8601, local without a zone designator, UTC with Z.
std::optional<QDateTime> storedTime(const QJsonValue& value) {
  const QString text = JsonReader::textOf(value).trimmed();
  QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!t.isValid()) t = QDateTime::fromString(text, Qt::ISODate);
  return t.isValid() ? std::optional<QDateTime>(t) : std::nullopt;
}

// A page's products converted to their stored form, with what the code index
// reads of them, or why they could not be.
struct ConvertedPage {
  LocalStoreEncodedEntries stored;
  std::vector<std::shared_ptr<const PosProductIndex::Builder::Entry>> indexed;
  std::exception_ptr error;
};

// A page of the reply, read.
struct ParsedPage {
  PosCataloguePage page;
  std::exception_ptr error;
};

// A catalogue download under way: the refill its pages go to, the code index
// built beside it, and the pages still being converted or written, oldest
// first. Pages are read and converted on the thread pool, several at a time;
// the store's worker writes them and fills the index in page order. Touched on
// the window's thread only.
struct CatalogueDownload {
  // Pages converted at once, and written ahead of the oldest awaited: what the
  // download holds in memory beside the index.
  static constexpr std::size_t kConverting = 4;
  static constexpr std::size_t kWriting = 2;

  explicit CatalogueDownload(LocalStore::Refill r) : refill(std::move(r)) {}
  LocalStore::Refill refill;
  std::shared_ptr<PosProductIndex::Builder> index = std::make_shared<PosProductIndex::Builder>();
  int loaded = 0;
  std::function<void(int loaded, std::optional<int> total)> progress;
  std::optional<OperationGuard> alive;
  std::deque<QFuture<std::shared_ptr<ConvertedPage>>> converting;
  std::deque<QCoro::Task<>> writing;
};

std::shared_ptr<ConvertedPage> convertPage(const QJsonArray& records) {
  auto out = std::make_shared<ConvertedPage>();
  try {
    out->stored.reserve(static_cast<std::size_t>(records.size()));
    out->indexed.reserve(static_cast<std::size_t>(records.size()));
    for (const QJsonValue& reply : records) {
      if (!reply.isObject()) ApiReply::shapeError("a product is not an object");
      const PosProduct cached = PosProduct::fromProductModel(ProductModel::fromJson(reply.toObject()));
      const QJsonObject product = cached.toJson().toQJson().toObject();
      out->indexed.push_back(PosProductIndex::Builder::entryOf(cached.serverId, product));
      out->stored.emplace_back(cached.serverId, LocalStore::encode(product));
    }
  } catch (...) {
    out->error = std::current_exception();
  }
  return out;
}

// Hands the oldest converted page to the store's worker (which fills the index
// with it and writes it), keeping at most kWriting writes out.
QCoro::Task<> writeOldest(std::shared_ptr<CatalogueDownload> download) {
  QFuture<std::shared_ptr<ConvertedPage>> oldest = std::move(download->converting.front());
  download->converting.pop_front();
  const std::shared_ptr<ConvertedPage> page = co_await oldest;
  if (page->error) std::rethrow_exception(page->error);
  std::function<LocalStoreEncodedEntries()> write = [page, index = download->index] {
    for (const auto& entry : page->indexed) index->add(*entry);
    page->indexed.clear();
    return std::exchange(page->stored, {});
  };
  download->writing.push_back(download->refill.write(std::move(write)));
  while (download->writing.size() > CatalogueDownload::kWriting) {
    QCoro::Task<> written = std::move(download->writing.front());
    download->writing.pop_front();
    co_await std::move(written);
  }
}

// Every page still under way converted and written; the first failure, after
// all of them ended.
QCoro::Task<> finishPages(std::shared_ptr<CatalogueDownload> download) {
  std::exception_ptr failure;
  while (!download->converting.empty()) {
    if (failure) {
      download->converting.pop_front();  // its conversion ends on its own; nothing is written
      continue;
    }
    try {
      QCoro::Task<> next = writeOldest(download);
      co_await std::move(next);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  while (!download->writing.empty()) {
    QCoro::Task<> written = std::move(download->writing.front());
    download->writing.pop_front();
    try {
      co_await std::move(written);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

// One page: read on the thread pool, its conversion started there, its
// progress shown. A notifier gone ends the download (a page without data).
QCoro::Task<PosCataloguePageRead> storePage(std::shared_ptr<CatalogueDownload> download, QByteArray body, bool json) {
  if (download->alive && download->alive->lost()) co_return PosCataloguePageRead{};
  QFuture<std::shared_ptr<ParsedPage>> reading = QtConcurrent::run([body = std::move(body), json] {
    auto out = std::make_shared<ParsedPage>();
    try {
      out->page = PosCataloguePage::read(body, json);
    } catch (...) {
      out->error = std::current_exception();
    }
    return out;
  });
  std::shared_ptr<ParsedPage> parsed = co_await reading;
  reading = {};
  if (parsed->error) std::rethrow_exception(parsed->error);
  const PosCataloguePageRead read{.hasData = parsed->page.hasData,
                                  .records = static_cast<int>(parsed->page.records.size()),
                                  .pageCount = parsed->page.pageCount,
                                  .total = parsed->page.total};
  if (read.records > 0) {
    // The page's records go with their conversion, and are let go of there.
    download->converting.push_back(
        QtConcurrent::run([records = std::exchange(parsed->page.records, {})] { return convertPage(records); }));
  }
  parsed.reset();
  while (download->converting.size() > CatalogueDownload::kConverting) {
    QCoro::Task<> written = writeOldest(download);
    co_await std::move(written);
  }
  download->loaded += read.records;
  if (read.hasData && download->progress) {
    download->progress(download->loaded, read.total ? std::optional<int>(static_cast<int>(*read.total)) : std::nullopt);
  }
  co_return read;
}

}  // namespace

PosCacheState PosCacheState::copyWith(QString message_, double progress_, std::optional<bool> isWarming_,
                                      std::optional<bool> isSuccess_, std::optional<QString> error_,
                                      bool clearError) const {
  PosCacheState s = *this;
  s.message = std::move(message_);
  s.progress = progress_;
  if (isWarming_) s.isWarming = *isWarming_;
  if (isSuccess_) s.isSuccess = *isSuccess_;
  if (error_) s.error = std::move(error_);
  if (clearError) s.error.reset();
  return s;
}

PosCacheNotifier::PosCacheNotifier(Ref ref) : m_ref(std::move(ref)) {}

PosCacheNotifier::~PosCacheNotifier() = default;

PosCacheState PosCacheNotifier::afterPage(const PosCacheState& state, int loaded, std::optional<int> total) {
  if (total && *total >= 1) {
    const double share = std::clamp(static_cast<double>(loaded) / *total, 0.0, 1.0);
    return state.copyWith(QStringLiteral("Loading products (%1 / %2)...").arg(loaded).arg(*total), 0.55 + 0.35 * share);
  }
  return state.copyWith(QStringLiteral("Loading products (%1 items)...").arg(loaded), 0.7);
}

QString PosCacheNotifier::failureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const AppException& e) {
    return e.message();
  } catch (const std::exception& e) {
    static const QRegularExpression leadingType(QStringLiteral(R"(^\w+:\s*)"));
    return QString::fromUtf8(e.what()).remove(leadingType);
  } catch (...) {
  }
  return QStringLiteral("Unknown error");
}

bool PosCacheNotifier::isOffline() const {
  auto* api = m_ref.read(pluginRegistryProvider).get<NetworkStatusApi>();
  if (!api) return false;  // no status to ask: counts as online, as the network watcher does
  const std::vector<ConnectionKind> kinds = api->checkConnectivity();
  return std::none_of(kinds.begin(), kinds.end(), [](ConnectionKind k) { return k != ConnectionKind::None; });
}

QCoro::Task<> PosCacheNotifier::warmCache(bool forceRefresh) {
  const OperationGuard alive = guard();
  std::shared_ptr<PosHiveService> opening = m_ref.readShared(posHiveProvider);
  if (!opening->isOpen()) {
    // Start-up draws its first page while the store opens: the POS entry waits
    // here, holding no share of the store (a quit meanwhile closes it).
    QCoro::Task<> open = opening->whenOpen();
    opening.reset();
    co_await std::move(open);
    if (alive.lost()) co_return;
    opening = m_ref.readShared(posHiveProvider);
  }
  PosHiveService& hive = *opening;
  const auto& user = m_ref.read(authProvider).state().user;
  const QString branch = user ? user->branchId.value_or(QString()) : QString();
  const QString activeLocation = m_ref.read(activeBranchIdProvider).currentLocationId().value_or(QString());
  const bool offline = isOffline();

  const auto stored = hive.syncMetaBox().get(QString::fromLatin1(kMetaKey));
  const QJsonObject meta = stored && stored->isObject() ? stored->toObject() : QJsonObject();
  const bool complete = meta.value(QStringLiteral("fullCatalogSynced")).toBool();
  const auto lastSynced = meta.contains(QStringLiteral("lastSyncedAt"))
                              ? storedTime(meta.value(QStringLiteral("lastSyncedAt")))
                              : std::nullopt;
  const bool fresh = lastSynced && lastSynced->secsTo(QDateTime::currentDateTime()) / 3600 < 24;
  const QString storedBranch = JsonReader::lenient(meta).optAnyText(QStringLiteral("branchId")).value_or(QString());
  // The catalogue follows the branch the download named in "x-location-id"; a
  // catalogue of another active branch is not this branch's stock. An active
  // branch not known yet (an offline start, before the location list came) is no
  // other branch: the stored catalogue stays.
  const QString storedLocation = JsonReader::lenient(meta).optAnyText(kActiveLocationKey).value_or(QString());
  const bool sameLocation = activeLocation.isEmpty() || storedLocation == activeLocation;
  const bool sameBranch = (storedBranch.isEmpty() || storedBranch == branch) && sameLocation;

  if (offline || (!forceRefresh && hive.productsBox().isNotEmpty() && complete && fresh && sameBranch)) {
    if (!m_ref.exists(posProductIndexProvider) && hive.productsBox().isNotEmpty()) {
      // The sale screen's code index over the stored catalogue is built on the
      // store's worker, not when the screen first asks for it.
      QCoro::Task<> indexing = indexStoredCatalogue(opening);
      co_await std::move(indexing);
      if (alive.lost()) co_return;
    }
    setState(state().copyWith(offline ? QStringLiteral("Offline Mode Active") : QStringLiteral("Loaded from Local DB"),
                              1, false, true, std::nullopt, true));
    co_return;
  }
  co_await download(alive);
}

QCoro::Task<> PosCacheNotifier::indexStoredCatalogue(std::shared_ptr<PosHiveService> hive) {
  auto built = std::make_shared<PosProductIndex::Builder>();
  std::function<bool(const QString&, const QByteArray&)> visit = [built](const QString& key, const QByteArray& text) {
    built->addStored(key, text);
    return true;
  };
  std::function<void()> finish = [built] { built->finish(); };
  try {
    QCoro::Task<> read = hive->store().readOnWorker(hive->productsBox(), std::move(visit), std::move(finish));
    co_await std::move(read);
  } catch (const std::exception& e) {
    // The index then reads the file itself when it is made.
    qCDebug(lcPosCache).noquote() << "Notice: Unable to index the stored catalogue: " + QString::fromUtf8(e.what());
    co_return;
  }
  PosProductIndex::offerBuilt(hive->productsBox(), std::move(built));
}

QCoro::Task<> PosCacheNotifier::download(OperationGuard alive) {
  const Ref ref = m_ref;
  const auto hive = ref.readShared(posHiveProvider);
  const auto repository = ref.readShared(posRepositoryProvider);
  const auto& user = ref.read(authProvider).state().user;
  const std::optional<QString> branchId = user ? user->branchId : std::nullopt;
  const QString branch = branchId.value_or(QString());
  const std::optional<QString> businessId = user ? user->businessId : std::nullopt;
  const QString activeLocation = ref.read(activeBranchIdProvider).currentLocationId().value_or(QString());

  setState(state().copyWith(QStringLiteral("Fetching categories..."), 0.1, true, false, std::nullopt, true));
  try {
    const QList<CategoryModel> categories = co_await repository->fetchCategories();
    if (alive.lost()) co_return;
    setState(state().copyWith(QStringLiteral("Caching %1 categories...").arg(categories.size()), 0.25));
    LocalStoreEntries categoryEntries;
    for (const CategoryModel& c : categories) {
      const PosCategory cached{.serverId = c.id, .name = c.name, .iconName = c.code};
      categoryEntries.emplace_back(c.id, cached.toJson().toQJson());
    }
    co_await hive->transaction().replaceAll(hive->categoriesBox(), std::move(categoryEntries)).commit();
    if (alive.lost()) co_return;

    setState(state().copyWith(QStringLiteral("Fetching customers..."), 0.35));
    const QList<CustomerModel> customers = co_await repository->fetchCustomers();
    if (alive.lost()) co_return;
    setState(state().copyWith(QStringLiteral("Caching %1 customers...").arg(customers.size()), 0.5));
    LocalStoreEntries customerEntries;
    for (const CustomerModel& c : customers) {
      const QString phone = c.phone.trimmed();
      QString name = c.customerName.trimmed();
      if (name.isEmpty()) name = phone;
      if (name.isEmpty()) name = QStringLiteral("Unnamed Customer");
      const QString email = c.email.trimmed();
      const PosCustomer cached{.serverId = c.id,
                               .name = name,
                               .phone = phone.isEmpty() ? std::nullopt : std::optional<QString>(phone),
                               .email = email.isEmpty() ? std::nullopt : std::optional<QString>(email),
                               .cachedAt = c.createdAt.value_or(QDateTime::currentDateTime())};
      customerEntries.emplace_back(c.id, cached.toJson().toQJson());
    }
    co_await hive->transaction().replaceAll(hive->customersBox(), std::move(customerEntries)).commit();
    if (alive.lost()) co_return;

    setState(state().copyWith(QStringLiteral("Fetching all products..."), 0.55));
    // Each page is read, converted and written on the store's worker as it
    // arrives, and the code index is built there beside it: the window's
    // thread only passes the pages on and shows the progress.
    auto catalogue = std::make_shared<CatalogueDownload>(hive->store().refill(hive->productsBox()));
    PosCacheNotifier* self = this;
    catalogue->progress = [self, alive](int loaded, std::optional<int> total) {
      if (!alive.lost()) self->setState(afterPage(self->state(), loaded, total));
    };
    catalogue->alive = alive;
    PosCataloguePageReader store = [catalogue](QByteArray body, bool json) {
      return storePage(catalogue, std::move(body), json);
    };
    std::exception_ptr failure;
    try {
      QCoro::Task<> pages = repository->fetchProductPages(branchId, std::move(store));
      co_await std::move(pages);
    } catch (...) {
      failure = std::current_exception();
    }
    // Nothing is left converting or writing behind the download.
    try {
      QCoro::Task<> rest = finishPages(catalogue);
      co_await std::move(rest);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
    if (alive.lost()) co_return;
    std::function<LocalStoreEncodedEntries()> finish = [index = catalogue->index] {
      index->finish();
      return LocalStoreEncodedEntries();
    };
    QCoro::Task<> finished = catalogue->refill.write(std::move(finish));
    co_await std::move(finished);
    if (alive.lost()) co_return;
    setState(state().copyWith(QStringLiteral("Caching %1 products & recipes...").arg(catalogue->loaded), 0.92));
    PosSyncMeta record{.entity = QStringLiteral("products"),
                       .lastSyncedAt = QDateTime::currentDateTime(),
                       .recordCount = catalogue->loaded,
                       .fullCatalogSynced = true};
    OrderedJson meta = record.toJson();
    meta.insert(QStringLiteral("branchId"), branch);
    meta.insert(kActiveLocationKey, activeLocation);
    // The catalogue and its meta in one commit: a meta never describes another catalogue.
    LocalStore::Transaction refill = hive->transaction();
    refill.replaceWith(std::move(catalogue->refill))
        .put(hive->syncMetaBox(), QString::fromLatin1(kMetaKey), meta.toQJson());
    PosProductIndex::offerRefill(hive->productsBox(), std::move(catalogue->index));
    try {
      co_await refill.commit();
    } catch (...) {
      PosProductIndex::withdrawRefill(hive->productsBox());
      throw;
    }
    if (alive.lost()) co_return;
    setState(state().copyWith(QStringLiteral("Fetching business configuration..."), 0.96));
  } catch (...) {
    const QString text = failureText(std::current_exception());
    if (alive.lost()) co_return;
    setState(state().copyWith(QStringLiteral("Using Local Database"), 1, false, true, text));
    co_return;
  }

  if (businessId && !businessId->isEmpty()) {
    try {
      BusinessRepository& business = ref.read(businessRepositoryProvider);
      const BusinessModel profile = co_await business.getBusiness(*businessId);
      co_await hive->pinnedIdsBox().put(QStringLiteral("pinnedIds"),
                                        QJsonArray::fromStringList(profile.pinnedPosProducts));
    } catch (const std::exception& e) {
      qCDebug(lcPosCache).noquote() << "Notice: Unable to sync pinned products: " + QString::fromUtf8(e.what());
    }
    if (alive.lost()) co_return;
  }
  try {
    PosSalesQuery firstPage;
    firstPage.page = 1;
    const QList<PosSaleModel> sales = co_await repository->fetchPosSales(firstPage);
    if (!sales.isEmpty()) {
      co_await PosSaleNumberHelper::recordConfirmedSaleNumber(*hive, sales.front().saleNumber);
    }
  } catch (const std::exception& e) {
    qCDebug(lcPosCache).noquote() << "Notice: Unable to cache latest POS bill number: " + QString::fromUtf8(e.what());
  }
  if (alive.lost()) co_return;
  setState(state().copyWith(QStringLiteral("Synchronization Complete"), 1, false, true, std::nullopt, true));
}

QCoro::Task<> PosCacheNotifier::updateSingleProductLocally(QString productId, QJsonObject batch,
                                                           bool updateProductPrice, PosProductPrices prices) {
  const auto hive = m_ref.readShared(posHiveProvider);
  try {
    const auto stored = hive->productsBox().get(productId);
    if (!stored || !stored->isObject()) co_return;
    PosProduct product = PosProduct::fromJson(stored->toObject());
    const JsonReader patch = JsonReader::lenient(batch);
    const ProductBatchModel changed = ProductBatchModel::fromStored(batch);
    bool matched = false;
    for (ProductBatchModel& b : product.batches) {
      if (changed.id.isEmpty() || b.id != changed.id) continue;
      matched = true;
      // Only the prices the editor sent; the rest of the batch stays.
      if (patch.optNumber(QStringLiteral("sellingPrice"))) b.sellingPrice = changed.sellingPrice;
      if (patch.optNumber(QStringLiteral("cashDiscount"))) b.cashDiscount = changed.cashDiscount;
      if (patch.optAnyText(QStringLiteral("cashDiscountType"))) b.cashDiscountType = changed.cashDiscountType;
      if (patch.optNumber(QStringLiteral("cardDiscount"))) b.cardDiscount = changed.cardDiscount;
      if (patch.optAnyText(QStringLiteral("cardDiscountType"))) b.cardDiscountType = changed.cardDiscountType;
      if (patch.optAnyText(QStringLiteral("batchNumber"))) b.batchNumber = changed.batchNumber;
      // The new warranty-tier prices come with the batch the editor saved.
      if (patch.optArray(QStringLiteral("sellingOptions"))) b.sellingOptions = changed.sellingOptions;
    }
    if (!matched) product.batches.append(changed);
    if (updateProductPrice || prices.sellingPrice) {
      if (prices.sellingPrice) product.sellingPrice = *prices.sellingPrice;
      if (prices.cashDiscount) product.cashDiscount = *prices.cashDiscount;
      if (prices.cashDiscountType) product.cashDiscountType = *prices.cashDiscountType;
      if (prices.cardDiscount) product.cardDiscount = *prices.cardDiscount;
      if (prices.cardDiscountType) product.cardDiscountType = *prices.cardDiscountType;
    }
    product.cachedAt = QDateTime::currentDateTimeUtc();
    co_await hive->productsBox().put(productId, product.toJson().toQJson());
  } catch (const std::exception& e) {
    qCDebug(lcPosCache).noquote() << "[PosCacheNotifier] Failed to update single product locally: " +
                                         QString::fromUtf8(e.what());
  }
}

const Provider<PosCacheNotifier> posCacheNotifierProvider("posCacheNotifierProvider", [](Ref& ref) {
  return std::make_shared<PosCacheNotifier>(ref);
});
