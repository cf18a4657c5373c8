#pragma once

// The transfers list's filters in one row that scrolls sideways (also by the
// wheel): the status chips "All", "In Transit", "Drafts", "Received",
// "Discrepancy", "Cancelled", then the "Branch" drop-down of every location.
// It shows the list's filters and reports taps; the list decides.

#include "features/locations/data/models/location_model.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppFilterChip;
template <class T>
class AppDropdownFilterChip;

class TransferFilterBar : public QWidget {
 public:
  using OnFilter = std::function<void(std::optional<QString>)>;

  TransferFilterBar(bool isDark, OnFilter onStatus, OnFilter onLocation, QWidget* parent = nullptr);

  // Shows the filters: the chip of the status (one chip stands for both
  // "DISPATCHED" and "IN_TRANSIT") and the location's name on the drop-down
  // ("All Locations" when none is set or none of the locations has its id).
  void showFilters(const std::optional<QString>& statusFilter, const std::optional<QString>& locationFilter,
                   const QList<LocationModel>& locations);

  [[nodiscard]] QList<AppFilterChip*> statusChips() const { return m_chips; }
  [[nodiscard]] AppDropdownFilterChip<QString>* branchChip() const { return m_branch; }
  // The drop-down's value text now.
  [[nodiscard]] QString branchText() const { return m_branchText; }

 private:
  OnFilter m_onLocation;
  QList<AppFilterChip*> m_chips;
  AppDropdownFilterChip<QString>* m_branch = nullptr;
  QWidget* m_row = nullptr;
  QString m_branchText;
  QList<LocationModel> m_locations;
  bool m_dark;
};
