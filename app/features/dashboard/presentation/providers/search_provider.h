#pragma once

// The global search's state: the text as typed, the last accepted reply and the
// failure of the current text. One pause (the pickers' wait) after the last change (on the
// scope's clock), then one request; only the reply (or failure) of the latest
// request for the text now in the field applies.

#include "features/dashboard/data/models/global_search_result_model.h"

#include "core/providers/provider.h"
#include "core/widgets/picker_wait.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class DashboardRepository;

enum class SearchStatus { initial, loading, loaded, error };

struct SearchState {
  QString query{};
  SearchStatus status = SearchStatus::initial;
  std::optional<GlobalSearchResultModel> results{};
  std::optional<QString> errorMessage{};

  // Sets the status; a given (non-none) value replaces its field, the others stay.
  [[nodiscard]] SearchState copyWith(SearchStatus status, std::optional<QString> query = std::nullopt,
                                     std::optional<GlobalSearchResultModel> results = std::nullopt,
                                     std::optional<QString> errorMessage = std::nullopt) const;
};

class SearchNotifier : public StateNotifier<SearchState> {
 public:
  static constexpr int kDebounceMs = PickerWait::kDebounceMs;

  SearchNotifier(std::shared_ptr<DashboardRepository> repository, const std::shared_ptr<Clock>& clock);
  ~SearchNotifier() override;

  // The whole text of a search field after each change. A blank text resets the
  // state at once and sends nothing.
  void onQueryChanged(const QString& text);
  // One search for the text now (the pause's end).
  QCoro::Task<> performSearch(QString text);
  // Back to the start state; replies still out are dropped (sign-out).
  void reset();

 private:
  static QCoro::Task<> run(OperationGuard guard, SearchNotifier* self, std::shared_ptr<DashboardRepository> repository,
                           QString text);

  std::shared_ptr<DashboardRepository> m_repository;
  std::unique_ptr<ClockTimer> m_timer;
  QString m_pending;
  LatestRequest m_requests;
};

extern const Provider<SearchNotifier> searchProvider;
