/*
 * Lists the parked bills from heldCartsProvider as cards, or shows a text when there are none. The
 * constructor builds the fixed parts and subscribes; rebuild then discards the cards and creates
 * them again from the provider's state. It runs once at construction, when the held carts or the
 * business change, and when showEvent finds that the window's theme differs from m_dark. A Resume
 * click goes through resumeAndOpen, which leaves for the sale page once the cart has been resumed.
 * The query methods find the cards' parts by object name, so those names must match the ones set
 * in rebuild.
 */
#include "features/pos/presentation/screens/pos_held_orders_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/pos/presentation/providers/held_carts_provider.h"
#include "features/pos/presentation/widgets/pos_screen/held_carts_panel.h"
#include "features/pos/presentation/widgets/pos_screen/pos_screen_parts.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_bar_config.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/panel_parts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

namespace {

// Takes its arguments by value because the clicked card may be removed while the resume is still
// waiting. It navigates only after a successful resume, with the screen still alive and a router
// present.
QCoro::Task<> resumeAndOpen(QPointer<PosHeldOrdersScreen> self, ProviderContainer* container, AppRouter* router,
                            QString holdId) {
  QCoro::Task<bool> resumed = pos_held::resume(QPointer<QWidget>(self.data()), container, std::move(holdId));
  const bool done = co_await std::move(resumed);
  if (done && self && router) router->go(QStringLiteral("/pos"));
}

}  // namespace

PosHeldOrdersScreen::PosHeldOrdersScreen(ProviderContainer& container, AppRouter* router, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  // Until the page is placed, the theme of the app; once shown, its window's.
  setObjectName(QStringLiteral("posHeldOrdersScreen"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Held / Parked Bills");
  QPointer<PosHeldOrdersScreen> self(this);
  // The app bar calls this builder when it needs the button, so the screen is reached through a
  // guarded pointer and the colour follows m_dark at that time.
  bar.leading = makeAppBarElement([self]() -> QWidget* {
    if (!self) return nullptr;
    QPushButton* back = PanelParts::iconButton(LineIcon::chevronLeft, QStringLiteral("Back to sale history"),
                                               PanelParts::strongText(self->m_dark), 40, 22, nullptr);
    back->setObjectName(QStringLiteral("heldBack"));
    connect(back, &QPushButton::clicked, self, [self] {
      if (self && self->m_router) self->m_router->go(QStringLiteral("/pos/history"));
    });
    self->m_back = back;
    return back;
  });
  column->addWidget(new CustomAppBar(container, std::move(bar), this));

  const bool dark = m_dark;
  m_empty = PanelParts::label(QStringLiteral("No held or parked bills."), AppTextStyles::bodyMedium(dark, true), this,
                              Qt::AlignCenter);
  m_empty->setObjectName(QStringLiteral("heldOrdersEmpty"));
  // The text and the scroll area both take the stretch; rebuild shows exactly one of them, which
  // then fills the page.
  column->addWidget(m_empty, 1);
  m_scroll = new QScrollArea(this);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  auto* list = new QWidget;
  m_cards = new QVBoxLayout(list);
  m_cards->setContentsMargins(20, 20, 20, 20);
  m_cards->setSpacing(12);
  m_scroll->setWidget(list);
  PanelParts::seeThrough(m_scroll);
  column->addWidget(m_scroll, 1);
  m_heldSub = m_container.listen(heldCartsProvider, [this] { rebuild(); });
  // The subtotals are formatted in the business currency, so a change there has to redraw the
  // cards as well.
  m_businessSub = m_container.listen(businessProvider, [this] { rebuild(); });
  rebuild();
}

PosHeldOrdersScreen::~PosHeldOrdersScreen() = default;

void PosHeldOrdersScreen::rebuild() {
  const QList<QJsonObject>& held = m_container.read(heldCartsProvider).state();
  const bool dark = m_dark;
  const QString currency = pos_parts::currencyCode(m_container);
  // Empties the layout completely, including the trailing stretch, which has no widget but still
  // needs its item deleted.
  while (QLayoutItem* item = m_cards->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Hidden at once because deleteLater leaves the card among the children until the event loop
      // runs, and the query methods skip hidden cards. Deferring the deletion also protects a card
      // whose Resume click is still being handled.
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  m_empty->setVisible(held.isEmpty());
  m_scroll->setVisible(!held.isEmpty());
  for (const QJsonObject& record : held) {
    auto* card = new SurfacePanel(PanelParts::surface(dark), 12, false);
    card->setObjectName(QStringLiteral("heldCard"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(14);
    QColor tint = Tokens::light().brand;
    tint.setAlpha(36);
    row->addWidget(new IconBadge(LineIcon::pause, Tokens::light().brand, tint, 40, 20, true, card));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = PanelParts::label(pos_held::title(record, QStringLiteral("Held order")),
                                      AppTextStyles::bodyLarge(dark).withWeight(700), card);
    title->setObjectName(QStringLiteral("heldCardTitle"));
    texts->addWidget(title);
    // A record without a numeric subtotal is shown as zero.
    QString subtitle = CurrencyUtils::format(record.value(QStringLiteral("subtotal")).toDouble(0), currency);
    const QString parked = pos_held::fullTime(record);
    if (!parked.isEmpty()) subtitle += QStringLiteral(" • Parked ") + parked;
    QLabel* sub = PanelParts::label(subtitle, AppTextStyles::bodySmall(dark, true), card);
    sub->setObjectName(QStringLiteral("heldCardSubtitle"));
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    QPushButton* resume = PanelParts::filledButton(QStringLiteral("Resume"), Tokens::light().brand, card);
    resume->setObjectName(QStringLiteral("heldCardResume"));
    // The visible text is the same on all cards, so the title is added to tell the buttons apart
    // for assistive tools.
    resume->setAccessibleName(QStringLiteral("Resume ") + title->text());
    // The id is copied for the click handler, since the record belongs to provider state that can
    // change before the click.
    const QString holdId = record.value(QStringLiteral("holdId")).toString();
    connect(resume, &QPushButton::clicked, this, [this, holdId] {
      runDetached(resumeAndOpen(QPointer<PosHeldOrdersScreen>(this), &m_container, m_router, holdId),
                  "pos.heldOrders.resume");
    });
    row->addWidget(resume);
    m_cards->addWidget(card);
  }
  // Takes up the spare height so that a few cards stay at the top; the next rebuild removes it
  // with the cards.
  m_cards->addStretch(1);
}

QStringList PosHeldOrdersScreen::cardTitles() const {
  QStringList out;
  for (auto* l : findChildren<QLabel*>(QStringLiteral("heldCardTitle"))) {
    // The parent is the card, which rebuild hides before dropping it, so titles of cards awaiting
    // deletion are left out.
    if (!l->parentWidget()->isHidden()) out << l->text();
  }
  return out;
}

QStringList PosHeldOrdersScreen::cardSubtitles() const {
  QStringList out;
  for (auto* l : findChildren<QLabel*>(QStringLiteral("heldCardSubtitle"))) {
    if (!l->parentWidget()->isHidden()) out << l->text();
  }
  return out;
}

QList<QPushButton*> PosHeldOrdersScreen::resumeButtons() const {
  QList<QPushButton*> out;
  for (auto* b : findChildren<QPushButton*>(QStringLiteral("heldCardResume"))) {
    if (!b->parentWidget()->isHidden()) out << b;
  }
  return out;
}

void PosHeldOrdersScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  const bool dark = Tokens::of(this).isDark;
  // Showing the page again under the same theme ends here and keeps the existing cards.
  if (dark == m_dark) return;
  m_dark = dark;
  // The empty text is created once in the constructor and rebuild does not restyle it, so its
  // colour is replaced here.
  m_empty->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(PanelParts::mutedText(dark).name()));
  rebuild();
}
