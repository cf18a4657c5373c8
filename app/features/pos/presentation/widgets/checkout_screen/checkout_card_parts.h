#pragma once

// Small pieces the checkout's bill cards share: the few icons the shared line
// icons do not have, a one-line label that shrinks its font to fit instead of
// wrapping or cutting, and the colours the cards give meaning to.

#include <QColor>
#include <QLabel>
#include <QWidget>

class QIcon;
class QPainter;
class QRectF;

namespace checkout_parts {

enum class CardIcon { phone, percent, info, tag };

// Amber: an applied discount; orange: a line discount or a capped amount;
// green: a saving or a service charge; purple: a weighed product.
[[nodiscard]] QColor amber();
[[nodiscard]] QColor orange(bool isDark);
[[nodiscard]] QColor green(bool isDark);
[[nodiscard]] QColor purple(bool isDark);

void paintIcon(QPainter& painter, CardIcon icon, const QRectF& box, const QColor& color);
[[nodiscard]] QIcon icon(CardIcon icon, const QColor& color, int size);

// One of the icons above as a label of the size; setIconColor repaints it.
QLabel* iconLabel(CardIcon icon, const QColor& color, int size, QWidget* parent);
void setIconColor(QLabel* label, CardIcon icon, const QColor& color, int size);

// A one-line label whose font shrinks (down to half its size) until the text
// fits its width; text() stays the whole text.
class FitTextLabel final : public QLabel {
 public:
  explicit FitTextLabel(QWidget* parent = nullptr);
  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace checkout_parts
