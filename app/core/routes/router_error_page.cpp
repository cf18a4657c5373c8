#include "core/routes/router_error_page.h"

#include "core/routes/route_state.h"

#include <QLabel>
#include <QVBoxLayout>

RouterErrorPage::RouterErrorPage(const RouteState& state, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("routerErrorPage"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(messageFor(state), this);
  text->setObjectName(QStringLiteral("routerErrorText"));
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  layout->addWidget(text);
}

QString RouterErrorPage::messageFor(const RouteState& state) {
  if (state.error.isEmpty()) {
    return QStringLiteral("Error: Matched Location ") + state.matchedLocation + QStringLiteral(" not found");
  }
  return QStringLiteral("Error: ") + state.error;
}
