/*
 * Lays out the customer's avatar, name, phone and e-mail with empty texts, which setCustomer fills
 * and may overwrite again later. The card as a whole acts as one button: the mouse and key
 * handlers both end in the callback given to the constructor, and the card itself knows nothing
 * about where that leads.
 */
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_client_profile_card.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/booking_customer_card.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

// The callback may be empty: both handlers test it before calling. Whatever it captures has to
// live as long as the card, since it runs on later events.
BookingClientProfileCard::BookingClientProfileCard(bool isDark, std::function<void()> onOpen, QWidget* parent)
    : Card(isDark, QStringLiteral("bookingClientProfileCard"), parent), m_onOpen(std::move(onOpen)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  // A plain widget takes no keyboard focus by default; without this line keyPressEvent would get
  // no keys.
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 18, 20, 20);
  col->setSpacing(12);
  auto* top = new QHBoxLayout;
  top->addWidget(PanelParts::label(QStringLiteral("Guest/Client Profile"), AppTextStyles::h3(isDark), this), 1);
  top->addWidget(new IconView(LineIcon::chevronRight, PanelParts::mutedText(isDark), 18, this));
  col->addLayout(top);
  auto* row = new QHBoxLayout;
  row->setSpacing(14);
  m_avatar = new InitialAvatar(QString(), Tokens::of(isDark).brand, 48, this);
  row->addWidget(m_avatar, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  m_name = PanelParts::label(QString(), AppTextStyles::bodyLarge(isDark).withWeight(700), this);
  m_phone = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark, true), this);
  m_email = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark, true), this);
  texts->addWidget(m_name);
  texts->addWidget(m_phone);
  texts->addWidget(m_email);
  row->addLayout(texts, 1);
  col->addLayout(row);
}

// Phone and e-mail are shown only when they hold text, tested anew on each call, so a line hidden
// for one customer comes back for the next. The name has no such test.
void BookingClientProfileCard::setCustomer(const QString& name, const QString& phone, const QString& email) {
  m_avatar->setName(name);
  m_name->setText(name);
  m_phone->setText(phone);
  m_email->setText(email);
  PanelParts::showWhen(m_phone, !phone.isEmpty());
  PanelParts::showWhen(m_email, !email.isEmpty());
  setAccessibleName(QStringLiteral("Guest/Client Profile: ") + name);
}

QString BookingClientProfileCard::initial() const { return m_avatar->initial(); }

void BookingClientProfileCard::mouseReleaseEvent(QMouseEvent* event) {
  Card::mouseReleaseEvent(event);
  // Qt sends the release to the widget that got the press, even when the pointer has left it. The
  // rect test therefore lets a user cancel by dragging off: on a card 300 wide, a release at x =
  // 320 opens nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onOpen) m_onOpen();
}

void BookingClientProfileCard::keyPressEvent(QKeyEvent* event) {
  // Key_Return is the main key and Key_Enter the one on the keypad. A handled key stops here;
  // others, or these with no callback set, go on to the base class.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && m_onOpen) {
    m_onOpen();
    return;
  }
  Card::keyPressEvent(event);
}
