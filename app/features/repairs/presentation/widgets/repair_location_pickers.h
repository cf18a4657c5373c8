#pragma once

// The two location pickers of the repair workflow, bottom sheets over the
// business's locations as the location list holds them (redrawn on each of its
// changes and on each key of the search): the workshop a device is routed to,
// and the branch where the customer collects a finished job. A tapped row
// closes the sheet with its location; closing it otherwise gives none.

#include "features/locations/data/models/location_model.h"
#include "features/repairs/presentation/utils/repair_location_picks.h"

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

class RepairLocationPickerSheet : public SurfacePanel {
 public:
  static constexpr double kHeightFactor = 0.78;

  RepairLocationPickerSheet(ProviderContainer& container, RepairLocationPicks::Kind kind,
                            std::optional<QString> currentId, std::optional<QString> intakeId, bool isDark);

  [[nodiscard]] QLineEdit* searchField() const { return m_search; }
  [[nodiscard]] const QList<RepairLocationPicks::Row>& shownRows() const { return m_rows; }
  [[nodiscard]] QList<QWidget*> rowWidgets() const { return m_rowWidgets; }
  [[nodiscard]] QWidget* emptyState() const { return m_empty; }
  void choose(int row);

 private:
  void render();

  ProviderContainer& m_container;
  RepairLocationPicks::Kind m_kind;
  std::optional<QString> m_currentId;
  std::optional<QString> m_intakeId;
  bool m_dark;
  Subscription m_locations;
  QLineEdit* m_search = nullptr;
  QVBoxLayout* m_list = nullptr;
  QWidget* m_empty = nullptr;
  QList<RepairLocationPicks::Row> m_rows;
  QList<QWidget*> m_rowWidgets;
};

namespace WorkshopSelectorSheet {
// The active workshops; `currentId` is marked "CURRENT LOCATION".
QCoro::Task<std::optional<LocationModel>> show(QWidget* context, ProviderContainer& container,
                                               std::optional<QString> currentId);
}  // namespace WorkshopSelectorSheet

namespace HandoverBranchSelectorSheet {
// Every active location; the intake branch marked, the current choice in green.
QCoro::Task<std::optional<LocationModel>> show(QWidget* context, ProviderContainer& container,
                                               std::optional<QString> intakeId, std::optional<QString> currentId);
}  // namespace HandoverBranchSelectorSheet
