/*
 * Builds one clickable menu row from an options struct and paints its background itself. The
 * constructor settles the form, expanded or icon-only, for the widget's whole life; after that
 * only the selection changes. setSelected hands over to restyle, which updates the icon, label and
 * accessible text and requests the repaint in which paintEvent draws the rounded highlight.
 */
#include "features/navigation/presentation/widgets/navigation_drawer_item.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

NavigationDrawerItem::NavigationDrawerItem(NavigationDrawerItemOptions options, QWidget* parent)
    : QAbstractButton(parent), m_options(std::move(options)) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setAccessibleName(m_options.label);
  setFixedHeight(44);
  auto* row = new QHBoxLayout(this);
  m_icon = new NavIconView(m_options.icon, false, ThemeColors::bodyText(m_options.isDark), 22, this);
  if (m_options.isExpanded) {
    row->setContentsMargins(14, 0, 12, 0);
    row->setSpacing(12);
    row->addWidget(m_icon);
    m_label = new QLabel(m_options.label, this);
    // Without this the label would take presses on the text instead of the button.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_label, 1);
    if (m_options.trailing) {
      m_options.trailing->setParent(this);
      m_options.trailing->setAttribute(Qt::WA_TransparentForMouseEvents);
      row->addWidget(m_options.trailing);
    }
  } else {
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_icon, 0, Qt::AlignCenter);
    setToolTip(m_options.label);
    // The row has taken charge of the trailing widget, so the icon-only form must dispose of it;
    // the pointer is cleared so that trailing() never returns the dying widget.
    if (m_options.trailing) m_options.trailing->deleteLater();
    m_options.trailing = nullptr;
  }
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (m_options.onTap) m_options.onTap();
  });
  restyle();
}

QColor NavigationDrawerItem::highlight(bool isDark) {
  return isDark ? Tokens::withAlpha(Tokens::light().brand, 0.15) : ThemeColors::kBrandWash;
}

void NavigationDrawerItem::setSelected(bool selected) {
  if (selected == m_options.isSelected) return;
  m_options.isSelected = selected;
  restyle();
}

void NavigationDrawerItem::restyle() {
  const bool sel = m_options.isSelected;
  const bool dark = m_options.isDark;
  m_icon->set(m_options.icon, sel && m_options.filledWhenSelected,
              sel ? Tokens::light().brand : ThemeColors::bodyText(dark));
  // m_label stays null in the icon-only form.
  if (m_label) {
    AppTextStyles::bodyMedium(dark)
        .withSize(14)
        .withWeight(sel ? 700 : 500)
        .withColor(sel ? TextColors::readable(Tokens::light().brand, highlight(dark), Tokens::of(dark).raisedSurface)
                       : (dark ? Tokens::withAlpha(ThemeColors::kOnAccent, 0.7) : Tokens::light().text))
        .applyTo(m_label);
  }
  setAccessibleDescription(sel ? QStringLiteral("Selected") : QString());
  update();
}

void NavigationDrawerItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), 12, 12);
  // Selection wins over hover and press, so a selected row keeps its colour under the mouse.
  if (m_options.isSelected) {
    p.fillPath(shape, highlight(m_options.isDark));
  } else if (underMouse() || isDown()) {
    p.fillPath(shape, Tokens::withAlpha(ThemeColors::bodyText(m_options.isDark), 0.08));
  }
  if (hasFocus()) {
    p.setPen(QPen(Tokens::light().brand, 1.5));
    // Insetting by 1 keeps the 1.5 wide pen inside the widget: it covers 0.25 to 1.75 from the
    // edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 11, 11);
  }
}
