#pragma once

// Small building blocks of the location screens: tinted pills, bordered cards,
// texts in a style, and the business currency of the amounts.

#include <QColor>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <any>
#include <functional>

class AppRouter;
class ProviderContainer;
enum class LineIcon;
class QLayout;
class QLabel;
class QVBoxLayout;
class QPainter;
class QWidget;
struct TextStyle;

namespace LocationUi {

// A rounded label: the text in the colour on the colour at `alpha`.
QLabel* pill(const QString& text, const QColor& color, QWidget* parent, double alpha = 0.12, int radius = 6);
QLabel* text(const QString& text, const TextStyle& style, QWidget* parent, bool wrap = false);
// The business currency's code ("LKR" while no business is held).
QString currencyCode(ProviderContainer& container);
// The amount in the business currency ("Rs. 1,234.50", "-Rs. 300.00").
QString money(ProviderContainer& container, double amount);

// Puts the page above the current one, without waiting for it to close.
void openPage(AppRouter& router, const QString& location, std::any extra = {});

// The round icon buttons of the app bars that LineIcon has no picture for.
class GlyphButton : public QWidget {
 public:
  enum class Glyph { refresh, pencil, dots, phone, pin };
  GlyphButton(Glyph glyph, const QString& name, const QColor& color, std::function<void()> onTap,
              QWidget* parent = nullptr, int size = 40);
  // Draws the glyph into the box (also used beside texts).
  static void paintGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color);
  void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  Glyph m_glyph;
  QColor m_color;
  std::function<void()> m_onTap;
  bool m_hover = false;
};

// A glyph as a fixed-size picture.
class GlyphView : public QWidget {
 public:
  GlyphView(GlyphButton::Glyph glyph, const QColor& color, int size, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  GlyphButton::Glyph m_glyph;
  QColor m_color;
};

// A card that says a tab's list could not be loaded (the message in red, centred)
// with "Try Again"; `verticalMargin` above and below.
QFrame* retryCard(const QString& message, bool isDark, int verticalMargin, std::function<void()> onRetry);
// A card for a tab with nothing to list: the icon, a bold title and a hint,
// centred (`spacing` between them; below 0 the style's). Answers the card's
// column, for anything the tab adds under them.
QVBoxLayout* emptyCard(QFrame*& card, LineIcon icon, const QString& title, const QString& hint, bool isDark,
                       int spacing = -1);

}  // namespace LocationUi
