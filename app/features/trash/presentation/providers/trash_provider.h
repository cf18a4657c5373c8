#pragma once

// The workspace's trash bin: the soft-deleted records, restored or purged one at
// a time. The holder talks to the back end's client directly and lives while a
// trash screen watches it.

#include "features/trash/data/models/trash_item_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ApiClient;

enum class TrashStatus { initial, loading, loaded, submitting, success, error };

struct TrashState {
  QList<TrashItemModel> items{};
  TrashStatus status = TrashStatus::initial;
  std::optional<QString> errorMessage{};
  std::optional<QString> successMessage{};
  // Set with a success whose follow-up reload failed: "The list could not be
  // reloaded: " and the failure's text.
  std::optional<QString> warningMessage{};
  // The records (busyKey) whose restore or purge is still out.
  QStringList busy{};

  // Sets the status and, when given, the error text; keeps everything else.
  [[nodiscard]] TrashState copyWith(std::optional<QString> errorMessage, TrashStatus status) const;
  [[nodiscard]] static QString busyKey(const QString& type, const QString& id);
  [[nodiscard]] bool isBusy(const QString& type, const QString& id) const;
};

class TrashNotifier : public StateNotifier<TrashState> {
 public:
  TrashNotifier(std::shared_ptr<ApiClient> client, Ref ref);

  // GET "/api/v1/trash". A failure keeps the items and sets the error state.
  QCoro::Task<> fetchTrashItems();
  // POST "/api/v1/trash/restore/<type>/<id>", then the list is reloaded. The
  // type and id are each one encoded path segment.
  QCoro::Task<> restoreItem(QString type, QString id);
  // DELETE "/api/v1/trash/permanent/<type>/<id>", then the list is reloaded.
  QCoro::Task<> permanentlyDeleteItem(QString type, QString id);

 private:
  enum class Action { restore, purge };
  static QCoro::Task<> fetch(OperationGuard guard, TrashNotifier* self, std::shared_ptr<ApiClient> client);
  static QCoro::Task<> act(OperationGuard alive, TrashNotifier* self, std::shared_ptr<ApiClient> client, Action action,
                           QString type, QString id);
  static QCoro::Task<QList<TrashItemModel>> load(std::shared_ptr<ApiClient> client);
  // Announces the restored record's topic to whoever shows that kind (the type
  // as received).
  void announceRestored(const QString& type);

  std::shared_ptr<ApiClient> m_client;
  Ref m_ref;
  LatestRequest m_loads;
};

extern const Provider<TrashNotifier> trashProvider;
