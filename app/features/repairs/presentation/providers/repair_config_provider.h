#pragma once

// The repair presets (brands, common issues, condition grades, accessories)
// the device dialog offers at intake, held for the whole run. They belong to
// the business profile: the holder follows every new profile, keeps a copy in
// the secure store ("repair_config") to bridge the start until the profile is
// known (the profile always wins), and saves edited presets through the
// business repository, handing the returned profile to the business holder.
// It empties itself at sign-out.

#include "features/business/data/models/repair_config_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

#include <optional>

struct RepairConfigState {
  RepairConfigModel config{};
  bool isLoading = false;
  bool isSaving = false;
  std::optional<QString> error{};

  // The given fields replace the current ones; an unset error clears it, so
  // every change made without an error text drops the previous one.
  struct Changes {
    Changes() {}
    std::optional<RepairConfigModel> config;
    std::optional<bool> isLoading;
    std::optional<bool> isSaving;
    std::optional<QString> error;
  };
  [[nodiscard]] RepairConfigState copyWith(const Changes& changes) const;
};

class RepairConfigNotifier : public StateNotifier<RepairConfigState> {
 public:
  explicit RepairConfigNotifier(Ref ref);
  ~RepairConfigNotifier() override;

  // The cached presets first (a cache that does not read is passed over
  // silently), then the business profile's. Never fails: a failing store read
  // ends in `error`.
  QCoro::Task<> load();
  // True when the back end stored the presets. Without a profile nothing is
  // sent ("No active business profile loaded."). When the back end accepted
  // them but its reply does not read, the presets sent are held and cached and
  // the profile is read again: that is a save, not a failure.
  QCoro::Task<bool> save(RepairConfigModel presets);
  // Writes the presets to the secure store; failures are swallowed.
  QCoro::Task<> saveToCache(RepairConfigModel presets);

  // A new business state: its profile's presets when they differ from the held ones.
  void followBusiness();
  // Back to the initial state (sign-out); operations still running are dropped.
  void reset();

 private:
  void update(const RepairConfigState::Changes& changes);

  Ref m_ref;
};

// Created at its first read (which starts a load) and kept for the rest of the run.
extern const Provider<RepairConfigNotifier> repairConfigProvider;
