/*
 * Builds a page's column in two steps: build() lays out the bar and an empty scroll area, the
 * caller fills the body's column, and finish() hands the body to the scroll area, wrapped when
 * there are limits.
 */
#include "core/widgets/scrolled_page.h"

#include "core/widgets/panel_parts.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace ScrolledPage {

Parts build(QWidget* page, QWidget* appBar, const Options& options) {
  Parts parts;
  parts.page = new QVBoxLayout(page);
  parts.page->setContentsMargins(0, 0, 0, 0);
  parts.page->setSpacing(0);
  if (appBar) parts.page->addWidget(appBar);

  parts.scroll = new QScrollArea(page);
  parts.scroll->setObjectName(options.scrollName);
  parts.scroll->setFrameShape(QFrame::NoFrame);
  parts.scroll->setWidgetResizable(true);
  parts.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Made without a parent: the body belongs to no widget until finish() places it, so each build()
  // needs its finish().
  parts.body = new QWidget();
  parts.column = new QVBoxLayout(parts.body);
  parts.column->setContentsMargins(options.margins);
  parts.column->setSpacing(options.spacing);
  parts.limits = options.limits;
  parts.page->addWidget(parts.scroll, 1);
  return parts;
}

void finish(const Parts& parts) {
  if (parts.limits) {
    parts.scroll->setWidget(new ResponsiveContentWrapper(parts.body, *parts.limits));
  } else {
    parts.scroll->setWidget(parts.body);
  }
  PanelParts::seeThrough(parts.scroll);
}

}  // namespace ScrolledPage
