/*
 * Publishes the repair presets step by step: each stage of a load or save goes through update(),
 * so listeners see the loading, saving and error fields change along with the config. load() and
 * save() take an OperationGuard before their first wait and test it before they touch the state
 * again, which keeps a late reply out of a state that reset() has emptied. Both write the secure
 * store only through saveToCache(), whose failures do not reach them. The provider connects the
 * notifier to the business and sign-out holders before it starts the first load.
 */
#include "features/repairs/presentation/providers/repair_config_provider.h"

#include "features/business/presentation/providers/business_provider.h"

#include "core/errors/app_exception.h"
#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"
#include "core/storage/secure_storage_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcRepairConfig, "kavori.repairs.config")

namespace {

// Shared by load() and save(), so both word a failure alike; the trim comes last because cutting
// the prefix can leave blanks in front.
QString repairConfigFailureText(const std::exception& e) {
  return ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed();
}

// The profile read again after a save whose reply did not read; a failure is
// only logged (the presets are saved).
QCoro::Task<> reloadRepairConfigProfile(Ref ref, QString businessId) {
  try {
    const auto repository = ref.readShared(businessRepositoryProvider);
    QCoro::Task<BusinessModel> request = repository->getBusiness(businessId);
    BusinessModel business = co_await std::move(request);
    // This task runs detached and has no OperationGuard, so the container check is what stops it
    // from reading a provider after the container is gone.
    if (!ref.isContainerAlive()) co_return;
    ref.read(businessProvider).updateBusinessState(std::move(business));
  } catch (const std::exception& e) {
    qCWarning(lcRepairConfig) << "[RepairConfig] the profile could not be read again:" << e.what();
  }
}

}  // namespace

// A field counts as given when its optional holds a value, false included: isLoading = false is
// written, while an unset isLoading keeps the current flag.
RepairConfigState RepairConfigState::copyWith(const Changes& c) const {
  RepairConfigState next = *this;
  if (c.config) next.config = *c.config;
  if (c.isLoading) next.isLoading = *c.isLoading;
  if (c.isSaving) next.isSaving = *c.isSaving;
  next.error = c.error;
  return next;
}

RepairConfigNotifier::RepairConfigNotifier(Ref ref) : m_ref(std::move(ref)) {}

RepairConfigNotifier::~RepairConfigNotifier() = default;

void RepairConfigNotifier::update(const RepairConfigState::Changes& changes) { setState(state().copyWith(changes)); }

QCoro::Task<> RepairConfigNotifier::load() {
  const OperationGuard alive = guard();
  RepairConfigState::Changes start;
  start.isLoading = true;
  update(start);
  try {
    const auto storage = m_ref.readShared(secureStorageProvider);
    QCoro::Task<std::optional<QString>> read = storage->getRepairConfig();
    const std::optional<QString> cached = co_await std::move(read);
    if (alive.lost()) co_return;
    if (cached && !cached->isEmpty()) {
      // A cache that does not read is passed over: the profile decides.
      try {
        // Text that does not parse gives a null document, for which isObject() is false, so it is
        // skipped without an exception; the catch is for what the model's own parsing throws.
        const QJsonDocument doc = QJsonDocument::fromJson(cached->toUtf8());
        if (doc.isObject()) {
          RepairConfigState::Changes fromCache;
          fromCache.config = RepairConfigModel::fromJson(doc.object());
          fromCache.isLoading = false;
          update(fromCache);
        }
      } catch (const std::exception&) {
      }
    }
    // Read after the wait on the store, so a profile that arrived in the meantime is the one used.
    const BusinessState& business = m_ref.read(businessProvider).state();
    // Without a profile the cached presets stay in the state, and followBusiness() replaces them
    // once a profile arrives.
    if (!business.business) {
      RepairConfigState::Changes done;
      done.isLoading = false;
      update(done);
      co_return;
    }
    // The profile wins over the cache, empty presets included.
    const RepairConfigModel presets = business.business->repairConfig;
    RepairConfigState::Changes fromProfile;
    fromProfile.config = presets;
    fromProfile.isLoading = false;
    update(fromProfile);
    co_await saveToCache(presets);
  } catch (const std::exception& e) {
    if (alive.lost()) co_return;
    RepairConfigState::Changes failed;
    failed.isLoading = false;
    failed.error = repairConfigFailureText(e);
    update(failed);
  }
}

QCoro::Task<bool> RepairConfigNotifier::save(RepairConfigModel presets) {
  const OperationGuard alive = guard();
  // A copy, because the id is needed again after the wait, when the business holder may already
  // carry another profile.
  const std::optional<BusinessModel> business = m_ref.read(businessProvider).state().business;
  if (!business) {
    RepairConfigState::Changes none;
    none.error = QStringLiteral("No active business profile loaded.");
    update(none);
    co_return false;
  }
  RepairConfigState::Changes start;
  start.isSaving = true;
  update(start);
  const auto repository = m_ref.readShared(businessRepositoryProvider);
  // Past the try exactly one of these two is set: `stored` has a value or unreadReply is true. The
  // code after it relies on this when it dereferences `stored`.
  std::optional<BusinessModel> stored;
  bool unreadReply = false;
  // AppException is itself a std::exception, so its handler has to come first; in the other order
  // a refusal would be taken for a save with an unreadable reply.
  try {
    QCoro::Task<BusinessModel> request = repository->updateRepairConfig(business->id, presets);
    stored = co_await std::move(request);
  } catch (const AppException& e) {
    // The back end refused the presets, or was not reached.
    if (alive.lost()) co_return false;
    RepairConfigState::Changes failed;
    failed.isSaving = false;
    failed.error = repairConfigFailureText(e);
    update(failed);
    co_return false;
  } catch (const std::exception& e) {
    // The back end stored the presets (2xx) but its reply did not read.
    qCWarning(lcRepairConfig) << "[RepairConfig] saved, but the reply did not read:" << e.what();
    unreadReply = true;
  }
  // True even though the state is left alone: the back end has the presets, and that is what the
  // result reports.
  if (alive.lost()) co_return true;
  if (unreadReply) {
    // Saved all the same: held and cached as sent, and the profile read again.
    RepairConfigState::Changes done;
    done.config = presets;
    done.isSaving = false;
    update(done);
    co_await saveToCache(presets);
    runDetached(reloadRepairConfigProfile(m_ref, business->id), "RepairConfigNotifier.reloadProfile");
    co_return true;
  }
  // Taken from the reply and not from `presets`, so the state and the cache hold what the back end
  // stored.
  const RepairConfigModel returned = stored->repairConfig;
  // This change also reaches followBusiness() through the provider's listener; both paths carry
  // the same returned presets, so they end in the same config.
  m_ref.read(businessProvider).updateBusinessState(*stored);
  RepairConfigState::Changes done;
  done.config = returned;
  done.isSaving = false;
  update(done);
  co_await saveToCache(returned);
  co_return true;
}

// The presets come by value because followBusiness() runs this detached, and the business state
// they come from may change before the write ends.
QCoro::Task<> RepairConfigNotifier::saveToCache(RepairConfigModel presets) {
  try {
    const auto storage = m_ref.readShared(secureStorageProvider);
    QCoro::Task<> write = storage->saveRepairConfig(QString::fromUtf8(presets.toJson().toJson()));
    co_await std::move(write);
  } catch (const std::exception& e) {
    qCDebug(lcRepairConfig) << "[RepairConfig] the cache was not written:" << e.what();
  }
}

void RepairConfigNotifier::followBusiness() {
  const BusinessState& business = m_ref.read(businessProvider).state();
  // The comparison keeps a profile change that leaves the presets alone from causing a state
  // change and a store write. A missing profile does not clear the held presets; reset() does
  // that.
  if (!business.business || business.business->repairConfig == state().config) return;
  RepairConfigState::Changes next;
  next.config = business.business->repairConfig;
  update(next);
  runDetached(saveToCache(business.business->repairConfig), "RepairConfigNotifier.cache");
}

void RepairConfigNotifier::reset() {
  // Setting the state alone would not be enough: a load() or save() still waiting would fill it
  // again with its next update().
  dropOperations();
  setState(RepairConfigState{});
}

const Provider<RepairConfigNotifier> repairConfigProvider(
    "repairConfigProvider", [](Ref& ref) -> std::shared_ptr<RepairConfigNotifier> {
      auto notifier = std::make_shared<RepairConfigNotifier>(ref);
      // The listeners get a plain pointer, since a shared_ptr captured in them would keep the
      // notifier alive for as long as they exist.
      RepairConfigNotifier* held = notifier.get();
      ref.listen(businessProvider, [held] { held->followBusiness(); });
      ref.listen(signOutNoticeProvider, [held] { held->reset(); });
      // Started after the listeners are in place, so a profile that arrives while load() waits on
      // the store still reaches followBusiness().
      runDetached(notifier->load(), "RepairConfigNotifier.load");
      return notifier;
    });
