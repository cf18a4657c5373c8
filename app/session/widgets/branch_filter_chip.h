#pragma once

// The branch filter of list screens: a pill with a drop-down list of "All
// Branches" and each available branch; it picks a branch (or all) for that list
// only and never touches the active branch. It takes no space unless the
// business works with several branches and more than one is available. The
// list screen keeps the choice and passes it back; the chip redraws from it and
// from the branch context.

#include "core/providers/provider.h"

#include <QComboBox>
#include <QString>

#include <functional>
#include <optional>

class BranchFilterChip : public QComboBox {
 public:
  using OnChanged = std::function<void(std::optional<QString>)>;

  BranchFilterChip(ProviderContainer& container, std::optional<QString> selectedLocationId, OnChanged onChanged,
                   bool isDark = false, QWidget* parent = nullptr);

  void setSelectedLocationId(std::optional<QString> id);
  [[nodiscard]] const std::optional<QString>& selectedLocationId() const { return m_selected; }
  // Whether it takes part (multi-branch use on and more than one branch).
  [[nodiscard]] bool isOffered() const { return m_offered; }
  // The colour of an entry's dot in the list (index 0 is "All Branches").
  [[nodiscard]] QColor dotColor(int index) const;

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void rebuild();
  void applyVisibility();

  ProviderContainer& m_container;
  std::optional<QString> m_selected;
  OnChanged m_onChanged;
  bool m_dark;
  bool m_offered = false;
  bool m_rebuilding = false;
  QList<QColor> m_dots;
  Subscription m_branchSubscription;
  Subscription m_gateSubscription;
};
