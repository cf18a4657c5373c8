/*
 * Drives a search field and its floating list from one small state: the trimmed text, whether a
 * query is out, the last answer, and the number of the latest request. A key leads through typed()
 * and perhaps the debounce to send(), which opens the list and starts the query; the subclass
 * stores the results and calls replied() or failed(). Raising the request number makes replies
 * still under way stale. Changes to the rows end in rowsChanged() while the list is open, and the
 * model and the delegate hold no data, reading text, kinds and highlight back from the picker.
 */
#include "core/widgets/search_picker.h"

#include "core/errors/error_text.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/clock.h"
#include "core/widgets/anchored_floating_list.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kPickerGap = 4;
constexpr int kPickerFallbackWidth = 320;
constexpr int kPickerFieldHeight = 40;

QString pickerQuoted(const QString& text) { return QStringLiteral("\"") + text + QStringLiteral("\""); }

}  // namespace

// The rows as the list shows them; the picker holds the data.
class SearchPickerRows final : public QAbstractListModel {
 public:
  explicit SearchPickerRows(SearchPickerBase* picker) : QAbstractListModel(picker), m_picker(picker) {}
  // The picker's data has already changed when this runs, so no single row can be announced as
  // added or removed; the reset makes the view read everything again.
  void refresh() {
    beginResetModel();
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_picker->rowCount(); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= m_picker->rowCount()) return {};
    if (role == Qt::DisplayRole) return m_picker->rowText(index.row());
    if (role == Qt::AccessibleTextRole) {
      const int row = index.row();
      // A result is read out with its detail: "Milk" with the detail "2 left" gives "Milk, 2
      // left". The other kinds have only their text.
      if (m_picker->rowKind(row) != SearchPickerBase::RowKind::result) return m_picker->rowText(row);
      const QString detail = m_picker->resultDetail(row);
      return detail.isEmpty() ? m_picker->rowText(row) : m_picker->rowText(row) + QStringLiteral(", ") + detail;
    }
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    // State rows stay enabled but cannot be selected.
    return m_picker->isPickable(index.row()) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
  }

 private:
  SearchPickerBase* m_picker;
};

class SearchPickerRowDelegate final : public QStyledItemDelegate {
 public:
  SearchPickerRowDelegate(const SearchPickerBase* picker, QObject* parent)
      : QStyledItemDelegate(parent), m_picker(picker) {}
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {kPickerFallbackWidth, m_picker->m_rowHeight};
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // paintRow() and a source's own painter change the font, pen and render hints; restoring keeps
    // these out of the next row.
    painter->save();
    m_picker->paintRow(*painter, option.rect, index.row(), (option.state & QStyle::State_MouseOver) != 0);
    painter->restore();
  }

 private:
  const SearchPickerBase* m_picker;
};

// m_debounce is made from m_clock, so m_clock must stay declared before it. A negative minimum
// length counts as 0, which means that an empty text may be asked too.
SearchPickerBase::SearchPickerBase(const QString& accessibleName, const Options& options, QWidget* parent)
    : QWidget(parent),
      m_accessibleName(accessibleName),
      m_minQueryLength(std::max(0, options.minQueryLength)),
      m_rowHeight(options.rowHeight),
      m_answersAtOnce(options.answersAtOnce),
      m_showsEmptyRow(options.showsEmptyRow),
      m_search(new QLineEdit(this)),
      m_clock(options.clock ? options.clock : Clock::steady()),
      m_debounce(m_clock->timer([this] { send(); })),
      m_rows(new SearchPickerRows(this)) {
  setObjectName(QStringLiteral("searchPicker"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(m_search);
  m_search->setObjectName(QStringLiteral("searchPickerField"));
  m_search->setAccessibleName(accessibleName);
  m_search->setClearButtonEnabled(true);
  m_search->setMinimumHeight(kPickerFieldHeight);
  // The field keeps the keyboard focus while the list is open, so the list's keys are caught here,
  // in eventFilter().
  m_search->installEventFilter(this);
  setFocusProxy(m_search);
  // textEdited is not emitted by QLineEdit::clear(), so clear() does not come back through
  // typed().
  connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { typed(text); });
}

AnchoredFloatingList* SearchPickerBase::popup() const { return m_popup.data(); }
bool SearchPickerBase::isOpen() const { return !m_popup.isNull(); }

// The list's model and delegate point back at this picker, so the list must not outlive it. A
// hosted field sits in the list's header and is taken out first.
SearchPickerBase::~SearchPickerBase() {
  takeBackSearch();
  delete m_popup.data();
}

QSize SearchPickerBase::sizeHint() const { return {kPickerFallbackWidth, kPickerFieldHeight}; }

QListView* SearchPickerBase::listView() const { return m_popup ? m_popup->listView() : nullptr; }

bool SearchPickerBase::isWaitingToSend() const { return m_debounce->isActive(); }

void SearchPickerBase::setPlaceholderText(const QString& text) { m_search->setPlaceholderText(text); }

// The field is not moved yet: open() puts it into the list's header each time, and close() takes
// it back.
void SearchPickerBase::hostListUnder(QWidget* anchor, int offsetY, int fallbackWidth) {
  m_host = anchor;
  m_hostOffset = offsetY;
  m_hostFallbackWidth = fallbackWidth;
  hide();
}

// Does nothing for a field that never left. A field moved to the list's header has dropped out of
// this layout, so it is added again as well as reparented.
void SearchPickerBase::takeBackSearch() {
  if (!m_host || m_search->parentWidget() == this) return;
  m_search->setParent(this);
  layout()->addWidget(m_search);
}

// While the list is open, a text that is too short leaves everything as it is.
void SearchPickerBase::refresh() {
  if (m_popup) {
    if (m_query.size() >= m_minQueryLength) send();
    return;
  }
  // Shut: what was shown is out of date, and the next opening asks.
  ++m_latest;
  m_answer = Answer::none;
  m_waiting = false;
  dropResults();
  m_rows->refresh();
}

// Sets `kind` and returns `row` when it is one of the extra rows; otherwise leaves `kind` alone
// and returns the total count. With 3 results, an answer and an "add new" text, row 3 is addNew,
// while row -1 matches nothing and gives the count, 4.
int SearchPickerBase::extraRowAt(int row, RowKind* kind) const {
  // After the results, at most two rows: the state row (nothing matched, the
  // failure, or still asking), then the "add new" row.
  int at = resultCount();
  const bool failedNow = !m_waiting && m_answer == Answer::failed;
  const bool emptyNow = m_showsEmptyRow && !m_waiting && m_answer == Answer::answered && resultCount() == 0;
  // While older results are still shown they stand in for the loading row.
  const bool waitingNow = m_waiting && resultCount() == 0;
  if (failedNow || emptyNow || waitingNow) {
    if (row == at) {
      *kind = failedNow ? RowKind::error : (emptyNow ? RowKind::empty : RowKind::loading);
      return at;
    }
    ++at;
  }
  // Offered while a query is out as well as after its answer, but not beside a failure or before
  // anything was asked.
  if (!failedNow && (m_waiting || m_answer != Answer::none) && !addNewTextFor(m_query).isEmpty()) {
    if (row == at) {
      *kind = RowKind::addNew;
      return at;
    }
    ++at;
  }
  return at;  // the count when the row lies past the end
}

int SearchPickerBase::rowCount() const {
  RowKind unused = RowKind::result;
  return extraRowAt(-1, &unused);
}

// A row out of range also comes back as `result`, so rowText() and isPickable() test the range
// first.
SearchPickerBase::RowKind SearchPickerBase::rowKind(int row) const {
  if (row < resultCount()) return RowKind::result;
  RowKind kind = RowKind::result;
  extraRowAt(row, &kind);
  return kind;
}

QString SearchPickerBase::rowText(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  switch (rowKind(row)) {
    case RowKind::result:
      return resultText(row);
    case RowKind::addNew:
      return addNewTextFor(m_query);
    case RowKind::empty: {
      const QString own = emptyTextFor(m_query);
      if (!own.isEmpty()) return own;
      return m_query.isEmpty() ? QStringLiteral("No matches")
                               : QStringLiteral("No matches for ") + pickerQuoted(m_query);
    }
    case RowKind::error:
      return m_error;
    case RowKind::loading:
      return QStringLiteral("Searching...");
  }
  return {};
}

bool SearchPickerBase::isPickable(int row) const {
  if (row < 0 || row >= rowCount()) return false;
  const RowKind kind = rowKind(row);
  return kind == RowKind::result || kind == RowKind::addNew;
}

void SearchPickerBase::clear() {
  m_debounce->stop();
  ++m_latest;  // a reply still under way is for the text just cleared
  m_search->clear();
  m_query.clear();
  m_answer = Answer::none;
  m_waiting = false;
  dropResults();
  rowsChanged();
}

// The text is trimmed before it is measured: with a minimum of 2, " a " counts as one character
// and shuts the list.
void SearchPickerBase::typed(const QString& text) {
  m_query = text.trimmed();
  if (m_query.size() < m_minQueryLength) {
    // Too short to ask: whatever was shown belongs to another text.
    m_debounce->stop();
    ++m_latest;
    m_answer = Answer::none;
    m_waiting = false;
    dropResults();
    rowsChanged();
    if (m_minQueryLength > 0) close();
    return;
  }
  if (m_answersAtOnce) {
    send();
    return;
  }
  m_debounce->start(std::chrono::milliseconds(kDebounceMs));
}

void SearchPickerBase::send() {
  // When Down or a refresh sends early, the pending timer must not send the same text a second
  // time.
  m_debounce->stop();
  if (m_query.size() < m_minQueryLength) return;
  const quint64 request = ++m_latest;
  ++m_sent;
  // The rows shown stay until the answer replaces them; a failure does not.
  m_waiting = true;
  if (m_answer == Answer::failed) {
    m_answer = Answer::none;
    dropResults();
  }
  // open() calls send() itself when nothing was asked yet. m_waiting is already true here, which
  // stops the two from calling each other again.
  open();
  rowsChanged();
  // Comes last so that a source replying before this call returns finds the request number and the
  // waiting state in place, and its answer is not overwritten.
  startQuery(m_query, request);
}

// The results must be stored before this call, as the rows are counted from them. After requests 1
// and 2, m_latest is 2 and a reply to 1 is dropped.
void SearchPickerBase::replied(quint64 request) {
  if (!isLatest(request)) return;
  m_answer = Answer::answered;
  m_waiting = false;
  m_error.clear();
  rowsChanged();
}

void SearchPickerBase::failed(quint64 request, const QString& message) {
  if (!isLatest(request)) return;
  m_answer = Answer::failed;
  m_waiting = false;
  m_error = message.isEmpty() ? QStringLiteral("The list could not be loaded.") : message;
  // With the results gone and "add new" held back, the error is the only row.
  dropResults();
  rowsChanged();
}

QString SearchPickerBase::failureTextOf(const std::exception& failure) { return ErrorText::userMessage(failure); }

void SearchPickerBase::open() {
  if (m_popup) return;
  // A hosted picker is hidden itself, so its anchor's visibility counts instead. When this
  // returns, a query being sent still goes out, only without a list.
  if (!(m_host ? m_host->isVisible() : isVisible())) return;
  // Under its own field the list starts kPickerGap below the lower edge: a field 40 high gives an
  // offset of 44.
  auto* list = m_host ? new AnchoredFloatingList(m_host, m_hostOffset, kMaxListHeight, m_hostFallbackWidth)
                      : new AnchoredFloatingList(m_search, m_search->height() + kPickerGap, kMaxListHeight,
                                                 kPickerFallbackWidth);
  if (m_host) {
    // The search field heads the list.
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("searchPickerFieldRow"));
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(Spacing::sm, Spacing::sm, Spacing::sm, Spacing::xs + 2);
    row->addWidget(m_search);
    list->addHeader(holder);
  }
  list->setAccessibleName(m_accessibleName);
  QListView* view = list->listView();
  view->setObjectName(QStringLiteral("searchPickerList"));
  view->setAccessibleName(m_accessibleName);
  // A click must not take the focus from the field: its FocusOut would close an unhosted list
  // before the row is picked.
  view->setFocusPolicy(Qt::NoFocus);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setModel(m_rows);
  view->setItemDelegate(new SearchPickerRowDelegate(this, view));
  connect(view, &QListView::clicked, this, [this](const QModelIndex& index) { pickRow(index.row()); });
  // The pointer moves the same current row as the keys; crossing a row that cannot be picked
  // leaves it where it was.
  connect(view, &QListView::entered, this, [this](const QModelIndex& index) {
    if (isPickable(index.row())) setCurrentRow(index.row());
  });
  // Set before send(), whose own open() then returns at once instead of making a second list.
  m_popup = list;
  if (m_answer == Answer::none && !m_waiting && m_query.size() >= m_minQueryLength) {
    // Nothing asked for the text yet (none typed, and none needed): the rows, at once.
    send();
  }
  rowsChanged();
  emit opened();
}

void SearchPickerBase::close() {
  if (!m_popup) return;
  AnchoredFloatingList* list = m_popup.data();
  // Cleared first, so isOpen() is already false and a focus change caused by the steps below finds
  // nothing to close.
  m_popup = nullptr;
  m_current = -1;
  takeBackSearch();
  list->hide();
  // Deleted later because close() can run inside the view's own `clicked` signal, by way of
  // pickRow().
  list->deleteLater();
  emit closed();
}

void SearchPickerBase::rowsChanged() {
  m_rows->refresh();
  // The current row is a position, not an item: it stays on the same number if the new row there
  // can be picked.
  if (!isPickable(m_current)) m_current = -1;
  emit rowsUpdated();
  if (!m_popup) return;
  // Nothing to show at all: no list (a hosted list keeps its search field).
  if (rowCount() == 0 && !m_host) {
    // Hidden, not closed: the list object is kept and isOpen() stays true.
    m_popup->hide();
    return;
  }
  // The model reset has cleared the view's selection, so the current row is set again.
  setCurrentRow(m_current);
  m_popup->relayout();
}

void SearchPickerBase::setCurrentRow(int row) {
  m_current = isPickable(row) ? row : -1;
  QListView* view = listView();
  if (!view) return;
  if (m_current < 0) {
    view->selectionModel()->clear();
    return;
  }
  const QModelIndex index = m_rows->index(m_current);
  view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  view->scrollTo(index);
  // paintRow() takes the highlight from m_current, not from the selection, so the rows are
  // repainted here.
  view->viewport()->update();
}

void SearchPickerBase::moveCurrent(int step) {
  const int row = PickerKeys::nextRow(rowCount(), m_current, step, [this](int at) { return isPickable(at); });
  if (row >= 0 && row != m_current) setCurrentRow(row);
}

void SearchPickerBase::pickRow(int row) {
  if (!isPickable(row)) return;
  if (rowKind(row) == RowKind::addNew) {
    // Copied first, since a slot on closed() may call clear() and empty m_query.
    const QString query = m_query;
    close();
    emit addNewRequested(query);
    return;
  }
  pickResult(row);
}

bool SearchPickerBase::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_search) {
    if (event->type() == QEvent::FocusIn && m_minQueryLength == 0) open();
    // A hosted list stays open here; its owner closes it.
    if (event->type() == QEvent::FocusOut && !m_host) close();
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
          if (!m_popup) {
            // A text still waiting, or never asked, is sent now. Otherwise open() shows the rows
            // kept from the last answer, since close() does not drop them.
            if (m_debounce->isActive() || (m_answer == Answer::none && !m_waiting)) send();
            open();
          }
          moveCurrent(key->key() == Qt::Key_Down ? 1 : -1);
          return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
          // Return and Escape are used up only when they act on the list; otherwise false lets the
          // field handle them as usual.
          if (m_popup && isPickable(m_current)) {
            pickRow(m_current);
            return true;
          }
          return false;
        case Qt::Key_Escape:
          if (m_popup) {
            close();
            return true;
          }
          return false;
        default:
          break;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void SearchPickerBase::paintRow(QPainter& p, const QRect& rect, int row, bool hovered) const {
  const ColorTokens& tokens = Tokens::of(this);
  const bool current = row == m_current || (hovered && isPickable(row));
  const RowKind kind = rowKind(row);
  if (kind == RowKind::result) {
    // A row painter of the source's own draws the whole row, its highlight too.
    PickerRowLook look;
    look.current = current;
    look.isDark = tokens.isDark;
    if (paintResult(p, rect, row, look)) return;
  }
  if (current) p.fillRect(rect, Tokens::withAlpha(tokens.brand, 0.12));
  const QRect inner = rect.adjusted(Spacing::md + 2, Spacing::xs + 2, -(Spacing::md + 2), -(Spacing::xs + 2));
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = this->font();
  font.setPixelSize(14);
  if (kind == RowKind::result) {
    const QString detail = resultDetail(row);
    font.setBold(true);
    p.setFont(font);
    p.setPen(tokens.text);
    // With a detail line the name gets slightly more than half: an inner height of 40 gives 22 to
    // the name and 18 to the detail.
    const int nameHeight = detail.isEmpty() ? inner.height() : inner.height() / 2 + 2;
    p.drawText(QRect(inner.left(), inner.top(), inner.width(), nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(font).elidedText(resultText(row), Qt::ElideRight, inner.width()));
    if (!detail.isEmpty()) {
      QFont small = this->font();
      small.setPixelSize(12);
      p.setFont(small);
      p.setPen(tokens.mutedText);
      p.drawText(QRect(inner.left(), inner.top() + nameHeight, inner.width(), inner.height() - nameHeight),
                 Qt::AlignLeft | Qt::AlignVCenter,
                 QFontMetrics(small).elidedText(detail, Qt::ElideRight, inner.width()));
    }
    return;
  }
  QRect textRect = inner;
  QColor color = tokens.mutedText;
  if (kind == RowKind::addNew) {
    color = TextColors::onSurface(tokens.brand, tokens.isDark);
    font.setBold(true);
    LineIcons::paint(p, LineIcon::plus, QRectF(inner.left(), inner.center().y() - 8, 16, 16), color);
    // Leaves room for the 16 wide icon and a gap of 8.
    textRect.setLeft(inner.left() + 24);
  } else if (kind == RowKind::error) {
    color = TextColors::error(tokens.isDark);
  }
  p.setFont(font);
  p.setPen(color);
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(font).elidedText(rowText(row), Qt::ElideRight, textRect.width()));
}
