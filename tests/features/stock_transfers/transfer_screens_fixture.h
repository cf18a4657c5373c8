#pragma once

// The transfer screens as the running app shows them, against the demo back
// end (the seeded business, catalogue, locations, accounts and transfers
// TRF-0001 to TRF-0006), with a recording snack-bar host.

#include "features/stock_transfers/presentation/providers/stock_transfer_list_notifier.h"

#include "core/utils/app_toast.h"
#include "support/shell_screen_test.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace transfertest {

inline const QString kMain = QStringLiteral("64c000000000000000000001");
inline const QString kNorth = QStringLiteral("64c000000000000000000002");
inline const QString kKandy = QStringLiteral("64c000000000000000000003");

// The demo's storekeeper: an employee of North Warehouse who may view,
// dispatch and receive transfers and view products.
inline UserModel storekeeper() {
  UserModel user = testscope::demoUser(QStringLiteral("employee"), QJsonObject{{"stock_transfers_view", true},
                                                                               {"stock_transfers_dispatch", true},
                                                                               {"stock_transfers_receive", true},
                                                                               {"products_view", true}});
  user.id = QStringLiteral("64a000000000000000000008");
  user.fullName = QStringLiteral("Sunil Bandara");
  user.email = QStringLiteral("storekeeper@kavori.app");
  user.branchId = kNorth;
  user.allowedBranchIds = {kNorth};
  return user;
}

inline UserModel employeeWith(QJsonObject permissions, QStringList branches = {}) {
  UserModel user = testscope::demoUser(QStringLiteral("employee"), std::move(permissions));
  user.branchId.reset();
  user.allowedBranchIds.clear();
  if (!branches.isEmpty()) {
    user.branchId = branches.first();
    user.allowedBranchIds = branches;
  }
  return user;
}

class TransferScreensTest : public testscope::ShellScreenTest {
 protected:
  TransferScreensTest() {
    serveDemo();
    installCatalogueRoutes(backend, demo);
    installLocationRoutes(backend, demo);
    installStockTransferRoutes(backend, demo);
    recordSnackBars = true;
  }

  void start(const QString& location, int width = 1440, int height = 900, bool dark = false) {
    open(location, QSize(width, height), dark);
  }
  QPushButton* button(const QString& text) const {
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
      if (b->isVisible() && b->text() == text) return b;
    }
    return nullptr;
  }
  QAbstractButton* named(const QString& name) const {
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
      if (b->isVisible() && (b->accessibleName() == name || b->text() == name)) return b;
    }
    return nullptr;
  }
  bool click(const QString& text) {
    QAbstractButton* b = named(text);
    if (!b || !b->isEnabled()) return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
  }
  std::vector<RecordedRequest> lists() const { return gets("/api/v1/stock-transfers"); }
  // Pushes the location as a screen of the app does, keeping what the page
  // returns in `pushed`.
  void pushForResult(const QString& location, std::any extra = {}) {
    pushed = std::make_shared<std::optional<std::any>>();
    runDetached(keepResult(router->push(location, std::move(extra)), pushed), "test.pushForResult");
    settle();
  }
  static QCoro::Task<> keepResult(QCoro::Task<std::any> page, std::shared_ptr<std::optional<std::any>> out) {
    *out = co_await std::move(page);
  }
  std::shared_ptr<std::optional<std::any>> pushed;
  // The toast on screen.
  static QString toast() { return testui::toastText(); }
};

}  // namespace transfertest
