#pragma once

// Placed first in a page shown inside the navigation shell: publishes the page's
// app-bar settings under its route path in globalAppBarProvider after the frame
// in which it was inserted or given new settings, and withdraws them after the
// frame in which the page leaves, unless another page has overwritten them since.
// It takes no space of its own.

#include "core/widgets/app_bar_config.h"

#include <QWidget>

#include <memory>

class GlobalAppBarNotifier;
class ProviderContainer;

struct AppBarSettings {
  std::optional<QString> title{};
  AppBarActions actions{};
  AppBarBottom bottom{};
  AppBarElement leading{};
  std::optional<bool> centerTitle{};
};

class AppBarConfigurator : public QWidget {
  Q_OBJECT

 public:
  AppBarConfigurator(ProviderContainer& container, AppBarSettings settings, QWidget* parent = nullptr);
  ~AppBarConfigurator() override;

  // A rebuild with (possibly the same) settings: published again after the frame.
  void setSettings(AppBarSettings settings);
  // The config built last (its path is empty until it was first published).
  [[nodiscard]] const AppBarConfig& currentConfig() const { return m_current; }

  [[nodiscard]] QSize sizeHint() const override { return {0, 0}; }

 protected:
  bool event(QEvent* event) override;

 private:
  void schedulePublish();
  void publish();

  std::shared_ptr<GlobalAppBarNotifier> m_map;
  AppBarSettings m_settings;
  AppBarConfig m_current;
  bool m_scheduled = false;
};
