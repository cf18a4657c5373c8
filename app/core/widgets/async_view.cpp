/*
 * Keeps up to four pages of one load on a stack and brings up the one that fits the state. The
 * loading page exists from the start, the error page is built on first need from the stored
 * options, and the empty page and the content come from the screen through replace. Which state is
 * on screen is not stored: state() works it out by comparing the current widget with the page
 * pointers.
 */
#include "core/widgets/async_view.h"

#include "core/errors/error_text.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_button.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"

#include <QLabel>

AsyncView::AsyncView(Options options, QWidget* parent) : QStackedWidget(parent), m_options(std::move(options)) {
  const bool dark = m_options.isDark;
  const int diameter = m_options.ringDiameter;
  const QColor brand = Tokens::of(dark).brand;
  auto* ring = diameter <= 0 ? new ProgressRing(m_options.loadingName)
               : m_options.trackedRing
                   ? new ProgressRing(m_options.loadingName, diameter, brand, ProgressRing::trackedLook())
                   : new ProgressRing(m_options.loadingName, diameter, brand);
  QList<QWidget*> items{ring};
  if (!m_options.loadingText.isEmpty()) {
    m_loadingText = PanelParts::label(m_options.loadingText, AppTextStyles::bodyMedium(dark, true), nullptr);
    items << m_loadingText;
  }
  m_loading = CentredColumn::build(this, items);
  // The first page added to a stack becomes its current one, so a new view shows loading without a
  // call.
  addWidget(m_loading);
}

// Runs once, and later calls return at the first line. It adds the page to the stack without
// showing it, so asking for the label or the button leaves the page on screen as it is.
void AsyncView::buildErrorPage() {
  if (m_error) return;
  const bool dark = m_options.isDark;
  m_errorText = PanelParts::label(QString(), m_options.errorStyle.value_or(AppTextStyles::bodyMedium(dark)), nullptr,
                                  Qt::AlignCenter, true);
  if (!m_options.errorObjectName.isEmpty()) m_errorText->setObjectName(m_options.errorObjectName);
  AppButtonOptions retry;
  retry.label = m_options.retryLabel;
  retry.icon = LineIcon::refresh;
  retry.height = 44;
  retry.isDark = dark;
  retry.onPressed = m_options.onRetry;
  m_retry = new AppButton(std::move(retry));
  if (!m_options.retryObjectName.isEmpty()) m_retry->setObjectName(m_options.retryObjectName);
  QList<QWidget*> items{new IconView(LineIcon::warning, TextColors::error(dark), 48)};
  if (!m_options.errorHeading.isEmpty()) {
    items << PanelParts::label(m_options.errorHeading, m_options.errorHeadingStyle.value_or(AppTextStyles::h3(dark)),
                               nullptr, Qt::AlignCenter);
  }
  items << m_errorText << m_retry;
  m_error = CentredColumn::build(this, items);
  addWidget(m_error);
}

// Asking for a part of the error page builds it: the view is the same either way.
QWidget* AsyncView::errorPage() const {
  const_cast<AsyncView*>(this)->buildErrorPage();
  return m_error;
}

QLabel* AsyncView::errorLabel() const {
  const_cast<AsyncView*>(this)->buildErrorPage();
  return m_errorText;
}

AppButton* AsyncView::retryButton() const {
  const_cast<AsyncView*>(this)->buildErrorPage();
  return m_retry;
}

// The order of the tests is the rule. A refresh (loading, data held) passes the first test and
// ends in content, or in empty if the data is; a failed refresh ends in error although data is
// held; no load, no data and no error ends in empty.
AsyncView::State AsyncView::decide(bool isLoading, bool hasData, bool hasError, bool isEmpty) {
  if (isLoading && !hasData) return State::loading;
  if (hasError) return State::error;
  if (!hasData || isEmpty) return State::empty;
  return State::content;
}

void AsyncView::replace(QWidget*& slot, QWidget* page) {
  // Setting the same page again must stop here, or the page to be kept would be scheduled for
  // deletion below.
  if (slot == page) return;
  // Read before the removal, which makes the stack pick another current page. Only a page that
  // replaces the one on screen is brought up; one that replaces a hidden page stays hidden.
  const bool shown = slot && currentWidget() == slot;
  if (slot) {
    // Out of the view at once (a search of the screen's children finds only the
    // new page), freed later: the old page's own code may be what asked.
    removeWidget(slot);
    slot->setParent(nullptr);
    slot->deleteLater();
  }
  slot = page;
  if (page) {
    addWidget(page);
    if (shown) setCurrentWidget(page);
  }
}

void AsyncView::setLoadingPage(QWidget* page) {
  // Null is refused here, unlike for the empty page and the content, so m_loading always points to
  // a page and state() can compare it without a null check.
  if (!page) return;
  replace(m_loading, page);
  m_loadingText = nullptr;  // the ring's line went with the ring's page
}
void AsyncView::setEmptyPage(QWidget* page) { replace(m_empty, page); }
void AsyncView::setContentPage(QWidget* page) { replace(m_content, page); }

void AsyncView::showPage(QWidget* page) {
  // A state whose page was never set leaves the present page on screen.
  if (!page || currentWidget() == page) return;
  setCurrentWidget(page);
}

void AsyncView::showLoading() { showPage(m_loading); }

void AsyncView::showError(const QString& text) {
  // Has to come first: m_errorText is null until the page is built.
  buildErrorPage();
  // A person reads it: no exception type's name in front of the message.
  m_errorText->setText(ErrorText::withoutTypePrefixes(text));
  showPage(m_error);
}

void AsyncView::showEmpty() { showPage(m_empty); }

void AsyncView::showContent() { showPage(m_content); }

void AsyncView::showState(State state, const QString& errorText) {
  switch (state) {
    case State::loading:
      showLoading();
      return;
    case State::error:
      showError(errorText);
      return;
    case State::empty:
      showEmpty();
      return;
    case State::content:
      showContent();
      return;
  }
}

std::optional<AsyncView::State> AsyncView::state() const {
  const QWidget* current = currentWidget();
  if (current == m_loading) return State::loading;
  // The pages checked from here on may be null, and so may the current widget; without the check
  // two nulls would match as a state.
  if (current && current == m_error) return State::error;
  if (current && current == m_empty) return State::empty;
  if (current && current == m_content) return State::content;
  return std::nullopt;
}

QString AsyncView::stateName() const {
  const auto s = state();
  if (!s) return {};
  switch (*s) {
    case State::loading:
      return QStringLiteral("loading");
    case State::error:
      return QStringLiteral("error");
    case State::empty:
      return QStringLiteral("empty");
    case State::content:
      return QStringLiteral("content");
  }
  return {};
}
