#pragma once

// The branch that receives the devices, read-only: "INTAKE BRANCH" with the
// active branch's type badge, the name (an edited job's intake branch, else the
// active branch, else "Default Branch") and the tag "AUTO-ASSIGNED". It
// follows the active branch.

#include "core/providers/provider.h"

#include <QFrame>
#include <QString>

#include <optional>

class QHBoxLayout;
class QLabel;
class QWidget;

class RepairIntakeBranchCard : public QFrame {
 public:
  RepairIntakeBranchCard(ProviderContainer& container, std::optional<QString> intakeBranchName, bool isDark,
                         QWidget* parent = nullptr);

  [[nodiscard]] QString nameText() const;
  // The type badge's label, empty without an active branch.
  [[nodiscard]] QString typeBadgeText() const;

 private:
  void render();

  ProviderContainer& m_container;
  std::optional<QString> m_intakeName;
  bool m_dark;
  Subscription m_branch;
  QLabel* m_name = nullptr;
  QHBoxLayout* m_captionRow = nullptr;
  QWidget* m_badge = nullptr;
  QString m_badgeText;
};
