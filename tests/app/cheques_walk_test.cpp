// End to end through the real root view and the demo back end, by keys: the
// demo owner signs in on the sign-in page, finds the maturity alert first on
// home and reviews it, walks the register's tabs and chips by Tab and Space,
// opens a deposited cheque's card with Return, asks "Mark Cleared" and leaves
// the dialog with Escape (nothing sent), then clears it with Return; every
// control met is named on the accessibility tree and the question is a dialog.

#include "features/cheques/presentation/screens/cheque_create_screen.h"
#include "features/cheques/presentation/screens/cheque_detail_screen.h"
#include "features/cheques/presentation/screens/cheques_screen.h"
#include "features/cheques/presentation/widgets/cheque_list_model.h"
#include "features/cheques/presentation/widgets/cheque_status_dialog.h"
#include "features/dashboard/presentation/screens/dashboard_screen.h"

#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/overlay_host.h"
#include "pos_flow_support.h"
#include "support/accessibility_tree.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

QString chequesWalkName(QWidget* w) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
  return face ? face->text(QAccessible::Name) : QString();
}

// Tab from the focused control: the controls reached inside `within`, until
// one comes again (at most 60 steps).
QList<QWidget*> chequesWalkTabRound(QWidget* within) {
  QList<QWidget*> seen;
  for (int i = 0; i < 60; ++i) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || seen.contains(focus)) break;
    if (within->isAncestorOf(focus)) seen.append(focus);
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  return seen;
}

// The list requests with that query so far (the requests of one screen may
// reach the back end out of order: each step waits for its own to arrive).
int chequesWalkLists(const posflow::DemoPosFlow& flow, const char* query) {
  int n = 0;
  for (const RecordedRequest& r : flow.backend.requestsTo("GET", "/api/v1/cheques")) n += r.query == query ? 1 : 0;
  return n;
}

ChequeStatusDialog* chequesWalkDialog(TessaroApp* root) {
  OverlayHost* host = OverlayHost::of(root);
  return host ? dynamic_cast<ChequeStatusDialog*>(host->topContent()) : nullptr;
}

TEST(ChequesWalkTest, TheOwnerSignsInAndWorksTheRegisterByKeys) {
  posflow::DemoPosFlow flow(QStringLiteral("cheques-walk"));
  installLocationRoutes(flow.backend, flow.demo);
  installVendorRoutes(flow.backend, flow.demo);
  installInvoiceRoutes(flow.backend, flow.demo);
  installChequeRoutes(flow.backend, flow.demo);
  TessaroApp* root = flow.root;
  root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;

  // Home: the alert first, "Review" by Space.
  QPushButton* review = nullptr;
  const auto shownReview = [&] {
    review = nullptr;
    for (QPushButton* b : root->findChildren<QPushButton*>(QStringLiteral("reviewCheques"))) {
      if (b->isVisible()) review = b;
    }
    return review != nullptr;
  };
  ASSERT_TRUE(testui::waitUntil(shownReview, 15000));
  auto* count = root->findChild<QLabel*>(QStringLiteral("chequeCount"));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->text(), "2 Cheque(s) Maturing Today");
  ASSERT_TRUE(testui::waitUntil(shownReview));
  EXPECT_FALSE(chequesWalkName(review).isEmpty());
  review->setFocus(Qt::TabFocusReason);
  QTest::keyClick(review, Qt::Key_Space);
  ASSERT_TRUE(flow.at("/cheques"));
  ChequesScreen* screen = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (screen = flow.currentPage<ChequesScreen>()) != nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] { return chequesWalkLists(flow, "chequeType=RECEIVED&status=PENDING") > 0; }));
  ASSERT_TRUE(testui::waitUntil([&] { return screen->shownBody() == "list"; }));

  // The register on the tree, and a Tab round over named controls.
  {
    const QList<testui::AccessibleNode> tree = testui::accessibleTree(screen);
    using testui::findNode;
    EXPECT_NE(findNode(tree, QAccessible::EditableText, QStringLiteral("Search cheques")), nullptr);
    EXPECT_NE(findNode(tree, QAccessible::List, QStringLiteral("Cheques")), nullptr);
    EXPECT_NE(findNode(tree, QAccessible::Button, QStringLiteral("New Cheque")), nullptr);
    // The type tabs are one choice of two.
    EXPECT_NE(findNode(tree, QAccessible::RadioButton, QStringLiteral("Issued (Outward)")), nullptr);
  }
  screen->searchBar()->lineEdit()->setFocus(Qt::TabFocusReason);
  const QList<QWidget*> round = chequesWalkTabRound(screen);
  // (the type tabs are one group: Tab stops at the chosen one, the arrows move)
  for (QWidget* w : {static_cast<QWidget*>(screen->tab(0)), static_cast<QWidget*>(screen->chip(3)),
                     static_cast<QWidget*>(screen->listView()), static_cast<QWidget*>(screen->newChequeButton())}) {
    EXPECT_TRUE(round.contains(w)) << w->metaObject()->className() << " " << chequesWalkName(w).toStdString();
  }
  for (QWidget* w : round) {
    EXPECT_FALSE(chequesWalkName(w).isEmpty()) << w->metaObject()->className() << " " << w->objectName().toStdString();
  }

  const int received = chequesWalkLists(flow, "chequeType=RECEIVED");
  // The issued tab by the arrow, "All Records" by Space; back to received.
  screen->tab(0)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(screen->tab(0), Qt::Key_Right);
  EXPECT_EQ(QApplication::focusWidget(), screen->tab(1));
  if (!screen->tab(1)->isChecked()) QTest::keyClick(screen->tab(1), Qt::Key_Space);
  ASSERT_TRUE(testui::waitUntil([&] { return chequesWalkLists(flow, "chequeType=ISSUED&status=PENDING") == 1; }));
  screen->chip(3)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(screen->chip(3), Qt::Key_Space);
  EXPECT_EQ(screen->filterKey(), "ALL");
  screen->tab(1)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(screen->tab(1), Qt::Key_Left);
  if (!screen->tab(0)->isChecked()) QTest::keyClick(screen->tab(0), Qt::Key_Space);
  ASSERT_TRUE(testui::waitUntil([&] { return chequesWalkLists(flow, "chequeType=RECEIVED") == received + 1; }));

  // "New Cheque" by Space: the form's controls, each named, by Tab; back to the register.
  screen->newChequeButton()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(screen->newChequeButton(), Qt::Key_Space);
  ASSERT_TRUE(flow.at("/cheques/create"));
  ChequeCreateScreen* form = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (form = flow.currentPage<ChequeCreateScreen>()) != nullptr; }));
  form->numberField()->lineEdit()->setFocus(Qt::TabFocusReason);
  const QList<QWidget*> fields = chequesWalkTabRound(form);
  for (QWidget* w :
       {static_cast<QWidget*>(form->numberField()->lineEdit()), static_cast<QWidget*>(form->bankField()->lineEdit()),
        static_cast<QWidget*>(form->amountField()->lineEdit()), static_cast<QWidget*>(form->dateButton()),
        static_cast<QWidget*>(form->saveButton())}) {
    EXPECT_TRUE(fields.contains(w)) << w->metaObject()->className() << " " << chequesWalkName(w).toStdString();
  }
  for (QWidget* w : fields) {
    EXPECT_FALSE(chequesWalkName(w).isEmpty()) << w->metaObject()->className() << " " << w->objectName().toStdString();
  }
  root->router().pop();
  ASSERT_TRUE(testui::waitUntil([&] { return (screen = flow.currentPage<ChequesScreen>()) != nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] { return screen->shownBody() == "list"; }));

  // The deposited cheque's card by the arrows and Return.
  int row = -1;
  ASSERT_TRUE(testui::waitUntil([&] {
    for (int i = 0; i < screen->listModel()->rowCount(); ++i) {
      if (screen->listModel()->chequeAt(i).id == QLatin1String("chq-demo-7")) row = i;
    }
    return row >= 0 && screen->shownBody() == "list";
  }));
  QListView* list = screen->listView();
  list->setFocus(Qt::TabFocusReason);
  list->setCurrentIndex(screen->listModel()->index(0));
  for (int i = 0; i < row; ++i) QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_TRUE(flow.at("/cheques/chq-demo-7"));
  ChequeDetailScreen* detail = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = flow.currentPage<ChequeDetailScreen>();
    return detail && detail->shownBody() == "content";
  }));
  QPushButton* clear = nullptr;
  for (QPushButton* b : detail->actionButtons()) {
    if (b->text() == "Mark Cleared") clear = b;
  }
  ASSERT_NE(clear, nullptr);
  detail->actionButtons().first()->setFocus(Qt::TabFocusReason);
  const QList<QWidget*> onDetail = chequesWalkTabRound(detail);
  EXPECT_TRUE(onDetail.contains(clear));
  for (QWidget* w : onDetail) {
    EXPECT_FALSE(chequesWalkName(w).isEmpty()) << w->metaObject()->className() << " " << w->objectName().toStdString();
  }

  // The question: a dialog on the tree, focus inside, Escape sends nothing.
  const auto ask = [&] {
    clear->setFocus(Qt::TabFocusReason);
    QTest::keyClick(clear, Qt::Key_Space);
    return testui::waitUntil([&] {
      ChequeStatusDialog* d = chequesWalkDialog(root);
      QWidget* focus = QApplication::focusWidget();
      return d && focus && d->isAncestorOf(focus);
    });
  };
  ASSERT_TRUE(ask());
  ChequeStatusDialog* dialog = chequesWalkDialog(root);
  {
    const QList<testui::AccessibleNode> tree = testui::accessibleTree(root);
    bool inDialog = false;
    for (const testui::AccessibleNode& n : tree) {
      auto* w = qobject_cast<QWidget*>(n.object);
      inDialog = inDialog || (n.role == QAccessible::Dialog && w && (w == dialog || w->isAncestorOf(dialog)));
    }
    EXPECT_TRUE(inDialog);
  }
  const QList<QWidget*> inDialog = chequesWalkTabRound(dialog);
  EXPECT_TRUE(inDialog.contains(dialog->confirmButton()));
  EXPECT_TRUE(inDialog.contains(dialog->cancelButton()));
  for (QWidget* w : inDialog) {
    EXPECT_FALSE(chequesWalkName(w).isEmpty()) << w->metaObject()->className() << " " << w->objectName().toStdString();
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return chequesWalkDialog(root) == nullptr && !detail->isAsking(); }));
  EXPECT_TRUE(flow.backend.requestsTo("PUT", "/api/v1/cheques/chq-demo-7/status").empty());

  // Asked again and confirmed with Return on the focused confirm button.
  ASSERT_TRUE(ask());
  dialog = chequesWalkDialog(root);
  dialog->confirmButton()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(dialog->confirmButton(), Qt::Key_Return);
  ASSERT_TRUE(
      testui::waitUntil([&] { return !flow.backend.requestsTo("PUT", "/api/v1/cheques/chq-demo-7/status").empty(); }));
  const std::string body = flow.backend.requestsTo("PUT", "/api/v1/cheques/chq-demo-7/status").back().body;
  EXPECT_EQ(body.rfind(R"({"status":"CLEARED")", 0), 0U) << body;
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = flow.currentPage<ChequeDetailScreen>();
    return detail && detail->shownBody() == "content" && detail->actionButtons().isEmpty();
  }));
}

}  // namespace
