/*
 * Runs the detail page that the document kinds share, with the kind's words, routes and rights
 * taken from its DocumentKindSpec. A loaded record goes through buildContent, which makes the
 * preview, while render sets the header's actions and the enabled state of the preview's buttons.
 * The longer actions are static coroutines holding a QPointer, because the page can be destroyed
 * while they wait; they test it again before touching the page. Two flags keep them apart: the
 * loading state covers loads, status changes and restores, and m_acting covers conversion and
 * deletion.
 */
#include "features/document_kit/presentation/screens/document_detail_screen.h"

#include "features/document_kit/presentation/screens/document_preview_screen.h"
#include "features/document_kit/presentation/widgets/document_status_sheet.h"

#include "core/config/api_config.h"
#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/widgets/async_view.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "session/providers/feature_gates.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DocumentDetailScreen::DocumentDetailScreen(ProviderContainer& container, AppRouter& router,
                                           const DocumentKindSpec& spec, QString id, bool held,
                                           std::optional<int> maxWidth, const QStringList& watchedRights,
                                           QWidget* parent)
    : RecordDetailPage(container,
                       {spec.objectName("DetailScreen"), QStringLiteral("Loading ") + spec.lower(),
                        QStringLiteral("No ") + spec.lower() + QStringLiteral(" data found"), maxWidth},
                       parent),
      m_container(container),
      m_router(router),
      m_spec(spec),
      m_id(std::move(id)),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setLoad([this]() { return loadDocument(m_id); });
  // The actions and the preview's buttons follow a change of rights.
  for (const QString& right : watchedRights) {
    // The preview has to be rebuilt, not just the header, because its buttons are given or denied
    // their action while it is being built. The subscriptions are kept in m_rights with the page.
    m_rights.push_back(container.listen(featureProvider(right), [this] { showRecord(); }));
  }
  // Opened by its path alone: the ring until the document is loaded by id.
  setLoading(!held);
}

DocumentDetailScreen::~DocumentDetailScreen() = default;

QString DocumentDetailScreen::title() const {
  // A document that is not loaded yet, or has no number, falls back to the kind's general title.
  const QString number = hasDocument() ? documentNumber() : QString();
  return number.isEmpty() ? m_spec.words("", " Details") : number;
}

// Reads the right afresh on each call. The actions ask again just before their request, since a
// right can be withdrawn while a sheet or question is open.
bool DocumentDetailScreen::may(const char* right) const {
  return m_container.read(featureProvider(QString::fromLatin1(right)));
}

QCoro::Task<> DocumentDetailScreen::open(QPointer<DocumentDetailScreen> self, QString location, std::any extra,
                                         bool reload) {
  if (!self) co_return;
  AppRouter* router = &self->m_router;
  co_await router->push(std::move(location), std::move(extra));
  // The page may have been closed while the other one was open, hence the second test. The edit
  // action asks for the reload so that saved changes show here.
  if (self && reload) self->fetchDetails();
}

void DocumentDetailScreen::leave() {
  // With nothing to go back to, as when the page was opened by its path, the kind's list takes its
  // place.
  if (!m_router.pop()) m_router.go(QString::fromLatin1(m_spec.listRoute));
}

void DocumentDetailScreen::render() {
  const bool loaded = hasDocument();
  const bool active = loaded && documentActive();
  const QColor iconColor = PanelParts::strongText(m_dark);
  QList<Action> actions;
  // The header keeps these actions beyond this call, so they hold a guarded pointer and look at
  // the page's state when pressed, not when drawn.
  QPointer<DocumentDetailScreen> self(this);
  // Restore needs an inactive document and editing an active one, so the two are never offered
  // together.
  if (loaded && !active && mayRestore()) {
    actions.append({restoreWords().question.title, LineIcon::refresh, Tokens::light().success,
                    [self] { runDetached(showRestoreConfirmDialog(self), "DocumentDetailScreen.restore"); }});
  }
  if (active && may(m_spec.updateRight)) {
    actions.append({m_spec.words("Edit "), LineIcon::pencil, iconColor, [self] {
                      if (self && self->hasDocument()) {
                        // The document for the form is taken at the press, so it includes changes
                        // made since the header was drawn.
                        runDetached(
                            open(self, QString::fromLatin1(self->m_spec.createRoute), self->documentForEdit(), true),
                            "DocumentDetailScreen.edit");
                      }
                    }});
    addKindActions(actions);
  }
  actions.append({QStringLiteral("View History"), LineIcon::history, iconColor, [self] {
                    if (self && self->hasDocument()) {
                      // The id is one encoded segment: an id never opens another route.
                      runDetached(open(self,
                                       QString::fromLatin1(self->m_spec.detailRoute) + ApiConfig::segment(self->m_id) +
                                           QStringLiteral("/history"),
                                       {}, false),
                                  "DocumentDetailScreen.history");
                    }
                  }});
  actions.append({QStringLiteral("Refresh"), LineIcon::refresh, iconColor, [self] {
                    if (self) self->fetchDetails();
                  }});
  setHeader(title(), actions);
  showState(loaded);
  // A reload with the document held keeps it on screen, its actions held back
  // until the reply.
  if (m_preview && m_hasDocumentActions) m_preview->setDocumentActionsEnabled(!m_acting && !isLoading());
  rendered();
}

void DocumentDetailScreen::showRecord() {
  // The content comes first, because render sets the buttons of whichever preview m_preview points
  // to.
  buildContent();
  render();
}

void DocumentDetailScreen::recordLoaded() { buildContent(); }

void DocumentDetailScreen::buildContent() {
  if (!hasDocument()) return;
  // Cleared before the preview is built, because followAction and deleteAction set it when
  // buildPreview asks for them. A preview that asks for neither leaves it false, and its buttons
  // are then left alone.
  m_hasDocumentActions = false;
  m_preview = buildPreview();
  // A rebuild can fall into a running conversion or deletion, for example when a right changes;
  // the new preview must start with its buttons held too.
  if (m_hasDocumentActions) m_preview->setDocumentActionsEnabled(!m_acting);
  setContent(m_preview);
}

// This and the next two send no request and return a default-made outcome, so a kind without one
// of these actions needs no code for it.
QCoro::Task<DocumentDetailScreen::ActionOutcome> DocumentDetailScreen::changeDocumentStatus(QString status) {
  Q_UNUSED(status);
  co_return ActionOutcome{};
}

QCoro::Task<DocumentDetailScreen::ActionOutcome> DocumentDetailScreen::followDocument(DocumentKind into) {
  Q_UNUSED(into);
  co_return ActionOutcome{};
}

QCoro::Task<DocumentDetailScreen::ActionOutcome> DocumentDetailScreen::deleteDocument() { co_return ActionOutcome{}; }

QWidget* DocumentDetailScreen::buildStatusCard() {
  QPointer<DocumentDetailScreen> self(this);
  // Stays empty for an inactive document or without the update right, and the card is then built
  // with no change action.
  std::function<void()> onChange;
  if (documentActive() && may(m_spec.updateRight)) {
    onChange = [self] { runDetached(showStatusSelectorSheet(self), "DocumentDetailScreen.statusSheet"); };
  }
  const DocumentStatusParts::Card status =
      DocumentStatusParts::card(m_spec, documentStatus(), m_dark, std::move(onChange));
  m_changeStatus = status.change;
  return status.card;
}

std::function<void()> DocumentDetailScreen::followAction() {
  // Set even when no action is returned: it records that the preview has document buttons, not
  // that the user may press them.
  m_hasDocumentActions = true;
  if (m_spec.follows.empty() || !may(m_spec.updateRight)) return {};
  QPointer<DocumentDetailScreen> self(this);
  return [self] { runDetached(confirmConvert(self), "DocumentDetailScreen.convert"); };
}

std::function<void()> DocumentDetailScreen::deleteAction() {
  m_hasDocumentActions = true;
  if (!may(m_spec.deleteRight)) return {};
  QPointer<DocumentDetailScreen> self(this);
  return [self] { runDetached(confirmDelete(self), "DocumentDetailScreen.delete"); };
}

void DocumentDetailScreen::holdDocumentActions() {
  if (m_preview && m_hasDocumentActions) m_preview->setDocumentActionsEnabled(false);
}

QCoro::Task<> DocumentDetailScreen::showStatusSelectorSheet(QPointer<DocumentDetailScreen> self) {
  // While a load or a change is on its way the document on screen may be stale.
  if (!self || !self->hasDocument() || self->isLoading()) co_return;
  // Lower case on both sides of the comparison below: a stored "Paid" becomes "paid", so choosing
  // "paid" again sends nothing.
  const QString current = self->documentStatusWire().toLower();
  QCoro::Task<std::optional<QString>> sheet = DocumentStatusParts::choose(self, self->m_spec, current, self->m_dark);
  const std::optional<QString> chosen = co_await std::move(sheet);
  if (!self || !chosen || *chosen == current) co_return;
  co_await updateStatus(self, *chosen);
}

QCoro::Task<> DocumentDetailScreen::updateStatus(QPointer<DocumentDetailScreen> self, QString status) {
  // The sheet was open for a while, so what held when it was opened is tested again before
  // anything is sent.
  if (!self || !self->hasDocument() || self->isLoading()) co_return;
  if (!self->may(self->m_spec.updateRight)) co_return;
  // Set before render, which reads it to hold back the preview's buttons during the request.
  self->setLoading(true);
  self->render();
  const QString failed = QStringLiteral("Failed to update ") + self->m_spec.lower() + QStringLiteral(" status");
  try {
    QCoro::Task<ActionOutcome> request = self->changeDocumentStatus(status);
    const ActionOutcome outcome = co_await std::move(request);
    if (outcome.done) {
      // Shown before the page is tested, so the user learns of the result even after leaving the
      // page.
      AppToast::showSuccess(QStringLiteral("Status updated to ") + status.toUpper() + QStringLiteral(" successfully!"));
      if (!self) co_return;
      // The preview is rebuilt with the new status while loading is still set; its buttons come
      // back with the render at the end.
      self->showRecord();
    } else {
      AppToast::showError(outcome.failure.isEmpty() ? failed : outcome.failure);
    }
  } catch (const std::exception& e) {
    AppToast::showError(ErrorText::userMessage(e));
  }
  if (!self) co_return;
  self->setLoading(false);
  self->render();
}

QCoro::Task<> DocumentDetailScreen::confirmConvert(QPointer<DocumentDetailScreen> self) {
  // The test for an empty list of follow-up kinds must come before front(), which is undefined on
  // an empty container.
  if (!self || !self->hasDocument() || self->m_acting || self->m_spec.follows.empty()) co_return;
  const QString number = self->documentNumber().isEmpty() ? QStringLiteral("Draft") : self->documentNumber();
  const DocumentKindSpec& into = documentKindSpec(self->m_spec.follows.front());
  Question question{self->m_spec.words("Convert "),
                    QStringLiteral("Are you sure you want to convert \"") + number +
                        QStringLiteral("\" to a dynamic ") + into.lower() +
                        QStringLiteral("? This creates a payable record."),
                    QStringLiteral("Convert"),
                    Tokens::light().brand,
                    std::nullopt,
                    QStringLiteral("convert") + QString::fromLatin1(self->m_spec.singular) + QStringLiteral("Dialog")};
  const bool yes = co_await ask(self, std::move(question), self->m_dark);
  if (!self || !yes) co_return;
  co_await runDocumentAction(self, true);
}

QCoro::Task<> DocumentDetailScreen::confirmDelete(QPointer<DocumentDetailScreen> self) {
  if (!self || !self->hasDocument() || self->m_acting) co_return;
  Question question{self->m_spec.words("Delete "),
                    QStringLiteral("Are you sure you want to delete this ") + self->m_spec.lower() +
                        QStringLiteral("? You can restore it from the Trash Bin."),
                    QStringLiteral("Delete"),
                    Tokens::light().danger,
                    std::nullopt,
                    QStringLiteral("delete") + QString::fromLatin1(self->m_spec.singular) + QStringLiteral("Dialog")};
  const bool yes = co_await ask(self, std::move(question), self->m_dark);
  if (!self || !yes) co_return;
  co_await runDocumentAction(self, false);
}

QCoro::Task<> DocumentDetailScreen::runDocumentAction(QPointer<DocumentDetailScreen> self, bool convert) {
  // One conversion or deletion at a time: a second press while one runs does
  // nothing, so one press makes one document.
  if (!self || !self->hasDocument() || self->m_acting) co_return;
  if (!self->may(convert ? self->m_spec.updateRight : self->m_spec.deleteRight)) co_return;
  if (convert && self->m_spec.follows.empty()) co_return;
  // Set before the first wait, so a second press already finds it. The test above is needed as
  // well as the one before the question, as two questions could both be answered with yes.
  self->m_acting = true;
  self->holdDocumentActions();
  const DocumentKindSpec& spec = self->m_spec;
  ActionOutcome outcome;
  if (convert) {
    const DocumentKindSpec& into = documentKindSpec(spec.follows.front());
    QCoro::Task<ActionOutcome> request = self->followDocument(into.kind);
    // The conversion is the back end's answer: a list reload that failed
    // afterwards does not make it a failure to be tried again.
    outcome = co_await std::move(request);
    const QString done = QString::fromLatin1(spec.singular) + QStringLiteral(" converted to ") +
                         QString::fromLatin1(into.singular) + QStringLiteral(" successfully!");
    // Three endings: done with the list reloaded, done with an old list, which is a warning rather
    // than an error, and not done, with the back end's text or a general one when that is empty.
    if (outcome.done && outcome.listReloaded) {
      AppToast::showSuccess(done);
    } else if (outcome.done) {
      AppToast::showWarning(done + QStringLiteral(" The ") + spec.lower() +
                            QStringLiteral(" list could not be reloaded."));
    } else {
      AppToast::showError(outcome.failure.isEmpty() ? QStringLiteral("Failed to convert ") + spec.lower()
                                                    : outcome.failure);
    }
  } else {
    QCoro::Task<ActionOutcome> request = self->deleteDocument();
    outcome = co_await std::move(request);
    if (outcome.done) {
      AppToast::showSuccess(QString::fromLatin1(spec.singular) + QStringLiteral(" deleted successfully"));
    } else {
      AppToast::showError(outcome.failure.isEmpty() ? QStringLiteral("Failed to delete ") + spec.lower()
                                                    : outcome.failure);
    }
  }
  if (!self) co_return;
  self->m_acting = false;
  // After success the document on screen is out of date, so the page is left with its buttons
  // still held. After a failure they are freed for another try.
  if (outcome.done) {
    self->leave();
    co_return;
  }
  if (self->m_preview) self->m_preview->setDocumentActionsEnabled(true);
}

// The texts of the restore question and its messages, built from the kind's verb. With the verb
// "Restore" and the singular "Invoice" the title is "Restore Invoice" and the dialog's name
// "restoreInvoiceDialog". The done text keeps its %1, which showRestoreConfirmDialog fills with
// the number.
DocumentDetailScreen::RestoreWords DocumentDetailScreen::restoreWords() const {
  const QString verb = QString::fromLatin1(m_spec.restoreVerb);
  const QColor success = Tokens::light().success;
  return {
      {verb + QLatin1Char(' ') + QString::fromLatin1(m_spec.singular), QString::fromLatin1(m_spec.restoreLine), verb,
       success, m_spec.restoreTitleReadable ? TextColors::readable(success, PanelParts::surface(m_dark)) : success,
       verb.toLower() + QString::fromLatin1(m_spec.singular) + QStringLiteral("Dialog")},
      QString::fromLatin1(m_spec.singular) + QStringLiteral(" %1 ") + QString::fromLatin1(m_spec.restoredWord) +
          QStringLiteral(" successfully!"),
      QStringLiteral("Failed to ") + verb.toLower() + QLatin1Char(' ') + m_spec.lower()};
}

QCoro::Task<bool> DocumentDetailScreen::ask(QWidget* context, Question question, bool dark) {
  return QuestionDialog::ask(context, std::move(question), dark);
}

QCoro::Task<> DocumentDetailScreen::showRestoreConfirmDialog(QPointer<DocumentDetailScreen> self) {
  // While a load or a change is on its way the document on screen may be stale.
  if (!self || !self->hasDocument() || self->isLoading()) co_return;
  // Taken before the waits, so the question and the success message name the same document.
  const QString number = self->documentNumber();
  RestoreWords words = self->restoreWords();
  words.question.text = words.question.text.arg(number);
  const bool yes = co_await ask(self, words.question, self->m_dark);
  // A load may have started, or the document may have stopped being restorable, while the question
  // was open.
  if (!self || !yes || self->isLoading() || !self->mayRestore()) co_return;
  self->setLoading(true);
  self->render();
  bool reloading = false;
  try {
    QCoro::Task<std::optional<QString>> request = self->activateDocument();
    const std::optional<QString> failure = co_await std::move(request);
    if (!self) co_return;
    // No text means success. A failure may come with an empty text, and the general wording is
    // then shown.
    if (failure) {
      AppToast::showError(failure->isEmpty() ? words.failed : *failure);
    } else {
      AppToast::showSuccess(words.done.arg(number));
      self->fetchDetails();
      reloading = true;
    }
  } catch (const std::exception& e) {
    if (self) AppToast::showError(ErrorText::userMessage(e));
  }
  // The reload keeps its own loading state; otherwise the document shows as before.
  if (!self || reloading) co_return;
  self->setLoading(false);
  self->render();
}
