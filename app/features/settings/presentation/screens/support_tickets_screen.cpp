/*
 * Shows the user's support tickets and lets them send a new one. Tickets come from
 * supportProvider: refresh() starts a detached fetch, the provider's listener queues render(), and
 * render() measures the window and fills either expandable cards (narrow) or a row list beside a
 * detail pane (wide). Cards and rows are cached by ticket id and reused between renders, while
 * m_selected holds the ticket shown in the detail pane. The form validates its fields, then awaits
 * the notifier in a coroutine that may outlive the form. The widgets must be built before anything
 * renders or places the floating button, because those paths use them without null checks.
 */
#include "features/settings/presentation/screens/support_tickets_screen.h"

#include "features/settings/presentation/providers/support_provider.h"

#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/accent_colors.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_bar_config.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/status_pill.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// Serves three places: the overlay's title, the heading drawn inside the form, and the form's
// accessible name.
const QString kFormTitle = QStringLiteral("Submit Support Ticket");
// The child chain is scroll area, viewport, content widget. The second selector reaches the
// content widget, which would otherwise paint its own background over the page.
const QString kClearScroll =
    QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");

using ThemeColors::argb;

// Replaces the label's whole style sheet, so anything set on it earlier is lost. Use it for labels
// whose look is just font and colour; pills and badges set their own sheet.
void supportTicketsScreenStyleLabel(QLabel* label, const TextStyle& style) {
  label->setFont(style.font());
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(argb(style.color)));
}

// The value in upper case, in its colour on a light tint with a thin outline.
QLabel* makePill(QWidget* parent) {
  auto* pill = new QLabel(parent);
  // The mouse passes through the pill, so a click on it lands on the card or row underneath and
  // presses that.
  pill->setAttribute(Qt::WA_TransparentForMouseEvents);
  return pill;
}

// The one colour gives the text, the fill at 10% opacity and the border at the opacity passed as
// outline. Safe to call on each render, since text and sheet are both replaced.
void setPill(QLabel* pill, const QString& text, const QColor& color, double outline) {
  pill->setText(text);
  pill->setStyleSheet(
      QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 10px;"
                     " padding: 2px 10px; font-size: 11px; font-weight: 700; }")
          .arg(argb(color), argb(Tokens::withAlpha(color, 0.10)), argb(Tokens::withAlpha(color, outline))));
}

// A speech bubble, with a plus inside for "new".
class ChatIcon : public QWidget {
 public:
  ChatIcon(int size, bool withPlus, QWidget* parent) : QWidget(parent), m_plus(withPlus) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void setColor(const QColor& color) {
    m_color = color;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The shape is laid out on a 24-unit grid and scaled to the widget. At size 72 a unit is 3 px,
    // so the bubble starts at (9, 12) and measures 54 by 39.
    const double u = width() / 24.0;
    // The pen scales with the icon but never drops under 1.5 px: size 72 gives 5.4, size 20 gives
    // exactly 1.5, and anything smaller stays at 1.5.
    p.setPen(QPen(m_color, std::max(1.5, 1.8 * u), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(3 * u, 4 * u, 18 * u, 13 * u), 3 * u, 3 * u);
    p.drawPath(bubble);
    // The tail starts and ends at y = 17 units, the bubble's bottom edge (4 + 13), and dips to 21.
    // Moving the bubble means moving these points too.
    p.drawPolyline(QPolygonF({QPointF(7 * u, 17 * u), QPointF(6 * u, 21 * u), QPointF(11 * u, 17 * u)}));
    // The plus is centred on (12, 10.5), the middle of the bubble rather than of the widget,
    // because the tail takes up the lower part.
    if (m_plus) {
      p.drawLine(QPointF(12 * u, 7.5 * u), QPointF(12 * u, 13.5 * u));
      p.drawLine(QPointF(9 * u, 10.5 * u), QPointF(15 * u, 10.5 * u));
    }
  }

 private:
  bool m_plus;
  QColor m_color = Tokens::light().brand;
};

// An "i" in a circle.
class InfoIcon : public QWidget {
 public:
  explicit InfoIcon(QWidget* parent) : QWidget(parent) { setFixedSize(20, 20); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Tokens::light().brand, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QRectF(2, 2, 16, 16));
    p.drawLine(QPointF(10, 9), QPointF(10, 14));
    // The round cap turns this single point into a dot as wide as the pen, which makes the dot of
    // the "i".
    p.drawPoint(QPointF(10, 6));
  }
};

// A framed area that acts as a button: a click, Space or Enter presses it.
class PressableFrame : public QFrame {
 public:
  explicit PressableFrame(QWidget* parent) : QFrame(parent) {
    // Strong focus lets the frame be reached by Tab as well as by click; without it the key
    // handling below would get no events.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
  }
  // May be left empty, in which case clicks do nothing and the keys go on to the base class. The
  // classes here have no Q_OBJECT macro, so a callback stands in for a signal.
  std::function<void()> onPressed;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QFrame::mouseReleaseEvent(event);
    // Qt sends the release to the widget that took the press, even when the pointer has moved
    // away. The rectangle test lets the user cancel by dragging off the frame before letting go.
    if (rect().contains(event->position().toPoint()) && onPressed) onPressed();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        onPressed) {
      onPressed();
      // Returning without calling the base class leaves the event accepted, so the key does not
      // travel on to the parent widgets.
      return;
    }
    QFrame::keyPressEvent(event);
  }
};

}  // namespace

namespace support_ui {

// Narrow layout: one ticket, collapsed to its pills, date and subject; expanded
// it adds the message under a divider.
class TicketCard : public PressableFrame {
 public:
  // Builds the widgets once and empty; showTicket fills them and may be called again for the same
  // card. The press handler is set here because expanding concerns this card alone, unlike a row,
  // whose handler comes from the screen.
  explicit TicketCard(QWidget* parent) : PressableFrame(parent) {
    setObjectName(QStringLiteral("ticketCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    auto* top = new QHBoxLayout();
    top->setSpacing(8);
    priority = makePill(this);
    status = makePill(this);
    date = new QLabel(this);
    date->setObjectName(QStringLiteral("ticketDate"));
    date->setAttribute(Qt::WA_TransparentForMouseEvents);
    top->addWidget(priority);
    top->addWidget(status);
    top->addStretch(1);
    top->addWidget(date);
    column->addLayout(top);
    subject = new QLabel(this);
    subject->setObjectName(QStringLiteral("ticketSubject"));
    subject->setWordWrap(true);
    subject->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(subject);
    divider = new QFrame(this);
    divider->setFixedHeight(1);
    column->addWidget(divider);
    message = new QLabel(this);
    message->setObjectName(QStringLiteral("ticketMessage"));
    message->setWordWrap(true);
    // Unlike the other labels, the message keeps the mouse for itself so that its text can be
    // selected.
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(message);
    onPressed = [this] { setExpanded(!expanded); };
    // Brings the divider, the message and the accessible description into line with the collapsed
    // state before the first ticket is shown.
    setExpanded(false);
  }

  // Refreshes content and colours but leaves the expanded flag alone, so a card the user opened
  // stays open across reloads and theme changes.
  void showTicket(const SupportTicketModel& t, bool dark) {
    setPill(priority, t.priority.toUpper(), SupportTicketsScreen::priorityColor(t.priority), 0.30);
    const ShownStatus shown = StatusLooks::of(t.status);
    setPill(status, StatusPill::textOf(shown, true), StatusLooks::color(shown.role, false), 0.30);
    date->setText(SupportTicketsScreen::formatDateString(t.createdAt));
    supportTicketsScreenStyleLabel(date, AppTextStyles::bodySmall(dark, true));
    subject->setText(t.subject);
    TextStyle bold = AppTextStyles::bodyLarge(dark);
    bold.weight = QFont::Bold;
    supportTicketsScreenStyleLabel(subject, bold);
    message->setText(t.message);
    supportTicketsScreenStyleLabel(message, AppTextStyles::bodyMedium(dark, true));
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(PanelParts::neutralBorder(dark).name()));
    // The selector names the card by its object name because QLabel is itself a QFrame: a plain
    // "QFrame" rule would put the border around each label inside the card as well. Renaming the
    // object without changing this sheet loses the frame.
    setStyleSheet(QStringLiteral("QFrame#ticketCard { background: %1; border: 1px solid %2; border-radius: 14px; }"
                                 "QFrame#ticketCard:focus { border: 2px solid %3; }")
                      .arg(PanelParts::surface(dark).name(), PanelParts::neutralBorder(dark).name(),
                           Tokens::light().brand.name()));
    // Reads the date label's text, so it has to come after the label has been filled above. The
    // result is subject, priority, status and date separated by commas.
    setAccessibleName(t.subject + QStringLiteral(", ") + t.priority.toUpper() + QStringLiteral(", ") +
                      StatusPill::textOf(shown, true) + QStringLiteral(", ") + date->text());
  }

  // The single place where the flag, the two hidden parts and the spoken state change together;
  // setting the expanded field directly would leave them out of step.
  void setExpanded(bool on) {
    expanded = on;
    PanelParts::showWhen(divider, on);
    PanelParts::showWhen(message, on);
    setAccessibleDescription(on ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));
  }

  QLabel* priority;
  QLabel* status;
  QLabel* date;
  QLabel* subject;
  QFrame* divider;
  QLabel* message;
  // Read by SupportTicketsScreen::isExpanded. It lives in the card itself, so it lasts as long as
  // the card stays cached under its ticket id.
  bool expanded = false;
};

// Wide layout: one row of the list panel.
class TicketRow : public PressableFrame {
 public:
  // Leaves onPressed empty; renderWide sets it when it creates the row, because selecting a ticket
  // changes the screen and not just the row.
  explicit TicketRow(QWidget* parent) : PressableFrame(parent) {
    setObjectName(QStringLiteral("ticketRow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    subject = new ElidedLabel(QString(), this);
    subject->setObjectName(QStringLiteral("rowSubject"));
    subject->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(subject);
    auto* pills = new QHBoxLayout();
    pills->setSpacing(8);
    priority = makePill(this);
    status = makePill(this);
    pills->addWidget(priority);
    pills->addWidget(status);
    pills->addStretch(1);
    column->addLayout(pills);
  }

  // The row does not remember whether it is selected. The caller passes that in on each render, so
  // a change of selection shows once all rows have been gone through again.
  void showTicket(const SupportTicketModel& t, bool selected, bool dark) {
    TextStyle style = AppTextStyles::bodyMedium(dark);
    style.weight = selected ? QFont::Bold : QFont::DemiBold;
    supportTicketsScreenStyleLabel(subject, style);
    subject->setText(t.subject);
    setPill(priority, t.priority.toUpper(), SupportTicketsScreen::priorityColor(t.priority), 0.30);
    const ShownStatus shown = StatusLooks::of(t.status);
    setPill(status, StatusPill::textOf(shown, true), StatusLooks::color(shown.role, false), 0.30);
    // A selected row gets a translucent brand tint, stronger on dark (15%) than on light (8%),
    // while the others get the opaque surface colour. That is why the sheet below uses argb, which
    // carries the opacity, and not name().
    const QColor fill =
        selected ? Tokens::withAlpha(Tokens::light().brand, dark ? 0.15 : 0.08) : PanelParts::surface(dark);
    setStyleSheet(QStringLiteral("QFrame#ticketRow { background: %1; border: %2 solid %3; border-radius: 12px; }"
                                 "QFrame#ticketRow:focus { border: 2px solid %4; }")
                      .arg(argb(fill), selected ? QStringLiteral("1.5px") : QStringLiteral("1px"),
                           selected ? Tokens::light().brand.name() : PanelParts::neutralBorder(dark).name(),
                           Tokens::light().brand.name()));
    setAccessibleName(t.subject + QStringLiteral(", ") + t.priority.toUpper() + QStringLiteral(", ") +
                      StatusPill::textOf(shown, true));
    // The empty string clears "Selected" from a row that has lost the selection, since rows are
    // reused.
    setAccessibleDescription(selected ? QStringLiteral("Selected") : QString());
  }

  ElidedLabel* subject;
  QLabel* priority;
  QLabel* status;
};

// Wide layout: the selected ticket in full.
class TicketDetail : public QFrame {
 public:
  // Builds the pane once; the screen has a single instance and refills it for whichever ticket is
  // selected. The message editor has the stretch, so it takes the spare height and scrolls long
  // texts while the note stays below it.
  explicit TicketDetail(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("ticketDetail"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 22);
    column->setSpacing(14);
    auto* head = new QHBoxLayout();
    head->setSpacing(16);
    subject = new QLabel(this);
    subject->setObjectName(QStringLiteral("detailSubject"));
    subject->setWordWrap(true);
    subject->setTextInteractionFlags(Qt::TextSelectableByMouse);
    date = new QLabel(this);
    date->setObjectName(QStringLiteral("detailDate"));
    head->addWidget(subject, 1);
    head->addWidget(date, 0, Qt::AlignTop);
    column->addLayout(head);
    auto* badges = new QHBoxLayout();
    badges->setSpacing(10);
    priority = makePill(this);
    priority->setObjectName(QStringLiteral("detailPriority"));
    status = makePill(this);
    status->setObjectName(QStringLiteral("detailStatus"));
    badges->addWidget(priority);
    badges->addWidget(status);
    badges->addStretch(1);
    column->addLayout(badges);
    divider = new QFrame(this);
    divider->setFixedHeight(1);
    column->addWidget(divider);
    caption = new QLabel(QStringLiteral("MESSAGE DESCRIPTION"), this);
    column->addWidget(caption);
    message = new QPlainTextEdit(this);
    message->setObjectName(QStringLiteral("detailMessage"));
    message->setReadOnly(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    message->setAccessibleName(QStringLiteral("Message description"));
    // The editor is read-only, so Tab moves the focus on instead of being kept by the text.
    message->setTabChangesFocus(true);
    column->addWidget(message, 1);
    note = new QFrame(this);
    // Needed by the sheet set in showTicket, which targets this name so that the tint does not
    // also apply to the text label within.
    note->setObjectName(QStringLiteral("detailNote"));
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(14, 12, 14, 12);
    noteRow->setSpacing(10);
    noteRow->addWidget(new InfoIcon(note), 0, Qt::AlignTop);
    noteText = new QLabel(QStringLiteral("Our support representatives have been notified of your issue. If you have "
                                         "further updates, please open a new ticket."),
                          note);
    noteText->setWordWrap(true);
    noteRow->addWidget(noteText, 1);
    column->addWidget(note);
  }

  // One badge: the grey "LABEL: " and the value in upper case in its colour.
  static void setBadge(QLabel* badge, const QString& label, const QString& value, const QColor& color, bool dark) {
    // Rich text is what allows two colours in one label, and it means that both the label and the
    // value have to be escaped.
    badge->setTextFormat(Qt::RichText);
    // Upper-casing comes before escaping: "a<b" becomes "A<B" and then "A&lt;B". The other way
    // round the entity itself would be upper-cased. The four-argument arg() fills all places in
    // one pass, so a "%1" inside a value is not taken for a placeholder.
    badge->setText(QStringLiteral("<span style=\"color:%1\">%2: </span><span style=\"color:%3\">%4</span>")
                       .arg(PanelParts::mutedText(dark).name(), label.toHtmlEscaped(), color.name(),
                            value.toUpper().toHtmlEscaped()));
    // Gives assistive tools the plain words, for example "PRIORITY: HIGH", in place of the markup
    // held in the label's text.
    badge->setAccessibleName(label + QStringLiteral(": ") + value.toUpper());
    badge->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 12px;"
                                        " padding: 4px 12px; font-size: 12px; font-weight: 700; }")
                             .arg(argb(Tokens::withAlpha(color, 0.10)), argb(Tokens::withAlpha(color, 0.25))));
  }

  void showTicket(const SupportTicketModel& t, bool dark) {
    TextStyle big = AppTextStyles::h2(dark);
    big.weight = QFont::ExtraBold;
    supportTicketsScreenStyleLabel(subject, big);
    subject->setText(t.subject);
    date->setText(SupportTicketsScreen::formatDateString(t.createdAt));
    supportTicketsScreenStyleLabel(date, AppTextStyles::bodyMedium(dark, true));
    setBadge(priority, QStringLiteral("PRIORITY"), t.priority, SupportTicketsScreen::priorityColor(t.priority), dark);
    const ShownStatus shown = StatusLooks::of(t.status);
    setBadge(status, QStringLiteral("STATUS"), shown.label, StatusLooks::color(shown.role, false), dark);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(PanelParts::neutralBorder(dark).name()));
    TextStyle small = AppTextStyles::bodySmall(dark);
    small.weight = QFont::Bold;
    supportTicketsScreenStyleLabel(caption, small.withColor(Tokens::light().brand));
    // Setting the text resets the cursor, the selection and the scroll position. Since this runs
    // on each wide render, an unchanged message is left alone so that the reader does not lose
    // their place.
    if (message->toPlainText() != t.message) message->setPlainText(t.message);
    message->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3;"
                                          " border-radius: 12px; padding: 10px; font-size: 14px; }")
                               .arg(PanelParts::fieldFill(dark).name(), PanelParts::strongText(dark).name(),
                                    PanelParts::neutralBorder(dark).name()));
    note->setStyleSheet(QStringLiteral("QFrame#detailNote { background: %1; border-radius: 12px; }")
                            .arg(argb(Tokens::withAlpha(Tokens::light().brand, dark ? 0.15 : 0.08))));
    supportTicketsScreenStyleLabel(noteText, AppTextStyles::bodySmall(dark));
    setStyleSheet(QStringLiteral("QFrame#ticketDetail { background: %1; border: 1px solid %2; border-radius: 16px; }")
                      .arg(PanelParts::surface(dark).name(), PanelParts::neutralBorder(dark).name()));
    setAccessibleName(t.subject);
  }

  QLabel* subject;
  QLabel* date;
  QLabel* priority;
  QLabel* status;
  QFrame* divider;
  QLabel* caption;
  QPlainTextEdit* message;
  QFrame* note;
  QLabel* noteText;
};

}  // namespace support_ui

using support_ui::TicketCard;
using support_ui::TicketDetail;
using support_ui::TicketRow;

namespace {

// Stacks the widgets in the middle of a new page, with equal stretches above and below. The page
// becomes their parent, which is why callers can create them without one.
QWidget* centred(QWidget* parent, const QList<QWidget*>& items) {
  auto* page = new QWidget(parent);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(32, 24, 32, 24);
  column->setSpacing(12);
  column->addStretch(1);
  for (QWidget* w : items) {
    w->setParent(page);
    column->addWidget(w, 0, Qt::AlignHCenter);
  }
  column->addStretch(1);
  return page;
}

// The parameters are taken by value so that they live in the coroutine's frame; a reference could
// dangle once the caller has returned. The overlay's result is dropped, because the form reports
// its own outcome from submit().
QCoro::Task<> openTicketForm(QPointer<QWidget> context, QWidget* form, bool dialog) {
  OverlayOptions options;
  options.title = kFormTitle;
  options.maxWidth = 500;
  if (dialog) {
    (void)co_await OverlayHost::showDialog<bool>(context.data(), form, options);
  } else {
    (void)co_await OverlayHost::showBottomSheet<bool>(context.data(), form, options);
  }
}

}  // namespace

// --- SupportTicketsScreen ---------------------------------------------------

SupportTicketsScreen::SupportTicketsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("supportTicketsScreen"));
  setFocusPolicy(Qt::StrongFocus);
  // Comes before the listeners and the first render: render() and placeFab() use the built widgets
  // directly.
  build();
  // Several changes in one turn of the event loop draw once.
  const auto schedule = [this] { QTimer::singleShot(0, this, [this] { render(); }); };
  // The timer behind the callback has the screen as its context, so a render still queued when the
  // screen is destroyed is dropped. The fresh state is read when render() runs, not when the
  // change is announced.
  m_supportWatch = container.listen(supportProvider, schedule);
  m_themeWatch = container.listen(themeProvider, schedule);
  m_wide = ResponsiveUtils::getDeviceType(this) != DeviceType::mobile;
  render();
}

SupportTicketsScreen::~SupportTicketsScreen() = default;

bool SupportTicketsScreen::isDark() const { return AppTheme::isDark(m_container.read(themeProvider).state()); }

// Creates every permanent widget once, including both forms; render() later switches between them
// and restyles. Only cards and rows are created afterwards, as tickets arrive.
void SupportTicketsScreen::build() {
  const bool dark = isDark();
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Support & Help Tickets");
  bar.actions = makeAppBarActions({[this, dark]() -> QWidget* {
    QPushButton* refresh = PanelParts::iconButton(LineIcon::refresh, QStringLiteral("Refresh"),
                                                  PanelParts::strongText(dark), 40, 20, nullptr);
    refresh->setObjectName(QStringLiteral("refreshTickets"));
    refresh->setToolTip(QStringLiteral("Refresh (F5)"));
    connect(refresh, &QPushButton::clicked, this, &SupportTicketsScreen::refresh);
    m_refresh = refresh;
    return refresh;
  }});
  page->addWidget(new CustomAppBar(m_container, bar, this));

  // The narrow form's loading, empty list and cards; the wide form (list and
  // detail side by side) is a page of the screen's own.
  AsyncView::Options states;
  states.isDark = dark;
  states.loadingName = QStringLiteral("Loading");
  m_body = new AsyncView(std::move(states), this);
  page->addWidget(m_body, 1);

  // Has no parent yet; centred() below gives it one, as it does for the two labels.
  auto* emptyIcon = new ChatIcon(72, false, nullptr);
  auto* emptyTitle = new QLabel(QStringLiteral("No Support Tickets"));
  emptyTitle->setObjectName(QStringLiteral("emptyTitle"));
  auto* emptyText = new QLabel(QStringLiteral("Need help with your workspace? Tap \"New Ticket\" to submit one."));
  emptyText->setObjectName(QStringLiteral("emptyText"));
  emptyText->setWordWrap(true);
  emptyText->setAlignment(Qt::AlignCenter);
  m_empty = centred(m_body, {emptyIcon, emptyTitle, emptyText});
  m_body->setEmptyPage(m_empty);

  auto* cardsScroll = new QScrollArea(m_body);
  cardsScroll->setFrameShape(QFrame::NoFrame);
  cardsScroll->setWidgetResizable(true);
  cardsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cardsScroll->setStyleSheet(kClearScroll);
  m_cardsPage = new QWidget();
  m_cardsPage->setObjectName(QStringLiteral("ticketCards"));
  m_cards = new QVBoxLayout(m_cardsPage);
  // Room under the last card for the floating button.
  m_cards->setContentsMargins(16, 16, 16, 96);
  m_cards->setSpacing(16);
  // The stretch stays the last item and pushes the cards to the top. renderNarrow inserts by index
  // from 0, which keeps the cards in front of it; appending with addWidget would put them behind.
  m_cards->addStretch(1);
  cardsScroll->setWidget(m_cardsPage);
  m_body->setContentPage(cardsScroll);
  m_cardsScroll = cardsScroll;

  m_widePage = new QWidget(m_body);
  m_widePage->setObjectName(QStringLiteral("ticketsWide"));
  m_widePage->setMaximumWidth(1920);
  // The stack takes the largest minimum of its pages: the wide form's must not
  // keep a phone-wide window from its narrow form.
  m_widePage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  auto* row = new QHBoxLayout(m_widePage);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* listScroll = new QScrollArea(m_widePage);
  listScroll->setFrameShape(QFrame::NoFrame);
  listScroll->setWidgetResizable(true);
  listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The list keeps this width and the detail pane takes the rest: on a page 1200 px wide that is
  // 1200 - 360 - 1 for the line, so 839 px.
  listScroll->setFixedWidth(360);
  // The page's own background shows through both scrolling columns.
  listScroll->setStyleSheet(kClearScroll);
  m_listPanel = new QWidget();
  m_listPanel->setObjectName(QStringLiteral("ticketList"));
  auto* listColumn = new QVBoxLayout(m_listPanel);
  listColumn->setContentsMargins(20, 20, 20, 96);
  listColumn->setSpacing(12);
  m_listHeading = new QLabel(QStringLiteral("Your Support Tickets"), m_listPanel);
  listColumn->addWidget(m_listHeading);
  // Holds rows and nothing else, so a row's index here equals its place in the list. The heading
  // and the stretch sit in the surrounding column.
  m_rows = new QVBoxLayout();
  m_rows->setSpacing(12);
  listColumn->addLayout(m_rows);
  listColumn->addStretch(1);
  listScroll->setWidget(m_listPanel);
  row->addWidget(listScroll);
  m_vline = new QFrame(m_widePage);
  m_vline->setFixedWidth(1);
  row->addWidget(m_vline);
  auto* pane = new QWidget(m_widePage);
  pane->setObjectName(QStringLiteral("detailPane"));
  auto* paneColumn = new QVBoxLayout(pane);
  paneColumn->setContentsMargins(24, 24, 24, 96);
  auto* placeholderIcon = new ChatIcon(72, false, nullptr);
  auto* placeholderTitle = new QLabel(QStringLiteral("Select a support ticket"));
  placeholderTitle->setObjectName(QStringLiteral("placeholderTitle"));
  auto* placeholderText = new QLabel(QStringLiteral("Choose any ticket from the left panel to read the details."));
  placeholderText->setObjectName(QStringLiteral("placeholderText"));
  m_placeholder = centred(pane, {placeholderIcon, placeholderTitle, placeholderText});
  // The placeholder and the detail share this column with the same stretch. renderWide shows one
  // and hides the other, so the visible one fills the pane.
  paneColumn->addWidget(m_placeholder, 1);
  m_detail = new TicketDetail(pane);
  paneColumn->addWidget(m_detail, 1);
  row->addWidget(pane, 1);
  // Adds the wide form as a further page of the same stack as the narrow pages, so that showing
  // one form hides the other.
  m_body->addWidget(m_widePage);

  AppFloatingButtonOptions fab;
  fab.label = QStringLiteral("New Ticket");
  fab.icon = LineIcon::plus;
  fab.isDark = dark;
  fab.onPressed = [this] { showCreateTicketDialog(); };
  m_fab = new AppFloatingButton(std::move(fab), this);
  m_fab->setObjectName(QStringLiteral("newTicket"));
  m_fab->setAccessibleName(QStringLiteral("New Ticket"));
}

// Text that cannot be parsed is returned as it came, so an odd date still shows something. A
// parsed 5 March 2024 reads "Mar 5, 2024".
QString SupportTicketsScreen::formatDateString(const QString& text) {
  const std::optional<QDateTime> at = TimeSyncService::parseSriLanka(text);
  if (!at) return text;
  return AppDateUtils::formatWith(*at, QStringLiteral("MMM d, yyyy"));
}

// Ignores case, so "HIGH" and "high" match. Anything other than high or medium, including an empty
// or unknown value, gets the blue-grey.
QColor SupportTicketsScreen::priorityColor(const QString& priority) {
  const QString p = priority.toLower();
  if (p == QLatin1String("high")) return Tokens::light().danger;
  if (p == QLatin1String("medium")) return AccentColors::kAmber;
  return AccentColors::kBlueGrey;
}

// Colours for the form's buttons, kept apart from priorityColor: medium is the lighter amber, and
// low falls through to the brand colour instead of blue-grey.
QColor SupportTicketsScreen::formPriorityColor(const QString& priority) {
  const QString p = priority.toLower();
  if (p == QLatin1String("high")) return Tokens::light().danger;
  if (p == QLatin1String("medium")) return AccentColors::kAmberLight;
  return Tokens::light().brand;
}

void SupportTicketsScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Renders on each showing, because the window the width is read from may have changed while the
  // page was hidden. The fetch below runs for the first showing alone.
  render();
  if (m_started) return;
  m_started = true;
  // The first load, after the first frame.
  QTimer::singleShot(0, this, [this] { refresh(); });
}

void SupportTicketsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = ResponsiveUtils::getDeviceType(this) != DeviceType::mobile;
  // Resize events come in quick succession, so the full render runs just when the layout crosses
  // between narrow and wide. The floating button is positioned on each event, as it does not
  // belong to a layout.
  if (wide != m_wide) {
    m_wide = wide;
    render();
  }
  placeFab();
}

void SupportTicketsScreen::keyPressEvent(QKeyEvent* event) {
  // Key events that a focused child ignores travel up to this widget, and the screen's own strong
  // focus policy covers the case where no child has the focus.
  if (event->key() == Qt::Key_F5) {
    refresh();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Returns at once. Nothing is drawn here: changes that the fetch makes in the provider reach the
// page through the listener set in the constructor.
void SupportTicketsScreen::refresh() {
  runDetached(m_container.read(supportProvider).fetchTickets(), "[SupportTicketsScreen] load");
}

void SupportTicketsScreen::placeFab() { ResponsiveExtensions::placeFloatingButton(this, m_fab); }

// The one entry point for drawing, and safe to repeat. It restyles the shared parts of both forms,
// then fills just the form that fits the width; the other keeps its old widgets until it is needed
// again.
void SupportTicketsScreen::render() {
  // The form follows the window's width (the page may be built before it is placed).
  m_wide = ResponsiveUtils::getDeviceType(this) != DeviceType::mobile;
  const bool dark = isDark();
  for (QLabel* l : m_empty->findChildren<QLabel*>()) {
    supportTicketsScreenStyleLabel(l, l->objectName() == QStringLiteral("emptyTitle")
                                          ? AppTextStyles::h3(dark)
                                          : AppTextStyles::bodyMedium(dark, true));
  }
  for (QLabel* l : m_placeholder->findChildren<QLabel*>()) {
    supportTicketsScreenStyleLabel(l, l->objectName() == QStringLiteral("placeholderTitle")
                                          ? AppTextStyles::h3(dark)
                                          : AppTextStyles::bodyMedium(dark, true));
  }
  // ChatIcon has no Q_OBJECT macro, so findChildren cannot pick it out by type. All child widgets
  // are walked and dynamic_cast sorts out the icons, on hidden pages too.
  for (auto* icon : findChildren<QWidget*>()) {
    if (auto* chat = dynamic_cast<ChatIcon*>(icon)) chat->setColor(Tokens::withAlpha(PanelParts::mutedText(dark), 0.6));
  }
  supportTicketsScreenStyleLabel(m_listHeading, AppTextStyles::h3(dark));
  m_vline->setStyleSheet(QStringLiteral("background: %1;").arg(PanelParts::neutralBorder(dark).name()));
  if (m_wide) {
    renderWide();
  } else {
    renderNarrow();
  }
  placeFab();
}

// Matches the cards to the tickets: reuse or create, drop what is gone, then put the layout in
// order. The cache is not touched by the wide form, so cards opened before the window was widened
// are still open when it narrows, as long as their tickets remain.
void SupportTicketsScreen::renderNarrow() {
  const SupportState& state = m_container.read(supportProvider).state();
  const bool dark = isDark();
  // No error page: a failed load keeps the tickets held, or the empty page.
  const bool held = !state.tickets.isEmpty();
  m_body->showState(AsyncView::decide(state.status == SupportStatus::loading, held, false, !held));
  // Cards kept per ticket id (with their expanded state), in the list's order.
  QHash<QString, TicketCard*> kept;
  QList<QWidget*> order;
  for (const SupportTicketModel& t : state.tickets) {
    // One card per id: for ids a, b, a the second a is skipped and two cards are shown, the first
    // a deciding the content. Without this the same widget would be listed twice.
    if (kept.contains(t.id)) continue;
    TicketCard* card = m_cardById.value(t.id);
    if (!card) card = new TicketCard(m_cardsPage);
    card->showTicket(t, dark);
    kept.insert(t.id, card);
    order << card;
  }
  for (auto it = m_cardById.begin(); it != m_cardById.end(); ++it) {
    // Deletion waits for the event loop, so a card is not destroyed in the middle of an event it
    // may be handling. Until then it remains in the layout, after the cards placed below.
    if (!kept.contains(it.key())) it.value()->deleteLater();
  }
  m_cardById = kept;
  // After step i the first i + 1 places are right. With A, B, C in the layout and C, A wanted, C
  // moves to 0 and A to 1, leaving the dropped B behind them until it is deleted. Removing a new
  // card that is not in the layout yet has no effect.
  for (int i = 0; i < order.size(); ++i) {
    m_cards->removeWidget(order[i]);
    m_cards->insertWidget(i, order[i]);
    order[i]->setVisible(true);
  }
  // Replaced in the same call that schedules the deletions, so the list does not keep pointers to
  // dropped cards.
  m_shownOrder = order;
}

// Settles the selection first and builds the rows second, because each row is drawn as selected or
// not from m_selected. With an empty list the selection is left as it is; if there is none, the
// placeholder shows.
void SupportTicketsScreen::renderWide() {
  const SupportState& state = m_container.read(supportProvider).state();
  const bool dark = isDark();
  m_body->setCurrentWidget(m_widePage);
  // The first ticket is selected when none is, or when the selected one is no
  // longer listed; otherwise the selected record stays as it was.
  if (!state.tickets.isEmpty()) {
    const bool listed = m_selected && std::any_of(state.tickets.begin(), state.tickets.end(),
                                                  [&](const SupportTicketModel& t) { return t.id == m_selected->id; });
    if (!listed) m_selected = state.tickets.first();
  }
  QHash<QString, TicketRow*> kept;
  QList<QWidget*> order;
  for (const SupportTicketModel& t : state.tickets) {
    if (kept.contains(t.id)) continue;
    TicketRow* row = m_rowById.value(t.id);
    if (!row) {
      row = new TicketRow(m_listPanel);
      const QString id = t.id;
      // The id is captured as a copy, because t refers to an entry of the provider's list that a
      // later load may replace. The ticket is looked up again when the row is pressed.
      row->onPressed = [this, id] { select(id); };
    }
    row->showTicket(t, m_selected && m_selected->id == t.id, dark);
    kept.insert(t.id, row);
    order << row;
  }
  for (auto it = m_rowById.begin(); it != m_rowById.end(); ++it) {
    if (!kept.contains(it.key())) it.value()->deleteLater();
  }
  m_rowById = kept;
  for (int i = 0; i < order.size(); ++i) {
    m_rows->removeWidget(order[i]);
    m_rows->insertWidget(i, order[i]);
    order[i]->setVisible(true);
  }
  m_shownOrder = order;
  PanelParts::showWhen(m_placeholder, !m_selected);
  PanelParts::showWhen(m_detail, m_selected.has_value());
  // Draws from the stored record rather than from the list, so what the pane shows depends on
  // m_selected alone.
  if (m_selected) m_detail->showTicket(*m_selected, dark);
}

// Stores the record as the provider holds it now, so pressing a row again also brings the detail
// pane up to date. An id that is no longer listed changes nothing.
void SupportTicketsScreen::select(const QString& id) {
  for (const SupportTicketModel& t : m_container.read(supportProvider).state().tickets) {
    if (t.id == id) {
      m_selected = t;
      render();
      return;
    }
  }
}

QString SupportTicketsScreen::shownBody() const {
  QWidget* current = m_body->currentWidget();
  // renderWide sets its page directly and not through showState, so the wide form has to be
  // recognised by the current widget before the view's own state is asked.
  if (current == m_widePage) return QStringLiteral("wide");
  const std::optional<AsyncView::State> shown = m_body->state();
  if (shown == AsyncView::State::loading) return QStringLiteral("loading");
  if (shown == AsyncView::State::empty) return QStringLiteral("empty");
  return QStringLiteral("list");
}

// m_shownOrder holds cards or rows, depending on which form was drawn last; the casts find out
// which, and each widget matches just one of them.
QStringList SupportTicketsScreen::shownSubjects() const {
  QStringList out;
  for (QWidget* w : m_shownOrder) {
    if (auto* card = dynamic_cast<TicketCard*>(w)) out << card->subject->text();
    if (auto* row = dynamic_cast<TicketRow*>(w)) out << row->subject->text();
  }
  return out;
}

QString SupportTicketsScreen::selectedId() const { return m_selected ? m_selected->id : QString(); }

// Asks whether the placeholder was hidden explicitly, which also gives an answer while the screen
// itself is not on display. Only renderWide changes it, so in the narrow form it tells the last
// wide state.
bool SupportTicketsScreen::showsDetailPlaceholder() const { return !m_placeholder->isHidden(); }

QWidget* SupportTicketsScreen::detailPane() const { return m_detail; }

// Gives the widget of the form in use, or null for an id that has none there.
QWidget* SupportTicketsScreen::ticketWidget(const QString& id) const {
  if (m_wide) return m_rowById.value(id);
  return m_cardById.value(id);
}

// Looks at the narrow form's cards even when the wide form is showing; an id without a card counts
// as collapsed.
bool SupportTicketsScreen::isExpanded(const QString& id) const {
  TicketCard* card = m_cardById.value(id);
  return card && card->expanded;
}

void SupportTicketsScreen::showCreateTicketDialog() {
  // Each opening starts from an empty form at "medium".
  auto* form = new SupportTicketForm(m_container, m_wide, isDark());
  m_form = form;
  runDetached(openTicketForm(QPointer<QWidget>(this), form, m_wide), "[SupportTicketsScreen] form");
}

// --- SupportTicketForm ------------------------------------------------------

SupportTicketForm::SupportTicketForm(ProviderContainer& container, bool inDialog, bool dark, QWidget* parent)
    : QWidget(parent), m_container(container), m_inDialog(inDialog), m_dark(dark) {
  setObjectName(QStringLiteral("supportTicketForm"));
  setAccessibleName(kFormTitle);
  setMaximumWidth(500);
  // As a dialog the form is between 420 and 500 px wide. As a sheet it has no such minimum, so it
  // can fit narrow phones.
  if (inDialog) setMinimumWidth(420);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, inDialog ? 24 : 12, 24, 24);
  column->setSpacing(10);
  if (!inDialog) column->addWidget(new DragHandle(dark, this), 0, Qt::AlignHCenter);
  column->addWidget(PanelParts::label(kFormTitle, AppTextStyles::h3(dark), this));
  column->addWidget(PanelParts::label(QStringLiteral("Describe the inquiry or workspace issue below. Our admin team "
                                                     "will resolve it shortly."),
                                      AppTextStyles::bodyMedium(dark, true), this, Qt::AlignLeft, true));
  column->addSpacing(6);

  CustomTextFieldOptions subject;
  subject.label = QStringLiteral("Subject / Title");
  subject.hintText = QStringLiteral("e.g. Receipt printer not printing");
  subject.isDark = dark;
  subject.validator = FormValidators::required(QStringLiteral("Please enter a ticket subject"));
  m_subject = new CustomTextField(std::move(subject), this);
  m_subject->setObjectName(QStringLiteral("ticketSubjectField"));
  column->addWidget(m_subject);

  column->addWidget(PanelParts::label(QStringLiteral("Select Priority Level"), AppTextStyles::bodyMedium(dark), this));
  auto* choices = new QHBoxLayout();
  choices->setSpacing(10);
  for (const QString& value : {QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high")}) {
    auto* choice = new QPushButton(value.toUpper(), this);
    choice->setObjectName(QStringLiteral("priority_") + value);
    choice->setAccessibleName(value.toUpper() + QStringLiteral(" priority"));
    choice->setCheckable(true);
    choice->setCursor(Qt::PointingHandCursor);
    choice->setMinimumHeight(42);
    // A checkable button flips its own state on a click, so pressing the chosen priority would
    // uncheck it. choose() then sets the state of all three, which keeps exactly one checked.
    connect(choice, &QPushButton::clicked, this, [this, value] { choose(value); });
    choices->addWidget(choice, 1);
    // Keyed by the same lower-case value that is sent with the ticket; choose(), the tab chain and
    // priorityButton() find the buttons through it.
    m_choices.insert(value, choice);
  }
  column->addLayout(choices);

  CustomTextFieldOptions message;
  message.label = QStringLiteral("Message / Description");
  message.hintText = QStringLiteral("Enter full description details...");
  message.maxLines = 4;
  message.minLines = 4;
  message.keyboardType = KeyboardKind::multiline;
  message.isDark = dark;
  message.validator = FormValidators::required(QStringLiteral("Please enter a ticket description"));
  m_message = new CustomTextField(std::move(message), this);
  m_message->setObjectName(QStringLiteral("ticketMessageField"));
  column->addWidget(m_message);
  column->addSpacing(8);

  if (inDialog) {
    auto* actions = new QHBoxLayout();
    actions->setSpacing(12);
    actions->addStretch(1);
    m_cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(dark), this);
    m_cancel->setObjectName(QStringLiteral("ticketCancel"));
    m_submit = PanelParts::filledButton(QStringLiteral("Submit"), Tokens::light().brand, this);
    m_submit->setMinimumWidth(120);
    actions->addWidget(m_cancel);
    actions->addWidget(m_submit);
    column->addLayout(actions);
    connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  } else {
    m_submit = PanelParts::filledButton(QStringLiteral("Submit Support Request"), Tokens::light().brand, this);
    column->addWidget(m_submit);
  }
  m_submit->setObjectName(QStringLiteral("ticketSubmit"));
  m_submit->setMinimumHeight(48);
  // The coroutine gets a QPointer and no bare this, since the form can be closed while the ticket
  // is still being sent.
  connect(m_submit, &QPushButton::clicked, this,
          [this] { runDetached(submit(QPointer<SupportTicketForm>(this)), "[SupportTicketForm] submit"); });

  // Spells the order out from the same list of values that built the buttons, so Tab goes low,
  // medium, high whatever order the container iterates in. Cancel joins the chain just in the
  // dialog, where it exists.
  QList<QWidget*> chain{m_subject->input()};
  for (const QString& value : {QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high")}) {
    chain << m_choices.value(value);
  }
  chain << m_message->input();
  if (m_cancel) chain << m_cancel;
  chain << m_submit;
  PanelParts::setTabChain(chain);
  // Comes last because it styles the buttons in m_choices, which have to exist by then. It marks
  // the initial priority as chosen.
  choose(m_priority);
}

void SupportTicketForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(PanelParts::surface(m_dark));
  const QRectF r = rect();
  const double radius = 20;
  QPainterPath path;
  if (m_inDialog) {
    path.addRoundedRect(r, radius, radius);
  } else {
    // Only the top corners are rounded on a sheet.
    path.addRoundedRect(r.adjusted(0, 0, 0, radius), radius, radius);
    // The rounded shape was made 20 px taller than the form, so its lower curves lie below the
    // edge, and cutting it back to the form leaves square corners. For a form 300 px high the
    // shape reaches 320 and the cut at 300 removes the curves.
    path = path.intersected([&] {
      QPainterPath clip;
      clip.addRect(r);
      return clip;
    }());
  }
  p.drawPath(path);
}

// Stores the value that submit() sends and redraws all the buttons. setChecked does not emit
// clicked, so this cannot call itself through the connection made in the constructor.
void SupportTicketForm::choose(const QString& priority) {
  m_priority = priority;
  for (auto it = m_choices.begin(); it != m_choices.end(); ++it) {
    const bool chosen = it.key() == priority;
    const QColor color = SupportTicketsScreen::formPriorityColor(it.key());
    it.value()->setChecked(chosen);
    it.value()->setStyleSheet(
        chosen ? QStringLiteral("QPushButton { background: %1; color: %2; border: 1.8px solid %2; border-radius: 10px;"
                                " font-weight: 700; font-size: 13px; }"
                                "QPushButton:focus { border: 2.5px solid %2; }")
                     .arg(argb(Tokens::withAlpha(color, 0.12)), color.name())
               : QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                " border-radius: 10px; font-weight: 600; font-size: 13px; }"
                                "QPushButton:focus { border: 2px solid %3; }")
                     .arg(PanelParts::mutedText(m_dark).name(), PanelParts::neutralBorder(m_dark).name(),
                          Tokens::light().brand.name()));
  }
}

QWidget* SupportTicketForm::subjectField() const { return m_subject->input(); }
QWidget* SupportTicketForm::messageField() const { return m_message->input(); }
// An empty string means that the field has no error at present; the same holds for messageError.
QString SupportTicketForm::subjectError() const { return m_subject->errorText().value_or(QString()); }
QString SupportTicketForm::messageError() const { return m_message->errorText().value_or(QString()); }
// Takes the lower-case value, such as "low"; anything else gives null.
QPushButton* SupportTicketForm::priorityButton(const QString& priority) const { return m_choices.value(priority); }
void SupportTicketForm::setSubject(const QString& text) { m_subject->setText(text); }
void SupportTicketForm::setMessage(const QString& text) { m_message->setText(text); }
QString SupportTicketForm::subjectText() const { return m_subject->text(); }
QString SupportTicketForm::messageText() const { return m_message->text(); }

// Static, with a guarded pointer in place of this: the pointer turns null if the form is destroyed
// during the wait, and it is tested again after it. The first check also ends the call while the
// button is disabled, so a second submit cannot start during the first.
QCoro::Task<> SupportTicketForm::submit(QPointer<SupportTicketForm> self) {
  if (!self || !self->m_submit->isEnabled()) co_return;
  // Both fields show their message at once.
  const bool subjectOk = self->m_subject->validate();
  // Called on a line of its own, because joining the two calls with && would skip this one when
  // the subject fails.
  const bool messageOk = self->m_message->validate();
  if (!subjectOk || !messageOk) co_return;
  // Everything needed after this point is copied out of the form, so the request does not depend
  // on the form still existing.
  const QString subject = self->m_subject->text().trimmed();
  const QString message = self->m_message->text().trimmed();
  const QString priority = self->m_priority;
  // A shared handle rather than a plain reference keeps the notifier alive across the wait and for
  // reading the error afterwards.
  auto notifier = self->m_container.readShared(supportProvider);
  // The form stays open while the ticket is sent: a failure keeps what was typed.
  self->m_submit->setEnabled(false);
  const bool created = co_await notifier->submitTicket(subject, message, priority);
  if (created) {
    // The form may already be gone, in which case there is nothing to dismiss. The message is
    // shown either way, since the ticket was sent. The button stays disabled because the form is
    // on its way out.
    if (self) OverlayHost::dismiss(self);
    AppToast::showSuccess(QStringLiteral("Support ticket submitted successfully!"));
    co_return;
  }
  const std::optional<QString> error = notifier->state().errorMessage;
  // A missing error and one made of blanks both end up empty and get the general wording. "
  // Timeout " is shown as "Error: Timeout", and a blank one as "Error: Failed to submit ticket".
  const QString shown = error ? error->trimmed() : QString();
  AppToast::showError(QStringLiteral("Error: ") +
                      (shown.isEmpty() ? QStringLiteral("Failed to submit ticket") : shown));
  // Undoes the disabling from before the wait so that the user can try again with the text still
  // in the fields.
  if (self) self->m_submit->setEnabled(true);
}
