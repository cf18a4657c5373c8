#pragma once

// The first page of every start ("/splash"): the logo over a water level that
// rises with the start-up progress. It sets the back-end address, starts the
// clock sync and push start, then polls every 100 ms (at most 50 times) until
// the language and the session are settled and hands over to "/".

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <chrono>

class AppRouter;
class QLabel;
class QTimer;
class QVariantAnimation;

// How the splash paces its progress: the time each of its steps takes to fill
// and the pause at 100 % before it hands over. A test that starts the whole app
// only to go past the splash may bind a quicker pace.
struct SplashPacing {
  std::chrono::milliseconds step{380};
  std::chrono::milliseconds handOver{120};
};
extern const Provider<SplashPacing> splashPacingProvider;

class SplashScreen : public QWidget {
 public:
  SplashScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~SplashScreen() override;

  [[nodiscard]] double progress() const { return m_progress; }
  [[nodiscard]] int step() const { return m_step; }
  [[nodiscard]] bool hasNavigated() const { return m_navigated; }
  [[nodiscard]] int ticks() const { return m_ticks; }
  [[nodiscard]] QLabel* percentLabel() const { return m_percent; }
  [[nodiscard]] QLabel* stepLabel() const { return m_stepLabel; }

  static QString percentText(double progress);
  static const QStringList& stepLabels();
  // The water picture for progress p and wave phase t.
  static void paintWater(QPainter& painter, const QSizeF& size, double p, double t);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static QCoro::Task<> initializeInternal(QPointer<SplashScreen> self);
  static QCoro::Task<> updateProgress(QPointer<SplashScreen> self, int step, double target);
  void waitForAppState();
  void onTick();
  void setProgress(double p);

  ProviderContainer& m_container;
  AppRouter& m_router;
  double m_progress = 0;
  double m_wave = 0;
  int m_step = 0;
  bool m_navigated = false;
  int m_ticks = 0;
  QElapsedTimer m_stopwatch;
  QVariantAnimation* m_waveCtrl = nullptr;
  QVariantAnimation* m_progressCtrl = nullptr;
  QTimer* m_poll = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_tagline = nullptr;
  QLabel* m_percent = nullptr;
  QLabel* m_stepLabel = nullptr;
};
