#pragma once

// The action button of the forms in four looks (primary, secondary, outline,
// danger), exactly `height` high, with rounded corners, no shadow, a bold centred
// label of at most two lines, an optional icon before it, and a loading state
// that shows a small spinner in the text colour and ignores taps. A busy icon
// keeps the label and turns the ring in the icon's place ("Saving...").

#include "core/widgets/line_icons.h"

#include <QIcon>
#include <QPushButton>

#include <functional>
#include <optional>

class QPainter;
class QRectF;
class QVariantAnimation;

enum class AppButtonVariant { primary, secondary, outline, danger };

struct AppButtonOptions {
  QString label;
  std::optional<LineIcon> icon{};  // drawn in the text colour
  // An icon of the page's own, painted into the icon box in the text colour;
  // takes the place of `icon`.
  std::function<void(QPainter&, const QRectF&, const QColor&)> paintIcon{};
  std::function<void()> onPressed{};  // none disables the button
  bool isLoading = false;
  // The turning ring in the icon's place, beside the label.
  bool iconBusy = false;
  AppButtonVariant variant = AppButtonVariant::primary;
  int height = 52;
  bool fullWidth = false;
  int borderRadius = 12;
  std::optional<bool> isDark{};  // none: the theme's brightness
  // A filled button in a colour of its own (a status's green or amber) with
  // white text, in place of the variant's colours while enabled.
  std::optional<QColor> fill{};
};

class AppButton : public QPushButton {
  Q_OBJECT

 public:
  struct Colors {
    QColor background;
    QColor text;
    QColor outline;  // invalid: none
  };

  explicit AppButton(AppButtonOptions options, QWidget* parent = nullptr);

  void setLoading(bool loading);
  void setIconBusy(bool busy);
  void setOnPressed(std::function<void()> onPressed);
  void setLabel(const QString& label);
  // Another fill of its own (none: the variant's colours).
  void setFill(std::optional<QColor> fill);
  // Replaces the painted icon (none: no icon).
  void setPaintIcon(std::function<void(QPainter&, const QRectF&, const QColor&)> paintIcon);
  [[nodiscard]] const AppButtonOptions& options() const { return m_options; }
  [[nodiscard]] bool isLoading() const { return m_options.isLoading; }
  [[nodiscard]] bool isIconBusy() const { return m_options.iconBusy; }
  // The colours of the variant, enabled or disabled.
  [[nodiscard]] static Colors colorsFor(AppButtonVariant variant, bool isDark, bool enabled);
  [[nodiscard]] Colors currentColors() const;
  // The label as drawn in the width (two lines at most, the second elided).
  [[nodiscard]] QStringList shownLabelLines() const;

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void refreshState();
  [[nodiscard]] int labelWidth() const;
  [[nodiscard]] bool hasIcon() const { return m_options.icon || m_options.paintIcon || m_options.iconBusy; }

  AppButtonOptions m_options;
  bool m_dark;
  QVariantAnimation* m_spin;
  double m_angle = 0;
};
