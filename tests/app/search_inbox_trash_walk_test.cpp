// The demo owner at 1440x900 through the real root view and the demo back end:
// the top bar's search opens a record, the bell's count follows the inbox as
// notifications are opened, the trash bin restores and purges records, and the
// menu's "Invoices" opens the documents hub.

#include "features/dashboard/presentation/providers/search_provider.h"
#include "features/dashboard/presentation/screens/dashboard_screen.h"
#include "features/dashboard/presentation/widgets/dashboard_search_overlay.h"
#include "features/dashboard/presentation/widgets/search_results.h"
#include "features/documents/presentation/screens/documents_screen.h"
#include "features/invoices/presentation/screens/invoice_detail_screen.h"
#include "features/invoices/presentation/screens/invoices_screen.h"
#include "features/notifications/presentation/screens/notifications_screen.h"
#include "features/notifications/presentation/widgets/notification_list.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/quotations/presentation/screens/quotation_detail_screen.h"
#include "features/quotations/presentation/screens/quotation_step3_screen.h"
#include "features/trash/presentation/screens/trash_screen.h"
#include "features/trash/presentation/widgets/trash_list.h"

#include "core/routes/router_error_page.h"
#include "core/utils/app_toast.h"
#include "core/widgets/anchored_floating_list.h"
#include "core/widgets/toast_card.h"
#include "pos_flow_support.h"
#include "support/notice_recorder.h"

#include <QAbstractButton>
#include <QListView>
#include <QPushButton>

#include <algorithm>

namespace {

using posflow::DemoPosFlow;

void searchInboxTrashWalkSettle(int ms = 200) { testui::runFor(ms); }

QString searchInboxTrashWalkToast() { return testui::toastText(); }

DashboardScreen* dashboardOf(const DemoPosFlow& flow) { return flow.currentPage<DashboardScreen>(); }

// The bell's badge on home ("" without unread notifications).
QString bellOnHome(const DemoPosFlow& flow) {
  DashboardScreen* home = dashboardOf(flow);
  return home ? home->bellBadgeText() : QStringLiteral("<no home>");
}

void clickRow(QListView* view, const QModelIndex& index) {
  view->scrollTo(index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

QModelIndex notificationTitled(const NotificationsScreen& inbox, const QString& title) {
  const QAbstractItemModel* model = inbox.listView()->model();
  for (int i = 0; i < model->rowCount(); ++i) {
    if (model->index(i, 0).data(Qt::DisplayRole).toString() == title) return model->index(i, 0);
  }
  return {};
}

// Opens the inbox from home's bell; the inbox is then on top, loaded.
NotificationsScreen* openInboxFromTheBell(DemoPosFlow& flow) {
  QAbstractButton* bell = nullptr;
  for (auto* button : flow.root->findChildren<QAbstractButton*>(QStringLiteral("notificationsBell"))) {
    if (button->isVisible()) bell = button;
  }
  if (bell == nullptr) return nullptr;
  QTest::mouseClick(bell, Qt::LeftButton);
  NotificationsScreen* inbox = nullptr;
  testui::waitUntil(
      [&] {
        inbox = flow.currentPage<NotificationsScreen>();
        return inbox && inbox->shownBody() == QLatin1String("list");
      },
      15000);
  return inbox;
}

int shownRowOf(const TrashBinScreen& trash, const QString& id) {
  const QAbstractItemModel* shown = trash.shownRecords();
  for (int i = 0; i < shown->rowCount(); ++i) {
    if (shown->index(i, 0).data(TrashListModel::IdRole).toString() == id) return i;
  }
  return -1;
}

QStringList shownIds(const TrashBinScreen& trash) {
  QStringList out;
  for (int i = 0; i < trash.shownRecords()->rowCount(); ++i) {
    out << trash.shownRecords()->index(i, 0).data(TrashListModel::IdRole).toString();
  }
  return out;
}

void clickTrashButton(TrashBinScreen& trash, const QString& id, TrashButton button) {
  QListView* view = trash.listView();
  const QModelIndex index = trash.shownRecords()->index(shownRowOf(trash, id), 0);
  view->scrollTo(index);
  const QRect rect = trash.delegate()->buttonRect(view->visualRect(index), button);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

// The visible button of the topmost overlay with the text, or none.
QAbstractButton* overlayButtonOf(const DemoPosFlow& flow, const QString& text) {
  OverlayHost* host = OverlayHost::of(flow.root);
  QWidget* sheet = host && host->count() > 0 ? host->topContent() : nullptr;
  if (!sheet) return nullptr;
  for (QAbstractButton* b : sheet->findChildren<QAbstractButton*>()) {
    if (b->text() == text && b->isVisible()) return b;
  }
  return nullptr;
}

bool holdsActive(const QJsonArray& records, const QString& id) {
  return std::any_of(records.begin(), records.end(), [&](const QJsonValue& v) {
    return v.toObject().value("_id").toString() == id && v.toObject().value("isActive").toBool(true);
  });
}

// A quotation deleted on its page and a product deleted from the catalogue
// wait in the trash bin under their own names, beside the void INV-0008;
// restored there, each is back where it was: the quotation and the invoice
// active again, the product in the catalogue.
TEST(SearchInboxTrashWalk, ADeletedQuotationAndProductComeBackFromTheTrash) {
  DemoPosFlow flow(QStringLiteral("trash-restore-walk"));
  installInvoiceRoutes(flow.backend, flow.demo);
  installQuotationRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (HasFatalFailure()) return;
  AppRouter& router = flow.root->router();

  router.go(QStringLiteral("/quotations/qt-demo-2"));
  QuotationDetailScreen* detail = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = flow.currentPage<QuotationDetailScreen>();
    return detail && detail->quotation() && !detail->isLoading();
  })) << router.location().toStdString();
  QTest::mouseClick(detail->preview()->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return overlayButtonOf(flow, QStringLiteral("Delete")) != nullptr; }));
  QTest::mouseClick(overlayButtonOf(flow, QStringLiteral("Delete")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !holdsActive(flow.demo.quotations(), QStringLiteral("qt-demo-2")); }));
  // The page leaves for the quotation list once the delete is done.
  ASSERT_TRUE(testui::waitUntil([&] { return router.location().startsWith(QLatin1String("/documents")); }))
      << router.location().toStdString();

  ProductNotifier& products = flow.container->read(productProvider);
  QCoro::waitFor(products.removeProduct(QStringLiteral("prd02")));
  ASSERT_FALSE(holdsActive(flow.demo.records.at("products")(), QStringLiteral("prd02")));

  router.go(QStringLiteral("/trash"));
  TrashBinScreen* trash = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    trash = flow.currentPage<TrashBinScreen>();
    return trash && trash->shownBody() == QLatin1String("list") && shownRowOf(*trash, "qt-demo-2") >= 0 &&
           shownRowOf(*trash, "prd02") >= 0;
  })) << router.location().toStdString();
  const QModelIndex quotationRow = trash->shownRecords()->index(shownRowOf(*trash, "qt-demo-2"), 0);
  const QString quotationText = quotationRow.data(Qt::AccessibleTextRole).toString();
  EXPECT_TRUE(quotationText.contains(QStringLiteral("QT-0002"))) << quotationText.toStdString();
  EXPECT_TRUE(quotationText.contains(QStringLiteral("Kumari Silva"))) << quotationText.toStdString();
  const QString productText =
      trash->shownRecords()->index(shownRowOf(*trash, "prd02"), 0).data(Qt::AccessibleTextRole).toString();
  EXPECT_TRUE(productText.contains(QStringLiteral("Green Tea 100g"))) << productText.toStdString();
  testui::saveScreenshot(flow.root, QStringLiteral("walk_trash_deleted_records"));

  // The void INV-0008 is the trash bin's too.
  ASSERT_GE(shownRowOf(*trash, "inv-demo-8"), 0);
  EXPECT_TRUE(trash->shownRecords()
                  ->index(shownRowOf(*trash, "inv-demo-8"), 0)
                  .data(Qt::AccessibleTextRole)
                  .toString()
                  .contains(QStringLiteral("INV-0008")));

  for (const QString& id : {QStringLiteral("qt-demo-2"), QStringLiteral("prd02"), QStringLiteral("inv-demo-8")}) {
    clickTrashButton(*trash, id, TrashButton::restore);
    ASSERT_TRUE(testui::waitUntil([&] { return shownRowOf(*trash, id) < 0; })) << id.toStdString();
  }
  EXPECT_TRUE(holdsActive(flow.demo.quotations(), QStringLiteral("qt-demo-2")));
  EXPECT_TRUE(holdsActive(flow.demo.records.at("products")(), QStringLiteral("prd02")));
  EXPECT_TRUE(holdsActive(flow.demo.invoices(), QStringLiteral("inv-demo-8")));
}

TEST(SearchInboxTrashWalk, TheOwnerSearchesReadsTheInboxAndEmptiesPartOfTheTrash) {
  DemoPosFlow flow(QStringLiteral("search-inbox-trash-walk"));
  installInvoiceRoutes(flow.backend, flow.demo);
  installQuotationRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (HasFatalFailure()) return;
  AppRouter& router = flow.root->router();

  // The top bar's search answers from the business's own records: "Nimal"
  // finds Nimal Perera and her invoices.
  DashboardScreen* home = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (home = dashboardOf(flow)) && home->searchField()->isVisible(); }));
  home->searchField()->setFocus();
  QTest::keyClicks(home->searchField(), QStringLiteral("Nimal"));
  ASSERT_TRUE(testui::waitUntil(
      [&] { return home->searchOverlay() && home->searchOverlay()->shown() == QLatin1String("results"); }));
  SearchResultsModel* results = home->searchOverlay()->results();
  // The overlay (and its model) is made anew when the field is emptied.
  const auto rowTitled = [&](const QString& title) {
    results = home->searchOverlay() ? home->searchOverlay()->results() : nullptr;
    for (int i = 0; results && i < results->rowCount(); ++i) {
      if (!results->isHeader(i) && results->itemAt(i).title == title) return i;
    }
    return -1;
  };
  EXPECT_GE(rowTitled(QStringLiteral("Nimal Perera")), 0);
  int herInvoices = 0;
  for (int i = 0; i < results->rowCount(); ++i) {
    herInvoices += !results->isHeader(i) && results->itemAt(i).type == QLatin1String("invoice") &&
                   results->itemAt(i).subtitle.contains(QStringLiteral("Nimal Perera"));
  }
  EXPECT_GE(herInvoices, 2) << results->headings().join(',').toStdString();

  // Types the text anew and waits until its results, holding the title, show.
  const auto searchFor = [&](const QString& text, const QString& title) {
    home->searchField()->clear();
    QTest::keyClicks(home->searchField(), text);
    return testui::waitUntil([&] {
      const SearchState& search = flow.container->read(searchProvider).state();
      return search.query == text && search.status == SearchStatus::loaded && home->searchOverlay() &&
             home->searchOverlay()->shown() == QLatin1String("results") && rowTitled(title) >= 0;
    });
  };
  // The first result, under its heading, lies inside the pop-up's visible part.
  const auto firstResultInSight = [&] {
    QListView* view = home->searchOverlay()->panel()->listView();
    const QRect rect = view->visualRect(results->index(1));
    EXPECT_TRUE(results->isHeader(0));
    EXPECT_TRUE(rect.isValid() && rect.top() >= 0 && rect.bottom() < view->viewport()->height())
        << view->viewport()->height() << " high, the result from " << rect.top() << " to " << rect.bottom();
  };

  // The pop-up is as tall as its rows (a heading is lower than a result): a
  // lone result, found by its SKU, lies inside its visible part, not below it;
  // so does the first of "Perera"'s many.
  ASSERT_TRUE(searchFor(QStringLiteral("PRD01"), QStringLiteral("Ceylon Black Tea 200g")));
  ASSERT_EQ(results->rowCount(), 2);  // the heading and the product
  firstResultInSight();
  ASSERT_TRUE(searchFor(QStringLiteral("Perera"), QStringLiteral("Nimal Perera")));
  firstResultInSight();

  // "tea" finds the catalogue's teas; a result opens its record.
  ASSERT_TRUE(searchFor(QStringLiteral("tea"), QStringLiteral("Ceylon Black Tea 200g")));
  EXPECT_TRUE(results->headings().contains(QStringLiteral("Products"))) << results->headings().join(',').toStdString();
  const int tea = rowTitled(QStringLiteral("Ceylon Black Tea 200g"));
  testui::saveScreenshot(flow.root, QStringLiteral("walk_search_dropdown_1440"));
  // By keys: Down from the field moves over the results (the focus stays in
  // the field, headings are passed over), Return opens the one reached.
  QListView* resultsView = home->searchOverlay()->panel()->listView();
  for (int presses = 0; resultsView->currentIndex().row() != tea && presses < results->rowCount(); ++presses) {
    QTest::keyClick(home->searchField(), Qt::Key_Down);
    ASSERT_TRUE(home->searchField()->hasFocus());
    ASSERT_FALSE(results->isHeader(resultsView->currentIndex().row()));
  }
  ASSERT_EQ(resultsView->currentIndex().row(), tea);
  QTest::keyClick(home->searchField(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return router.location() == QLatin1String("/products/prd01"); }, 15000))
      << router.location().toStdString();

  // The bell counts the demo inbox's three unread notifications as soon as home loads.
  router.go(QStringLiteral("/"));
  ASSERT_TRUE(testui::waitUntil([&] { return bellOnHome(flow) == QLatin1String("3"); }, 15000))
      << bellOnHome(flow).toStdString();

  // The ticket's notification opens the support tickets; back home, two are left.
  NotificationsScreen* inbox = openInboxFromTheBell(flow);
  ASSERT_NE(inbox, nullptr) << router.location().toStdString();
  testui::saveScreenshot(flow.root, QStringLiteral("walk_inbox_1440"));
  const QModelIndex ticket = notificationTitled(*inbox, QStringLiteral("Support replied to your ticket"));
  ASSERT_TRUE(ticket.isValid());
  clickRow(inbox->listView(), ticket);
  ASSERT_TRUE(testui::waitUntil([&] { return router.location() == QLatin1String("/support-tickets"); }, 15000))
      << router.location().toStdString();
  // The card turns read once the back end confirmed; home's own reload then agrees.
  NotificationNotifier& inboxHolder = flow.container->read(notificationProvider);
  ASSERT_TRUE(testui::waitUntil([&] { return inboxHolder.state().unreadCount() == 2; }, 10000));
  router.go(QStringLiteral("/"));
  ASSERT_TRUE(testui::waitUntil([&] { return bellOnHome(flow) == QLatin1String("2"); }, 15000))
      << bellOnHome(flow).toStdString();

  // The one naming no record leads to the error page.
  inbox = openInboxFromTheBell(flow);
  ASSERT_NE(inbox, nullptr);
  const QModelIndex noTarget = notificationTitled(*inbox, QStringLiteral("Scheduled maintenance"));
  ASSERT_TRUE(noTarget.isValid());
  clickRow(inbox->listView(), noTarget);
  ASSERT_TRUE(testui::waitUntil([&] { return router.location() == QLatin1String("/error"); }, 15000))
      << router.location().toStdString();

  // Every notification naming a record names one the business holds; the
  // invoice's opens that invoice.
  const auto holds = [](const QJsonArray& records, const QString& id) {
    return std::any_of(records.begin(), records.end(),
                       [&](const QJsonValue& v) { return v.toObject().value("_id").toString() == id; });
  };
  int linked = 0;
  for (const NotificationModel& n : inboxHolder.state().notifications) {
    const std::optional<QString> path = NotificationTargets::pathOf(n);
    if (!path) continue;
    ++linked;
    if (path->startsWith(QLatin1String("/invoices/"))) {
      EXPECT_TRUE(holds(flow.demo.invoices(), path->mid(10))) << path->toStdString();
    } else if (path->startsWith(QLatin1String("/quotations/"))) {
      EXPECT_TRUE(holds(flow.demo.quotations(), path->mid(12))) << path->toStdString();
    } else {
      EXPECT_EQ(*path, QStringLiteral("/support-tickets"));
    }
  }
  EXPECT_EQ(linked, 3);
  router.go(QStringLiteral("/"));
  inbox = openInboxFromTheBell(flow);
  ASSERT_NE(inbox, nullptr);
  const QModelIndex paid = notificationTitled(*inbox, QStringLiteral("Invoice INV-0004 paid"));
  ASSERT_TRUE(paid.isValid());
  clickRow(inbox->listView(), paid);
  ASSERT_TRUE(testui::waitUntil([&] {
    const auto* detail = flow.currentPage<InvoiceDetailScreen>();
    return detail && detail->invoice() && detail->invoice()->invoiceNumber == QLatin1String("INV-0004");
  })) << router.location().toStdString();

  // The trash bin from the menu: the customer comes back without a question.
  router.go(QStringLiteral("/"));
  ASSERT_TRUE(testui::waitUntil([&] { return posflow::entryNamed(flow, QStringLiteral("Trash Bin")) != nullptr; }));
  QTest::mouseClick(posflow::entryNamed(flow, QStringLiteral("Trash Bin")), Qt::LeftButton);
  TrashBinScreen* trash = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    trash = flow.currentPage<TrashBinScreen>();
    return trash && trash->shownBody() == QLatin1String("list");
  })) << router.location().toStdString();
  EXPECT_EQ(router.location(), QStringLiteral("/trash"));
  testui::saveScreenshot(flow.root, QStringLiteral("walk_trash_1440"));
  flow.backend.clearRequests();
  clickTrashButton(*trash, QStringLiteral("trash-cust-1"), TrashButton::restore);
  ASSERT_TRUE(testui::waitUntil([&] {
    return searchInboxTrashWalkToast() == QLatin1String("Item restored successfully!");
  })) << searchInboxTrashWalkToast().toStdString();
  ASSERT_TRUE(testui::waitUntil([&] { return shownRowOf(*trash, QStringLiteral("trash-cust-1")) < 0; }));
  // Back in the directory: the customer list's search finds her.
  EXPECT_TRUE(flow.demo.customersMatching(QStringLiteral("Nimal Silva")).contains(QStringLiteral("trash-cust-1")));

  // The product goes for good once "Yes, Purge" is pressed: one DELETE, the rest stay.
  clickTrashButton(*trash, QStringLiteral("trash-prod-1"), TrashButton::purge);
  QPushButton* yes = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    OverlayHost* host = OverlayHost::of(flow.root);
    QWidget* sheet = host && host->count() > 0 ? host->topContent() : nullptr;
    yes = sheet ? sheet->findChild<QPushButton*>(QStringLiteral("confirmPurge")) : nullptr;
    return yes != nullptr;
  }));
  EXPECT_EQ(yes->text(), QStringLiteral("Yes, Purge"));
  QTest::mouseClick(yes, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] {
    return searchInboxTrashWalkToast() == QLatin1String("Item permanently deleted.");
  })) << searchInboxTrashWalkToast().toStdString();
  ASSERT_TRUE(testui::waitUntil([&] { return shownRowOf(*trash, QStringLiteral("trash-prod-1")) < 0; }));
  searchInboxTrashWalkSettle(300);
  int deletes = 0;
  for (const RecordedRequest& r : flow.backend.requests()) {
    if (r.method == "DELETE") {
      ++deletes;
      EXPECT_EQ(r.rawPath, "/api/v1/trash/permanent/product/trash-prod-1");
    }
  }
  EXPECT_EQ(deletes, 1);
  // What the back end still holds, as the reload after the purge read it (the
  // void INV-0008 among them, placed by a date that moves with the calendar).
  QStringList left = shownIds(*trash);
  left.sort();
  EXPECT_EQ(left, QStringList({"inv-demo-8", "trash-exp-1", "trash-inv-7", "trash-qt-3", "trash-vend-1"}));

  // Menu "Invoices": the documents hub on its invoice tab.
  ASSERT_TRUE(testui::waitUntil([&] { return posflow::entryNamed(flow, QStringLiteral("Invoices")) != nullptr; }));
  QTest::mouseClick(posflow::entryNamed(flow, QStringLiteral("Invoices")), Qt::LeftButton);
  DocumentsScreen* hub = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    hub = flow.currentPage<DocumentsScreen>();
    auto* list = hub ? qobject_cast<InvoicesScreen*>(hub->invoicePage()) : nullptr;
    return hub && hub->shownForm() == QLatin1String("both") && hub->currentTab() == 0 && list &&
           list->shownBody() == QLatin1String("list");
  })) << router.location().toStdString();
  EXPECT_EQ(router.location().section(QLatin1Char('?'), 0, 0), QStringLiteral("/documents"));
  testui::saveScreenshot(flow.root, QStringLiteral("walk_documents_hub_1440"));
}

}  // namespace
