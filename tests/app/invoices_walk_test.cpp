// The invoice create flow walked as the demo owner uses it, through the real
// root view against the demo back end: quick actions, a client, a catalogue
// line and a typed line, a document discount, a cash payment; the record handed
// over carries the figures the form showed and, sent through the invoice list
// holder, is stored on the back end with them.

#include "features/customers/presentation/providers/customer_provider.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/screens/invoice_create_screen.h"
#include "features/invoices/presentation/screens/invoice_step2_screen.h"
#include "features/invoices/presentation/widgets/customer_dropdown_selector.h"
#include "features/invoices/presentation/widgets/invoice_step2_screen/add_item_card.h"
#include "features/invoices/presentation/widgets/invoice_step2_screen/payment_info_card.h"
#include "features/navigation/presentation/screens/main_navigation_shell.h"
#include "features/navigation/presentation/widgets/navigation_sidebar.h"
#include "features/navigation/presentation/widgets/quick_actions_bottom_sheet.h"
#include "features/products/presentation/widgets/select_product_bottom_sheet.h"

#include "core/widgets/anchored_floating_list.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "pos_flow_support.h"
#include "shared/widgets/live_totals_card.h"
#include "shared/widgets/pricing_fields.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

using posflow::DemoPosFlow;

void type(CustomTextField* field, const QString& text) {
  field->setText(QString());
  field->input()->setFocus();
  QTest::keyClicks(field->input(), text);
}

QWidget* overlayTop(QWidget* root) {
  OverlayHost* host = OverlayHost::of(root);
  return host ? host->topContent() : nullptr;
}

// Clicks the catalogue picker's row of that name, once the list holds it.
bool clickProduct(SelectProductBottomSheet* sheet, const QString& name) {
  QAbstractItemModel* model = sheet->model();
  for (int r = 0; model && r < model->rowCount(); ++r) {
    const QModelIndex index = model->index(r, 0);
    if (index.data().toString() != name) continue;
    QListView* view = sheet->listView();
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    return true;
  }
  return false;
}

QPushButton* overlayButton(QWidget* root, const QString& text) {
  QWidget* top = overlayTop(root);
  if (!top) return nullptr;
  for (QPushButton* b : top->findChildren<QPushButton*>()) {
    if (b->isVisible() && b->text() == text) return b;
  }
  return nullptr;
}

TEST(InvoicesWalkTest, TheOwnerWritesAnInvoiceWithALineAndAPaymentAndItIsStored) {
  DemoPosFlow flow(QStringLiteral("walk-invoices"));
  installInvoiceRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;

  // Quick actions: "Create Invoice" opens the flow on top of home.
  QAbstractButton* add = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    for (QWidget* w : flow.root->findChildren<QWidget*>(QStringLiteral("mainNavigationShell"))) {
      auto* shell = dynamic_cast<MainNavigationShell*>(w);
      if (shell && shell->isVisible() && shell->sidebar() && shell->sidebar()->addButton()) {
        add = shell->sidebar()->addButton();
        return true;
      }
    }
    return false;
  }));
  QTest::mouseClick(add, Qt::LeftButton);
  QuickActionsBottomSheet* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (sheet = dynamic_cast<QuickActionsBottomSheet*>(overlayTop(flow.root))) != nullptr; }));
  ASSERT_FALSE(sheet->cards().isEmpty());
  ASSERT_EQ(sheet->cards()[0]->accessibleName(), QStringLiteral("Create Invoice"));
  QTest::mouseClick(sheet->cards()[0], Qt::LeftButton);
  ASSERT_TRUE(flow.at("/invoices/create"));
  InvoiceCreateScreen* screen = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (screen = flow.currentPage<InvoiceCreateScreen>()) != nullptr; }));
  InvoiceStep2Screen* form = screen->formPage();
  EXPECT_EQ(screen->title(), "New Invoice");
  ASSERT_TRUE(testui::waitUntil([&] { return form->pricingFields()->taxField()->text() == "10.0"; }));

  // The client, found by typing.
  CustomerDropdownSelector* picker = form->customerPicker();
  ASSERT_TRUE(testui::waitUntil([&] { return picker->shownNames().size() > 2; }));
  picker->searchField()->setFocus();
  QTest::keyClicks(picker->searchField(), QStringLiteral("Nimal"));
  ASSERT_TRUE(testui::waitUntil([&] {
    return flow.container->read(customerProvider).state().search == QLatin1String("Nimal") &&
           picker->shownNames().contains("Nimal Perera");
  }));
  testui::saveScreenshot(flow.root, QStringLiteral("invoices_walk_client_search"));
  picker->pickRow(static_cast<int>(picker->shownNames().indexOf("Nimal Perera")));
  ASSERT_TRUE(form->selectedCustomer().has_value());
  EXPECT_EQ(form->selectedCustomer()->id, "cust-demo-1");

  // "Saved Items": 2 × Red Lentils 1kg from the catalogue picker.
  AddItemCard* card = form->addItemCard();
  QTest::mouseClick(card->savedItemsButton(), Qt::LeftButton);
  SelectProductBottomSheet* products = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (products = dynamic_cast<SelectProductBottomSheet*>(overlayTop(flow.root))) != nullptr; }, 10000));
  testui::saveScreenshot(flow.root, QStringLiteral("invoices_walk_saved_items"));
  products->search(QStringLiteral("Red Lentils"));
  ASSERT_TRUE(testui::waitUntil([&] { return clickProduct(products, QStringLiteral("Red Lentils 1kg")); }, 10000));
  ASSERT_TRUE(testui::waitUntil([&] { return card->titleText() == "Red Lentils 1kg"; }));
  type(card->quantityField(), QStringLiteral("2"));
  QTest::mouseClick(card->mainButton(), Qt::LeftButton);
  // A typed line: 1 × "Delivery" at 250.
  type(card->titleField(), QStringLiteral("Delivery"));
  type(card->quantityField(), QStringLiteral("1"));
  type(card->unitPriceField(), QStringLiteral("250"));
  QTest::mouseClick(card->mainButton(), Qt::LeftButton);
  ASSERT_EQ(form->items().size(), 2);
  EXPECT_EQ(form->items().first().productId, "prd26");

  // 5 % off the document; paid in cash from the drawer.
  type(form->pricingFields()->discountField(), QStringLiteral("5"));
  QTest::mouseClick(form->pricingFields()->percentageButton(), Qt::LeftButton);
  EXPECT_EQ(form->totalsCard()->shownRows(), (QStringList{"Subtotal=Rs. 1,150.00", "Discount=-Rs. 57.50",
                                                          "Tax (10.0%)=+Rs. 109.25", "Grand Total=Rs. 1,201.75"}));
  PaymentInfoCard* pay = form->paymentCard();
  const int paid = pay->statusBox()->findText(QStringLiteral("Paid"));
  pay->statusBox()->setCurrentIndex(paid);
  emit pay->statusBox()->activated(paid);
  ASSERT_TRUE(testui::waitUntil([&] { return pay->tillButton() != nullptr; }));
  QTest::mouseClick(pay->tillButton(), Qt::LeftButton);
  QTest::qWait(300);
  testui::saveScreenshot(flow.root, QStringLiteral("invoices_walk_form"));

  // "Preview Invoice" hands over the record with the figures shown.
  QTest::mouseClick(form->previewButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen->currentStep() == 1; }));
  ASSERT_TRUE(screen->previewRecord().has_value());
  const InvoiceModel record = *screen->previewRecord();
  EXPECT_EQ(record.customerId, "cust-demo-1");
  EXPECT_DOUBLE_EQ(record.subtotal, 1150.0);
  EXPECT_DOUBLE_EQ(record.discount, 57.5);
  EXPECT_DOUBLE_EQ(record.taxAmount, 109.25);
  EXPECT_DOUBLE_EQ(record.grandTotal, 1201.75);
  EXPECT_EQ(record.paymentStatus, "paid");
  EXPECT_DOUBLE_EQ(record.paidAmount, 1201.75);
  EXPECT_EQ(record.paymentMethod, "Cash");
  EXPECT_EQ(record.cashSource, "TILL");

  // Back keeps everything; back again asks first.
  flow.root->router().maybePop();
  ASSERT_TRUE(testui::waitUntil([&] { return screen->currentStep() == 0; }));
  EXPECT_EQ(form->items().size(), 2);
  EXPECT_EQ(form->pricingFields()->discountField()->text(), "5");
  flow.root->router().maybePop();
  ASSERT_TRUE(testui::waitUntil([&] { return overlayButton(flow.root, QStringLiteral("Keep Editing")) != nullptr; }));
  // No client list floats above the dialog.
  ASSERT_TRUE(testui::waitUntil([&] {
    for (AnchoredFloatingList* l : flow.root->findChildren<AnchoredFloatingList*>()) {
      if (l->isVisible()) return false;
    }
    return picker->floatingList() == nullptr;
  }));
  testui::saveScreenshot(flow.root, QStringLiteral("invoices_walk_unsaved"));
  QTest::mouseClick(overlayButton(flow.root, QStringLiteral("Keep Editing")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return overlayTop(flow.root) == nullptr; }));
  ASSERT_EQ(flow.currentPage<InvoiceCreateScreen>(), screen);

  // The record goes to the back end through the invoice list holder (the path
  // the preview's "Save Invoice" takes); the stored invoice has the same figures.
  InvoiceValues values;
  values.customerId = record.customerId;
  values.items = record.items;
  values.taxRate = record.taxRate;
  values.discount = record.discount;
  values.discountType = record.discountType;
  values.discountPercentage = record.discountPercentage;
  values.paymentStatus = record.paymentStatus;
  values.paymentMethod = record.paymentMethod;
  values.cashSource = record.cashSource;
  values.paidAmount = record.paidAmount;
  values.balanceAmount = record.balanceAmount;
  values.applyServiceCharge = record.applyServiceCharge;
  auto notifier = flow.container->readShared(invoiceProvider);
  const InvoiceModel stored = QCoro::waitFor(notifier->addInvoice(values));
  EXPECT_FALSE(stored.invoiceNumber.isEmpty());
  EXPECT_DOUBLE_EQ(stored.grandTotal, record.grandTotal);
  EXPECT_DOUBLE_EQ(stored.taxAmount, record.taxAmount);
  EXPECT_DOUBLE_EQ(stored.paidAmount, record.paidAmount);
  const auto posts = flow.backend.requestsTo("POST", "/api/v1/invoices");
  ASSERT_EQ(posts.size(), 1u);
  const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(posts.front().body)).object();
  EXPECT_EQ(body.value("items").toArray().size(), 2);
  EXPECT_EQ(body.value("paymentMethod").toString(), "Cash");
  EXPECT_TRUE(body.contains("paymentDate"));
}

}  // namespace
