#pragma once

// The "Quick Actions" sheet behind the add buttons: one card per record the user
// may create whose create screen is built (the router's answer for its path); a
// card closes the sheet and opens the create screen on top of the page beneath.

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class AppRouter;
class QAbstractButton;
class QLabel;

class QuickActionsBottomSheet : public SurfacePanel {
 public:
  // Whether the create screen of a path exists in this version.
  using ScreenCheck = std::function<bool(const QString& path)>;

  // Without a check, no card shows.
  QuickActionsBottomSheet(ProviderContainer& container, bool isDark, ScreenCheck screenExists,
                          QWidget* parent = nullptr);

  // Opens the sheet over the context's page; completes when it is closed. Without
  // a check, a card shows when the router of the context's page opens a screen
  // for its path (AppRouter::showsNoScreen).
  static QCoro::Task<> show(QWidget* context, ProviderContainer& container, ScreenCheck screenExists = {});

  [[nodiscard]] QList<QAbstractButton*> cards() const { return m_cards; }
  // What the sheet says when it holds no card; hidden otherwise.
  [[nodiscard]] QLabel* emptyNote() const { return m_empty; }

 private:
  void rebuild();

  ProviderContainer& m_container;
  bool m_dark;
  ScreenCheck m_screenExists;
  QWidget* m_list = nullptr;
  QList<QAbstractButton*> m_cards;
  QLabel* m_empty = nullptr;
  std::vector<Subscription> m_subscriptions;
  AppRouter* m_router = nullptr;  // the router of the page that opened the sheet
};
