/*
 * Builds timeline rows and switches a history screen between its states. item() assembles a row
 * from rail(), tag() and a card, and calls the caller's FillBox to add the money lines, whose
 * values can come from statusValue and amountValue. The finished rows go to
 * DocumentHistoryView::showEntries, which owns them from then on. The view keeps a pointer to each
 * of its four pages in m_body, both to switch pages and to tell which one is shown. Retry and F5
 * both end in the m_reload callback.
 */
#include "shared/widgets/document_history_timeline.h"

#include "core/errors/error_text.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/compact_amount_text.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/progress_ring.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kMaxWidth = 960;

// The left rail: the kind's circle and, unless last, the line to the next row.
class TimelineRail : public QWidget {
 public:
  TimelineRail(DocumentTimeline::Kind kind, bool last, int circle, QWidget* parent)
      : QWidget(parent), m_kind(kind), m_last(last), m_circle(circle) {
    // The 4 extra pixels leave 2 on each side of the circle, room for its 1.5 wide outline: a
    // circle of 36 makes a rail 40 wide.
    setFixedWidth(circle + 4);
    setMinimumHeight(circle + 4);
    setObjectName(last ? QStringLiteral("timelineRailLast") : QStringLiteral("timelineRail"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(2, 2, m_circle, m_circle);
    p.setPen(QPen(m_kind.color, 1.5));
    p.setBrush(Tokens::withAlpha(m_kind.color, 0.12));
    p.drawEllipse(circle);
    // A quarter off each side leaves the icon half the circle's width: 18 of 36.
    const double inset = m_circle / 4.0;
    LineIcons::paint(p, m_kind.icon, circle.adjusted(inset, inset, -inset, -inset), m_kind.color);
    if (!m_last) {
      p.setPen(Qt::NoPen);
      p.setBrush(Tokens::withAlpha(m_kind.color, 0.35));
      // Starts 4 below the circle and runs to the widget's bottom. With a circle of 36 in a row
      // 120 high it covers 42 to 120, and it meets the next row because rows are stacked without
      // spacing.
      p.drawRect(QRectF(width() / 2.0 - 1, circle.bottom() + 4, 2, height() - circle.bottom() - 4));
    }
  }

 private:
  DocumentTimeline::Kind m_kind;
  bool m_last;
  int m_circle;
};

}  // namespace

namespace DocumentTimeline {

QString timeText(const QDateTime& at) {
  // The quotes keep the word literal; a bare a in the pattern stands for AM or PM.
  return AppDateUtils::formatInstant(at, QStringLiteral("dd MMM yyyy 'at' hh:mm a"));
}

QWidget* rail(const Kind& kind, bool last, QWidget* parent, int circle) {
  return new TimelineRail(kind, last, circle, parent);
}

QLabel* tag(const QString& text, const QColor& color, QWidget* parent, int px) {
  Pill::Look look;
  look.radius = 6;
  look.padding = QStringLiteral("3px 8px");
  look.fontPixelSize = px;
  look.fontWeight = 700;
  return new Pill(text, color, look, parent);
}

// The colour is adjusted against fieldFill because that is the fill item() gives the money box; on
// another background the contrast is not assured.
QLabel* statusValue(const QString& text, const QColor& color, bool isDark, QWidget* box) {
  return PanelParts::label(text,
                           AppTextStyles::bodySmall(isDark).withWeight(700).withColor(
                               TextColors::readable(color, PanelParts::fieldFill(isDark))),
                           box);
}

QLabel* amountValue(double amount, const QString& symbol, bool isDark, std::optional<QColor> color) {
  TextStyle bold = AppTextStyles::bodyMedium(isDark).withWeight(700);
  if (color) bold = bold.withColor(TextColors::readable(*color, PanelParts::fieldFill(isDark)));
  // Created without a parent: the AddRow callback in item() puts it into the money box.
  return new CompactAmountText(amount, symbol, bold, Qt::AlignRight);
}

// The row is returned without a parent, so the caller owns it until it is placed in a layout.
// `fill` runs once, before this returns.
QWidget* item(const Entry& entry, bool last, bool isDark, const FillBox& fill) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("timelineItem"));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 0, 16, 0);
  line->setSpacing(14);
  line->addWidget(rail(entry.kind, last, row));

  auto* card = new QFrame(row);
  card->setObjectName(QStringLiteral("timelineCard"));
  // The selector names this one frame, so the border does not spread to the labels and frames
  // inside the card.
  card->setStyleSheet(
      QStringLiteral("QFrame#timelineCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
          .arg(PanelParts::surface(isDark).name(), PanelParts::neutralBorder(isDark).name()));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(10);

  auto* top = new QHBoxLayout;
  // Works on a copy, since replace changes the string in place: STATUS_CHANGED is shown as STATUS
  // CHANGED and the entry keeps its own text.
  QLabel* badge = tag(QString(entry.action).replace(QLatin1Char('_'), QLatin1Char(' ')), entry.kind.color, card);
  badge->setObjectName(QStringLiteral("actionBadge"));
  top->addWidget(badge);
  top->addStretch();
  QLabel* when = PanelParts::label(timeText(entry.createdAt), AppTextStyles::bodySmall(isDark, true), card);
  when->setObjectName(QStringLiteral("entryTime"));
  top->addWidget(when);
  col->addLayout(top);
  if (!entry.details.isEmpty()) {
    QLabel* details =
        PanelParts::label(entry.details, AppTextStyles::bodyMedium(isDark).withWeight(600), card, Qt::AlignLeft, true);
    details->setObjectName(QStringLiteral("entryDetails"));
    col->addWidget(details);
  }

  auto* box = new QFrame(card);
  box->setObjectName(QStringLiteral("moneyBox"));
  box->setStyleSheet(QStringLiteral("QFrame#moneyBox { background: %1; border-radius: 8px; border: none; }")
                         .arg(PanelParts::fieldFill(isDark).name()));
  auto* rows = new QVBoxLayout(box);
  rows->setContentsMargins(12, 10, 12, 10);
  rows->setSpacing(6);
  const TextStyle labelStyle = AppTextStyles::bodySmall(isDark, true);
  // Captures the local box, rows and labelStyle by reference, so a FillBox may call it only while
  // it runs and must not keep it for later.
  const AddRow add = [&](const QString& label, QWidget* value, const QString& name) {
    auto* r = new QHBoxLayout;
    r->addWidget(PanelParts::label(label, labelStyle, box));
    r->addStretch();
    value->setParent(box);
    value->setObjectName(name);
    r->addWidget(value);
    rows->addLayout(r);
  };
  if (fill) fill(box, add);
  col->addWidget(box);

  auto* by = new QHBoxLayout;
  by->setSpacing(6);
  by->addWidget(new IconView(LineIcon::person, PanelParts::mutedText(isDark), 14, card));
  QLabel* user =
      PanelParts::label(QStringLiteral("Logged by ") + entry.userName, AppTextStyles::bodySmall(isDark, true), card);
  user->setObjectName(QStringLiteral("loggedBy"));
  by->addWidget(user);
  by->addStretch();
  col->addLayout(by);

  auto* cardColumn = new QVBoxLayout;
  // The gap between cards is a margin inside the row, not spacing between rows, so the rail spans
  // it and its line stays unbroken. The last row needs none.
  cardColumn->setContentsMargins(0, 0, 0, last ? 0 : 16);
  cardColumn->addWidget(card);
  line->addLayout(cardColumn, 1);
  row->setAccessibleName(badge->text() + QStringLiteral(", ") + when->text() + QStringLiteral(", ") + entry.details);
  return row;
}

}  // namespace DocumentTimeline

DocumentHistoryView::DocumentHistoryView(bool dark, const Texts& texts, std::function<void()> reload, QWidget* parent)
    : QWidget(parent), m_reload(std::move(reload)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  AsyncView::Options states;
  states.isDark = dark;
  states.loadingName = QStringLiteral("Loading history");
  states.ringDiameter = 40;
  states.errorHeading = QStringLiteral("Failed to load history logs.");
  states.errorHeadingStyle = AppTextStyles::bodyLarge(dark);
  states.errorStyle = AppTextStyles::bodySmall(dark, true);
  states.errorObjectName = QStringLiteral("historyErrorText");
  // m_reload is looked up at the press, and an empty callback makes the button do nothing.
  states.onRetry = [this] {
    if (m_reload) m_reload();
  };
  m_body = new AsyncView(std::move(states), this);
  // These pointers are compared with the current page in shownBody() and reloadKey(), so they must
  // stay the very pages held by m_body.
  m_loading = m_body->loadingPage();
  m_error = m_body->errorPage();
  m_errorText = m_body->errorLabel();
  m_retry = m_body->retryButton();
  QColor faded = PanelParts::mutedText(dark);
  faded.setAlphaF(0.5);
  m_empty = CentredColumn::build(
      m_body,
      {new IconView(LineIcon::history, faded, 64),
       PanelParts::label(QStringLiteral("No history recorded yet."), AppTextStyles::h3(dark), nullptr, Qt::AlignCenter),
       PanelParts::label(texts.emptyHint, AppTextStyles::bodyMedium(dark, true), nullptr, Qt::AlignCenter, true)});
  m_body->addWidget(m_empty);

  auto* scroll = new QScrollArea(m_body);
  scroll->setObjectName(QStringLiteral("historyList"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  // The timeline top-centred, at most 960 wide.
  auto* page = new QWidget;
  auto* centre = new QHBoxLayout(page);
  centre->setContentsMargins(0, 0, 0, 0);
  auto* column = new QWidget(page);
  column->setMaximumWidth(kMaxWidth);
  m_rows = new QVBoxLayout(column);
  m_rows->setContentsMargins(0, 16, 0, 24);
  m_rows->setSpacing(0);
  // The column takes nearly all the width until its maximum stops it; the rest is then split
  // evenly. A page 1400 wide leaves 220 on each side of the 960.
  centre->addStretch(1);
  centre->addWidget(column, 1000);
  centre->addStretch(1);
  scroll->setWidget(page);
  m_list = scroll;
  m_body->addWidget(m_list);
  // The states follow the window's width; they never widen the page.
  m_body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
  layout->addWidget(m_body, 1);
}

void DocumentHistoryView::showLoading() { m_body->setCurrentWidget(m_loading); }

// Only the page changes: rows from an earlier showEntries stay in the hidden list until the next
// call replaces them. showLoading does the same.
void DocumentHistoryView::showError(const QString& error) {
  m_errorText->setText(ErrorText::withoutTypePrefixes(error));
  m_body->setCurrentWidget(m_error);
}

// Takes ownership of the rows and deletes the earlier ones first, so a row already on show must
// not be passed in again.
void DocumentHistoryView::showEntries(const QList<QWidget*>& rows) {
  while (QLayoutItem* item = m_rows->takeAt(0)) {
    // The trailing stretch has no widget; deleting the null pointer does nothing.
    delete item->widget();
    delete item;
  }
  if (rows.isEmpty()) {
    m_body->setCurrentWidget(m_empty);
    return;
  }
  for (QWidget* row : rows) m_rows->addWidget(row);
  // Takes up the spare height, so a short log stays at the top with its rows unstretched.
  m_rows->addStretch();
  m_body->setCurrentWidget(m_list);
}

QString DocumentHistoryView::shownBody() const {
  QWidget* current = m_body->currentWidget();
  if (current == m_loading) return QStringLiteral("loading");
  if (current == m_error) return QStringLiteral("error");
  if (current == m_empty) return QStringLiteral("empty");
  // Whatever is not one of the three pages above is reported as the list.
  return QStringLiteral("list");
}

QString DocumentHistoryView::errorText() const { return m_errorText->text(); }

bool DocumentHistoryView::reloadKey(QKeyEvent* event) {
  // Returns false on the other pages, so the key goes on to the base class; there the error page's
  // own button does the retrying.
  if (event->key() != Qt::Key_F5 || m_body->currentWidget() != m_list) return false;
  if (m_reload) m_reload();
  return true;
}

void DocumentHistoryView::keyPressEvent(QKeyEvent* event) {
  if (!reloadKey(event)) QWidget::keyPressEvent(event);
}
