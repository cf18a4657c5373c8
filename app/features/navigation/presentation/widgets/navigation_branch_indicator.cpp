/*
 * Shows the active branch as a small coloured badge that opens the branch selector. Changes of the
 * branch context or of the multi-branch gate both run rebuild(), which reads the two providers
 * afresh and sets texts, icons, size and visibility. It also stores m_all and m_locked, which
 * paintEvent() and the click handler use later, so these two follow the last rebuild.
 */
#include "features/navigation/presentation/widgets/navigation_branch_indicator.h"

#include "features/navigation/presentation/providers/navigation_branch_source.h"
#include "features/navigation/presentation/widgets/navigation_icons.h"

#include "core/providers/detached_task.h"
#include "core/theme/accent_colors.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "session/providers/branch_context_provider.h"
#include "session/providers/feature_gates.h"
#include "session/widgets/branch_selector_bottom_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

NavigationBranchIndicator::NavigationBranchIndicator(ProviderContainer& container, bool isDark, QWidget* parent)
    : QAbstractButton(parent), m_container(container), m_dark(isDark) {
  setCursor(Qt::PointingHandCursor);
  // The size hint is the upper limit of the width, so the badge hugs its content instead of
  // stretching, but may shrink.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 3, 8, 3);
  row->setSpacing(4);
  // Icon and colour are provisional here; rebuild() replaces them whenever the badge is shown.
  m_leading = new NavIconView(NavIcon::pin, true, ThemeColors::kMask, 11, this);
  m_label = new QLabel(this);
  m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_trailing = new NavIconView(NavIcon::chevronDown, false, ThemeColors::kMask, 10, this);
  row->addWidget(m_leading);
  row->addWidget(m_label, 1);
  row->addWidget(m_trailing);
  m_branch = m_container.listen(branchContextProvider, [this] { rebuild(); });
  m_multi = m_container.listen(isMultiBranchEnabledProvider, [this] { rebuild(); });
  connect(this, &QAbstractButton::clicked, this, [this] {
    // A locked badge stays enabled, so clicks still arrive and are dropped here.
    if (m_locked) return;
    runDetached(BranchSelectorBottomSheet::show(this, m_container), "NavigationBranchIndicator.show");
  });
  rebuild();
}

// A current location id outweighs the all-branches flag: with both set, the location name is
// shown.
NavigationBranchIndicator::Look NavigationBranchIndicator::lookOf(const NavigationBranchState& state) {
  if (!state.currentLocationId && state.isMultiBranchView) return {true, QStringLiteral("All Branches")};
  return {false, state.activeLocationName.value_or(QStringLiteral("Main Branch"))};
}

QColor NavigationBranchIndicator::accent(bool allBranches) {
  return allBranches ? AccentColors::kViolet : ThemeColors::Palette::kBlue500;
}

void NavigationBranchIndicator::rebuild() {
  const bool multi = m_container.read(isMultiBranchEnabledProvider);
  if (!multi) {
    // Nothing drawn and no space taken.
    setFixedSize(0, 0);
    hide();
    return;
  }
  // Undoes the fixed zero size of the hidden state. Without this the badge would keep a maximum
  // width of 0 after the capability is switched on.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setFixedHeight(22);
  const NavigationBranchState state = navigationBranchStateOf(m_container.read(branchContextProvider).state());
  const Look look = lookOf(state);
  m_all = look.allBranches;
  m_locked = state.isBranchLocked;
  const QColor accentColor = accent(m_all);
  const QColor text = m_all ? ThemeColors::violetText(m_dark) : ThemeColors::blueText(m_dark);
  m_leading->set(m_all ? NavIcon::layers : NavIcon::pin, true, accentColor);
  m_trailing->set(m_locked ? NavIcon::padlock : NavIcon::chevronDown, false, text);
  // The font has to be applied before the next step, because the label's own metrics decide where
  // the text is cut.
  AppTextStyles::bodySmall(m_dark).withSize(11).withWeight(600).withColor(text).applyTo(m_label);
  // Text wider than 150 pixels ends in an ellipsis; the tooltip and the accessible name keep the
  // full label.
  m_label->setText(m_label->fontMetrics().elidedText(look.label, Qt::ElideRight, 150));
  m_label->setToolTip(look.label);
  setAccessibleName(look.label);
  setAccessibleDescription(m_locked ? QStringLiteral("Branch locked") : QStringLiteral("Switch branch"));
  setCursor(m_locked ? Qt::ArrowCursor : Qt::PointingHandCursor);
  // While locked, the badge is also left out of the tab order, as activating it would do nothing.
  setFocusPolicy(m_locked ? Qt::NoFocus : Qt::TabFocus);
  // A widget without a parent stays hidden until its owner places it.
  if (parentWidget()) show();
  // The size hint follows the label and icons, so the surrounding layout has to ask for it again.
  updateGeometry();
  update();
}

QSize NavigationBranchIndicator::sizeHint() const {
  if (!layout()) return QAbstractButton::sizeHint();
  return layout()->sizeHint();
}

void NavigationBranchIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor accentColor = accent(m_all);
  // The violet look is a translucent accent, stronger on dark (0.15) than on light (0.08); the
  // blue look takes its fill from the theme.
  QColor fill;
  if (m_dark) {
    fill = m_all ? Tokens::withAlpha(accentColor, 0.15) : ThemeColors::infoFill(true);
  } else {
    fill = m_all ? Tokens::withAlpha(accentColor, 0.08) : ThemeColors::infoFill(false);
  }
  QPainterPath shape;
  // The half-pixel inset centres the 1 pixel outline on whole pixels: at height 22 it runs from
  // 0.5 to 21.5 and is not clipped at the edges.
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  p.fillPath(shape, fill);
  p.setPen(QPen(Tokens::withAlpha(accentColor, m_dark ? 0.4 : 0.3), 1));
  p.drawPath(shape);
}
