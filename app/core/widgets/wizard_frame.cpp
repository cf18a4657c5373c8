/*
 * Runs a flow of steps, one page shown at a time, with a painted indicator of the progress. next
 * and goTo ask the current page before moving forward, while back and showStep move without
 * asking; they all end in place, which alone changes m_current. That index starts at -1, so no
 * page is shown until the first move: on a fresh frame with steps, next finds no page to ask and
 * shows step 0. Whether the draft has changed is kept in the frame and passed on to the leave
 * guard.
 */
#include "core/widgets/wizard_frame.h"

#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/form.h"
#include "core/widgets/form_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/unsaved_changes_guard.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kWizardBarHeight = 6;
constexpr int kWizardBarGap = 8;
constexpr int kWizardStepsHeight = 32;

}  // namespace

// ---- FormWizardPage ----

bool FormWizardPage::isComplete() const {
  // A result from check() that tests true means a failed field, so the first one settles the
  // answer. A form without fields is complete.
  for (FormFieldBase* field : m_form->fields()) {
    // Asked without showing anything: a field's message stays as it is.
    if (field->check()) return false;
  }
  return true;
}

bool FormWizardPage::next() { return m_form->validateAll(); }

// The widget given to the constructor wins over the form's first field. With neither, null leaves
// the focus where it is.
QWidget* FormWizardPage::firstFocus() const {
  if (m_first) return m_first;
  return m_form->fields().isEmpty() ? nullptr : m_form->fields().first()->focusTarget();
}

// ---- WizardFrame ----

WizardFrame::WizardFrame(Indicator indicator, QWidget* parent)
    : QWidget(parent), m_style(indicator), m_column(new QVBoxLayout(this)), m_pages(new QWidget(this)) {
  setObjectName(QStringLiteral("wizardFrame"));
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(Spacing::lg);
  if (indicator != Indicator::none) {
    m_indicator = new WizardIndicator(indicator, this);
    m_column->addWidget(m_indicator);
  }
  // The pages in a column of their own, only the current one shown: a page
  // whose height follows its width (wrapped texts) gets just that height.
  auto* pages = new QVBoxLayout(m_pages);
  pages->setContentsMargins(0, 0, 0, 0);
  pages->setSpacing(0);
  m_column->addWidget(m_pages);
}

WizardFrame::~WizardFrame() = default;

// The frame owns the page object, while the page's widget gets m_pages as its parent through the
// layout. build stays empty, which is how place tells a kept page from one built per showing.
void WizardFrame::addStep(const QString& title, WizardPage* page) {
  Step step;
  step.title = title;
  step.page.reset(page);
  m_pages->layout()->addWidget(page->widget());
  page->widget()->hide();
  m_steps.push_back(std::move(step));
}

void WizardFrame::addStep(const QString& title, std::function<WizardPage*()> build) {
  Step step;
  step.title = title;
  step.build = std::move(build);
  m_steps.push_back(std::move(step));
}

void WizardFrame::setHeader(QWidget* header) {
  m_header = header;
  // The indicator, if there is one, sits at index 0, so the header goes to 1, or to 0 without it;
  // both are ahead of the pages.
  m_column->insertWidget(m_indicator ? 1 : 0, header);
}

void WizardFrame::setSpacing(int spacing) { m_column->setSpacing(spacing); }

QString WizardFrame::title(int step) const {
  return step >= 0 && step < count() ? m_steps[static_cast<size_t>(step)].title : QString();
}

WizardPage* WizardFrame::currentPage() const {
  return m_current >= 0 ? m_steps[static_cast<size_t>(m_current)].page.get() : nullptr;
}

QWidget* WizardFrame::indicator() const { return m_indicator; }

// Once a completion function is set it answers for all steps and the pages are not asked. Without
// it, a step built per showing has no page while another is shown, so it counts as incomplete and
// goTo cannot jump over it.
bool WizardFrame::isStepComplete(int step) const {
  if (step < 0 || step >= count()) return false;
  if (m_completion) return m_completion(step);
  const WizardPage* page = m_steps[static_cast<size_t>(step)].page.get();
  return page && page->isComplete();
}

bool WizardFrame::next() {
  WizardPage* page = currentPage();
  if (page && !page->next()) return false;
  // On the last step the frame stays where it is and only emits finished: with 3 steps and
  // m_current 2, 3 >= 3 holds.
  if (m_current + 1 >= count()) {
    emit finished();
    return true;
  }
  place(m_current + 1);
  return true;
}

bool WizardFrame::back() {
  if (m_current <= 0) return false;
  place(m_current - 1);
  return true;
}

// From step 1 to step 4, page 1 must pass its next() and steps 2 and 3 must be complete; step 4
// itself is not asked. Not const, because next() may show messages on the page.
bool WizardFrame::canGoTo(int step) {
  if (step < 0 || step >= count() || step == m_current) return false;
  if (step < m_current) return true;
  WizardPage* page = currentPage();
  if (page && !page->next()) return false;
  for (int between = m_current + 1; between < step; ++between) {
    if (!isStepComplete(between)) return false;
  }
  return true;
}

bool WizardFrame::goTo(int step) {
  if (!canGoTo(step)) return false;
  place(step);
  return true;
}

void WizardFrame::showStep(int step) {
  if (step < 0 || step >= count()) return;
  place(step);
}

// Has no effect on a page that is built once. place gets the same step again, so it builds a fresh
// page but emits no stepChanged.
void WizardFrame::rebuildCurrent() {
  if (m_current < 0 || !m_steps[static_cast<size_t>(m_current)].build) return;
  place(m_current);
}

// Indexes m_steps without a check, so callers must pass a step in range. The old page is released
// before the new one is built, because in a rebuild both are the same Step.
void WizardFrame::place(int step) {
  const bool changed = step != m_current;
  // A page built for its showing goes when another is shown (or it is rebuilt).
  if (m_current >= 0) {
    Step& old = m_steps[static_cast<size_t>(m_current)];
    if (old.build && old.page) {
      // Fetched before the reset, since the page object is what gives access to its widget.
      QWidget* w = old.page->widget();
      m_pages->layout()->removeWidget(w);
      old.page.reset();
      // Gone once control is back in the event loop (it may be sending the event at hand).
      w->hide();
      w->deleteLater();
    } else if (old.page) {
      old.page->widget()->hide();
    }
  }
  m_current = step;
  Step& now = m_steps[static_cast<size_t>(step)];
  if (now.build) {
    // build must return a page, as its widget is used on the next line.
    now.page.reset(now.build());
    m_pages->layout()->addWidget(now.page->widget());
  }
  now.page->widget()->show();
  if (m_indicator) {
    QStringList titles;
    QList<bool> complete;
    for (int i = 0; i < count(); ++i) {
      titles << title(i);
      // Done means before the current step, whatever isStepComplete says: at step 2 of 4 the list
      // is true, true, false, false.
      complete << (i < m_current);
    }
    m_indicator->setSteps(titles, m_current, complete);
  }
  // isVisibleTo leaves aside whether the window itself is shown yet, so the focus can be set ahead
  // of that; a widget hidden within the page is skipped.
  if (QWidget* first = now.page->firstFocus(); first && first->isVisibleTo(window())) first->setFocus();
  // Emitted last, so that slots find the new page and index in place.
  if (changed) emit stepChanged(step);
}

void WizardFrame::setLeaveGuard(UnsavedChangesGuard* guard, bool backGoesToPreviousStep) {
  m_guard = guard;
  if (!guard) return;
  // The draft may have changed before the guard was given.
  guard->setHasUnsavedChanges(m_draftChanged);
  if (backGoesToPreviousStep) {
    // The guard may outlive the frame. With the frame gone, or on the first step, the answer is
    // false and the request goes on to the check for unsaved changes.
    QPointer<WizardFrame> self(this);
    guard->setCloseInterceptor([self] { return self && self->back(); });
  }
}

void WizardFrame::setDraftChanged(bool changed) {
  m_draftChanged = changed;
  if (m_guard) m_guard->setHasUnsavedChanges(changed);
}

// ---- WizardIndicator ----

WizardIndicator::WizardIndicator(WizardFrame::Indicator style, QWidget* parent) : QWidget(parent), m_style(style) {
  setObjectName(QStringLiteral("wizardIndicator"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(style == WizardFrame::Indicator::bars ? kWizardBarHeight : kWizardStepsHeight);
}

void WizardIndicator::setSteps(const QStringList& titles, int current, const QList<bool>& complete) {
  m_titles = titles;
  m_current = current;
  m_complete = complete;
  // The steps are only painted, so this text is what assistive tools can read. The index counts
  // from 0: current 1 of 5 titles reads "Step 2 of 5".
  setAccessibleName(QStringLiteral("Step %1 of %2").arg(current + 1).arg(titles.size()));
  setAccessibleDescription(titles.value(current));
  update();
}

QSize WizardIndicator::sizeHint() const { return {320, height()}; }

void WizardIndicator::paintEvent(QPaintEvent*) {
  const int n = static_cast<int>(m_titles.size());
  if (n == 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ColorTokens& tokens = Tokens::of(this);
  if (m_style == WizardFrame::Indicator::bars) {
    // The gaps come off first: at width 320 with 4 steps, 320 - 24 leaves 296, so each bar is 74
    // wide and they start at 0, 82, 164 and 246.
    const double part = (width() - kWizardBarGap * (n - 1)) / static_cast<double>(n);
    for (int i = 0; i < n; ++i) {
      QPainterPath bar;
      bar.addRoundedRect(QRectF(i * (part + kWizardBarGap), 0, part, kWizardBarHeight), kWizardBarHeight / 2.0,
                         kWizardBarHeight / 2.0);
      p.fillPath(bar, i <= m_current ? tokens.brand : ThemeColors::Palette::kSlate200);
    }
    return;
  }
  // Numbered titles side by side, the current one in the brand colour.
  const double part = width() / static_cast<double>(n);
  QFont font = this->font();
  font.setPixelSize(13);
  for (int i = 0; i < n; ++i) {
    const QRectF cell(i * part, 0, part, height());
    // A circle of 22 pixels, centred in the height: with 32 pixels it runs from 5 to 27.
    const QRectF dot(cell.left(), cell.center().y() - 11, 22, 22);
    const bool done = m_complete.value(i);
    const bool current = i == m_current;
    p.setPen(Qt::NoPen);
    p.setBrush(current || done ? tokens.brand : tokens.border);
    p.drawEllipse(dot);
    if (done) {
      LineIcons::paint(p, LineIcon::check, dot.adjusted(5, 5, -5, -5), ThemeColors::kOnAccent);
    } else {
      font.setBold(true);
      p.setFont(font);
      p.setPen(current ? ThemeColors::kOnAccent : tokens.mutedText);
      p.drawText(dot, Qt::AlignCenter, QString::number(i + 1));
    }
    // The number may have left the font bold, so the weight is set again for the title. The
    // painter holds its own copy of the font and needs the setFont below.
    font.setBold(current);
    p.setFont(font);
    p.setPen(current ? tokens.text : tokens.mutedText);
    // The title starts 30 pixels into the cell and stops 8 before the next one: a cell of 80
    // leaves 42, and longer titles are elided to that.
    const QRectF text = cell.adjusted(dot.width() + 8, 0, -8, 0);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(font).elidedText(m_titles.at(i), Qt::ElideRight, static_cast<int>(text.width())));
  }
}
