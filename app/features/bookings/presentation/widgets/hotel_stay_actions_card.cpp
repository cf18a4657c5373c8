/*
 * Turns a booking's status and the business's rights into the buttons or the notice of the card.
 * The constructor makes the fixed frame once; build() then empties and refills the inner column,
 * and runs again when a new booking is set or a listened gate changes. A button press goes through
 * openTask, which pushes the desk page and waits for its result. The card does not change the
 * booking itself: a page that reports a change runs m_onChanged, and fresh data comes back through
 * setBooking.
 */
#include "features/bookings/presentation/widgets/hotel_stay_actions_card.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_button.h"
#include "core/widgets/card.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/tint_panel.h"
#include "session/providers/feature_gates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

HotelStayActionsCard::HotelStayActionsCard(ProviderContainer& container, AppRouter& router, BookingModel booking,
                                           bool isDark, std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_booking(std::move(booking)),
      m_dark(isDark),
      m_onChanged(std::move(onChanged)) {
  setObjectName(QStringLiteral("hotelStayActionsCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new Card(isDark, QStringLiteral("hotelStayActionsPanel"), this);
  card->setAccessibleName(QStringLiteral("Front Desk Operations"));
  m_panel = card;
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(20, 18, 20, 18);
  col->setSpacing(14);
  col->addWidget(PanelParts::label(QStringLiteral("Front Desk Operations"), AppTextStyles::h3(isDark), card));
  m_content = new QVBoxLayout;
  col->addLayout(m_content);
  outer->addWidget(card);
  // Put off to the next turn of the event loop, so the widgets are not rebuilt inside the
  // provider's notification. With the card as context, the call is dropped if the card is deleted
  // first.
  const auto later = [this] { QTimer::singleShot(0, this, [this] { build(); }); };
  m_gates.push_back(container.listen(hotelFeatureProvider(QStringLiteral("frontDesk")), later));
  for (const char* right : {"hotel_checkin", "hotel_checkout", "hotel_shift_room"}) {
    // These are the rights build() reads through addButton. A button with another right needs it
    // listed here too, or a change of that right would not refresh the card.
    m_gates.push_back(container.listen(featureProvider(QString::fromLatin1(right)), later));
  }
  build();
}

HotelStayActionsCard::~HotelStayActionsCard() = default;

void HotelStayActionsCard::setBooking(const BookingModel& booking) {
  m_booking = booking;
  build();
}

// Looks through the buttons of the latest build, so the pointer must not be kept across a rebuild.
// Gives null when the status or the gates leave that button out.
AppButton* HotelStayActionsCard::button(const QString& text) const {
  for (AppButton* b : m_buttons) {
    if (b->text() == text || b->accessibleName() == text) return b;
  }
  return nullptr;
}

// The colour fills a solid button; an outlined one does not use it. The new button is recorded in
// m_buttons, but the caller still has to put it in a layout.
AppButton* HotelStayActionsCard::addButton(const QString& text, LineIcon icon, const QString& right,
                                           const QString& suffix, bool outlined, const QColor& colour) {
  AppButtonOptions o;
  o.label = text;
  o.icon = icon;
  o.height = 48;
  o.fullWidth = true;
  o.isDark = m_dark;
  if (outlined) {
    o.variant = AppButtonVariant::outline;
  } else {
    o.fill = colour;
  }
  // Without the right the button is still shown, but it gets no press handler.
  if (m_container.read(featureProvider(right))) {
    o.onPressed = [this, suffix] {
      // A booking with the id 42 and the suffix "/checkin" opens "/bookings/42/checkin".
      runDetached(openTask(this, QStringLiteral("/bookings/") + m_booking.id + suffix), "HotelStayActions.open");
    };
  }
  auto* b = new AppButton(o, m_panel);
  b->setAccessibleName(text);
  m_buttons.append(b);
  return b;
}

void HotelStayActionsCard::build() {
  // Both point at widgets the clearing below takes away, so they are reset first; button() and
  // notice() then find nothing old even when the card ends up hidden.
  m_buttons.clear();
  m_notice = nullptr;
  LayoutClear::clear(m_content);
  m_shows = m_booking.bookingCategory == QLatin1String("hotel_room") &&
            m_container.read(hotelFeatureProvider(QStringLiteral("frontDesk")));
  PanelParts::showWhen(m_panel, m_shows);
  setVisible(m_shows);
  // The slot that holds the card takes no room without it.
  if (parentWidget()) PanelParts::showWhen(parentWidget(), m_shows);
  if (!m_shows) return;
  const ColorTokens& t = Tokens::of(m_dark);
  // Lower-cased, so "Confirmed" and "confirmed" take the same branch.
  const QString status = m_booking.status.wire().toLower();
  if (status == QLatin1String("confirmed")) {
    m_content->addWidget(addButton(QStringLiteral("Check-In Guest"), LineIcon::checkCircle,
                                   QStringLiteral("hotel_checkin"), QStringLiteral("/checkin"), false, t.success));
  } else if (status == QLatin1String("checked_in")) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(addButton(QStringLiteral("Check-Out"), LineIcon::openInNew, QStringLiteral("hotel_checkout"),
                             QStringLiteral("/checkout"), false, t.warning),
                   1);
    row->addWidget(addButton(QStringLiteral("Shift Room"), LineIcon::swapArrows, QStringLiteral("hotel_shift_room"),
                             QStringLiteral("/shift-room"), true, t.brand),
                   1);
    m_content->addLayout(row);
  } else if (status == QLatin1String("checked_out")) {
    auto* box = new TintPanel(TintPanel::outlined(Tokens::withAlpha(t.success, 0.10), m_dark), m_panel);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(14, 12, 14, 12);
    line->setSpacing(10);
    line->addWidget(new IconView(LineIcon::checkCircle, t.success, 20, box));
    m_notice = PanelParts::label(QStringLiteral("Guest Checked Out successfully. Room marked dirty."),
                                 AppTextStyles::bodyMedium(m_dark).withWeight(600).withColor(t.success), box,
                                 Qt::AlignLeft, true);
    line->addWidget(m_notice, 1);
    m_content->addWidget(box);
  } else {
    m_notice = PanelParts::label(QStringLiteral("Stay actions only available for Confirmed or Checked-In stays."),
                                 AppTextStyles::bodySmall(m_dark, true), m_panel, Qt::AlignLeft, true);
    m_content->addWidget(m_notice);
  }
}

// The card may be deleted while the desk page is open, hence the QPointer and the test after the
// wait. The router and the booking are read before it; the page gets a copy of the booking.
QCoro::Task<> HotelStayActionsCard::openTask(QPointer<HotelStayActionsCard> self, QString path) {
  QCoro::Task<std::any> page = self->m_router.push(std::move(path), std::any(self->m_booking));
  const std::any result = co_await std::move(page);
  if (!self) co_return;
  // The pointer form of any_cast gives null for an empty result or another type, so a page closed
  // without a bool counts as no change.
  const bool* changed = std::any_cast<bool>(&result);
  if (changed && *changed && self->m_onChanged) self->m_onChanged();
}
