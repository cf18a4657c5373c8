/*
 * Builds the page shown in place of a location that failed, with a message and a way home. The
 * constructor lays out the fixed parts and leaves the top row empty but for a stretch; showEvent
 * then has placeBackButton fill it, since whether there is a way back can differ between showings.
 */
#include "core/routes/router_error_page.h"

#include "core/routes/app_router.h"
#include "core/routes/route_state.h"
#include "core/widgets/app_bar_leading.h"
#include "core/widgets/app_button.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

RouterErrorPage::RouterErrorPage(const RouteState& state, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("routerErrorPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 24);
  m_topRow = new QHBoxLayout();
  m_topRow->setContentsMargins(0, 0, 0, 0);
  m_topRow->addStretch(1);
  layout->addLayout(m_topRow);
  layout->addStretch(1);
  auto* text = new QLabel(messageFor(state), this);
  text->setObjectName(QStringLiteral("routerErrorText"));
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  layout->addWidget(text);
  layout->addSpacing(16);

  AppButtonOptions home;
  home.label = QStringLiteral("Go to Home");
  home.height = 44;
  // The router is looked up at the press, so the page can be built before it has a place under
  // one.
  home.onPressed = [this] {
    if (AppRouter* router = AppRouter::of(this)) router->go(QStringLiteral("/"));
  };
  auto* button = new AppButton(std::move(home), this);
  button->setObjectName(QStringLiteral("routerErrorHome"));
  button->setMinimumWidth(180);
  m_home = button;
  layout->addWidget(button, 0, Qt::AlignHCenter);
  // With the stretch of 1 above the text, a third of the spare height lies above and two thirds
  // below.
  layout->addStretch(2);
}

QString RouterErrorPage::messageFor(const RouteState& state) {
  if (state.error.isEmpty()) {
    return QStringLiteral("Error: Matched Location ") + state.matchedLocation + QStringLiteral(" not found");
  }
  return QStringLiteral("Error: ") + state.error;
}

void RouterErrorPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  placeBackButton();
}

void RouterErrorPage::placeBackButton() {
  // A page shown again would otherwise collect buttons. deleteLater acts only once control returns
  // to the event loop, so the old one is hidden at once.
  if (m_back) {
    m_back->hide();
    m_back->deleteLater();
    m_back = nullptr;
  }
  // Under the router only: the button goes back on the stack or to the parent.
  if (!AppRouter::of(this)) return;
  QAbstractButton* back = AppBarLeading::build(this);
  if (!back) return;
  back->setParent(this);
  // Index 0 is ahead of the stretch, which keeps the button at the left.
  m_topRow->insertWidget(0, back);
  back->show();
  m_back = back;
}
