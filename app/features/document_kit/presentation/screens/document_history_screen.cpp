/*
 * Puts an app bar over a timeline view and feeds the view from a provider the subclass names. The
 * subclass calls watch() from its constructor, and later changes of the history or the business
 * come back as render(). From there show() picks showLoading(), showError() or showRows(), while a
 * reload asked for in the view calls the subclass's reload().
 */
#include "features/document_kit/presentation/screens/document_history_screen.h"

#include "features/business/presentation/providers/business_provider.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/custom_app_bar.h"
#include "shared/widgets/document_history_timeline.h"

#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

DocumentHistoryScreen::DocumentHistoryScreen(ProviderContainer& container, const DocumentKindSpec& spec, QString id,
                                             bool ringOnReload, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_id(std::move(id)),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())),
      m_ringOnReload(ringOnReload) {
  setObjectName(spec.objectName("HistoryScreen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QString::fromLatin1(spec.historyTitle);
  layout->addWidget(new CustomAppBar(container, bar, this));
  m_view = new DocumentHistoryView(
      m_dark, {QString::fromLatin1(spec.historyEmptyLine)}, [this] { reload(); }, this);
  layout->addWidget(m_view, 1);
}

DocumentHistoryScreen::~DocumentHistoryScreen() = default;

void DocumentHistoryScreen::watch(const ProviderBase& history) {
  // The zero timer puts render() off until control is back in the event loop, outside the
  // provider's notification. With `this` as its context, a queued render is dropped if the screen
  // is destroyed first.
  m_history = m_container.listen(history, [this] { QTimer::singleShot(0, this, [this] { render(); }); });
  m_business = m_container.listen(businessProvider, [this] { QTimer::singleShot(0, this, [this] { render(); }); });
  // Neither subscription is relied on for the first picture: the state already held is drawn here.
  // As render() is virtual, watch() must run when the subclass has set the members its render()
  // uses.
  render();
}

void DocumentHistoryScreen::keyPressEvent(QKeyEvent* event) {
  // The desktop's pull to refresh; the error view offers only "Retry".
  if (!m_view->reloadKey(event)) QWidget::keyPressEvent(event);
}

QString DocumentHistoryScreen::shownBody() const { return m_view->shownBody(); }

QPushButton* DocumentHistoryScreen::retryButton() const { return m_view->retryButton(); }

QString DocumentHistoryScreen::errorText() const { return m_view->errorText(); }

void DocumentHistoryScreen::showLoading() {
  // Without m_ringOnReload the ring shows just until the first answer. An error counts as one, so
  // a retry then leaves the error up until the next reply.
  if (m_ringOnReload || !m_answered) m_view->showLoading();
}

void DocumentHistoryScreen::showError(const QString& error) { m_view->showError(error); }

void DocumentHistoryScreen::showRows(const QList<QWidget*>& rows) { m_view->showEntries(rows); }

QString DocumentHistoryScreen::currencySymbol() const {
  const BusinessState& business = m_container.read(businessProvider).state();
  return CurrencyUtils::getSymbol(business.business ? business.currencyCode() : QStringLiteral("LKR"));
}
