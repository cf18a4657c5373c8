#pragma once

// A round icon button whose icon gives way to the turning ring while its work
// runs (properties "busy" and "badge" for tests), with an optional amber count
// in its top right corner while not busy. The ring is read as "<name>, busy".

#include "core/widgets/app_icon_button.h"

class ProgressRing;

class BusyIconButton final : public AppIconButton {
  Q_OBJECT

 public:
  BusyIconButton(const QString& name, LineIcon icon, const QColor& color, int size = 40, int iconSize = 24,
                 QWidget* parent = nullptr);

  [[nodiscard]] bool isBusy() const { return m_busy; }
  void setBusy(bool busy);
  // 0 shows none; above 99 reads "99+".
  void setBadge(int count);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  ProgressRing* m_ring;
  bool m_busy = false;
  int m_badge = 0;
};
