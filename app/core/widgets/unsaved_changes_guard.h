#pragma once

// Holds the close requests of a form page while it has unsaved changes and asks
// the user first. The form wraps its content in the guard and keeps the flag up
// to date (setHasUnsavedChanges after every edit and save).
//
// Close requests reach the guard through AppRouter::maybePop (the back action,
// the app bar's back button, any close that asks the page first) and through
// AppRouter::go and BranchShell::goBranch when they would take the page away
// (a menu entry, a tab, a link to another location): without
// unsaved changes the page closes at once; with them the confirmation dialog
// opens, and only "Discard" closes the page, and only while it is still shown.
// A forced close (AppRouter::pop) is not held.

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

class UnsavedChangesGuard : public QWidget {
  Q_OBJECT

 public:
  explicit UnsavedChangesGuard(QWidget* child, QWidget* parent = nullptr);

  // A form page's frame: `page` (without a layout yet) filled by a guard
  // around a new content widget, whose column (no margins, no spacing) takes
  // the page's app bar and body.
  struct PageFrame {
    UnsavedChangesGuard* guard;
    QWidget* content;
    QVBoxLayout* column;
  };
  static PageFrame framePage(QWidget* page);

  void setHasUnsavedChanges(bool hasUnsavedChanges) { m_hasUnsavedChanges = hasUnsavedChanges; }
  // The form's own wording of the confirmation: its message and the label of
  // the button that stays (the defaults otherwise).
  void setConfirmTexts(QString message, QString keepLabel);
  // The changes the confirmation names under "Changes to discard:", read when
  // it opens (none: no list).
  void setChangeSummary(std::function<QStringList()> summary) { m_summary = std::move(summary); }
  [[nodiscard]] bool hasUnsavedChanges() const { return m_hasUnsavedChanges; }
  // A page that answers some close requests itself (a flow going back one step
  // rather than closing): when `intercept` answers true, the request is held and
  // nothing is asked or closed.
  void setCloseInterceptor(std::function<bool()> intercept) { m_intercept = std::move(intercept); }
  [[nodiscard]] QWidget* child() const { return m_child; }

  // A request to close the page; `close` closes it. Without unsaved changes it
  // runs at once; with them it runs only after "Discard", while this guard is
  // still shown. Completes with whether the page was closed.
  QCoro::Task<bool> requestClose(std::function<void()> close);

  // For whoever closes pages: when the page holds a guard with unsaved changes,
  // the guard takes the request (asks, and runs `close` itself on "Discard") and
  // the answer is true; otherwise false, and the caller closes the page. While
  // the guard asks already, a further request is held without a second question.
  // A back request (`backRequest`) goes to the page's close interceptor first; a
  // request to leave for another location (AppRouter::go, a branch switch) does
  // not, as no step of the page can answer it.
  static bool holdCloseRequest(QWidget* page, std::function<void()> close, bool backRequest = true);

  // The confirmation: true when the user chose "Discard", false for "Keep
  // Editing" or when the dialog closed without a choice. A click outside does not
  // close it. With a non-empty change list it names the changes to discard.
  static QCoro::Task<bool> showConfirmDialog(QWidget* context, bool isDark,
                                             std::optional<QStringList> changes = std::nullopt);
  // The same with the message and the keep button's label given.
  static QCoro::Task<bool> showConfirmDialog(QWidget* context, bool isDark, QString message, QString keepLabel);

 private:
  static QCoro::Task<bool> askThenClose(QPointer<UnsavedChangesGuard> guard, std::function<void()> close);

  QWidget* m_child;
  bool m_hasUnsavedChanges = false;
  bool m_asking = false;
  std::function<bool()> m_intercept;
  std::function<QStringList()> m_summary;
  QString m_message;
  QString m_keepLabel;
};
