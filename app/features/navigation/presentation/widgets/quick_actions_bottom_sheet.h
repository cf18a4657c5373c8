#pragma once

// The "Quick Actions" sheet behind the add buttons: one card per record the user
// may create; a card closes the sheet and opens the create screen on top of the
// page beneath.

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class AppRouter;
class QAbstractButton;

class QuickActionsBottomSheet : public SurfacePanel {
 public:
  // Whether the create screen of a path exists in this version.
  using ScreenCheck = std::function<bool(const QString& path)>;

  QuickActionsBottomSheet(ProviderContainer& container, bool isDark, ScreenCheck screenExists = {},
                          QWidget* parent = nullptr);

  // Opens the sheet over the context's page; completes when it is closed.
  static QCoro::Task<> show(QWidget* context, ProviderContainer& container, ScreenCheck screenExists = {});

  // The create screens built so far (none yet: each card shows once its screen lands).
  [[nodiscard]] static bool createScreenExists(const QString& path);

  [[nodiscard]] QList<QAbstractButton*> cards() const { return m_cards; }

 private:
  void rebuild();

  ProviderContainer& m_container;
  bool m_dark;
  ScreenCheck m_screenExists;
  QWidget* m_list = nullptr;
  QList<QAbstractButton*> m_cards;
  std::vector<Subscription> m_subscriptions;
  AppRouter* m_router = nullptr;  // the router of the page that opened the sheet
};
