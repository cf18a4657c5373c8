#pragma once

// The page of "/cash-drawer": the app bar ("Cash Drawer", back, "Owner
// Handovers", "History & Analytics", "Refresh") over the notice of a handover
// waiting for the signed-in user and the cash drawer tab, centred within the
// content width. The page asks for a waiting handover after its first frame and
// on "Refresh".

#include "core/providers/provider.h"

#include <QWidget>

#include <optional>

class AppRouter;
class CashDrawerTab;
class CustomAppBar;
class PendingHandoverBanner;

class CashDrawerScreen : public QWidget {
 public:
  CashDrawerScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~CashDrawerScreen() override;

  // The app bar's "Refresh": the selected date again, for the active branch.
  void refresh();

  [[nodiscard]] CashDrawerTab* tab() const { return m_tab; }
  [[nodiscard]] CustomAppBar* appBar() const { return m_appBar; }
  [[nodiscard]] PendingHandoverBanner* handoverBanner() const { return m_handoverBanner; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void applyTheme();

  ProviderContainer& m_container;
  AppRouter& m_router;
  CustomAppBar* m_appBar = nullptr;
  CashDrawerTab* m_tab = nullptr;
  PendingHandoverBanner* m_handoverBanner = nullptr;
  Subscription m_theme;
  std::optional<bool> m_styledDark;
  bool m_checked = false;
};
