#pragma once

// The warranty hub ("/warranties"): the app bar with its refresh, the card of
// five key figures over the loaded claims, the switch between the customer
// claims and the defective stock ledger, and the "New Warranty Claim" button,
// which opens the wizard and reads page 1 again when it closes. It reads page 1
// each time it opens, and again when the session turns authenticated or the
// business profile loaded while the list is initial or failed. Without the
// right to see warranty claims the page says so and shows nothing else.

#include "features/warranties/presentation/widgets/hub/warranty_hub_card.h"

#include "core/providers/provider.h"
#include "core/widgets/record_list_screen.h"

#include <QCoroTask>
#include <QPointer>

class AppRouter;
class BusyIconButton;
class CustomerClaimsTabView;
class DefectiveLedgerTabView;
class QStackedWidget;
class QTabBar;

class WarrantiesScreen : public RecordListScreen {
  Q_OBJECT

 public:
  WarrantiesScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~WarrantiesScreen() override;

  [[nodiscard]] bool isDenied() const { return m_claims == nullptr; }
  [[nodiscard]] CustomerClaimsTabView* claims() const { return m_claims; }
  [[nodiscard]] DefectiveLedgerTabView* ledger() const { return m_ledger; }
  [[nodiscard]] QTabBar* tabs() const { return m_tabs; }
  [[nodiscard]] BusyIconButton* refreshButton() const { return m_refresh; }
  [[nodiscard]] QWidget* newClaimButton() const { return m_fab; }
  [[nodiscard]] WarrantyHubFigures figures() const { return m_figures; }
  // Shows the tab (0: customer claims, 1: the ledger).
  void showTab(int index);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void render();
  void placeFab();
  void reloadIfIdle();
  static QCoro::Task<> openWizard(QPointer<WarrantiesScreen> self);

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_allowed = false;
  WarrantyHubFigures m_figures;
  CustomerClaimsTabView* m_claims = nullptr;
  DefectiveLedgerTabView* m_ledger = nullptr;
  WarrantyHubCard* m_card = nullptr;
  QTabBar* m_tabs = nullptr;
  QStackedWidget* m_pages = nullptr;
  BusyIconButton* m_refresh = nullptr;
  QWidget* m_fab = nullptr;
  Subscription m_permission;
  Subscription m_auth;
  Subscription m_business;
  Subscription m_list;
};
