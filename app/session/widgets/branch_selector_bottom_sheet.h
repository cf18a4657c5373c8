#pragma once

// The branch switcher: a bottom sheet that makes one branch the active one, or
// enters the all-branches view, through the branch context; with a search from
// four branches on, and a way to the locations list. It redraws with every
// change of the branch context. A switch is reported ("Switched to ...") and
// closes the sheet only when the branch context took it; a refused switch
// leaves the sheet open and reports nothing.

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;
class QPushButton;
struct BranchContextState;

class BranchSelectorBottomSheet : public SurfacePanel {
 public:
  BranchSelectorBottomSheet(ProviderContainer& container, bool isDark, QWidget* context);

  // Opens the switcher over the context's page and completes when it closes.
  // (Hides QWidget::show: the overlay host shows the sheet.)
  static QCoro::Task<> show(QWidget* context, ProviderContainer& container);

  [[nodiscard]] const QString& query() const { return m_query; }
  // What the sheet shows now.
  [[nodiscard]] QLineEdit* searchField() const { return m_search; }
  [[nodiscard]] QWidget* allBranchesOption() const { return m_allOption; }
  [[nodiscard]] QList<QWidget*> branchRows() const { return m_rows; }
  [[nodiscard]] QLabel* emptyText() const { return m_empty; }
  [[nodiscard]] QLabel* subtitle() const { return m_subtitle; }
  [[nodiscard]] QPushButton* manageButton() const { return m_manage; }

  // The branches whose name or address holds the query (case ignored), in their
  // own order; all for an empty query.
  [[nodiscard]] static QList<int> matching(const BranchContextState& state, const QString& query);

 private:
  static QCoro::Task<> switchTo(QPointer<BranchSelectorBottomSheet> sheet, ProviderContainer* container,
                                std::optional<QString> locationId);
  void rebuild();
  void rebuildRows();
  void manageBranches();

  ProviderContainer& m_container;
  bool m_dark;
  QPointer<QWidget> m_context;
  QString m_query;
  bool m_switching = false;
  Subscription m_subscription;

  QWidget* m_close = nullptr;
  QLabel* m_subtitle = nullptr;
  QWidget* m_allOption = nullptr;
  QVBoxLayout* m_allHolder = nullptr;
  QLineEdit* m_search = nullptr;
  QVBoxLayout* m_list = nullptr;
  QLabel* m_empty = nullptr;
  QPushButton* m_manage = nullptr;
  QList<QWidget*> m_rows;
};
