#pragma once

// "Select Customer": the picker sheet along the bottom edge (at most 540 wide,
// three quarters of the window high). The walk-in tile, then the customers
// that match the search (at every key, from 3 characters), each chosen with a
// click, or with Down, Up and Enter from the search field; "Quick Add" opens the quick-add
// dialog over the sheet, which stays open and then shows the new customer
// selected. It follows the cart, the cached customers and the directory.

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

class AppSearchBar;
class PosCustomerCandidateModel;
class QLabel;
class QListView;
class QPushButton;

class PosCustomerPickerModal final : public SurfacePanel {
  Q_OBJECT

 public:
  PosCustomerPickerModal(ProviderContainer& container, bool isDark, QWidget* parent = nullptr);
  ~PosCustomerPickerModal() override;

  // Opens the sheet over the context's page; returns when it has closed.
  static QCoro::Task<> show(QWidget* context, ProviderContainer& container);

  [[nodiscard]] AppSearchBar* searchBar() const { return m_searchBar; }
  [[nodiscard]] QListView* listView() const { return m_list; }
  [[nodiscard]] QPushButton* walkInTile() const { return m_walkIn; }
  [[nodiscard]] QPushButton* quickAddButton() const { return m_quickAdd; }
  [[nodiscard]] QLabel* emptyText() const { return m_emptyText; }
  [[nodiscard]] QPushButton* emptyButton() const { return m_emptyButton; }
  [[nodiscard]] PosCustomerCandidateModel* candidates() const { return m_model; }
  [[nodiscard]] const QString& searchText() const { return m_search; }

  // Opens quick add over the sheet, prefilled with `prefill` trimmed, or with the
  // sheet's search text when that is blank.
  void openQuickAddDialog(const QString& prefill = QString());
  // Chooses the list row (none: walk-in) and closes the sheet.
  void choose(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();

  ProviderContainer& m_container;
  bool m_dark;
  PosCustomerCandidateModel* m_model;
  Subscription m_cartSub;
  QString m_search;
  AppSearchBar* m_searchBar = nullptr;
  QPushButton* m_quickAdd = nullptr;
  QPushButton* m_walkIn = nullptr;
  QListView* m_list = nullptr;
  QWidget* m_empty = nullptr;
  QLabel* m_emptyText = nullptr;
  QPushButton* m_emptyButton = nullptr;
};
