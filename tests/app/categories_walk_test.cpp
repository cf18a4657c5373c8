// The category screens end to end, through the real root view against the demo
// back end: the owner opens "/categories", creates "Spices" with the code "SPC",
// opens it, clears its code and deletes it.

#include "features/products/presentation/screens/category_create_screen.h"
#include "features/products/presentation/screens/category_detail_screen.h"
#include "features/products/presentation/screens/category_list_screen.h"

#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/toast_card.h"
#include "pos_flow_support.h"
#include "support/notice_recorder.h"
#include "support/walk_steps.h"

#include <QAbstractButton>
#include <QListView>

namespace {

using posflow::DemoPosFlow;

QString categoriesWalkToast() { return testui::toastText(); }

// Reads each row as its accessible text, such as "Spices, Active, 0 items". A null list gives no
// rows, so a wait can poll this while another page is on screen.
QStringList rows(CategoryListScreen* list) {
  QStringList out;
  if (!list) return out;
  QAbstractItemModel* m = list->model();
  for (int i = 0; i < m->rowCount(); ++i) out << m->index(i, 0).data(Qt::AccessibleTextRole).toString();
  return out;
}

TEST(CategoriesWalk, TheOwnerCreatesEditsAndDeletesACategory) {
  DemoPosFlow flow(QStringLiteral("categories-walk"));
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  // A fatal assertion inside a helper only returns from that helper, so the test has to stop
  // itself here.
  if (::testing::Test::HasFatalFailure()) return;
  flow.root->router().go(QStringLiteral("/categories"));
  ASSERT_TRUE(flow.at("/categories"));
  // Looked up anew on each call, since the current page changes as the walk moves between list,
  // form and detail.
  const auto list = [&] { return flow.currentPage<CategoryListScreen>(); };
  ASSERT_TRUE(testui::waitUntil([&] { return rows(list()).contains(QStringLiteral("Groceries, Active, 11 items")); }))
      << rows(list()).join(" | ").toStdString();

  QTest::mouseClick(list()->newButton(), Qt::LeftButton);
  CategoryCreateScreen* form = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (form = flow.currentPage<CategoryCreateScreen>()) != nullptr; }));
  testui::retype(form->nameField(), QStringLiteral("Spices"));
  testui::retype(form->codeField(), QStringLiteral("SPC"));
  QTest::mouseClick(form->submitButton(), Qt::LeftButton);
  // The new row carries both the name and a zero item count, and finding it also shows that the
  // walk is back on the list.
  ASSERT_TRUE(testui::waitUntil([&] { return rows(list()).contains(QStringLiteral("Spices, Active, 0 items")); }))
      << rows(list()).join(" | ").toStdString();
  EXPECT_EQ(categoriesWalkToast(), QStringLiteral("Category \"Spices\" created successfully."));

  // Its detail, "Edit Category", the code cleared, "Save Changes".
  QListView* view = list()->listView();
  // The wait above has already seen this exact text, so indexOf finds a row here and not -1.
  const int row = int(rows(list()).indexOf(QStringLiteral("Spices, Active, 0 items")));
  // visualRect is in viewport coordinates, so the click goes to the viewport and not to the view
  // itself.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
  CategoryDetailScreen* detail = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = flow.currentPage<CategoryDetailScreen>();
    return detail && testui::shownText(detail, QStringLiteral("Code: SPC"));
  }));
  detail->openEdit();
  ASSERT_TRUE(testui::waitUntil([&] {
    form = flow.currentPage<CategoryCreateScreen>();
    return form && form->isReady();
  }));
  EXPECT_EQ(form->submitButton()->options().label, QStringLiteral("Save Changes"));
  testui::retype(form->codeField(), QString());
  QTest::mouseClick(form->submitButton(), Qt::LeftButton);
  // The page is fetched again, and the wait ends only with the form gone and the old code no
  // longer shown on the detail.
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = flow.currentPage<CategoryDetailScreen>();
    return detail && flow.currentPage<CategoryCreateScreen>() == nullptr &&
           testui::shownText(detail, QStringLiteral("Code: SPC")) == nullptr;
  }));
  // Keeps the last matching PUT. With none sent, or with "code" left out or null, the value would
  // not equal an empty string and the check below would fail.
  QJsonObject sent;
  for (const RecordedRequest& r : flow.backend.requests()) {
    // rfind with position 0 matches only at the start of the path, so this is a prefix test.
    if (r.method == "PUT" && r.path.rfind("/api/v1/categories/", 0) == 0) sent = r.json().toObject();
  }
  EXPECT_EQ(sent.value("code"), QJsonValue(QString()));

  // "Delete Category": back on the list without it.
  detail->confirmDelete();
  OverlayHost* host = OverlayHost::of(detail);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1; }));
  for (QAbstractButton* b : host->topContent()->findChildren<QAbstractButton*>()) {
    if (b->text() == QLatin1String("Delete")) QTest::mouseClick(b, Qt::LeftButton);
  }
  ASSERT_TRUE(flow.at("/categories"));
  // An empty list would let the loop below pass without checking anything, so rows must be there
  // first.
  ASSERT_TRUE(testui::waitUntil([&] { return list() && !rows(list()).isEmpty(); }));
  EXPECT_EQ(categoriesWalkToast(), QStringLiteral("Category \"Spices\" deleted."));
  // Compares only the start of the text, so a leftover row is caught whatever its status or item
  // count.
  for (const QString& r : rows(list())) EXPECT_FALSE(r.startsWith(QStringLiteral("Spices"))) << r.toStdString();
}

}  // namespace
