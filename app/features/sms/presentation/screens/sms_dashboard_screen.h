#pragma once

// The SMS dashboard ("/sms"): the one status banner (sending off by the
// operator or by the business, the quota out or low), the cycle's use as a
// ring with what remains and when the cycle began, and the way to the delivery
// log and the settings. The quota is loaded on each visit; the refresh button
// and F5 load it again while the figures on screen stay.

#include "features/sms/data/models/sms_quota_model.h"

#include "core/providers/provider.h"

#include <QWidget>

#include <optional>

class AppRouter;
class AsyncView;
class QBoxLayout;
class QLabel;
class SmsUsageRing;

class SmsDashboardScreen : public QWidget {
  Q_OBJECT

 public:
  SmsDashboardScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~SmsDashboardScreen() override;

  // "loading", "error" or "content".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] AsyncView* body() const { return m_body; }
  // The banner on screen, or none.
  [[nodiscard]] QWidget* banner() const { return m_banner; }
  [[nodiscard]] SmsUsageRing* ring() const { return m_ring; }
  [[nodiscard]] QLabel* remainingLabel() const { return m_remaining; }
  [[nodiscard]] QLabel* cycleLabel() const { return m_cycle; }
  // Whether the tools stand in a column of their own (a wide window).
  [[nodiscard]] bool isWide() const { return m_wide; }
  // Loads the quota again (the refresh button, F5).
  void refresh();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void render();
  void showQuota(const SmsQuotaModel& quota);
  void applyWidth();
  void open(const QString& path);

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_wide = false;
  Subscription m_quota;
  std::optional<SmsQuotaModel> m_shown;
  AsyncView* m_body = nullptr;
  QBoxLayout* m_columns = nullptr;
  QBoxLayout* m_left = nullptr;
  QWidget* m_leftColumn = nullptr;
  QWidget* m_tools = nullptr;
  QWidget* m_banner = nullptr;
  SmsUsageRing* m_ring = nullptr;
  QLabel* m_remaining = nullptr;
  QLabel* m_cycle = nullptr;
};
