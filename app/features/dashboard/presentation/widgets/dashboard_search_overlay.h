#pragma once

// The drop-down under the dashboard's search field: it follows the search
// holder by itself (spinner, failure text, the groups the user may see, or "No
// results found") and opens a tapped result after running the close callback.

#include "core/providers/provider.h"

#include <QString>
#include <QWidget>

#include <functional>

class AnchoredFloatingList;
class AppRouter;
class PickerKeys;
class QLabel;
class SearchResultsModel;

class DashboardSearchOverlay : public QObject {
  Q_OBJECT

 public:
  static constexpr int kWidth = 400;
  static constexpr int kOffsetY = 45;
  static constexpr int kMaxHeight = 400;

  // Shown at once under the anchor; deleting it removes the drop-down.
  DashboardSearchOverlay(ProviderContainer& container, AppRouter& router, QWidget* anchor, QString currencySymbol,
                         bool isDark, std::function<void()> onClose);
  ~DashboardSearchOverlay() override;

  [[nodiscard]] AnchoredFloatingList* panel() const { return m_panel; }
  [[nodiscard]] SearchResultsModel* results() const { return m_model; }
  // "loading", "error", "results" or "none".
  [[nodiscard]] QString shown() const { return m_shown; }
  [[nodiscard]] QString messageText() const;
  // The search field's keys while the drop-down shows: Down and Up move among
  // the results (the focus stays in the field), Return opens the current one.
  // True when the key was taken.
  bool handleFieldKey(int key);

 private:
  void render();
  void open(const QModelIndex& index);

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_symbol;
  std::function<void()> m_onClose;
  AnchoredFloatingList* m_panel = nullptr;
  QWidget* m_spinner = nullptr;
  QLabel* m_message = nullptr;
  SearchResultsModel* m_model = nullptr;
  PickerKeys* m_keys = nullptr;
  QString m_shown;
  Subscription m_search;
};
