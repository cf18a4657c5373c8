/*
 * Builds the shared widgets of the calendar views and paints their records as cards or as blocks
 * of hours. The widget builders hand back plain pieces: no signal is connected here, and title,
 * sizes and state are left to the caller. The painting functions keep no state and work from the
 * painter, rectangle and colour they are given. For a card, CalendarCardPaint::paint draws the
 * surroundings first and returns the free rectangle between them; texts go there afterwards, and
 * iconText hands on the x from one piece to the next.
 */
#include "shared/widgets/calendar_view_parts.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/calendar/day_timeline.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/document_list_model.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// A calendar in a soft brand-blue circle.
class CalendarViewPartsMark : public QWidget {
 public:
  CalendarViewPartsMark(bool isDark, QWidget* parent) : QWidget(parent), m_dark(isDark) { setFixedSize(96, 96); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor brand = Tokens::of(m_dark).brand;
    p.setPen(Qt::NoPen);
    p.setBrush(Tokens::withAlpha(brand, m_dark ? 0.2 : 0.1));
    p.drawEllipse(rect());
    // The 40 px icon is centred in the fixed 96 px square: (96 - 40) / 2 = 28. A change of the
    // widget's size has to change these numbers too.
    LineIcons::paint(p, LineIcon::calendar, QRectF(28, 28, 40, 40), brand);
  }

 private:
  bool m_dark;
};

constexpr int kCalendarCardDateWidth = 52;

}  // namespace

namespace CalendarViewParts {

// Installs a layout on `view`, so the view must not have one already: Qt refuses a second layout,
// and the stack would then not follow the view's size. Further content belongs inside the returned
// stack, not beside it.
AsyncView* states(QWidget* view, bool isDark, std::function<void()> onRetry, const StateTexts& texts) {
  auto* outer = new QVBoxLayout(view);
  outer->setContentsMargins(0, 0, 0, 0);
  AsyncView::Options options;
  options.isDark = isDark;
  options.loadingName = texts.loadingName;
  options.errorHeading = texts.errorHeading;
  options.onRetry = std::move(onRetry);
  options.retryObjectName = texts.retryName;
  auto* stack = new AsyncView(std::move(options), view);
  outer->addWidget(stack);
  return stack;
}

// Only the pair of both flags gives the error. An empty list after a good load goes to the
// content, and so does a failed load while older records are held. The fallback text stands in for
// a missing message; a message that is present but empty is passed on as it is.
void showHeldOrFailure(AsyncView* states, bool empty, bool failed, const std::optional<QString>& message) {
  if (empty && failed) {
    states->showError(message.value_or(QStringLiteral("Something went wrong")));
  } else {
    states->showContent();
  }
}

QWidget* emptyPage(const QString& heading, const QString& line, bool isDark, QWidget* parent) {
  auto* title = PanelParts::label(heading, AppTextStyles::h3(isDark), nullptr, Qt::AlignCenter);
  title->setObjectName(QStringLiteral("emptyHeading"));
  QList<QWidget*> parts{new CalendarViewPartsMark(isDark, nullptr), title};
  // Without a line no label is made, so the column gets two parts instead of a third, blank one.
  if (!line.isEmpty()) {
    parts << PanelParts::label(line, AppTextStyles::bodyMedium(isDark, true), nullptr, Qt::AlignCenter, true);
  }
  return CentredColumn::build(parent, parts);
}

QFrame* divider(bool isDark, QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::NoFrame);
  // A frame without a shape draws nothing by itself. Auto fill makes Qt paint the widget with the
  // palette's Window role, which is why the border colour is set there.
  line->setAutoFillBackground(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, PanelParts::neutralBorder(isDark));
  line->setPalette(palette);
  return line;
}

StepHeader stepHeader(QWidget* parent, bool isDark, const QString& previousName, const QString& nextName,
                      const TextStyle& titleStyle) {
  StepHeader h;
  // The row starts without a parent, so the caller must put it into a layout, which then owns it.
  h.row = new QHBoxLayout;
  const QColor strong = PanelParts::strongText(isDark);
  h.previous = new AppIconButton(previousName, LineIcon::chevronLeft, strong, 40, 20, parent);
  h.next = new AppIconButton(nextName, LineIcon::chevronRight, strong, 40, 20, parent);
  h.title = PanelParts::label(QString(), titleStyle, parent, Qt::AlignCenter);
  h.row->addWidget(h.previous);
  // The title takes the spare width, which keeps the arrows at the two ends whatever the length of
  // its text.
  h.row->addWidget(h.title, 1);
  h.row->addWidget(h.next);
  return h;
}

}  // namespace CalendarViewParts

namespace CalendarCardPaint {

QFont small() { return DocumentCardPaint::font(12, 500); }

// The free rectangle is what the date block and the right column leave. For a card at x 0, 400
// wide, the date covers 16 to 67, so texts start at 67 + 14 = 81. The right edge is 399 - 14 =
// 385; with a column of 80 and a gap of 12 the width is 385 - 80 - 12 - 81 = 212.
QRect paint(QPainter& p, const QRect& row, const DocumentRowPaint& how, const Frame& f) {
  const QRect card = DocumentCardPaint::frame(p, row, how);
  const QColor surface = PanelParts::surface(how.isDark);
  const QColor muted = PanelParts::mutedText(how.isDark);

  // The status bar along the left edge, inside the card's rounding.
  QPainterPath shape;
  shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  // The clip holds for the bar alone; without the restore it would also cut what is painted later
  // with the same painter.
  p.save();
  p.setClipPath(shape);
  p.fillRect(QRect(card.left(), card.top(), 4, card.height()), f.color);
  p.restore();

  // Day and month are written in English whatever the system's language. Nothing is converted
  // here: the date comes out in the time zone that `start` carries, so the caller must set that
  // beforehand.
  const QLocale english(QLocale::English);
  // The two lines inside end 34 + 16 = 50 px below the block's top, and the block is 24 px lower
  // than the card, so the card must be at least 74 px high to hold them.
  const QRect date(card.left() + 16, card.top() + 12, kCalendarCardDateWidth, card.height() - 24);
  const QColor tint = Tokens::withAlpha(f.color, 0.10);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);
  p.drawRoundedRect(date, 10, 10);
  const QColor dateText = TextColors::readable(f.color, tint, surface);
  DocumentCardPaint::line(p, QRect(date.left(), date.top() + 6, date.width(), 28), english.toString(f.start, "d"),
                          DocumentCardPaint::font(22, 800), dateText, Qt::AlignHCenter);
  DocumentCardPaint::line(p, QRect(date.left(), date.top() + 34, date.width(), 16),
                          english.toString(f.start, "MMM").toUpper(), DocumentCardPaint::font(11, 700), dateText,
                          Qt::AlignHCenter);

  // The right column: the status pill over the length.
  const QFont pillFont = DocumentCardPaint::font(11, 700);
  // The 20 px are 10 on either side of the text.
  const int pillWidth = QFontMetrics(pillFont).horizontalAdvance(f.pill) + 20;
  const int right = card.right() - 14;
  const QRect pill(right - pillWidth, card.top() + 14, pillWidth, 22);
  const QColor pillFill = Tokens::withAlpha(f.color, 0.12);
  p.setPen(Qt::NoPen);
  p.setBrush(pillFill);
  p.drawRoundedRect(pill, 11, 11);
  DocumentCardPaint::line(p, pill, f.pill, pillFont, TextColors::readable(f.color, pillFill, surface),
                          Qt::AlignHCenter);
  const QFont lengthFont = small();
  const int lengthWidth = QFontMetrics(lengthFont).horizontalAdvance(f.length);
  // The wider of pill and length sets the column, so a long length also narrows the room returned
  // for the texts.
  const int column = std::max(pillWidth, lengthWidth);
  DocumentCardPaint::line(p, QRect(right - column, pill.bottom() + 6, column, 18), f.length, lengthFont, muted,
                          Qt::AlignRight);

  const int left = date.right() + 14;
  // On a very narrow card the subtraction goes below zero; the width is then 0, not negative.
  return QRect(left, card.top() + 12, std::max(0, right - column - 12 - left), card.height() - 24);
}

int iconText(QPainter& p, LineIcon icon, const QString& label, int x, int y, int room, const QFont& font,
             const QColor& color) {
  LineIcons::paint(p, icon, QRectF(x, y + 2, 14, 14), color);
  // `room` limits the text alone, not the icon, the 4 px gap or the 14 px after it. With x 100, a
  // label 60 wide and room 40, the text starts at 118 and the next piece at 118 + 40 + 14 = 172.
  // With no room left the icon is still painted.
  const int w = std::max(0, std::min(QFontMetrics(font).horizontalAdvance(label) + 1, room));
  DocumentCardPaint::line(p, QRect(x + 18, y, w, 18), label, font, color);
  return x + 18 + w + 14;
}

}  // namespace CalendarCardPaint

namespace CalendarBlockPaint {

void paint(QPainter& p, const QRect& r, const TimelineBlockPaint& state, const QColor& color, const QString& title,
           const QList<Line>& lines) {
  const QColor surface = PanelParts::surface(state.dark);
  const QColor fill = Tokens::withAlpha(color, state.dark ? 0.15 : 0.08);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(r), 8, 8);
  // The opaque surface goes under the translucent tint, otherwise whatever lies behind the block
  // would show through it.
  p.fillPath(shape, surface);
  p.fillPath(shape, fill);
  if (state.hovered) p.fillPath(shape, Tokens::withAlpha(color, 0.06));
  p.save();
  p.setClipPath(shape);
  p.fillRect(QRect(r.left(), r.top(), 4, r.height()), color);
  p.restore();

  const QColor text = Tokens::of(state.dark).text;
  const QColor muted = PanelParts::mutedText(state.dark);
  const QRect inner = r.adjusted(12, 6, -8, -6);
  const bool tall = r.height() >= kTwoLines;
  QFont titleFont = AppTextStyles::bodySmall(state.dark).withSize(12).withWeight(700).font();
  p.setFont(titleFont);
  p.setPen(text);
  const QFontMetrics tm(titleFont);
  int y = inner.top();
  if (tall) {
    // Up to two lines, the second cut with an ellipsis.
    if (tm.horizontalAdvance(title) > inner.width()) {
      // Shortens the title until it fits, then goes back to the last space so that no word is
      // split. If 13 characters of "Deep tissue massage" fit, the prefix is "Deep tissue m", the
      // space is at 11, and the lines are "Deep tissue" and "massage". A first word too long for
      // the line is split where it stops fitting.
      int cut = int(title.size());
      while (cut > 0 && tm.horizontalAdvance(title.left(cut)) > inner.width()) --cut;
      const int space = int(title.left(cut).lastIndexOf(QLatin1Char(' ')));
      if (space > 0) cut = space;
      const QString first = title.left(cut).trimmed();
      const QString rest = tm.elidedText(title.mid(cut).trimmed(), Qt::ElideRight, inner.width());
      p.drawText(QRect(inner.left(), y, inner.width(), tm.height()), Qt::AlignLeft | Qt::AlignVCenter, first);
      p.drawText(QRect(inner.left(), y + tm.height(), inner.width(), tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                 rest);
      y += 2 * tm.height();
    } else {
      p.drawText(QRect(inner.left(), y, inner.width(), 2 * tm.height()), Qt::AlignLeft | Qt::AlignTop, title);
      y += tm.height();
    }
  } else {
    // Centred on the whole block, and `y` is not moved on. Lines therefore need a `minHeight` of
    // at least kTwoLines to stay clear of the title.
    p.drawText(QRect(inner.left(), r.top(), inner.width(), r.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(title, Qt::ElideRight, inner.width()));
  }
  const QFont smallFont = AppTextStyles::bodySmall(state.dark).withSize(11).withWeight(500).font();
  const QFontMetrics sm(smallFont);
  p.setFont(smallFont);
  p.setPen(muted);
  for (const Line& line : lines) {
    // The test is against the block's full height, not the room still free, so each `minHeight`
    // must allow for the title and the lines before it. A skipped line takes no space.
    if (r.height() < line.minHeight) continue;
    y += 2;
    LineIcons::paint(p, line.icon, QRectF(inner.left(), y + (sm.height() - 12) / 2.0, 12, 12), muted);
    p.drawText(QRect(inner.left() + 16, y, inner.width() - 16, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               sm.elidedText(line.text, Qt::ElideRight, inner.width() - 16));
    y += sm.height();
  }
  if (state.focused) {
    // Painted last to lie over the bar and the tint; the 1 px inset keeps the 2 px pen inside the
    // block.
    p.setPen(QPen(Tokens::of(state.dark).brand, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 8, 8);
  }
}

}  // namespace CalendarBlockPaint
