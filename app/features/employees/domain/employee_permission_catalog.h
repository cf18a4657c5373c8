#pragma once

// The vocabulary of employee permissions the whole system shares: the 86
// catalogue keys in their order, their layout in the permissions matrix (five
// groups of features, each feature a switch with its actions), the help text of
// each key, the business module and feature switch that hide a feature, the 45
// keys of the older scheme that stored records still carry with the upgrade
// that turns them into catalogue keys, the change rule of the matrix and which
// granted keys the staff list shows as chips. Constants of the program; Qt Core
// only, so every rule is tested without a screen.

#include "features/employees/domain/permission_map.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// What of the business profile decides which features the matrix offers.
struct BusinessSwitches {
  // The profile's "modules" and "featureConfig"; none when it has them not.
  std::optional<QJsonObject> modules;
  std::optional<QJsonObject> featureConfig;
  bool hotelEnabled = false;
};

// The answers of the signed-in viewer's gates (the module, permission and
// hotel-phase gates of the session), asked by the chip rule.
class PermissionGates {
 public:
  virtual ~PermissionGates() = default;
  [[nodiscard]] virtual bool module(const QString& moduleKey) const = 0;
  [[nodiscard]] virtual bool feature(const QString& permissionKey) const = 0;
  [[nodiscard]] virtual bool hotel(const QString& phase) const = 0;
};

struct EmployeePermissionCatalog {
  // One action of a feature, kept as "label|key" or "label|key|marker"; any
  // third part marks a sensitive action.
  struct Action {
    QString label;
    QString key;
    bool sensitive = false;
    [[nodiscard]] static Action parse(const QString& text);
  };

  struct Feature {
    QString title;          // the switch's label
    QString key;            // for most features the "_view" key
    QString module;         // the business module that hides it ("" for none)
    QString featureSwitch;  // the feature configuration key that hides it ("" for none)
    QStringList actions;    // "label|key|s"
    [[nodiscard]] QList<Action> parsedActions() const;
  };

  struct Group {
    QString title;
    QList<Feature> features;
  };

  // The 86 keys in catalogue order, "dashboard" to "hotel_export_reports".
  [[nodiscard]] static const QStringList& keys();
  // A new map of the 86 keys in catalogue order, each false; every call builds
  // its own.
  [[nodiscard]] static PermissionMap defaults();

  // The matrix: five groups, 26 features, 60 actions; every catalogue key occurs
  // once, as a feature key or an action key.
  [[nodiscard]] static const QList<Group>& layout();
  // The feature of the layout whose key this is; null for any other key.
  [[nodiscard]] static const Feature* featureOf(const QString& featureKey);

  // The thirteen "_view" features with actions and their action keys (the
  // "Dashboard" feature is not among them), in layout order.
  [[nodiscard]] static const QList<QPair<QString, QStringList>>& featureActions();

  // The key's help sentence, or "Lets this employee access " + label + "." for a
  // key without one.
  [[nodiscard]] static QString helpFor(const QString& key, const QString& label);

  // The 45 keys of the older scheme, in their order.
  [[nodiscard]] static const QStringList& legacyKeys();
  // Older key to the catalogue keys it grants, in table order ("delete" last).
  [[nodiscard]] static const QList<QPair<QString, QStringList>>& upgradeTable();
  // Rewrites the form's map of an older record: each older key the stored map
  // holds as true grants its keys in `form` (grants only add), then the older
  // keys of the upgrade table are removed from `form`. Older keys that are also
  // catalogue keys, and "bypassWarranty", stay.
  static void upgradeLegacyPermissions(const PermissionMap& stored, PermissionMap& form);
  // The map an edit starts from: the stored map copied over the catalogue
  // defaults (the 86 keys in order first, then the stored map's other keys in its
  // order), then upgraded.
  [[nodiscard]] static PermissionMap formPermissions(const PermissionMap& stored);

  // Whether the feature belongs in the matrix of this business profile: none
  // without a profile; hidden by its module or feature switch held as false
  // (absent hides nothing); a hotel feature only while the hotel is enabled.
  [[nodiscard]] static bool isBusinessEnabled(const BusinessSwitches* business, const QString& featureKey);

  // The matrix's change rule: sets the key; a feature switched off clears its
  // actions; a key switched on switches on every feature whose actions hold it.
  static void applyPermissionChange(PermissionMap& map, const QString& key, bool value);

  // Whether the staff list shows a granted key as a chip, by the viewer's gates.
  [[nodiscard]] static bool isPermissionVisible(const QString& key, const PermissionGates& gates);
};
