/*
 * Shows a bottom sheet of records the user may create and opens the chosen create screen. show
 * builds the sheet and waits for it to close; the sheet lists one card per permitted action whose
 * screen exists, and rebuilds that list when the sign-in or business state changes. A tapped card
 * dismisses the sheet and starts openCreateScreen as a detached task, which outlasts the sheet and
 * therefore works on its own copies. When the create screen closes, that task reloads the matching
 * list.
 */
#include "features/navigation/presentation/widgets/quick_actions_bottom_sheet.h"

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/navigation/presentation/utils/navigation_inputs.h"
#include "features/navigation/presentation/widgets/navigation_icons.h"
#include "features/repairs/presentation/providers/repair_provider.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/localization_notifier.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/overlay_host.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

namespace {

// One tappable card: the icon in a tinted circle, title and subtitle, a chevron.
class ActionCard : public QAbstractButton {
 public:
  // The whole card acts as one button, with its contents made of child widgets.
  ActionCard(const navigation_menu::QuickAction& action, bool isDark, QWidget* parent)
      : QAbstractButton(parent), m_dark(isDark) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(action.title);
    setAccessibleDescription(action.subtitle);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    auto* circle = new QLabel(this);
    circle->setFixedSize(48, 48);
    circle->setAlignment(Qt::AlignCenter);
    QColor tint = action.accent;
    // The tint is the accent at a tenth of its opacity, written as HexArgb so the stylesheet keeps
    // the alpha. A radius of 24 px on a 48 px label gives a circle.
    tint.setAlphaF(0.10);
    circle->setStyleSheet(QStringLiteral("background: %1; border-radius: 24px;").arg(tint.name(QColor::HexArgb)));
    circle->setPixmap(NavIcons::pixmap(action.icon, false, action.accent, 24));
    row->addWidget(circle);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title = new QLabel(action.title, this);
    AppTextStyles::bodyMedium(isDark).withSize(16).withWeight(700).withColor(Tokens::of(isDark).text).applyTo(title);
    auto* subtitle = new QLabel(action.subtitle, this);
    subtitle->setWordWrap(true);
    AppTextStyles::bodySmall(isDark, true).withSize(13).withColor(ThemeColors::secondaryText(isDark)).applyTo(subtitle);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    row->addWidget(new NavIconView(NavIcon::chevronRight, false, ThemeColors::secondaryText(isDark), 16, this));
    // Clicks and hover must reach the card and not the labels on top of it. The loop has to stay
    // after the last child is made, as it covers only those that exist by then.
    for (QWidget* w : findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half pixel inset centres the 1 px outline on whole pixels, so its outer edge is not
    // clipped.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    QColor fill = m_dark ? Tokens::withAlpha(Tokens::dark().raisedSurface, 0.5) : ThemeColors::kSubtleFill;
    // Pressed and hovered cards share one slightly darker fill; keyboard focus shows in the
    // outline colour instead.
    if (isDown() || underMouse()) fill = fill.darker(104);
    p.fillPath(shape, fill);
    p.setPen(QPen(hasFocus() ? Tokens::light().brand : ThemeColors::line(m_dark), 1));
    p.drawPath(shape);
  }

 private:
  bool m_dark;
};

// The path and the reload kind are taken by value because the coroutine runs on after the card and
// its click handler are gone. The container is a raw pointer, so alive has to accompany it.
QCoro::Task<> openCreateScreen(AppRouter* router, ProviderContainer* container, std::weak_ptr<const void> alive,
                               QString path, navigation_menu::ListReload reload) {
  // Pushed, so going back from the create screen shows the page under the sheet.
  co_await router->push(path);
  // The wait can last as long as the user stays on the create screen. If the container has gone by
  // then, the pointer must not be used, so the task ends without a reload.
  if (alive.expired()) co_return;
  // After the create screen closes, whatever it answered, page 1 of that list
  // reloads through the list's own holder (the invoice and quotation holders
  // add theirs here as they come).
  switch (reload) {
    case navigation_menu::ListReload::appointments:
      co_await container->read(appointmentProvider).fetchAppointments();
      break;
    case navigation_menu::ListReload::repairs:
      co_await container->read(repairProvider).fetchRepairs();
      break;
    case navigation_menu::ListReload::bookings:
      co_await container->read(bookingProvider).fetchBookings();
      break;
    default:
      break;
  }
}

}  // namespace

QuickActionsBottomSheet::QuickActionsBottomSheet(ProviderContainer& container, bool isDark, ScreenCheck screenExists,
                                                 QWidget* parent)
    : SurfacePanel(Tokens::of(isDark).raisedSurface, 28, true, parent),
      m_container(container),
      m_dark(isDark),
      m_screenExists(std::move(screenExists)) {
  setObjectName(QStringLiteral("quickActionsSheet"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 12, 20, 24);
  column->setSpacing(16);
  column->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);
  auto* title = PanelParts::label(LocalizationRefExtension::tr(container, QStringLiteral("quick_actions")),
                                  AppTextStyles::h3(isDark).withSize(20).withWeight(700), this, Qt::AlignHCenter);
  title->setObjectName(QStringLiteral("quickActionsTitle"));
  column->addWidget(title);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }") +
                        ThemeColors::thinScrollBarStyle(isDark));
  m_list = new QWidget();
  // Giving the layout its parent installs it on m_list, which is why it is reached through
  // layout() afterwards.
  new QVBoxLayout(m_list);
  m_list->layout()->setContentsMargins(0, 0, 0, 0);
  m_list->layout()->setSpacing(14);
  scroll->setWidget(m_list);
  m_list->setAutoFillBackground(false);  // after setWidget, which turns it on: the sheet's own fill shows
  // A user who may create none of the records is told so, not shown an empty sheet.
  m_empty = PanelParts::label(
      QStringLiteral("There is nothing you can create from here. Ask the business owner for permission to create "
                     "records."),
      AppTextStyles::bodyMedium(isDark, true), m_list, Qt::AlignHCenter, true);
  m_empty->setObjectName(QStringLiteral("quickActionsEmpty"));
  column->addWidget(scroll, 1);
  // The listeners only trigger a rebuild, which reads the permissions afresh. The first rebuild
  // comes last, since it needs m_list, its layout and m_empty.
  const auto again = [this] { rebuild(); };
  m_subscriptions.push_back(container.listen(authProvider, again));
  m_subscriptions.push_back(container.listen(businessProvider, again));
  rebuild();
}

// Recreates the cards from the current permissions. Deleting the layout items does not delete
// their widgets: the cards go through deleteLater, while m_empty lives on and is added again
// below. m_cards is cleared first so that its emptiness afterwards speaks for the new cards alone.
void QuickActionsBottomSheet::rebuild() {
  for (QAbstractButton* card : m_cards) card->deleteLater();
  m_cards.clear();
  auto* layout = static_cast<QVBoxLayout*>(m_list->layout());
  while (QLayoutItem* item = layout->takeAt(0)) delete item;
  const auto actions =
      navigation_menu::quickActions(navigation_menu::readAccess(m_container), navigation_menu::translator(m_container));
  for (const navigation_menu::QuickAction& action : actions) {
    // Without a check function no screen counts as existing, so every action is skipped and the
    // sheet shows only the empty message.
    if (!m_screenExists || !m_screenExists(action.path)) continue;
    auto* card = new ActionCard(action, m_dark, m_list);
    connect(card, &QAbstractButton::clicked, this, [this, path = action.path, reload = action.reload] {
      // Router and container are copied to locals before the dismissal, so nothing after it
      // depends on the sheet's members. Without a router the tap just closes the sheet.
      AppRouter* router = m_router;
      ProviderContainer* container = &m_container;
      OverlayHost::dismiss(this);
      if (router) {
        runDetached(openCreateScreen(router, container, container->lifetime(), path, reload),
                    "QuickActionsBottomSheet.open");
      }
    });
    layout->addWidget(card);
    m_cards << card;
  }
  layout->addWidget(m_empty);
  // The message is always in the layout, but takes up room only when there are no cards. The
  // stretch after it keeps a short list at the top.
  m_empty->setVisible(m_cards.isEmpty());
  layout->addStretch(1);
}

// Finishes when the sheet has closed, without waiting for a create screen opened from it. A check
// passed by the caller wins; otherwise the router is asked, and with neither the list stays empty.
QCoro::Task<> QuickActionsBottomSheet::show(QWidget* context, ProviderContainer& container, ScreenCheck screenExists) {
  const bool dark = PanelParts::isDark(context);
  AppRouter* router = AppRouter::of(context);
  if (!screenExists && router) {
    // The router outlives the pages (and so the sheets) it shows.
    screenExists = [router](const QString& path) { return !router->showsNoScreen(path); };
  }
  auto* sheet = new QuickActionsBottomSheet(container, dark, std::move(screenExists));
  // Set after the constructor has already built the cards. That works because a card reads
  // m_router when it is clicked, not when it is made.
  sheet->m_router = router;
  OverlayOptions options;
  options.title = LocalizationRefExtension::tr(container, QStringLiteral("quick_actions"));
  options.barrierColor = ThemeColors::scrim(128);
  options.maxHeightFactor = 0.85;
  co_await OverlayHost::showBottomSheet<bool>(context, sheet, options);
}
