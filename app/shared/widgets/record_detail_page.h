#pragma once

// The frame of a page that shows one stored record: the app bar with the
// record's title and its action buttons, and under it the record's states (the
// ring while it loads, the error with "Retry", the empty line, the content) in
// the responsive content width. The host holds the record; the page runs its
// load by id (the host's load function fills the record or throws) with the
// ring while nothing is held yet, keeps a record already held on screen while
// it reloads, and shows what went wrong when the load fails.

#include "core/widgets/line_icon.h"

#include <QColor>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class AsyncView;
class CustomAppBar;
class ProviderContainer;

class RecordDetailPage : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString objectName;   // "invoiceDetailScreen"
    QString loadingName;  // the ring's name ("Loading invoice")
    QString emptyText;    // "No invoice data found"
    // The content's widest; none: the wrapper's own.
    std::optional<int> maxWidth;
  };
  // An app bar button: its accessible name, icon, colour and press.
  struct Action {
    QString name;
    LineIcon icon;
    QColor color;
    std::function<void()> run;
  };
  // Fills the host's record, or throws what went wrong.
  using Load = std::function<QCoro::Task<>()>;

  RecordDetailPage(ProviderContainer& container, Options options, QWidget* parent = nullptr);
  ~RecordDetailPage() override;

  // Loads the record (not awaited, from the event loop: the button that asked
  // is redrawn by the load).
  void fetchDetails();
  // The load: the page loads, then shows the record or the error.
  static QCoro::Task<> fetchTask(QPointer<RecordDetailPage> self);

  [[nodiscard]] bool isLoading() const { return m_loading; }
  [[nodiscard]] const std::optional<QString>& errorText() const { return m_error; }
  // The app bar's action buttons by accessible name, in order.
  [[nodiscard]] const QStringList& actionNames() const { return m_actionNames; }
  [[nodiscard]] AsyncView* states() const { return m_states; }

 protected:
  void setLoad(Load load) { m_load = std::move(load); }
  // A change the host applied from its own answer (a status set by the user):
  // a load started before it may answer with the record as it was, so it is
  // not taken. The host's load compares the epoch it started in with the
  // current one before it fills the record.
  void supersedeLoads() { ++m_loadEpoch; }
  [[nodiscard]] int loadEpoch() const { return m_loadEpoch; }
  void setLoading(bool loading) { m_loading = loading; }
  // The app bar: the title and the buttons, in order.
  void setHeader(const QString& title, const QList<Action>& actions);
  // The content page (the host builds it again when the record changes).
  void setContent(QWidget* page);
  // The state on screen from the loading flag, the record held and the error.
  void showState(bool hasRecord);
  // Called after the load filled the record (the host builds its content) and
  // after every load (the host shows its header and state).
  virtual void recordLoaded() {}
  virtual void render() = 0;

 private:
  Load m_load;
  bool m_loading = false;
  int m_loadEpoch = 0;
  std::optional<QString> m_error;
  QStringList m_actionNames;
  CustomAppBar* m_appBar = nullptr;
  AsyncView* m_states = nullptr;
};
