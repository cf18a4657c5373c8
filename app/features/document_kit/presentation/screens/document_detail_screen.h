#pragma once

// The page of one stored document, for every kind ("/invoices/:id",
// "/quotations/:id"): the record frame with the document's number as its
// title, the kind's preview read-only, and the work every kind shares: restore
// from the trash, "Edit <Kind>" (the form flow, the document reloaded after),
// "View History" and "Refresh". Opened with the document at hand it shows it at
// once; opened by its path alone it loads it by id first. The kind adds its
// own actions (after "Edit") and the preview's footer or status panel.
//
// A kind with hand-set statuses, a follow list or deletion gets the work of
// those from here too: the status card and its sheet, "Convert" into the first
// kind it may become and "Delete", each a question first, the kind doing only
// the back end's part. While a conversion or deletion runs the page is busy and
// both buttons are off, so one press makes one document.
//
// Rights: "Edit", "Change Status" and the conversion need the kind's update
// right and an active document; deletion its delete right; the restore asks
// the kind (a right, or two) both before and after its question.

#include "core/providers/provider.h"
#include "core/widgets/question_dialog.h"
#include "shared/models/document_kind_spec.h"
#include "shared/providers/paged_document_list.h"
#include "shared/widgets/record_detail_page.h"

#include <QCoroTask>
#include <QPointer>

#include <any>
#include <functional>
#include <optional>

class AppRouter;
class DocumentPreviewScreen;
class QPushButton;

class DocumentDetailScreen : public RecordDetailPage {
  Q_OBJECT

 public:
  ~DocumentDetailScreen() override;

  // "INV-0001", or "Invoice Details" without a number.
  [[nodiscard]] QString title() const;
  static QCoro::Task<> showRestoreConfirmDialog(QPointer<DocumentDetailScreen> self);

  // A yes-or-no question with "Cancel" and the confirming button.
  using Question = YesNoQuestion;
  static QCoro::Task<bool> ask(QWidget* context, Question question, bool dark);

  // The statuses of the kind's status sheet; a row other than the current one
  // sets its status.
  static QCoro::Task<> showStatusSelectorSheet(QPointer<DocumentDetailScreen> self);
  static QCoro::Task<> updateStatus(QPointer<DocumentDetailScreen> self, QString status);
  static QCoro::Task<> confirmConvert(QPointer<DocumentDetailScreen> self);
  static QCoro::Task<> confirmDelete(QPointer<DocumentDetailScreen> self);

  // A conversion or deletion is running.
  [[nodiscard]] bool isActing() const { return m_acting; }
  [[nodiscard]] QPushButton* changeStatusButton() const { return m_changeStatus; }

 protected:
  // The restore's words: its question ("%1": the number), the success line
  // ("%1": the number) and the failure line.
  struct RestoreWords {
    Question question;
    QString done;
    QString failed;
  };

  // What a status change, a conversion or a deletion came to at the back end:
  // done (a conversion perhaps with the kind's list not reloaded after it), or
  // not, with what went wrong ("" for the kind's failure line).
  struct ActionOutcome {
    bool done = false;
    bool listReloaded = true;
    QString failure;
  };
  // The outcome of a conversion the kind's list holder ran (`failure`: its
  // error text).
  [[nodiscard]] static ActionOutcome outcomeOf(DocumentConversion result, const QString& failure) {
    if (result == DocumentConversion::failed) return {false, true, failure};
    return {true, result == DocumentConversion::converted, {}};
  }
  // The back end's part of a restore the kind's list holder runs
  // (`activation`): none when done, else the holder's error text.

  // `watchedRights`: the rights whose change builds the page again.
  DocumentDetailScreen(ProviderContainer& container, AppRouter& router, const DocumentKindSpec& spec, QString id,
                       bool held, std::optional<int> maxWidth, const QStringList& watchedRights, QWidget* parent);

  // The kind's hooks.
  [[nodiscard]] virtual bool hasDocument() const = 0;
  [[nodiscard]] virtual QString documentNumber() const = 0;
  [[nodiscard]] virtual bool documentActive() const = 0;
  // The held document, as the form flow is opened with it.
  [[nodiscard]] virtual std::any documentForEdit() const = 0;
  // Loads the document by id into the kind's record (throws what went wrong).
  virtual QCoro::Task<> loadDocument(QString id) = 0;
  // The kind's preview of the held document (a child of the states).
  virtual DocumentPreviewScreen* buildPreview() = 0;
  // The kind's app bar buttons after "Edit" (an active document it may change).
  virtual void addKindActions(QList<Action>& actions) { Q_UNUSED(actions); }
  // The restore: whether it is offered, its words (the kind's), and the back
  // end's part (none when done, else what went wrong; "" for the kind's
  // failure line).
  [[nodiscard]] virtual bool mayRestore() const = 0;
  [[nodiscard]] RestoreWords restoreWords() const;
  virtual QCoro::Task<std::optional<QString>> activateDocument() = 0;
  // After the header and state are shown.
  virtual void rendered() {}
  // The document's status: its look and its wire form.
  [[nodiscard]] virtual ShownStatus documentStatus() const { return {}; }
  [[nodiscard]] virtual QString documentStatusWire() const { return {}; }
  // The back end's part of a status change (the kind's record and list updated
  // when done), of the conversion into `into` and of the deletion.
  virtual QCoro::Task<ActionOutcome> changeDocumentStatus(QString status);
  virtual QCoro::Task<ActionOutcome> followDocument(DocumentKind into);
  virtual QCoro::Task<ActionOutcome> deleteDocument();

  // For the kind's preview: the status card (its button when the status may
  // be changed) and the conversion and deletion the rights allow.
  [[nodiscard]] QWidget* buildStatusCard();
  [[nodiscard]] std::function<void()> followAction();
  [[nodiscard]] std::function<void()> deleteAction();

  // The preview built again from the document held, then the header and state.
  void showRecord();
  void render() override;
  void recordLoaded() override;
  [[nodiscard]] bool may(const char* right) const;
  [[nodiscard]] const DocumentKindSpec& spec() const { return m_spec; }
  [[nodiscard]] const QString& documentId() const { return m_id; }
  [[nodiscard]] bool isDark() const { return m_dark; }
  // Back to where the page was opened from, else to the kind's list.
  void leave();
  static QCoro::Task<> open(QPointer<DocumentDetailScreen> self, QString location, std::any extra, bool reload);

  ProviderContainer& m_container;
  AppRouter& m_router;

 private:
  void buildContent();
  void holdDocumentActions();
  static QCoro::Task<> runDocumentAction(QPointer<DocumentDetailScreen> self, bool convert);

  const DocumentKindSpec& m_spec;
  QString m_id;
  bool m_dark = false;
  std::vector<Subscription> m_rights;
  DocumentPreviewScreen* m_preview = nullptr;
  bool m_hasDocumentActions = false;
  bool m_acting = false;
  QPushButton* m_changeStatus = nullptr;
};

// The detail page over a kind's record held by value (its number under
// `Number`): the hooks every kind answers alike from it and the load by id
// through the kind's `fetch` (which throws what went wrong).
template <class Record, QString Record::*Number>
class DocumentDetailOf : public DocumentDetailScreen {
 public:
  [[nodiscard]] const std::optional<Record>& record() const { return m_record; }

 protected:
  using Fetch = QCoro::Task<Record> (*)(ProviderContainer& container, QString id);

  DocumentDetailOf(ProviderContainer& container, AppRouter& router, const DocumentKindSpec& spec, QString id,
                   std::optional<Record> record, Fetch fetch, std::optional<int> maxWidth,
                   const QStringList& watchedRights, QWidget* parent)
      : DocumentDetailScreen(container, router, spec, std::move(id), record.has_value(), maxWidth, watchedRights,
                             parent),
        m_record(std::move(record)),
        m_fetch(fetch) {}

  // From the kind's constructor: the kind's list held while the page shows,
  // the record shown, and loaded first when the page was opened by its path.
  template <class List>
  void start(const Provider<List>& list) {
    m_list = m_container.listen(list, [] {});
    showRecord();
    if (!m_record) fetchDetails();
  }

  // The restore through the kind's list holder: none when done, else the
  // holder's failure text.
  template <class Holder>
  static QCoro::Task<std::optional<QString>> restoreThrough(std::shared_ptr<Holder> holder,
                                                            QCoro::Task<> (Holder::*activate)(QString), QString id) {
    QCoro::Task<> request = (holder.get()->*activate)(std::move(id));
    co_await std::move(request);
    if (holder->state().status == PagedListStatus::error) {
      co_return holder->state().errorMessage.value_or(QString());
    }
    co_return std::nullopt;
  }

  [[nodiscard]] bool hasDocument() const override { return m_record.has_value(); }
  [[nodiscard]] QString documentNumber() const override { return (*m_record).*Number; }
  [[nodiscard]] bool documentActive() const override { return m_record->isActive; }
  [[nodiscard]] std::any documentForEdit() const override { return *m_record; }
  QCoro::Task<> loadDocument(QString id) override {
    QPointer<DocumentDetailOf> self(this);
    QCoro::Task<Record> request = m_fetch(m_container, std::move(id));
    Record loaded = co_await std::move(request);
    if (self) self->m_record = std::move(loaded);
  }

  std::optional<Record> m_record;

 private:
  Fetch m_fetch;
  Subscription m_list;
};
