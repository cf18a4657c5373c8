/*
 * Lays out the home page's activity cards from rows handed to their constructors and wires their
 * links to the router. The two recent-document cards differ only in the texts, routes and status
 * lookup they pass to buildRecentDocuments; the two upcoming cards first turn their records into
 * UpcomingLine and share buildUpcoming. The cheque alert stands apart: it paints its own
 * background and collapses when it has nothing to say. The layout is done once, in the
 * constructor, so new data or a later time needs a new card. The click handlers hold the router by
 * reference, so it has to outlive the cards.
 */
#include "features/dashboard/presentation/widgets/dashboard_activity_cards.h"

#include "features/dashboard/presentation/widgets/dashboard_card_parts.h"
#include "features/dashboard/presentation/widgets/dashboard_palette.h"

#include "core/routes/app_router.h"
#include "core/theme/status_look.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/compact_amount_text.h"
#include "core/widgets/panel_parts.h"
#include "shared/models/document_statuses.h"
#include "shared/widgets/charts/meter_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using namespace dashboardui;
using namespace dashboard_activity;
using namespace dashboardpalette;

namespace dashboardui {

// Nearness wins over the kind of record: a booking that starts soon is amber like an appointment,
// and violet or blue shows only while there is time left.
QColor countdownColor(bool startsSoon, bool booking) {
  if (startsSoon) return kAmber;
  return booking ? kViolet : kBlue;
}

}  // namespace dashboardui

namespace {

// The rows' separator: 20 high with a thin line across its middle.
class RowDivider : public QWidget {
 public:
  RowDivider(const QColor& color, double line, QWidget* parent) : QWidget(parent), m_color(color), m_line(line) {
    setFixedHeight(20);
    // The divider stretches with the column but never grows in height, so the gap between two rows
    // stays at 20 however tall the card is.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_color, m_line));
    // With the fixed height of 20 the line runs at y = 10. A 0.5 wide pen there covers 9.75 to
    // 10.25, which antialiasing turns into a faint hairline; without the render hint it would be
    // drawn at full strength.
    p.drawLine(QPointF(0, height() / 2.0), QPointF(width(), height() / 2.0));
  }

 private:
  QColor m_color;
  double m_line;
};

// The card's header: its title and, at the right, the button to the full list.
QPushButton* header(dashboardui::Card& card, const QString& title, const QString& action, bool dark) {
  auto* row = new QHBoxLayout;
  QLabel* heading = text(title, strong(dark, 15), &card, true);
  heading->setObjectName(QStringLiteral("cardTitle"));
  // The heading gives up its own width wish and takes what the button leaves over, so a long title
  // wraps instead of forcing the card wider.
  heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(heading, 1);
  QPushButton* button = PanelParts::textButton(action, TextColors::onSurface(kBrand, dark), &card);
  button->setFont(strong(dark, 12).font());
  button->setObjectName(QStringLiteral("cardAction"));
  row->addWidget(button);
  card.body()->addLayout(row);
  // The button comes back without a click handler; each caller connects it to its own target.
  return button;
}

// The rows' column: no gaps of its own, the dividers space the rows.
QVBoxLayout* rowColumn(dashboardui::Card& card) {
  auto* rows = new QVBoxLayout;
  rows->setSpacing(0);
  rows->setContentsMargins(0, 0, 0, 0);
  card.body()->addLayout(rows);
  return rows;
}

// Escapes an id for use as one path segment: "A/1" becomes "A%2F1", so a slash or question mark in
// it cannot change the route. The encoded bytes are plain ASCII, hence the Latin-1 conversion
// loses nothing.
QString encoded(const QString& id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }

// What sets one recent-documents card apart from the other. The status lookup is a plain function
// pointer, so a lambda given here must not capture anything.
struct DashboardDocumentCard {
  QString objectName;
  QString title;
  QString emptyText;
  QString viewAllTarget;
  QString rowPrefix;                        // the document's route before its id
  ShownStatus (*statusOf)(const QString&);  // the look of a status as sent
};

// Fills the card from top to bottom: the header, then either the empty text or one link row per
// document, then a stretch that keeps the content at the top. The chips are collected on the way
// because their common width is known only after the last row.
void buildRecentDocuments(dashboardui::Card& card, AppRouter& router, const QList<RecentDocumentRow>& documents,
                          const QString& symbol, bool dark, const DashboardDocumentCard& kind) {
  card.setObjectName(kind.objectName);
  card.setAccessibleName(kind.title);
  QPushButton* all = header(card, kind.title, QStringLiteral("View All"), dark);
  // The handler needs its own copy of the target, as `kind` is a temporary of the calling
  // constructor and is gone by the time of a click.
  const QString target = kind.viewAllTarget;
  QObject::connect(all, &QPushButton::clicked, &card, [&router, target] { router.go(target); });
  if (documents.isEmpty()) {
    QLabel* none = text(kind.emptyText, muted(dark, 13), &card, true);
    none->setObjectName(QStringLiteral("emptyText"));
    none->setAlignment(Qt::AlignCenter);
    card.body()->addWidget(none);
    // The header is already in place here, so the link to the full list works for an empty card
    // too.
    card.body()->addStretch(1);
    return;
  }
  QVBoxLayout* rows = rowColumn(card);
  QList<CardPill*> chips;
  // A list shorter than the limit is taken whole, and the order of the list given is kept.
  const QList<RecentDocumentRow> shown = documents.mid(0, kRecentRows);
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const RecentDocumentRow& doc = shown[i];
    if (i > 0) rows->addWidget(new RowDivider(PanelParts::neutralBorder(dark), 0.5, &card));
    QPushButton* row = linkRow(doc.number, &card);
    row->setObjectName(QStringLiteral("recentDocumentRow"));
    row->setMinimumHeight(40);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(0);

    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    QLabel* number = elidedText(doc.number, strong(dark, 13).withColor(TextColors::onSurface(kBrand, dark)), row);
    number->setObjectName(QStringLiteral("documentNumber"));
    left->addWidget(number);
    QLabel* client = elidedText(clientName(doc), muted(dark, 11), row);
    client->setObjectName(QStringLiteral("documentClient"));
    left->addWidget(client);
    // Both text columns get the same stretch and the chip gets none, so the columns share what the
    // chip leaves. In a row of 355 with a chip of 75 and the gap of 16, 264 remain, 132 for each
    // column.
    line->addLayout(left, 4);

    auto* middle = new QVBoxLayout;
    middle->setSpacing(2);
    auto* total = new CompactAmountText(doc.grandTotal, symbol, strong(dark, 13),
                                        Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter), row);
    total->setObjectName(QStringLiteral("documentTotal"));
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Ignoring the width hint keeps a long amount from taking room from the number and client at
    // the left, which would shift this row's columns against the others.
    total->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    middle->addWidget(total);
    QLabel* date = text(issueDateText(doc.issueDate), muted(dark, 11), row);
    date->setObjectName(QStringLiteral("documentDate"));
    date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    date->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    middle->addWidget(date);
    line->addLayout(middle, 4);
    line->addSpacing(16);

    // Only the role of the look is used, for the colour; the chip's words are the status as sent,
    // in capitals.
    const ShownStatus shown = kind.statusOf(doc.status);
    CardPill* status = new CardPill(doc.status.toUpper(), StatusLooks::color(shown.role, false), 9, row, 0.10);
    status->setObjectName(QStringLiteral("documentStatus"));
    status->setAlignment(Qt::AlignCenter);
    chips.append(status);
    line->addWidget(status, 0, Qt::AlignVCenter);

    // Replaces the bare number that linkRow set, so a screen reader speaks the whole row. It reads
    // the amount from the label, so it must come after `total` is made.
    row->setAccessibleName(doc.number + QStringLiteral(", ") + clientName(doc) + QStringLiteral(", ") + total->text() +
                           QStringLiteral(", ") + doc.status.toUpper());
    // Has to follow the last child of the row, as parts added later would catch the clicks
    // themselves.
    passClicks(row);
    // Built now and captured by value, because `doc` refers into a list that ends with this
    // function.
    const QString location = kind.rowPrefix + encoded(doc.id);
    QObject::connect(row, &QPushButton::clicked, &card, [&router, location] { pushRoute(router, location); });
    rows->addWidget(row);
  }
  // The chips 75 px, or all as wide as the longest status needs
  // ("PARTIALLY_PAID" is not cut), so the amounts stay in one column.
  int chipWidth = 75;
  // Two passes are needed: the first finds the widest chip, the second applies it. Hints of 60, 92
  // and 70 make all the chips 92 wide, while hints of 50 and 60 leave them at 75.
  for (const CardPill* chip : chips) chipWidth = std::max(chipWidth, chip->sizeHint().width());
  for (CardPill* chip : chips) chip->setFixedWidth(chipWidth);
  card.body()->addStretch(1);
}

// One upcoming start; rows open nothing.
struct UpcomingLine {
  QDateTime start;
  QString title;
  QString person;
};

// The wording and look of one upcoming card. `booking` chooses the colour of starts that are not
// near and the strength of the chip's tint.
struct UpcomingKind {
  QString objectName;
  QString title;
  QString action;
  LineIcon emptyIcon;
  QString emptyTitle;
  QString emptyHint;
  bool booking;
};

// Builds the header, then the empty hint or one row per line in the order given. `action` must
// point to a valid pointer; it receives the header's button before the empty check, so the caller
// can connect it in both cases.
void buildUpcoming(dashboardui::Card& card, const QList<UpcomingLine>& lines, bool dark, const QDateTime& now,
                   const UpcomingKind& kind, QPushButton** action) {
  card.setObjectName(kind.objectName);
  card.setAccessibleName(kind.title);
  *action = header(card, kind.title, kind.action, dark);
  if (lines.isEmpty()) {
    auto* empty = new QHBoxLayout;
    empty->setSpacing(12);
    empty->addWidget(new IconView(kind.emptyIcon, PanelParts::mutedText(dark), 28, &card), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* first = text(kind.emptyTitle, AppTextStyles::bodyMedium(dark).withWeight(700), &card, true);
    first->setObjectName(QStringLiteral("emptyText"));
    texts->addWidget(first);
    QLabel* hint = text(kind.emptyHint, AppTextStyles::bodySmall(dark, true), &card, true);
    hint->setObjectName(QStringLiteral("emptyHint"));
    texts->addWidget(hint);
    empty->addLayout(texts, 1);
    card.body()->addLayout(empty);
    card.body()->addStretch(1);
    return;
  }
  QVBoxLayout* rows = rowColumn(card);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const UpcomingLine& l = lines[i];
    if (i > 0) rows->addWidget(new RowDivider(PanelParts::neutralBorder(dark), 0.5, &card));
    auto* row = new QWidget(&card);
    row->setObjectName(QStringLiteral("upcomingRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    // One `now` serves all the rows, so their countdowns agree with each other. The colour is
    // worked out once per row and shared by the stripe and the chip.
    const QColor color = countdownColor(startsSoon(l.start, now), kind.booking);
    QLabel* time = text(startTimeText(l.start), strong(dark, 13, 600), row);
    time->setObjectName(QStringLiteral("upcomingTime"));
    // A fixed width puts the stripes of all the rows at the same x, whatever the length of the
    // time text.
    time->setFixedWidth(70);
    line->addWidget(time);
    line->addSpacing(8);
    // The accent stripe: a thin bar filled whole.
    auto* bar = new MeterBar(MeterBar::Look{color, std::nullopt, 1.75, 32}, 1.0, row);
    bar->setFixedWidth(4);
    bar->setObjectName(QStringLiteral("upcomingBar"));
    line->addWidget(bar, 0, Qt::AlignVCenter);
    line->addSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = elidedText(l.title, strong(dark, 13, 600), row);
    title->setObjectName(QStringLiteral("upcomingTitle"));
    texts->addWidget(title);
    QLabel* person = elidedText(l.person, muted(dark, 11), row);
    person->setObjectName(QStringLiteral("upcomingPerson"));
    texts->addWidget(person);
    line->addLayout(texts, 1);
    line->addSpacing(8);
    // Kept in a variable so that the chip and the accessible name say the same; it does not tick
    // on while the card is shown.
    const QString countdown = relativeTimeText(l.start, now);
    CardPill* chipLabel = new CardPill(countdown, color, 10, row, kind.booking ? 0.12 : 0.10);
    chipLabel->setObjectName(QStringLiteral("upcomingCountdown"));
    line->addWidget(chipLabel, 0, Qt::AlignVCenter);
    // The row is a plain widget without text of its own, so its parts are joined here for a screen
    // reader.
    row->setAccessibleName(time->text() + QStringLiteral(", ") + l.title + QStringLiteral(", ") + l.person +
                           QStringLiteral(", ") + countdown);
    rows->addWidget(row);
  }
  card.body()->addStretch(1);
}

}  // namespace

// Decides first whether there is anything to show, and only then builds the icon, the three texts
// and the button. `m_dark` is set in the initialiser list because paintEvent needs it later.
ChequeMaturityAlertCard::ChequeMaturityAlertCard(AppRouter& router, bool chequesAllowed,
                                                 const std::optional<ChequeMaturitySummaryRow>& summary, bool isDark,
                                                 QWidget* parent)
    : QFrame(parent), m_dark(isDark) {
  setObjectName(QStringLiteral("chequeMaturityAlertCard"));
  if (!shows(chequesAllowed, summary)) {
    // Takes no space at all.
    setFixedHeight(0);
    PanelParts::showWhen(this, false);
    // Leaving here matters: the code below dereferences `summary`, which holds a value only when
    // shows() has said yes.
    return;
  }
  const QColor ink = isDark ? kAlertInkDark : kAlertInkLight;
  const QColor accent = isDark ? kAlertAccentDark : kAlertAccentLight;
  setAccessibleName(QStringLiteral("Cheques maturing today"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(20, 16, 20, 16);
  row->setSpacing(16);
  row->addWidget(new IconBadge(LineIcon::bell, accent, Tokens::withAlpha(accent, 0.16), 44, 22, true, this), 0,
                 Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  // The heading's colour is worked out against the alert's fill over the surface. The fill chosen
  // here must stay the one paintEvent uses for the same theme, or the contrast is computed for a
  // background that is not there.
  TextStyle headingStyle = strong(isDark, 10)
                               .withColor(TextColors::readable(accent, isDark ? kAlertFillDark : kAlertFillLight,
                                                               PanelParts::surface(isDark)));
  headingStyle.letterSpacing = 1.0;
  texts->addWidget(text(QStringLiteral("CHEQUES MATURING TODAY"), headingStyle, this, true));
  QLabel* count = text(chequeCountText(*summary), strong(isDark, 15).withColor(ink), this, true);
  count->setObjectName(QStringLiteral("chequeCount"));
  texts->addWidget(count);
  QLabel* amount = text(chequeAmountText(*summary), muted(isDark, 12).withColor(ink), this, true);
  amount->setObjectName(QStringLiteral("chequeAmount"));
  texts->addWidget(amount);
  row->addLayout(texts, 1);
  QPushButton* review = PanelParts::filledButton(QStringLiteral("Review"), TextColors::fillUnderWhite(accent), this);
  review->setObjectName(QStringLiteral("reviewCheques"));
  QObject::connect(review, &QPushButton::clicked, this, [&router] { pushRoute(router, QStringLiteral("/cheques")); });
  row->addWidget(review, 0, Qt::AlignVCenter);
}

// Static, so a page can ask before it builds the card. The order of the checks counts: the summary
// is tested before its count is read. Permission with a count of 2 gives true, a count of 0 or a
// missing summary false.
bool ChequeMaturityAlertCard::shows(bool chequesAllowed, const std::optional<ChequeMaturitySummaryRow>& summary) {
  return chequesAllowed && summary && summary->maturingTodayCount != 0;
}

// Draws the fill first and the border over it. The rectangle is pulled in by half a pixel because
// a pen 1 wide is centred on its path: at 0.5 it covers 0 to 1, a whole pixel, instead of being
// cut at the widget's edge.
void ChequeMaturityAlertCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
  p.fillPath(shape, m_dark ? kAlertFillDark : kAlertFillLight);
  p.setPen(QPen(m_dark ? kAlertBorderDark : kAlertBorderLight, 1));
  p.drawPath(shape);
}

// The base Card is constructed first, so its body layout exists when buildRecentDocuments adds to
// it. The lambda turns the status text into a payment status and then into its look.
RecentInvoicesCard::RecentInvoicesCard(AppRouter& router, const QList<RecentDocumentRow>& invoices,
                                       const QString& symbol, bool isDark, QWidget* parent)
    : Card(isDark, std::nullopt, 20, parent) {
  buildRecentDocuments(
      *this, router, invoices, symbol, isDark,
      {QStringLiteral("recentInvoicesCard"), QStringLiteral("Recent Invoices"), QStringLiteral("No recent invoices"),
       QStringLiteral("/documents?tab=invoices"), QStringLiteral("/invoices/"),
       [](const QString& status) { return StatusLooks::of(invoicePaymentStatusOf(status)); }});
}

RecentQuotationsCard::RecentQuotationsCard(AppRouter& router, const QList<RecentDocumentRow>& quotations,
                                           const QString& symbol, bool isDark, QWidget* parent)
    : Card(isDark, std::nullopt, 20, parent) {
  buildRecentDocuments(*this, router, quotations, symbol, isDark,
                       {QStringLiteral("recentQuotationsCard"), QStringLiteral("Recent Quotations"),
                        QStringLiteral("No recent quotations"), QStringLiteral("/documents?tab=quotations"),
                        QStringLiteral("/quotations/"), &StatusLooks::ofText<QuotationDocumentStatus>});
}

// The choice and order of the rows come from nextAppointments; this only maps each one to a start,
// a title and a person line.
UpcomingAppointmentsCard::UpcomingAppointmentsCard(AppRouter& router, const QList<UpcomingAppointmentRow>& appointments,
                                                   bool isDark, const QDateTime& now, QWidget* parent)
    : Card(isDark, std::nullopt, 20, parent) {
  QList<UpcomingLine> lines;
  for (const UpcomingAppointmentRow& a : nextAppointments(appointments)) {
    lines.append({a.appointmentDate, a.title, appointmentPersonLine(a)});
  }
  // Filled in by buildUpcoming, so the connection below has to come after that call.
  QPushButton* action = nullptr;
  buildUpcoming(*this, lines, isDark, now,
                {QStringLiteral("upcomingAppointmentsCard"), QStringLiteral("Upcoming Appointments"),
                 QStringLiteral("View Calendar"), LineIcon::calendar, QStringLiteral("No upcoming appointments"),
                 QStringLiteral("Tap the Quick-Add (+) button to schedule one"), false},
                &action);
  // The calendar replaces the home page as a switch of section.
  connect(action, &QPushButton::clicked, this, [&router] { router.go(QStringLiteral("/appointments")); });
}

// Works like the appointments card, but the title also comes from a helper, and `booking` is true,
// which gives the violet accent.
UpcomingBookingsCard::UpcomingBookingsCard(AppRouter& router, const QList<UpcomingBookingRow>& bookings, bool isDark,
                                           const QDateTime& now, QWidget* parent)
    : Card(isDark, std::nullopt, 20, parent) {
  QList<UpcomingLine> lines;
  for (const UpcomingBookingRow& b : nextBookings(bookings)) {
    lines.append({b.startDateTime, bookingTitleLine(b), bookingPersonLine(b)});
  }
  QPushButton* action = nullptr;
  buildUpcoming(*this, lines, isDark, now,
                {QStringLiteral("upcomingBookingsCard"), QStringLiteral("Upcoming Bookings"),
                 QStringLiteral("View Bookings"), LineIcon::listBullet, QStringLiteral("No upcoming bookings"),
                 QStringLiteral("Create bookings from bookings section"), true},
                &action);
  // The bookings open over the home page; going back returns to it.
  connect(action, &QPushButton::clicked, this, [&router] { pushRoute(router, QStringLiteral("/bookings")); });
}
