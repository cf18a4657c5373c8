/*
 * Builds the signed-in user's block, and supplies the round icon button that the sidebar uses as
 * well. The identity is read only during construction, so a changed user needs a new footer, which
 * NavigationSidebar gets by rebuilding its column.
 */
#include "features/navigation/presentation/widgets/navigation_user_footer.h"

#include "features/navigation/presentation/utils/navigation_inputs.h"
#include "features/navigation/presentation/widgets/navigation_icons.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// The icon travels as an int and is cast back, so callers must pass a NavIcon value. The icon size
// is five ninths of the button in whole pixels: 36 gives 20, and 32 gives 17. The name serves as
// both tooltip and accessible name, the button having no text.
QAbstractButton* navigationIconButton(int icon, const QColor& color, const QString& name, int size, const QColor& fill,
                                      QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(NavIcons::icon(static_cast<NavIcon>(icon), false, color, size * 5 / 9));
  button->setIconSize(QSize(size * 5 / 9, size * 5 / 9));
  button->setFixedSize(size, size);
  button->setToolTip(name);
  button->setAccessibleName(name);
  button->setCursor(Qt::PointingHandCursor);
  button->setAutoRaise(true);
  // Half the size as radius makes the button round. A fill with zero alpha gets a faint grey
  // hover, because lightening a transparent colour would show nothing; other fills turn slightly
  // lighter. HexArgb keeps the alpha that plain name() would drop.
  button->setStyleSheet(
      QStringLiteral("QToolButton { border: none; border-radius: %1px; background: %2; }"
                     "QToolButton:hover { background: %3; }"
                     "QToolButton:focus { border: 1px solid %4; }")
          .arg(size / 2)
          .arg(fill.alpha() == 0 ? QStringLiteral("transparent") : fill.name(QColor::HexArgb))
          .arg(fill.alpha() == 0
                   ? Tokens::withAlpha(ThemeColors::secondaryText(false), 30 / 255.0).name(QColor::HexArgb)
                   : fill.lighter(110).name())
          .arg(Tokens::css(Tokens::light().brand)));
  return button;
}

NavigationUserFooter::NavigationUserFooter(const navigation_menu::ShellIdentity& identity, bool isExpanded, bool isDark,
                                           std::function<void()> onSignOut, QWidget* parent)
    : QWidget(parent) {
  m_initial = new QLabel(identity.userInitial, this);
  m_initial->setFixedSize(40, 40);
  m_initial->setAlignment(Qt::AlignCenter);
  // About a tenth opaque (26 / 255), so the surface behind shows through. That is why the text
  // colour is worked out from both this fill and the raised surface.
  const QColor initialFill = Tokens::withAlpha(Tokens::light().brand, 26 / 255.0);
  m_initial->setStyleSheet(
      QStringLiteral("QLabel { background: %1; color: %2; border-radius: 20px; font-weight: 700; font-size: 16px; }")
          .arg(initialFill.name(QColor::HexArgb),
               TextColors::readable(Tokens::light().brand, initialFill, Tokens::of(isDark).raisedSurface).name()));
  m_signOut = navigationIconButton(static_cast<int>(NavIcon::logout), ThemeColors::bodyText(isDark),
                                   QStringLiteral("Sign out"), 36, Qt::transparent, this);
  // The check matters because calling an empty std::function throws.
  QObject::connect(m_signOut, &QAbstractButton::clicked, this, [onSignOut] {
    if (onSignOut) onSignOut();
  });
  // The icon-only form returns before the labels are made, so nameLabel and roleLabel are null
  // there and the name is reachable only as the circle's tooltip.
  if (!isExpanded) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(8);
    column->addWidget(m_initial, 0, Qt::AlignHCenter);
    column->addWidget(m_signOut, 0, Qt::AlignHCenter);
    m_initial->setToolTip(identity.userName);
    return;
  }
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 12, 12, 12);
  row->setSpacing(12);
  row->addWidget(m_initial);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(1);
  m_name = new QLabel(this);
  AppTextStyles::bodyMedium(isDark).withSize(14).withWeight(700).withColor(Tokens::of(isDark).text).applyTo(m_name);
  // The name is cut to 150 px in its own font, with the full text left in the tooltip.
  m_name->setText(m_name->fontMetrics().elidedText(identity.userName, Qt::ElideRight, 150));
  m_name->setToolTip(identity.userName);
  m_role = new QLabel(identity.roleLabel, this);
  AppTextStyles::bodySmall(isDark, true).withSize(12).withColor(ThemeColors::secondaryText(isDark)).applyTo(m_role);
  texts->addWidget(m_name);
  texts->addWidget(m_role);
  row->addLayout(texts, 1);
  row->addWidget(m_signOut);
}
