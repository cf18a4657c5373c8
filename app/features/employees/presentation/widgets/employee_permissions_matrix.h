#pragma once

// The part of the employee form where permissions are granted: the catalogue's
// groups as cards, each feature a switch that opens a grid of its action
// switches while on. Only the features the business offers show; a tooltip
// (and each switch's accessible description) explains every key, and a shield
// marks a sensitive action. Built once: a new map sets the switches and shows or
// hides the grids in place, a new profile shows or hides features and groups.
// It holds no map of its own: every switch calls back with its key and value.

#include "core/providers/provider.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppSwitch;
class HelpTip;
class PermissionMap;
class QScrollArea;
class QVBoxLayout;
struct BusinessSwitches;

// The actions of one feature: one column below 520 pixels of width, else two
// of (width - 16) / 2, 16 apart, each row 40 high, in layout order.
class PermissionActionGrid : public QWidget {
 public:
  static constexpr int kTwoColumnWidth = 520;
  static constexpr int kGap = 16;
  static constexpr int kRowHeight = 40;

  explicit PermissionActionGrid(QWidget* parent = nullptr);
  void addRow(QWidget* row);
  [[nodiscard]] int columnsFor(int width) const { return width >= kTwoColumnWidth ? 2 : 1; }
  [[nodiscard]] int columns() const { return columnsFor(width()); }

  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override;
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();
  QList<QWidget*> m_rows;
};

class EmployeePermissionsMatrix : public QWidget {
 public:
  using OnChanged = std::function<void(const QString& key, bool value)>;

  // `scrolls`: the matrix sits in its own column and scrolls by itself; else it
  // takes its full height in a form that scrolls as a whole.
  EmployeePermissionsMatrix(ProviderContainer& container, bool scrolls, bool isDark, OnChanged onChanged,
                            QWidget* parent = nullptr);
  ~EmployeePermissionsMatrix() override;

  // Every switch from the map (an absent key is off); a feature's grid shows
  // while it is on.
  void setPermissions(const PermissionMap& map);
  void setScrolls(bool scrolls);
  [[nodiscard]] bool scrolls() const { return m_scrolls; }

  // What is shown, for the form's tests.
  [[nodiscard]] AppSwitch* switchFor(const QString& key) const { return m_switches.value(key); }
  [[nodiscard]] PermissionActionGrid* gridOf(const QString& featureKey) const { return m_grids.value(featureKey); }
  [[nodiscard]] HelpTip* helpOf(const QString& key) const { return m_help.value(key); }
  [[nodiscard]] QStringList shownGroups() const;
  [[nodiscard]] QStringList shownFeatures() const;
  [[nodiscard]] bool showsShield(const QString& actionKey) const { return m_shields.contains(actionKey); }

 private:
  struct GroupView {
    QWidget* card = nullptr;
    QString title;
    QStringList features;
  };

  void build();
  QWidget* buildFeature(int groupIndex, int featureIndex);
  QWidget* buildAction(const QString& label, const QString& key, bool sensitive, QWidget* parent);
  void applyBusiness();
  void placeColumn();

  ProviderContainer& m_container;
  bool m_scrolls;
  bool m_dark;
  OnChanged m_onChanged;
  Subscription m_business;
  QVBoxLayout* m_outer = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_column = nullptr;
  QList<GroupView> m_groups;
  QHash<QString, AppSwitch*> m_switches;
  QHash<QString, QWidget*> m_featureRows;
  QHash<QString, PermissionActionGrid*> m_grids;
  QHash<QString, HelpTip*> m_help;
  QHash<QString, bool> m_shields;
};
