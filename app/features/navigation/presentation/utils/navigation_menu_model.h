#pragma once

// What the navigation views show, decided without widgets: the sections and
// entries of the menu with their visibility, selection and tap targets, the POS
// block, the bottom bar's tabs and the quick-create cards. Each takes the
// answers of the access gates and the current location.

#include "features/navigation/presentation/widgets/navigation_icons.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The shell's branch indexes (the router's shell route has the same order).
namespace NavBranch {
constexpr int dashboard = 0;
constexpr int documents = 1;
constexpr int analytics = 2;
constexpr int settings = 3;
}  // namespace NavBranch

namespace navigation_menu {

// The gate answers the views are built from.
struct Access {
  std::function<bool(const QString&)> feature;  // featureProvider
  std::function<bool(const QString&)> module;   // businessModuleProvider
  std::function<bool(const QString&)> hotel;    // hotelFeatureProvider
  bool multiBranch = false;                     // isMultiBranchEnabledProvider
  QString role;                                 // of the signed-in user; empty when none
  bool activeLocationIsWorkshop = false;

  [[nodiscard]] bool ownerOrAdmin() const {
    return role == QLatin1String("business_owner") || role == QLatin1String("admin");
  }
  [[nodiscard]] bool bookingsAllowed() const;
  [[nodiscard]] bool workshopInboxAllowed() const;
};

// Where an entry leads. With a branch: that branch at its initial location, or,
// when that branch is on screen already, `location`; with `thenGo` the location
// is also gone to after the switch. Without a branch: `location`.
struct NavTarget {
  int branch = -1;
  QString location;
  bool thenGo = false;

  bool operator==(const NavTarget&) const = default;
};

struct MenuEntry {
  QString label;
  NavIcon icon;
  bool filledWhenSelected = true;
  bool selected = false;
  NavTarget target;
  bool isPosBlock = false;  // the place of the POS block; the other fields are unused

  bool operator==(const MenuEntry&) const = default;
};

struct MenuSection {
  QString title;
  QList<MenuEntry> entries;  // the entries the user may see, folded or not

  bool operator==(const MenuSection&) const = default;
};

// Translation lookup (key to shown text).
using Translate = std::function<QString(const QString&)>;

// The shown sections in menu order with their permitted entries. `tab` is the
// location's "tab" value ("invoices" when absent).
QList<MenuSection> menuSections(const Access& access, const QString& path, const QString& tab, const Translate& tr);

// The POS block: whether it is placed, and its sub-entries.
[[nodiscard]] bool posBlockShown(const Access& access);
struct PosEntry {
  QString label;
  QString path;
  NavIcon icon;
  bool selected = false;
};
// The sub-entries the user may open (shown only while the group is open).
QList<PosEntry> posEntries(const Access& access, const QString& path);
// The group entry is selected only while closed and on a POS or shift path.
[[nodiscard]] bool posGroupSelected(bool groupOpen, const QString& path);

// The bottom bar's tabs (the add button is the entry with branch -1).
struct BottomTab {
  QString label;
  NavIcon icon;
  int branch = -1;  // -1: the add button
};
QList<BottomTab> bottomTabs(const Access& access, const Translate& tr);
// The finance tab leads to "/reports" instead of its branch for a user whose
// only finance right is "reports".
[[nodiscard]] bool financeTabIsReports(const Access& access);
// Whether the bottom bar is shown: on the five branch home paths only.
[[nodiscard]] bool isTopLevelPath(const QString& path);

// The quick-create cards.
enum class ListReload { none, invoices, quotations, repairs, appointments, bookings };
struct QuickAction {
  QString title;
  QString subtitle;
  NavIcon icon;
  QColor accent;
  QString path;
  ListReload reload = ListReload::none;
};
// All eleven cards the user may use, in order, whether or not their create
// screen exists yet.
QList<QuickAction> quickActions(const Access& access, const Translate& tr);

}  // namespace navigation_menu
