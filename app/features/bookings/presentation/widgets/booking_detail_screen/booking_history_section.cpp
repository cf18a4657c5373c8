/*
 * Shows a booking's history as one of four bodies stacked in a card: ring, error, empty text or
 * list. setHistory takes the loading state, error or entries, passes entries to the list model,
 * and leaves just the chosen body visible. The view then asks the model for texts by role, and the
 * delegate paints them itself, with no widget per row. The model also joins the same texts into
 * one sentence for accessibility, so a new field has to be added in both places.
 */
#include "features/bookings/presentation/widgets/booking_detail_screen/booking_history_section.h"

#include "features/bookings/presentation/utils/booking_display_helpers.h"

#include "core/errors/error_text.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// One entry: the action and the time on the first line, the details, then who.
class BookingHistoryDelegate : public QStyledItemDelegate {
 public:
  BookingHistoryDelegate(bool dark, QObject* parent) : QStyledItemDelegate(parent), m_dark(dark) {}

  // Paints from top to bottom, each line placed from the height of the one before. The time is
  // measured first because the action gets only the width it leaves.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const ColorTokens& t = Tokens::of(m_dark);
    // The view uses the same painter for its other rows, so the pen, font and render hint set here
    // must be undone by the restore at the end.
    p->save();
    p->setRenderHint(QPainter::TextAntialiasing);
    // Leaves 10 pixels free above and below the text: of a row 84 high, 64 remain for the three
    // lines.
    const QRect r = option.rect.adjusted(0, 10, 0, -10);
    if (option.state & QStyle::State_HasFocus) {
      p->setPen(QPen(t.brand, 1.5));
      // The outline is drawn half inside and half outside its path, so the path is pulled in to
      // keep it within the row.
      p->drawRoundedRect(option.rect.adjusted(1, 1, -2, -2), Radius::small, Radius::small);
    }
    QFont action = AppTextStyles::bodySmall(m_dark).withWeight(800).font();
    QFont body = AppTextStyles::bodyMedium(m_dark).font();
    QFont small = AppTextStyles::bodySmall(m_dark, true).font();
    const int line1 = QFontMetrics(action).height();
    const QString when = index.data(BookingHistoryListModel::WhenRole).toString();
    p->setFont(small);
    p->setPen(t.mutedText);
    const int whenWidth = QFontMetrics(small).horizontalAdvance(when);
    p->drawText(QRect(r.right() - whenWidth, r.top(), whenWidth, line1), Qt::AlignRight | Qt::AlignVCenter, when);
    p->setFont(action);
    p->setPen(TextColors::onSurface(t.brand, m_dark));
    // The 12 is the gap to the time: in a row 400 wide with a time of 120, the action gets 268 and
    // is cut with an ellipsis beyond that.
    const QRect actionRect(r.left(), r.top(), r.width() - whenWidth - 12, line1);
    p->drawText(actionRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(action).elidedText(index.data(BookingHistoryListModel::ActionRole).toString(),
                                                Qt::ElideRight, actionRect.width()));
    p->setFont(body);
    p->setPen(t.text);
    const int line2 = QFontMetrics(body).height();
    const QRect detailsRect(r.left(), r.top() + line1 + 4, r.width(), line2);
    p->drawText(detailsRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(body).elidedText(index.data(BookingHistoryListModel::DetailsRole).toString(),
                                              Qt::ElideRight, r.width()));
    const QString user = index.data(BookingHistoryListModel::UserRole).toString();
    if (!user.isEmpty()) {
      // The italic changes the font the time was drawn with, which does no harm as the time is
      // already painted.
      small.setItalic(true);
      p->setFont(small);
      p->setPen(t.mutedText);
      p->drawText(QRect(r.left(), detailsRect.bottom() + 4, r.width(), QFontMetrics(small).height()),
                  Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("By: ") + user);
    }
    // The line separates rows, so the last one has none: of three entries, rows 0 and 1 get it.
    if (index.row() + 1 < index.model()->rowCount()) {
      p->setPen(QPen(t.border, 1));
      p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    }
    p->restore();
  }

  // The same constant is given to the FitListView in the section's constructor; the two have to
  // stay equal, and high enough for the three lines painted above.
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), BookingHistorySection::kRowHeight};
  }

 private:
  bool m_dark;
};

}  // namespace

// The swap has to stay between the begin and end calls, which tell attached views to drop their
// old indexes and read the model afresh. Current item and selection are lost with them.
void BookingHistoryListModel::setEntries(const QList<BookingHistoryModel>& entries) {
  beginResetModel();
  m_entries = entries;
  endResetModel();
}

int BookingHistoryListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: an entry has no children, so any valid parent has zero rows.
  return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant BookingHistoryListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_entries.size()) return {};
  const BookingHistoryModel& e = m_entries.at(index.row());
  switch (role) {
    case ActionRole:
      return actionText(e.action);
    case WhenRole:
      return whenText(e.createdAt);
    case DetailsRole:
      return e.details;
    case UserRole:
      return e.user;
    // Joins the painted texts into one sentence, such as "STATUS CHANGED, 19 Dec 2026, 4:30 PM,
    // Confirmed, by admin"; the last part is dropped when no user is recorded.
    case Qt::AccessibleTextRole:
    case Qt::DisplayRole:
      return actionText(e.action) + QStringLiteral(", ") + whenText(e.createdAt) + QStringLiteral(", ") + e.details +
             (e.user.isEmpty() ? QString() : QStringLiteral(", by ") + e.user);
    default:
      return {};
  }
}

QString BookingHistoryListModel::actionText(const QString& action) {
  // QString::replace changes the string in place, hence the copy of the const argument.
  QString out = action;
  return out.replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper();
}

QString BookingHistoryListModel::whenText(const QDateTime& at) {
  return bookings::sriLankaText(at, QStringLiteral("d MMM yyyy, h:mm AP"));
}

BookingHistorySection::BookingHistorySection(bool isDark, QWidget* parent)
    : Card(isDark, QStringLiteral("bookingHistorySection"), parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  setAccessibleName(QStringLiteral("Activity & History Logs"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(20, 18, 20, 20);
  col->setSpacing(12);
  col->addWidget(PanelParts::label(QStringLiteral("Activity & History Logs"), AppTextStyles::h3(isDark), this));
  m_loading = new QWidget(this);
  auto* ring = new QHBoxLayout(m_loading);
  ring->setContentsMargins(0, 12, 0, 12);
  ring->addWidget(new ProgressRing(QStringLiteral("Loading history"), 28, Tokens::of(isDark).brand, m_loading), 0,
                  Qt::AlignCenter);
  col->addWidget(m_loading);
  m_error = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark).withColor(TextColors::error(isDark)), this,
                              Qt::AlignLeft, true);
  m_error->setObjectName(QStringLiteral("historyError"));
  col->addWidget(m_error);
  m_empty = PanelParts::label(QStringLiteral("No changes recorded yet."), AppTextStyles::bodyMedium(isDark, true), this,
                              Qt::AlignCenter);
  col->addWidget(m_empty);
  m_model = new BookingHistoryListModel(this);
  m_view = new FitListView(kRowHeight, QStringLiteral("Booking history"), this);
  // A view doesn't take ownership of its delegate, so the parent given here is what frees it.
  m_view->setItemDelegate(new BookingHistoryDelegate(isDark, m_view));
  m_view->setModel(m_model);
  col->addWidget(m_view);
  // Starts with only the ring visible. This has to come last, as setHistory uses the model and all
  // four bodies.
  setHistory(AsyncValue<QList<BookingHistoryModel>>::loading());
}

// A value wins over an error, and an error over loading. An error leaves the model's entries
// alone, so a later loading state shows the old list again rather than the ring; after an empty
// list the ring returns, as there are no rows to keep.
void BookingHistorySection::setHistory(const AsyncValue<QList<BookingHistoryModel>>& history) {
  QWidget* page = m_loading;
  if (history.hasValue()) {
    m_model->setEntries(history.value());
    // The casts give both branches one type; the conditional operator can't join two different
    // widget pointers by itself.
    page = history.value().isEmpty() ? static_cast<QWidget*>(m_empty) : static_cast<QWidget*>(m_view);
  } else if (history.hasError()) {
    m_error->setText(QStringLiteral("Error loading history: ") + ErrorText::withoutTypePrefixes(history.error()));
    page = m_error;
  } else if (m_model->rowCount() > 0) {
    // A refresh keeps the entries on screen until the new list is in.
    page = m_view;
  }
  // Every body is set on each call, so the one shown before is hidden without being tracked.
  for (QWidget* w :
       {m_loading, static_cast<QWidget*>(m_error), static_cast<QWidget*>(m_empty), static_cast<QWidget*>(m_view)}) {
    PanelParts::showWhen(w, w == page);
  }
  m_shown = page;
}

// Compares with the body setHistory chose last, so the answer doesn't depend on whether the card
// itself is on screen.
QString BookingHistorySection::shownBody() const {
  if (m_shown == m_error) return QStringLiteral("error");
  if (m_shown == m_empty) return QStringLiteral("empty");
  if (m_shown == m_view) return QStringLiteral("list");
  return QStringLiteral("loading");
}
