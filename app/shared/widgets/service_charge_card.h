#pragma once

// The document forms' service-charge row: a percent symbol (in the accent
// colour while on, grey while off), "Apply Service Charge" over "Enable/disable
// item service charges", and the document's switch; each change is reported.

#include <QFrame>

#include <functional>

class IconView;
class QAbstractButton;

class ServiceChargeCard : public QFrame {
 public:
  ServiceChargeCard(bool on, std::function<void(bool)> onToggled, bool isDark, QWidget* parent = nullptr);

  [[nodiscard]] QAbstractButton* switchButton() const { return m_switch; }

 private:
  bool m_dark;
  IconView* m_icon = nullptr;
  QAbstractButton* m_switch = nullptr;
};
