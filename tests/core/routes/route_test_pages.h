#pragma once

// Test-only pages and route tables for the router tests: each page is a label
// that names its location, its parameters, its query and a text navigation object,
// so a test can read what the router built.

#include "core/routes/app_route.h"
#include "core/routes/app_router.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace routetest {

inline QString describe(const RouteState& state) {
  QString text = state.matchedLocation;
  for (auto it = state.pathParameters.begin(); it != state.pathParameters.end(); ++it) {
    text += QStringLiteral(" %1=%2").arg(it.key(), it.value());
  }
  for (const auto& [key, value] : state.queryParametersAll) text += QStringLiteral(" ?%1=%2").arg(key, value);
  if (const auto* extra = state.extraAs<QString>()) text += QStringLiteral(" extra=") + *extra;
  return text;
}

inline QWidget* labelPage(const PageContext& ctx) {
  auto* page = new QLabel(describe(ctx.state));
  page->setObjectName(QStringLiteral("testPage"));
  return page;
}

inline AppRoute page(const QString& path, std::vector<AppRoute> children = {}) {
  return AppRoute(path, labelPage, std::move(children));
}

inline AppRoute redirecting(const QString& path, RouteRedirect redirect) {
  AppRoute route(path, labelPage);
  route.redirect = std::move(redirect);
  return route;
}

// A frame that puts the branch view under a title row, as the real shell frame does
// beside its menus.
inline QWidget* testShellFrame(const ShellContext& ctx) {
  auto* frame = new QWidget();
  frame->setObjectName(QStringLiteral("testShell"));
  auto* layout = new QVBoxLayout(frame);
  layout->addWidget(new QLabel(QStringLiteral("shell"), frame));
  layout->addWidget(ctx.shell.branchView());
  return frame;
}

// Full-window routes, then a shell with four branches (dashboard, documents,
// analytics, settings), shaped like the application's tree.
inline RouteTable sampleTable() {
  RouteTable table;
  for (const char* path : {"/splash", "/welcome", "/login", "/otp", "/pos", "/pos/history", "/pos/history/:id"}) {
    table.emplace_back(page(QString::fromLatin1(path)));
  }
  ShellRoute shell;
  shell.builder = testShellFrame;
  shell.branches.push_back(
      ShellBranch{{page("/"), page("/search"), page("/locations/create"), page("/locations/:id"),
                   redirecting("/business-overview", [](const RouteState&) { return QStringLiteral("/analytics"); }),
                   page("/cash-drawer")},
                  {}});
  shell.branches.push_back(ShellBranch{{page("/documents"), page("/invoices/:id")}, {}});
  shell.branches.push_back(ShellBranch{{redirecting("/analytics",
                                                    [](const RouteState& s) -> std::optional<QString> {
                                                      if (s.queryParameter(QStringLiteral("tab")) ==
                                                          QStringLiteral("drawer")) {
                                                        return QStringLiteral("/cash-drawer");
                                                      }
                                                      return std::nullopt;
                                                    }),
                                        page("/reports", {page("view/:reportKey")})},
                                       {}});
  shell.branches.push_back(ShellBranch{{page("/settings"), page("/customers/create")}, {}});
  table.emplace_back(std::move(shell));
  return table;
}

inline QString shownText(const AppRouter& router) {
  auto* label = qobject_cast<QLabel*>(router.currentPage());
  return label ? label->text() : QString();
}

}  // namespace routetest
