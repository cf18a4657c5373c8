#pragma once

// The screen at "/pos": runs the catalogue warm-up with its progress, then, with
// the cash drawer module on, makes sure the cashier has an open shift (offering
// the shift start dialog) before it opens the sale screen. "Skip to Offline Mode"
// goes on at once while the warm-up continues in the background; whichever comes
// first, the step after the warm-up runs once.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class AppRouter;
class QLabel;
class QProgressBar;
class QPushButton;

class PosLoadingScreen : public QWidget {
  Q_OBJECT

 public:
  PosLoadingScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~PosLoadingScreen() override;

  [[nodiscard]] QLabel* messageLabel() const { return m_message; }
  [[nodiscard]] QProgressBar* progressBar() const { return m_progress; }
  [[nodiscard]] QPushButton* skipButton() const { return m_skip; }
  // How many times the step after the warm-up started (it runs once).
  [[nodiscard]] int proceedCount() const { return m_proceeded ? 1 : 0; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void render();
  void start();
  void proceed();
  static QCoro::Task<> proceedInternal(QPointer<PosLoadingScreen> self, ProviderContainer* container,
                                       AppRouter* router);

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_proceeded = false;
  Subscription m_cacheSubscription;
  QWidget* m_card = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_message = nullptr;
  QProgressBar* m_progress = nullptr;
  QPushButton* m_skip = nullptr;
};
