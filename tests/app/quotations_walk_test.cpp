// A quotation walked as the demo owner uses it, through the real root view
// against the demo back end: the create flow with a client, a catalogue line, a
// typed line at 10 % off and 5 % off the document; "Save Quotation" stores it,
// "Done & Exit" leaves; opened, it is accepted and converted, and the newest
// invoice holds the same lines and the same grand total.

#include "features/invoices/domain/repositories/invoice_repository.h"
#include "features/invoices/presentation/widgets/customer_dropdown_selector.h"
#include "features/invoices/presentation/widgets/invoice_step2_screen/add_item_card.h"
#include "features/quotations/presentation/screens/quotation_create_screen.h"
#include "features/quotations/presentation/screens/quotation_detail_screen.h"
#include "features/quotations/presentation/screens/quotation_step2_screen.h"
#include "features/quotations/presentation/screens/quotation_step3_screen.h"

#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "pickers/select_product_bottom_sheet.h"
#include "pos_flow_support.h"
#include "shared/widgets/live_totals_card.h"
#include "shared/widgets/pricing_fields.h"
#include "support/overlay_probe.h"
#include "support/walk_steps.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListView>
#include <QPushButton>

namespace {

using posflow::DemoPosFlow;
using testui::overlayAs;
using testui::overlayTop;
using testui::toastSays;

using testui::clickProduct;
using testui::type;

QAbstractButton* named(QWidget* in, const QString& name) { return testui::namedButton(in, name); }

// Leaves the demo store's settings as they come, and carries the saved quotation forward as the
// yardstick: every figure checked on the invoice at the end is compared with it, not with a
// literal.
TEST(QuotationsWalkTest, AQuotationIsWrittenSavedAcceptedAndConvertedIntoTheSameInvoice) {
  DemoPosFlow flow(QStringLiteral("walk-quotations"));
  // Both sets of routes go in before the sign-in: the quotation is stored through one, and the
  // invoice made from it is read back through the other.
  installInvoiceRoutes(flow.backend, flow.demo);
  installQuotationRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  // A fatal assertion inside signIn returns from that helper only, so the test has to stop itself
  // here.
  if (::testing::Test::HasFatalFailure()) return;

  // The task is kept in a local and not awaited, so the test goes on to drive the page that the
  // push opens.
  QCoro::Task<std::any> pushed = flow.root->router().push(QStringLiteral("/quotations/create"));
  Q_UNUSED(pushed);
  QuotationCreateScreen* screen = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (screen = flow.currentPage<QuotationCreateScreen>()) != nullptr; }));
  QuotationStep2Screen* form = screen->formPage();
  // Nothing is entered until the tax field shows its rate, so the form is filled with that rate
  // already in place.
  ASSERT_TRUE(testui::waitUntil([&] { return form->pricingFields()->taxField()->text() == "10.0"; }));

  // The client, and one line from "Saved Items".
  auto* picker = dynamic_cast<CustomerDropdownSelector*>(form->customerPicker());
  ASSERT_NE(picker, nullptr);
  // indexOf gives -1 for a name that is not there; waiting for the name first keeps the row passed
  // to pickRow valid.
  ASSERT_TRUE(testui::waitUntil([&] { return picker->shownNames().contains("Kumari Silva"); }));
  picker->pickRow(static_cast<int>(picker->shownNames().indexOf("Kumari Silva")));
  ASSERT_TRUE(form->selectedCustomer().has_value());
  auto* card = dynamic_cast<AddItemCard*>(form->addItemCard());
  ASSERT_NE(card, nullptr);
  QTest::mouseClick(card->savedItemsButton(), Qt::LeftButton);
  SelectProductBottomSheet* products = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (products = overlayAs<SelectProductBottomSheet>(flow.root)) != nullptr; }, 10000));
  products->search(QStringLiteral("Red Lentils"));
  // The click is part of the condition: it is tried again until the product is there to be
  // clicked, and the wait ends with the first success.
  ASSERT_TRUE(testui::waitUntil([&] { return clickProduct(products, QStringLiteral("Red Lentils 1kg")); }, 10000));
  // The quantity is typed only after the picked product has reached the card, so that filling the
  // card cannot come after the typing.
  ASSERT_TRUE(testui::waitUntil([&] { return card->titleText() == "Red Lentils 1kg"; }));
  type(card->quantityField(), QStringLiteral("2"));
  QTest::mouseClick(card->mainButton(), Qt::LeftButton);
  // A typed line at 10 % off.
  type(card->titleField(), QStringLiteral("Delivery"));
  type(card->quantityField(), QStringLiteral("1"));
  type(card->unitPriceField(), QStringLiteral("250"));
  type(card->discountField(), QStringLiteral("10"));
  QComboBox* kind = card->discountTypeBox();
  ASSERT_NE(kind, nullptr);
  const int percent = kind->findText(QStringLiteral("% (Percent)"));
  ASSERT_GE(percent, 0);
  kind->setCurrentIndex(percent);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user;
  // emitting it by hand runs whatever listens for that choice.
  emit kind->activated(percent);
  QTest::mouseClick(card->mainButton(), Qt::LeftButton);
  // Checked without a wait: both lines must be in the form once the clicks return. They stand in
  // the order added, so index 1 is the typed "Delivery" line.
  ASSERT_EQ(form->items().size(), 2);
  EXPECT_EQ(form->items().at(1).discountType, "percentage");
  // 5 % off the document.
  type(form->pricingFields()->discountField(), QStringLiteral("5"));
  QTest::mouseClick(form->pricingFields()->percentageButton(), Qt::LeftButton);
  testui::saveScreenshot(flow.root, QStringLiteral("quotations_walk_form"));

  QTest::mouseClick(form->previewButton(), Qt::LeftButton);
  // Steps count from 0, so 1 is the preview that follows the form.
  ASSERT_TRUE(testui::waitUntil([&] { return screen->currentStep() == 1 && screen->previewPage(); }));
  QuotationStep3Screen* preview = screen->previewPage();
  ASSERT_EQ(preview->saveButton()->options().label, "Save Quotation");
  QTest::mouseClick(preview->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(toastSays(QStringLiteral("Quotation saved successfully!")));
  // The toast alone is not enough: savedQuotation is dereferenced next, so the page must first
  // report the save as finished.
  ASSERT_TRUE(testui::waitUntil([&] { return preview->isSaved() && !preview->isSaving(); }));
  // A copy, because the create flow is left below while these values are needed up to the last
  // check.
  const QuotationModel saved = *preview->savedQuotation();
  EXPECT_EQ(saved.quotationNumber, "QT-0009");
  EXPECT_DOUBLE_EQ(saved.grandTotal, screen->draft()->grandTotal);
  testui::saveScreenshot(flow.root, QStringLiteral("quotations_walk_saved"));
  QTest::mouseClick(preview->doneButton(), Qt::LeftButton);
  // From here on the pointers into the create flow (form, card, preview) must not be used.
  ASSERT_TRUE(testui::waitUntil([&] { return flow.currentPage<QuotationCreateScreen>() == nullptr; }));

  // Opened: "Change Status" to "Accepted", then "Convert to Invoice".
  QCoro::Task<std::any> opened = flow.root->router().push(QStringLiteral("/quotations/") + saved.id);
  Q_UNUSED(opened);
  QuotationDetailScreen* detail = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = flow.currentPage<QuotationDetailScreen>();
    // Both parts are awaited because the steps below click the one and read the other.
    return detail && detail->preview() && detail->changeStatusButton();
  }));
  QTest::mouseClick(detail->changeStatusButton(), Qt::LeftButton);
  QAbstractButton* accepted = nullptr;
  // The top overlay is looked up anew on each try, since it may open only after the click.
  ASSERT_TRUE(testui::waitUntil([&] { return (accepted = named(overlayTop(flow.root), "Accepted")) != nullptr; }));
  QTest::mouseClick(accepted, Qt::LeftButton);
  ASSERT_TRUE(toastSays(QStringLiteral("Status updated to ACCEPTED successfully!")));
  ASSERT_TRUE(testui::waitUntil([&] { return detail->preview() && detail->quotation()->status == "accepted"; }));
  testui::saveScreenshot(flow.root, QStringLiteral("quotations_walk_accepted"));
  QTest::mouseClick(detail->preview()->convertButton(), Qt::LeftButton);
  QPushButton* convert = nullptr;
  // Searching the top overlay alone keeps the page's own convert button out of the match.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (convert = testui::visibleButton(overlayTop(flow.root), QStringLiteral("Convert"))) != nullptr; }));
  QTest::mouseClick(convert, Qt::LeftButton);
  ASSERT_TRUE(toastSays(QStringLiteral("Quotation converted to Invoice successfully!")));
  ASSERT_TRUE(testui::waitUntil([&] { return flow.currentPage<QuotationDetailScreen>() == nullptr; }));

  // Read through the repository instead of a screen; waitFor keeps the event loop running until
  // the reply is in. The first entry is taken as the invoice just made.
  const QList<InvoiceModel> invoices =
      QCoro::waitFor(flow.container->read(invoiceRepositoryProvider).getInvoices(InvoiceQuery()));
  ASSERT_FALSE(invoices.isEmpty());
  const InvoiceModel& made = invoices.first();
  EXPECT_EQ(made.customerId, saved.customerId);
  // Equal sizes are required first, so that at(i) stays in range for both lists.
  ASSERT_EQ(made.items.size(), saved.items.size());
  for (int i = 0; i < saved.items.size(); ++i) {
    // Comparing the serialised lines covers each field they write out, discount type included; the
    // index names the line that differs.
    EXPECT_EQ(made.items.at(i).toJson().toJson(), saved.items.at(i).toJson().toJson()) << i;
  }
  EXPECT_DOUBLE_EQ(made.grandTotal, saved.grandTotal);
}

}  // namespace
