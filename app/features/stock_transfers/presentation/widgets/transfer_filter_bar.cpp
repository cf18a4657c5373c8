/*
 * Shows a scrolling row of status chips and a branch drop-down that filter the transfer list. Taps
 * and choices go out through the two callbacks, with no value meaning no filter. The owner answers
 * by calling showFilters with the filters in force and the known locations, which sets the chips,
 * renews the drop-down if the locations differ and then sets its selection.
 */
#include "features/stock_transfers/presentation/widgets/transfer_filter_bar.h"

#include "core/widgets/app_dropdown_filter_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/mouse_horizontal_scroll.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// One status chip: the text shown and the status it asks for.
struct TransferStatusChip {
  const char* label;
  const char* value;  // sent; empty for "All"
};

// The order here is the order on screen, and showFilters pairs chip and entry by index, so the
// constructor must add one chip per entry without skipping any.
constexpr TransferStatusChip kTransferStatusChips[] = {{"All", ""},
                                                       {"In Transit", "DISPATCHED"},
                                                       {"Drafts", "DRAFT"},
                                                       {"Received", "RECEIVED"},
                                                       {"Discrepancy", "PARTIALLY_RECEIVED"},
                                                       {"Cancelled", "CANCELLED"}};

// The chip selected for a filter: "In Transit" stands for both dispatched states.
bool transferChipSelected(const TransferStatusChip& chip, const std::optional<QString>& filter) {
  const QString value = QString::fromLatin1(chip.value);
  // "All" is selected only when there is no filter at all.
  if (value.isEmpty()) return !filter;
  if (!filter) return false;
  // A tap on this chip sends DISPATCHED, but a filter of IN_TRANSIT set elsewhere selects it too,
  // so that the row does not appear to have no choice.
  if (value == QLatin1String("DISPATCHED")) return *filter == value || *filter == QLatin1String("IN_TRANSIT");
  return *filter == value;
}

const QString kAllLocations = QStringLiteral("All Locations");

}  // namespace

TransferFilterBar::TransferFilterBar(bool isDark, OnFilter onStatus, OnFilter onLocation, QWidget* parent)
    : QWidget(parent), m_onLocation(std::move(onLocation)), m_dark(isDark) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_row = new QWidget;
  auto* row = new QHBoxLayout(m_row);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(8);
  for (const TransferStatusChip& chip : kTransferStatusChips) {
    const QString value = QString::fromLatin1(chip.value);
    // Before the first showFilters the chip with the empty value, "All", is the selected one. Its
    // tap sends no value rather than an empty string, which transferChipSelected would not take
    // for "All".
    auto* c = new AppFilterChip(QString::fromLatin1(chip.label), value.isEmpty(), isDark, [onStatus, value] {
      onStatus(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
    });
    m_chips.append(c);
    row->addWidget(c);
  }
  AppDropdownFilterChip<QString>::Options branch;
  branch.label = QStringLiteral("Branch");
  branch.valueLabel = kAllLocations;
  branch.isDark = isDark;
  branch.icon = LineIcon::building;
  // The drop-down needs an id for every entry, so the empty id stands for all locations and is
  // turned back into no value in onSelected.
  branch.items = {{QString(), kAllLocations}};
  branch.selectedValue = QString();
  branch.onSelected = [this](const QString& id) {
    m_onLocation(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
  };
  m_branch = new AppDropdownFilterChip<QString>(std::move(branch));
  m_branch->setAccessibleName(QStringLiteral("Branch"));
  row->addWidget(m_branch);
  row->addStretch();
  auto* scroll = new MouseHorizontalScroll(m_row);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);
  m_branchText = kAllLocations;
}

// Brings the whole bar in line with the given filters; it can be called at every redraw, as the
// drop-down is replaced only when the locations differ.
void TransferFilterBar::showFilters(const std::optional<QString>& statusFilter,
                                    const std::optional<QString>& locationFilter,
                                    const QList<LocationModel>& locations) {
  for (int i = 0; i < m_chips.size(); ++i)
    m_chips[i]->setSelected(transferChipSelected(kTransferStatusChips[i], statusFilter));
  const bool active = locationFilter.has_value();
  // Stays "All Locations" if the filter's id is not in the list, for instance while the locations
  // are still loading; the filter still counts as active then.
  m_branchText = kAllLocations;
  if (locationFilter) {
    for (const LocationModel& l : locations) {
      if (l.id == *locationFilter) {
        m_branchText = l.name;
        break;
      }
    }
  }
  // Compares ids and names position by position, so a renamed or moved location counts as a
  // change. The size test comes first and keeps the index within both lists.
  bool sameLocations = locations.size() == m_locations.size();
  for (qsizetype i = 0; sameLocations && i < locations.size(); ++i) {
    sameLocations = locations[i].id == m_locations[i].id && locations[i].name == m_locations[i].name;
  }
  if (!sameLocations) {
    // A new list of locations makes the drop-down anew with its entries.
    m_locations = locations;
    AppDropdownFilterChip<QString>::Options branch;
    branch.label = QStringLiteral("Branch");
    branch.isDark = m_dark;
    branch.icon = LineIcon::building;
    branch.items = {{QString(), kAllLocations}};
    for (const LocationModel& l : locations) branch.items.push_back({l.id, l.name});
    branch.onSelected = [this](const QString& id) {
      m_onLocation(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    };
    auto* replacement = new AppDropdownFilterChip<QString>(std::move(branch));
    replacement->setAccessibleName(QStringLiteral("Branch"));
    auto* row = static_cast<QHBoxLayout*>(m_row->layout());
    // The new drop-down takes the old one's position, before the stretch that ends the row.
    row->replaceWidget(m_branch, replacement);
    // Deleted later, since the old drop-down may still be running the onSelected that led to this
    // call.
    m_branch->deleteLater();
    m_branch = replacement;
  }
  // Must come after the replacement, which was built without a selection. An empty id selects the
  // "All Locations" entry.
  m_branch->setSelection(locationFilter.value_or(QString()), m_branchText, active);
}
