#pragma once

// The one searchable picker: a search field with a list that floats under it.
// Typing asks the source for rows kDebounceMs after the last key (a source
// filtering rows it holds, at every key); of queries that overlap only the
// latest one's reply is shown. Down and Up move through
// the rows, Return picks the current one, Escape closes the list (a second
// Escape goes on to the page), a click picks the row under the pointer. Under
// the results: the "add new" row when the source has one, a row saying nothing
// matched, or a row with the failure when the source failed. The list is as
// high as its rows (within kMaxListHeight), and assistive technology reads it
// as a list whose current row is selected.
//
// Include this header only where a picker is built (the pickers library): the
// typed part is a template over the row type.

#include "core/providers/detached_task.h"
#include "core/widgets/picker_keys.h"
#include "core/widgets/picker_source.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <utility>

class AnchoredFloatingList;
class ClockTimer;
class QLineEdit;
class QListView;
class SearchPickerRows;

class SearchPickerBase : public QWidget {
  Q_OBJECT

 public:
  // The one wait after the last key before a query is sent.
  static constexpr int kDebounceMs = PickerWait::kDebounceMs;
  static constexpr int kMaxListHeight = 320;

  enum class RowKind { result, addNew, empty, error, loading };

  ~SearchPickerBase() override;

  [[nodiscard]] QLineEdit* searchField() const { return m_search; }
  // The floating list while it is open.
  [[nodiscard]] AnchoredFloatingList* popup() const;
  [[nodiscard]] QListView* listView() const;
  [[nodiscard]] bool isOpen() const;
  // The rows as shown: the results, then the extra row(s).
  [[nodiscard]] int rowCount() const;
  [[nodiscard]] RowKind rowKind(int row) const;
  [[nodiscard]] QString rowText(int row) const;
  // The current row, -1 for none.
  [[nodiscard]] int currentRow() const { return m_current; }
  // How many queries were sent (each debounced text once).
  [[nodiscard]] int queriesSent() const { return m_sent; }
  [[nodiscard]] QString lastQuery() const { return m_query; }
  // A typed text waits for the debounce to end.
  [[nodiscard]] bool isWaitingToSend() const;
  // A query is out and its reply not yet in (the rows shown are the last ones).
  [[nodiscard]] bool isAsking() const { return m_waiting; }

  void setPlaceholderText(const QString& text);
  // Floats the list under another control (a field showing the choice opens it,
  // as a drop-down does): `offsetY` below the control's top and as wide, the
  // search field at the list's top while it is open. The picker itself shows
  // nothing then, and leaving the search field leaves the list open: its owner
  // closes it. Call before the list first opens.
  void hostListUnder(QWidget* anchor, int offsetY, int fallbackWidth);
  // Asks the source again for the typed text (its rows changed); while the list
  // is shut, the next opening asks.
  void refresh();
  // Clears the typed text and the rows without asking the source.
  void clear();
  // Opens the list (asking the source at once when no characters are needed).
  void open();
  void close();
  // The current row by position (-1: none); rows that cannot be picked are skipped over by the keys only.
  void setCurrentRow(int row);
  // Picks the row as a click would (results and the "add new" row).
  void pickRow(int row);

  [[nodiscard]] QSize sizeHint() const override;

 signals:
  // The "add new" row was picked, with the typed text.
  void addNewRequested(const QString& query);
  void opened();
  void closed();
  // The rows shown changed (an answer, a failure, a cleared text).
  void rowsUpdated();

 protected:
  struct Options {
    int minQueryLength = 0;
    int rowHeight = 40;
    bool answersAtOnce = false;
    bool showsEmptyRow = true;
    std::shared_ptr<Clock> clock{};
  };
  SearchPickerBase(const QString& accessibleName, const Options& options, QWidget* parent);

  // Sends one query; the reply comes back through replied() or failed() with the
  // same request number.
  virtual void startQuery(const QString& query, quint64 request) = 0;
  [[nodiscard]] virtual int resultCount() const = 0;
  [[nodiscard]] virtual QString resultText(int index) const = 0;
  [[nodiscard]] virtual QString resultDetail(int index) const = 0;
  // Paints a result itself; false: the text and the detail line.
  virtual bool paintResult(QPainter& painter, const QRect& rect, int index, const PickerRowLook& look) const = 0;
  virtual void pickResult(int index) = 0;
  virtual void dropResults() = 0;
  [[nodiscard]] virtual QString addNewTextFor(const QString& query) const = 0;
  [[nodiscard]] virtual QString emptyTextFor(const QString& query) const = 0;

  [[nodiscard]] bool isLatest(quint64 request) const { return request == m_latest; }
  // The results of the latest request are in place.
  void replied(quint64 request);
  void failed(quint64 request, const QString& message);
  [[nodiscard]] static QString failureTextOf(const std::exception& failure);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class SearchPickerRows;
  friend class SearchPickerRowDelegate;
  enum class Answer { none, answered, failed };

  void typed(const QString& text);
  void send();
  void rowsChanged();
  void moveCurrent(int step);
  [[nodiscard]] bool isPickable(int row) const;
  int extraRowAt(int row, RowKind* kind) const;
  void paintRow(QPainter& painter, const QRect& rect, int row, bool hovered) const;
  // The search field back in the picker from a hosted list.
  void takeBackSearch();

  QString m_accessibleName;
  int m_minQueryLength;
  int m_rowHeight;
  bool m_answersAtOnce;
  bool m_showsEmptyRow;
  QLineEdit* m_search;
  // The control a hosted list floats under, and where.
  QPointer<QWidget> m_host;
  int m_hostOffset = 0;
  int m_hostFallbackWidth = 0;
  std::shared_ptr<Clock> m_clock;
  std::unique_ptr<ClockTimer> m_debounce;
  SearchPickerRows* m_rows;
  QPointer<AnchoredFloatingList> m_popup;
  QString m_query;
  QString m_error;
  Answer m_answer = Answer::none;  // the last answer that was applied
  bool m_waiting = false;          // a query is out
  quint64 m_latest = 0;
  int m_sent = 0;
  int m_current = -1;
};

template <class T>
class SearchPicker final : public SearchPickerBase {
 public:
  SearchPicker(PickerSource<T> source, const QString& accessibleName, QWidget* parent = nullptr)
      : SearchPickerBase(accessibleName, optionsOf(source), parent), m_source(std::move(source)) {}

  // What a picked result does (the picker closes and clears itself first).
  void setOnPicked(std::function<void(const T&)> onPicked) { m_onPicked = std::move(onPicked); }
  [[nodiscard]] const QList<T>& results() const { return m_results; }

 protected:
  void startQuery(const QString& query, quint64 request) override {
    if (!m_source.query) return;
    QCoro::Task<QList<T>> task = m_source.query(query);
    runDetached(run(QPointer<SearchPicker>(this), std::move(task), request), "searchPicker.query");
  }
  [[nodiscard]] int resultCount() const override { return static_cast<int>(m_results.size()); }
  [[nodiscard]] QString resultText(int index) const override {
    return m_source.text ? m_source.text(m_results.at(index)) : QString();
  }
  [[nodiscard]] QString resultDetail(int index) const override {
    return m_source.detail ? m_source.detail(m_results.at(index)) : QString();
  }
  bool paintResult(QPainter& painter, const QRect& rect, int index, const PickerRowLook& look) const override {
    if (!m_source.paint) return false;
    m_source.paint(painter, rect, m_results.at(index), look);
    return true;
  }
  void pickResult(int index) override {
    const T picked = m_results.at(index);
    clear();
    close();
    if (m_onPicked) m_onPicked(picked);
  }
  void dropResults() override { m_results.clear(); }
  [[nodiscard]] QString addNewTextFor(const QString& query) const override {
    return m_source.addNewText ? m_source.addNewText(query) : QString();
  }
  [[nodiscard]] QString emptyTextFor(const QString& query) const override {
    return m_source.emptyText ? m_source.emptyText(query) : QString();
  }

 private:
  static Options optionsOf(const PickerSource<T>& source) {
    Options options;
    options.minQueryLength = source.minQueryLength;
    options.rowHeight = source.rowHeight > 0 ? source.rowHeight : (source.detail ? 54 : 40);
    options.answersAtOnce = source.answersAtOnce;
    options.showsEmptyRow = source.showsEmptyRow;
    options.clock = source.clock;
    return options;
  }

  // Started without waiting; a task that outlives the picker touches nothing.
  static QCoro::Task<> run(QPointer<SearchPicker> self, QCoro::Task<QList<T>> task, quint64 request) {
    try {
      QList<T> rows = co_await std::move(task);
      if (!self || !self->isLatest(request)) co_return;
      self->m_results = std::move(rows);
      self->replied(request);
    } catch (const std::exception& e) {
      if (self) self->failed(request, failureTextOf(e));
    }
  }

  PickerSource<T> m_source;
  QList<T> m_results;
  std::function<void(const T&)> m_onPicked;
};
