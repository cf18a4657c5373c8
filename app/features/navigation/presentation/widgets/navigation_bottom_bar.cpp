/*
 * Fills the bar with one button per tab and keeps them in step with the user's access and the
 * shell's current branch. The access watch gets rebuild() as its callback, and the shell listener
 * schedules through that same watch. A rebuild discards the buttons and makes new ones, so a
 * button keeps the look it was constructed with. Branch taps go through tapTab() to the shell,
 * while the add button opens the quick actions sheet. The shell is held by plain pointer, so later
 * uses first test its alive token.
 */
#include "features/navigation/presentation/widgets/navigation_bottom_bar.h"

#include "features/navigation/presentation/utils/navigation_inputs.h"
#include "features/navigation/presentation/widgets/navigation_drawer_item.h"
#include "features/navigation/presentation/widgets/navigation_icons.h"
#include "features/navigation/presentation/widgets/quick_actions_bottom_sheet.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One tab: the icon on a pill above a small label; no splash on taps.
class BottomTabButton : public QAbstractButton {
 public:
  // A negative branch marks the add button, which gets the round brand tile instead of the pill.
  // The selected state is fixed here; a change of selection needs a new button.
  BottomTabButton(const navigation_menu::BottomTab& tab, bool selected, bool isDark, QWidget* parent)
      : QAbstractButton(parent), m_selected(selected), m_dark(isDark), m_add(tab.branch < 0) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(tab.label);
    // paintEvent() does not draw this text; it is the key that NavigationBottomBar::entry()
    // compares with.
    setText(tab.label);
    setAccessibleDescription(selected ? QStringLiteral("Selected") : QString());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 6, 2, 6);
    column->setSpacing(3);
    QWidget* icon = nullptr;
    if (m_add) {
      auto* circle = new QLabel(this);
      circle->setFixedSize(40, 40);
      circle->setAlignment(Qt::AlignCenter);
      circle->setStyleSheet(
          QStringLiteral("background: %1; border-radius: 20px;").arg(Tokens::css(Tokens::light().brand)));
      circle->setPixmap(NavIcons::pixmap(NavIcon::plus, false, ThemeColors::kOnAccent, 22));
      icon = circle;
    } else {
      auto* pill = new QLabel(this);
      pill->setFixedSize(48, 28);
      pill->setAlignment(Qt::AlignCenter);
      // The icon takes the plain brand colour when selected, while the label below takes its brand
      // tone from TextColors::onSurface for the theme.
      const QColor color = selected ? Tokens::light().brand : ThemeColors::secondaryText(isDark);
      pill->setPixmap(NavIcons::pixmap(tab.icon, selected, color, 22));
      if (selected) {
        pill->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;")
                                .arg(NavigationDrawerItem::highlight(isDark).name(QColor::HexArgb)));
      }
      icon = pill;
    }
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* label = new QLabel(this);
    const QColor textColor =
        selected ? TextColors::onSurface(Tokens::light().brand, isDark) : ThemeColors::secondaryText(isDark);
    // Weight is 700 for the selected tab, 600 for the add button and 500 for the remaining tabs.
    AppTextStyles::bodySmall(isDark)
        .withSize(9)
        .withWeight(selected ? 700 : (m_add ? 600 : 500))
        .withColor(textColor)
        .applyTo(label);
    label->setText(tab.label);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    // Clicks must land on the button and not on the icon or label covering it. This has to follow
    // the creation of the children, since findChildren() sees only those that exist by now.
    for (QWidget* w : findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  // The child labels paint themselves, so only the keyboard focus outline is left to draw.
  void paintEvent(QPaintEvent*) override {
    if (!hasFocus()) return;
    QPainter p(this);
    p.setPen(QPen(Tokens::light().brand, 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
  }

 private:
  bool m_selected;
  bool m_dark;
  bool m_add;
};

}  // namespace

NavigationBottomBar::NavigationBottomBar(ProviderContainer& container, BranchShell& navigationShell, bool isDark,
                                         QWidget* parent)
    : QWidget(parent), m_container(container), m_shell(&navigationShell), m_dark(isDark) {
  setObjectName(QStringLiteral("navigationBottomBar"));
  // One pixel for the top line plus 60 for the buttons; the top margin of the row keeps the
  // buttons off that line.
  setFixedHeight(61);
  m_row = new QHBoxLayout(this);
  m_row->setContentsMargins(0, 1, 0, 0);
  m_row->setSpacing(0);
  // The watch is created before the shell listener, whose callback dereferences it.
  m_watch = std::make_unique<navigation_menu::AccessWatch>(container, this, [this] { rebuild(); });
  m_shellAlive = navigationShell.aliveToken();
  m_shellListener = navigationShell.addListener([this] { m_watch->schedule(); });
  rebuild();
}

NavigationBottomBar::~NavigationBottomBar() {
  // Removing the listener stops the shell from calling into a destroyed bar. With an expired token
  // the shell is gone, and m_shell must not be touched.
  if (!m_shellAlive.expired()) m_shell->removeListener(m_shellListener);
}

// Labels are the translated texts, so a lookup has to use the shown language. The first match is
// returned, or null when there is none.
QAbstractButton* NavigationBottomBar::entry(const QString& label) const {
  for (QAbstractButton* e : m_entries) {
    if (e->text() == label) return e;
  }
  return nullptr;
}

void NavigationBottomBar::rebuild() {
  // Deletion is deferred so that a button still delivering its click survives until control
  // returns to the event loop. Hiding it keeps it from showing beside its replacement meanwhile.
  // The layout items are deleted separately, as they do not own the widgets.
  for (QAbstractButton* e : m_entries) {
    e->hide();
    e->deleteLater();
  }
  m_entries.clear();
  while (QLayoutItem* item = m_row->takeAt(0)) delete item;
  // Without a living shell, index 0 (the dashboard) counts as current.
  const int current = m_shellAlive.expired() ? 0 : m_shell->currentIndex();
  const auto tabs =
      navigation_menu::bottomTabs(navigation_menu::readAccess(m_container), navigation_menu::translator(m_container));
  for (const navigation_menu::BottomTab& tab : tabs) {
    auto* button = new BottomTabButton(tab, tab.branch >= 0 && tab.branch == current, m_dark, this);
    if (tab.branch < 0) {
      connect(button, &QAbstractButton::clicked, this, [this] {
        runDetached(QuickActionsBottomSheet::show(this, m_container), "NavigationBottomBar.quickActions");
      });
    } else {
      connect(button, &QAbstractButton::clicked, this, [this, branch = tab.branch] { tapTab(branch); });
    }
    // The equal stretch of 1 shares the width evenly among the buttons.
    m_row->addWidget(button, 1);
    button->show();
    m_entries << button;
  }
}

// Access is read again at the tap, so the finance decision does not depend on the last rebuild.
// With branch 1 on screen, a tap on 2 passes false to goBranch(), while taps on 0 or 1 pass true.
void NavigationBottomBar::tapTab(int branch) {
  if (m_shellAlive.expired()) return;
  if (branch == NavBranch::analytics &&
      navigation_menu::financeTabIsReports(navigation_menu::readAccess(m_container))) {
    m_shell->router().go(QStringLiteral("/reports"));
    return;
  }
  // Home, and the tab of the branch on screen, start their branch afresh; any
  // other branch is shown as it was left.
  m_shell->goBranch(branch, branch == NavBranch::dashboard || branch == m_shell->currentIndex());
}

void NavigationBottomBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Tokens::of(m_dark).raisedSurface);
  // Drawn after the background, which would otherwise cover it.
  p.fillRect(QRect(0, 0, width(), 1), ThemeColors::line(m_dark));
}
