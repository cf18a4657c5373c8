/*
 * Builds small ready-styled widgets, each created with the parent it is given. The icon widget is
 * a private type that paints itself, so callers hold it as a plain QWidget and recolour or swap
 * its picture through setIcon, which finds the private type again at run time.
 */
#include "features/cash_drawer/presentation/widgets/handover_parts.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/card.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/section_header.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>

namespace {

// A line icon painted into its rect.
class IconBox final : public QWidget {
 public:
  IconBox(LineIcon icon, const QColor& color, QWidget* parent) : QWidget(parent), m_icon(icon), m_color(color) {}
  void set(LineIcon icon, const QColor& color) {
    m_icon = icon;
    m_color = color;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    LineIcons::paint(p, m_icon, QRectF(rect()), m_color);
  }

 private:
  LineIcon m_icon;
  QColor m_color;
};

}  // namespace

namespace HandoverParts {

QFrame* card(bool isDark, QWidget* parent) { return new Card(isDark, QStringLiteral("handoverCard"), parent); }

QLabel* badge(const QString& text, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QColor fill = color;
  // The fill is the text colour at 14% opacity. HexArgb keeps that alpha in the style sheet, while
  // the plain name() used for the text leaves alpha out.
  fill.setAlphaF(0.14);
  label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 3px 8px; "
                                      "font-size: 11px; font-weight: 700; }")
                           .arg(fill.name(QColor::HexArgb), color.name()));
  label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  return label;
}

QLabel* sectionTitle(const QString& text, bool isDark, QWidget* parent) {
  return new SectionHeader(text, isDark, parent);
}

QWidget* spinner(QWidget* parent) {
  auto* ring = new ProgressRing(QStringLiteral("Loading"), parent);
  ring->setMinimumHeight(56);
  return ring;
}

void setIcon(QWidget* holder, LineIcon icon, const QColor& color) {
  // A null holder, or a widget not made by icon(), fails the cast and is left unchanged. IconBox
  // has no Q_OBJECT macro, hence dynamic_cast instead of qobject_cast.
  if (auto* box = dynamic_cast<IconBox*>(holder)) box->set(icon, color);
}

QWidget* icon(LineIcon icon, const QColor& color, int size, QWidget* parent) {
  auto* box = new IconBox(icon, color, parent);
  box->setFixedSize(size, size);
  return box;
}

}  // namespace HandoverParts
