#pragma once

// The employee form's branch access: the home branch chosen from the business's
// locations ("All Branches (Unrestricted Access)" for none) and, with a home
// branch, a tick box per location for the further branches (the home one ticked
// and fixed). Without locations it says that staff default to the main branch.
// It shows the form's choice and reports each change; the form owns the choice.

#include "features/locations/data/models/location_model.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QVBoxLayout;
template <class T>
class CustomDropdownField;

class BranchAssignmentCard : public QWidget {
 public:
  // The new home branch (none for all branches) and allowed list.
  using OnChanged = std::function<void(const std::optional<QString>& home, const QStringList& allowed)>;

  BranchAssignmentCard(bool isDark, OnChanged onChanged, QWidget* parent = nullptr);

  // The locations to choose from; the choices are made again only when they change.
  void setLocations(const QList<LocationModel>& locations);
  void setSelection(const std::optional<QString>& home, const QStringList& allowed);

  // What is shown, for the form's tests.
  [[nodiscard]] CustomDropdownField<QString>* homeField() const { return m_home; }
  [[nodiscard]] QCheckBox* tickBox(const QString& locationId) const { return m_ticks.value(locationId); }
  // "none", "unrestricted" or "branches".
  [[nodiscard]] QString shownState() const;

  // The choices the user makes.
  void chooseHome(const std::optional<QString>& home);
  void tick(const QString& locationId, bool ticked);

 private:
  void rebuild();
  void render();

  bool m_dark;
  OnChanged m_onChanged;
  QList<LocationModel> m_locations;
  std::optional<QString> m_homeId;
  QStringList m_allowed;
  QVBoxLayout* m_col = nullptr;
  QWidget* m_body = nullptr;
  QLabel* m_empty = nullptr;
  QLabel* m_unrestricted = nullptr;
  QWidget* m_ticksBox = nullptr;
  CustomDropdownField<QString>* m_home = nullptr;
  QHash<QString, QCheckBox*> m_ticks;
  QHash<QString, QLabel*> m_homeMarks;
};
