#pragma once

// A flow of steps (registration, a password reset, the business profile): the
// steps listed with their titles, one page per step that says whether it is
// complete, checks itself on "next" and names where the keys start, the one
// draft of the flow (while it holds changes, leaving asks first through the
// page's guard) and the step indicator in either style: a bar per step filled
// up to the current one, or the numbered step titles. A page is built once, or
// each time its step is shown (a page laid out for the window's width).
//
// From top to bottom: the indicator (none: the host places its own and drives
// goTo), the header the host gives (titles that follow the step), the page.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;
class UnsavedChangesGuard;
class WizardIndicator;
class Form;

class WizardPage {
 public:
  virtual ~WizardPage() = default;
  [[nodiscard]] virtual QWidget* widget() = 0;
  // The page's values let the flow go on (nothing is shown).
  [[nodiscard]] virtual bool isComplete() const = 0;
  // "Next" on this page: checks it, showing its messages; true to go on.
  virtual bool next() { return isComplete(); }
  // Where the keys start when the step is shown; none leaves them.
  [[nodiscard]] virtual QWidget* firstFocus() const { return nullptr; }
};

// A page that is a form: complete when every shown field passes, and "next"
// checks them all (the first in error gets the keys).
class FormWizardPage : public WizardPage {
 public:
  FormWizardPage(QWidget* widget, Form* form, QWidget* firstFocus = nullptr)
      : m_widget(widget), m_form(form), m_first(firstFocus) {}
  [[nodiscard]] QWidget* widget() override { return m_widget; }
  [[nodiscard]] bool isComplete() const override;
  bool next() override;
  [[nodiscard]] QWidget* firstFocus() const override;

 private:
  QWidget* m_widget;
  Form* m_form;
  QWidget* m_first;
};

// A page with nothing to check (a summary, the flow's last word).
class PlainWizardPage : public WizardPage {
 public:
  explicit PlainWizardPage(QWidget* widget, QWidget* firstFocus = nullptr) : m_widget(widget), m_first(firstFocus) {}
  [[nodiscard]] QWidget* widget() override { return m_widget; }
  [[nodiscard]] bool isComplete() const override { return true; }
  [[nodiscard]] QWidget* firstFocus() const override { return m_first; }

 private:
  QWidget* m_widget;
  QWidget* m_first;
};

class WizardFrame : public QWidget {
  Q_OBJECT

 public:
  enum class Indicator { none, bars, steps };

  explicit WizardFrame(Indicator indicator, QWidget* parent = nullptr);
  ~WizardFrame() override;

  // A step whose page is built now (the frame owns it).
  void addStep(const QString& title, WizardPage* page);
  // A step whose page is built each time the step is shown and dropped when
  // another one is.
  void addStep(const QString& title, std::function<WizardPage*()> build);
  // Placed between the indicator and the page.
  void setHeader(QWidget* header);
  void setSpacing(int spacing);

  [[nodiscard]] int count() const { return static_cast<int>(m_steps.size()); }
  [[nodiscard]] int currentIndex() const { return m_current; }
  [[nodiscard]] QString title(int step) const;
  // The page of the step shown (none before the first step is shown).
  [[nodiscard]] WizardPage* currentPage() const;
  [[nodiscard]] QWidget* indicator() const;

  // Whether a step is complete: what the flow says of it (its draft), else its
  // page's own answer when the page exists.
  void setCompletion(std::function<bool(int step)> isComplete) { m_completion = std::move(isComplete); }
  [[nodiscard]] bool isStepComplete(int step) const;

  // "Next": the page's next(), then the following step, or finished() at the last.
  bool next();
  // One step back; false at the first.
  bool back();
  // Back to any step; forward only when the current page's next() passes and
  // every step in between is complete.
  bool goTo(int step);
  // goTo's rule without moving (the current page's next() still shows its messages).
  [[nodiscard]] bool canGoTo(int step);
  // Shows the step without asking (the flow moved by itself, as on a reply).
  void showStep(int step);
  // Builds the shown step's page again (a page built per showing).
  void rebuildCurrent();

  // The flow's one draft: while it holds changes, the guard asks before the page
  // is left. A back request on a later step goes one step back instead.
  void setLeaveGuard(UnsavedChangesGuard* guard, bool backGoesToPreviousStep);
  void setDraftChanged(bool changed);
  [[nodiscard]] bool draftChanged() const { return m_draftChanged; }

 signals:
  void stepChanged(int step);
  void finished();

 private:
  struct Step {
    QString title;
    std::unique_ptr<WizardPage> page;
    std::function<WizardPage*()> build;
  };
  void place(int step);

  Indicator m_style;
  QVBoxLayout* m_column;
  WizardIndicator* m_indicator = nullptr;
  QWidget* m_header = nullptr;
  QWidget* m_pages;
  std::vector<Step> m_steps;
  int m_current = -1;
  std::function<bool(int)> m_completion;
  QPointer<UnsavedChangesGuard> m_guard;
  bool m_draftChanged = false;
};

// The indicator: bars (6 pixels high, the steps up to the current one in the
// brand colour) or the numbered titles (the current one strong, the done ones
// ticked). Not a button row: taps are the host's (goTo).
class WizardIndicator : public QWidget {
 public:
  WizardIndicator(WizardFrame::Indicator style, QWidget* parent = nullptr);
  void setSteps(const QStringList& titles, int current, const QList<bool>& complete);
  [[nodiscard]] int current() const { return m_current; }
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  WizardFrame::Indicator m_style;
  QStringList m_titles;
  QList<bool> m_complete;
  int m_current = 0;
};
