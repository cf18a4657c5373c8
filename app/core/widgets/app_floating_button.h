#pragma once

// The extended floating button with which list screens start a new record: icon
// and bold label side by side, no shadow; primary (accent with white content) or
// secondary (white or dark slate with a thin outline).

#include "core/widgets/line_icons.h"

#include <QPushButton>

#include <functional>
#include <optional>

struct AppFloatingButtonOptions {
  std::optional<QString> tag{};  // tells two floating buttons of one page apart
  std::function<void()> onPressed{};
  LineIcon icon = LineIcon::plus;
  QString label;
  bool isSecondary = false;
  std::optional<bool> isDark{};
};

class AppFloatingButton : public QPushButton {
  Q_OBJECT

 public:
  explicit AppFloatingButton(AppFloatingButtonOptions options, QWidget* parent = nullptr);

  [[nodiscard]] QColor backgroundColor() const;
  [[nodiscard]] QColor contentColor() const;
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  AppFloatingButtonOptions m_options;
  bool m_dark;
};
