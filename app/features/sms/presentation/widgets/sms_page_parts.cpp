/*
 * Builds the common widgets of the pages and starts route pushes that nobody waits for. The
 * builders return widgets owned through their Qt parent, so callers do not delete them. A push
 * runs as a detached coroutine, because the tap that starts it cannot await the page.
 */
#include "features/sms/presentation/widgets/sms_page_parts.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/card.h"
#include "core/widgets/panel_parts.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <any>

namespace {

// The location is taken by value: the coroutine can outlive the caller's string, and a reference
// would dangle after a suspension. The page's result is awaited and dropped.
QCoro::Task<> smsPagePush(AppRouter* router, QString location) {
  QCoro::Task<std::any> page = router->push(std::move(location));
  co_await std::move(page);
}

}  // namespace

QScrollArea* SmsPageParts::scrollPage(QWidget* content, QWidget* parent, int top) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* page = new QWidget();
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, top, 0, 24);
  column->setSpacing(0);
  column->addWidget(new ResponsiveContentWrapper(content, {}, page));
  // Takes up the spare height, so short content stays at the top.
  column->addStretch(1);
  scroll->setWidget(page);
  // Has to follow setWidget, which turns the widget's background filling on.
  page->setAutoFillBackground(false);  // the themed window shows through
  return scroll;
}

Card* SmsPageParts::card(bool isDark, const QString& objectName, QWidget* parent) {
  Card::Look look;
  look.radius = 16;
  look.objectName = objectName;
  return new Card(isDark, look, parent);
}

QWidget* SmsPageParts::heading(const QString& title, const QString& line, bool isDark, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(PanelParts::label(title, AppTextStyles::h3(isDark), box));
  if (!line.isEmpty()) {
    column->addWidget(PanelParts::label(line, AppTextStyles::bodyMedium(isDark, true), box, Qt::AlignLeft, true));
  }
  return box;
}

void SmsPageParts::push(AppRouter& router, const QString& location) {
  runDetached(smsPagePush(&router, location), "SmsPageParts.push");
}
