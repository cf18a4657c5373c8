/*
 * Runs the load cycle of a record page and leaves the record itself to the subclass. The subclass
 * gives its load function to setLoad and then calls fetchDetails; fetchTask raises the loading
 * flag, renders, awaits the load, calls recordLoaded on success, and renders again. The subclass's
 * render() is where setHeader and showState are meant to be called, the latter combining the flag
 * and error kept here with whether a record is held.
 */
#include "shared/widgets/record_detail_page.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/providers/provider.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/panel_parts.h"

#include <QCoreApplication>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

// Neither loads nor renders: render() belongs to the subclass, which is not constructed yet at
// this point.
RecordDetailPage::RecordDetailPage(ProviderContainer& container, Options options, QWidget* parent) : QWidget(parent) {
  setObjectName(options.objectName);
  const bool dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_appBar = new CustomAppBar(container, {}, this);
  layout->addWidget(m_appBar);
  AsyncView::Options states;
  states.isDark = dark;
  states.loadingName = options.loadingName;
  states.onRetry = [this] { fetchDetails(); };
  m_states = new AsyncView(std::move(states), this);
  m_states->setEmptyPage(CentredColumn::build(
      m_states,
      {PanelParts::label(options.emptyText, AppTextStyles::bodyMedium(dark, true), nullptr, Qt::AlignCenter)}));
  ResponsiveContentOptions wrap;
  wrap.padding = QMargins(0, 0, 0, 0);
  wrap.maxWidth = options.maxWidth;
  layout->addWidget(new ResponsiveContentWrapper(m_states, wrap, this), 1);
}

RecordDetailPage::~RecordDetailPage() = default;

// The page is the timer's context, so a page deleted before the timer fires starts no load.
void RecordDetailPage::fetchDetails() {
  QTimer::singleShot(0, this,
                     [this] { runDetached(fetchTask(QPointer<RecordDetailPage>(this)), "RecordDetailPage.fetch"); });
}

// Static and holding a QPointer because the page can be deleted while the load is suspended; after
// the wait, the pointer is tested before any member is touched. Without a load function it returns
// with no render.
QCoro::Task<> RecordDetailPage::fetchTask(QPointer<RecordDetailPage> self) {
  if (!self || !self->m_load) co_return;
  self->m_loading = true;
  self->m_error.reset();
  self->render();
  try {
    QCoro::Task<> load = self->m_load();
    co_await std::move(load);
    if (!self) co_return;
    self->m_loading = false;
    // Still inside the try block, so a std::exception thrown while the content is built is shown
    // like a failed load.
    self->recordLoaded();
  } catch (const std::exception& e) {
    if (!self) co_return;
    self->m_error = ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed();
    self->m_loading = false;
  }
  self->render();
}

void RecordDetailPage::setHeader(const QString& title, const QList<Action>& actions) {
  m_actionNames.clear();
  // Collects the buttons as the app bar runs the builders. It is shared because the builders
  // outlive this call, and holds QPointers because a button may be deleted in the meantime.
  auto made = std::make_shared<QList<QPointer<QWidget>>>();
  std::vector<AppBarWidgetBuilder> buttons;
  for (const Action& action : actions) {
    m_actionNames << action.name;
    buttons.push_back([action, made]() -> QWidget* {
      auto* button = new AppIconButton(action.name, action.icon, action.color, 40, 22);
      QObject::connect(button, &QToolButton::clicked, button, action.run);
      made->append(button);
      return button;
    });
  }
  CustomAppBarOptions bar;
  bar.title = title;
  bar.actions = makeAppBarActions(std::move(buttons));
  m_appBar->setOptions(bar);
  // The bar shows new buttons on the next turn of the loop; a page whose record
  // just arrived has its actions on screen at once.
  for (const QPointer<QWidget>& button : *made) {
    // Delivers only the queued calls addressed to this button; other posted events stay in the
    // queue.
    if (button) QCoreApplication::sendPostedEvents(button, QEvent::MetaCall);
  }
}

void RecordDetailPage::setContent(QWidget* page) { m_states->setContentPage(page); }

void RecordDetailPage::showState(bool hasRecord) {
  // A reload with the record held keeps it on screen.
  m_states->showState(AsyncView::decide(m_loading, hasRecord, m_error.has_value(), false), m_error.value_or(QString()));
}
