/*
 * Brings a product's batches up to date in two steps a caller can combine: inStock gets the
 * batches through the shared lookup provider, and keep writes a product's batches to the store.
 * m_fetchedAt holds when each product's last fetch was started, which lets callers close together
 * share one answer. Sign-out clears these times.
 */
#include "features/pos/presentation/providers/pos_batch_refresh.h"

#include "features/pos/data/local/pos_hive_service.h"
#include "features/products/presentation/providers/product_lookup_providers.h"

#include "core/providers/sign_out_notice.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QJsonObject>
#include <QTimer>

QCoro::Task<std::optional<QList<ProductBatchModel>>> PosBatchRefresh::inStock(QString productId, Age age,
                                                                              std::chrono::milliseconds limit) {
  const auto& provider = productBatchesProvider(productId);
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  const auto stamp = m_fetchedAt.constFind(productId);
  // An age of exactly kReuseMs is no longer recent.
  const bool recent = stamp != m_fetchedAt.constEnd() && now - *stamp < kReuseMs;
  if (!m_ref.exists(provider)) {
    // Without a lookup yet, the read below creates it; the time noted is that of the request, not
    // of its answer.
    m_fetchedAt.insert(productId, now);
  } else if (age == Age::fresh && !recent) {
    m_ref.invalidate(provider);
    m_fetchedAt.insert(productId, now);
  }
  // This share keeps the value alive through the wait even if the provider lets go of it.
  const std::shared_ptr<FutureValue<QList<ProductBatchModel>>> batches = m_ref.readShared(provider);
  if (batches->state().isLoading()) {
    // Woken by the answer, or by the limit, whichever comes first.
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(limit);
    // The answer restarts the timer at zero instead of stopping it, because the await ends only on
    // a timeout: with a limit of 2000 ms and an answer after 300, it resumes at about 300.
    const int listener = batches->addListener([&wait] { wait.start(0); });
    co_await wait;
    // The listener refers to the local timer, so it must go before the timer does.
    batches->removeListener(listener);
  }
  if (!batches->state().hasValue()) co_return std::nullopt;
  QList<ProductBatchModel> inStock;
  for (const ProductBatchModel& b : batches->state().value()) {
    if (b.stockLevel > 0) inStock.append(b);
  }
  // An empty list means that the product has no stock, unlike nullopt, which means that no answer
  // is there.
  co_return inStock;
}

QCoro::Task<> PosBatchRefresh::keep(PosProduct product) {
  const std::shared_ptr<PosHiveService> hive = m_ref.readShared(posHiveProvider);
  const QJsonObject written = product.toJson().toQJson().toObject();
  const std::optional<QJsonValue> stored = hive->productsBox().get(product.serverId);
  // A stored record takes the new batches only: the product in hand may be the
  // sale form of it, without the fields a sale does not read.
  QJsonObject record = written;
  if (stored && stored->isObject()) {
    record = stored->toObject();
    record.insert(QStringLiteral("batches"), written.value(QStringLiteral("batches")));
  }
  // With nothing stored the optional is empty and never equal, so the whole product is written.
  if (stored == QJsonValue(record)) co_return;
  QCoro::Task<> write = hive->productsBox().put(product.serverId, record);
  co_await std::move(write);
}

const Provider<PosBatchRefresh> posBatchRefreshProvider("posBatchRefreshProvider",
                                                        [](Ref& ref) -> std::shared_ptr<PosBatchRefresh> {
                                                          auto refresh = std::make_shared<PosBatchRefresh>(ref);
                                                          // A weak reference, so the sign-out listener does
                                                          // not keep the object alive.
                                                          const std::weak_ptr<PosBatchRefresh> weak = refresh;
                                                          ref.listen(signOutNoticeProvider, [weak] {
                                                            if (const auto r = weak.lock()) r->forget();
                                                          });
                                                          return refresh;
                                                        });
