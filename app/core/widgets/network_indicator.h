#pragma once

// The online/offline icon of the app bar and the dashboard: a green Wi-Fi icon
// while the network service reports online (also while it knows nothing), a red
// struck-through one while offline. It starts from the service's current flag and
// follows its status stream while it exists.

#include "core/theme/accent_colors.h"
#include "core/theme/theme_colors.h"

#include <QWidget>

class NetworkIndicator : public QWidget {
  Q_OBJECT

 public:
  static inline const QColor& kOnline = ThemeColors::kOnlineGreen;
  static inline const QColor& kOffline = AccentColors::kCoral;

  explicit NetworkIndicator(QWidget* parent = nullptr);
  ~NetworkIndicator() override;

  [[nodiscard]] bool isOnline() const { return m_online; }
  [[nodiscard]] QSize sizeHint() const override { return {40, 40}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void setOnline(bool online);

  bool m_online = true;
  int m_listener = 0;
};
