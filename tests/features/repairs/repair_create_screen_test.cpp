// The repair intake in the running shell over the demo back end, signed in as
// the owner: a job taken in from the repair list through the device dialog,
// saved, printed, shared and closed; the continue checks, the leave guard, the
// warranty sheet, a save whose reply does not read, and the screenshots of the
// form, the preview and the dialog.

#include "features/repairs/presentation/screens/repair_create_screen.h"

#include "features/business/presentation/providers/billing_currency_binding.h"
#include "features/customers/customers_screen_fixture.h"
#include "features/document_kit/presentation/widgets/customer_dropdown_selector.h"
#include "features/repairs/presentation/providers/repair_provider.h"
#include "features/repairs/presentation/screens/repairs_screen.h"
#include "features/repairs/presentation/widgets/repair_create_screen/preview_details_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/preview_totals_summary_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/pricing_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_create_form_view.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_create_preview_view.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_items_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/repair_item_dialog.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/steps/repair_item_step1_details.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/steps/repair_item_step2_parts.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_item_input_field.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_part_dropdown.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_preset_dropdown.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/step2_part_tile.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_live_totals_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_payment_info_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/warranty_sale_sheet.h"
#include "features/repairs/presentation/widgets/repairs_screen/repair_job_list.h"

#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/pdf_page_size_sheet.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "shared/widgets/bill_to_card.h"
#include "shared/widgets/currency_selector_card.h"
#include "shared/widgets/notes_card.h"
#include "support/accessibility_tree.h"
#include "support/overlay_probe.h"
#include "support/walk_steps.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace customerstest;
using testui::type;

// Walks the intake as a user would: a client, the device dialog, the form's money fields, the
// preview, the save. The helpers find the live page or overlay anew on each call, so they give
// null before it opens and after it closes, and tests wait on that. Opening comes first, since the
// other steps read the form without a null check. The steps report failure by false or null, which
// the tests assert. What was saved is read from the requests the test back end recorded, what was
// printed or shared from the two fakes.
class RepairCreateScreenTest : public CustomersScreenTest {
 protected:
  // The routes, overrides and hook are put in place here, before a test calls start(), so that the
  // container and the first page already meet them.
  RepairCreateScreenTest() {
    installRepairRoutes(backend, demo);
    installCatalogueRoutes(backend, demo);
    installWarrantyRoutes(backend, demo);
    extraOverrides.push_back(posHiveProvider.overrideWithValue(testscope::posStore(QStringLiteral("intake-pos"))));
    // The billing currencies come from the profile, as the application binds them.
    extraOverrides.push_back(billingCurrencyOverride());
    // The hook holds this, not copies of the fakes, and hands the registry the same shared objects
    // the tests read later. A plugin registered here from a fresh object would record its jobs
    // where no test looks.
    beforeView = [this](ProviderContainer& c) {
      PluginRegistry& registry = c.read(pluginRegistryProvider);
      registry.add(PrintingApi::kRegistrarName, printing);
      registry.add(SharingApi::kRegistrarName, sharing);
    };
  }

  RepairCreateScreen* screen() const { return page<RepairCreateScreen>(); }
  // Null while the intake page is not there, so a wait can poll form() from the moment the route
  // changes.
  RepairCreateFormView* form() const { return screen() ? screen()->formView() : nullptr; }
  RepairCreatePreviewView* preview() const { return screen() ? screen()->previewView() : nullptr; }
  // Null when nothing lies over the current page; tests wait for that to know a dialog has closed.
  QWidget* top() const { return testui::overlayTop(router->currentPage()); }
  template <class T>
  T* topAs() const {
    // Null as well when the topmost overlay is of another type, so one call serves to wait for a
    // dialog and to wait for its end.
    return testui::overlayAs<T>(router->currentPage());
  }
  // A body that is not a JSON object comes out as an empty object, so a check on one of its values
  // fails instead of crashing.
  static QJsonObject bodyOf(const RecordedRequest& r) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
  }

  // The intake opened from the repair list's "New Repair".
  bool openFromList(int width = 1440, bool dark = false) {
    start(QStringLiteral("/repairs"), width, 900, dark);
    RepairsScreen* list = nullptr;
    // The condition also stores the page it finds, so list is set once the wait succeeds. The
    // button is asked for too, because the page can be there before it.
    if (!testui::waitUntil([&] { return (list = page<RepairsScreen>()) && list->newRepairButton(); })) return false;
    QTest::mouseClick(list->newRepairButton(), Qt::LeftButton);
    return testui::waitUntil([&] { return form() != nullptr && form()->isVisible(); });
  }
  // The intake opened on its own, with a client when one is named.
  bool openDirect(const QString& query = {}, int width = 1440, bool dark = false) {
    // The query is appended as it stands, so the caller writes its leading question mark.
    start(QStringLiteral("/repairs/create") + query, width, 900, dark);
    return testui::waitUntil([&] { return form() != nullptr && form()->isVisible(); });
  }
  bool pickClient(const QString& name) {
    CustomerDropdownSelector* picker = form()->clientPicker();
    // Five letters are typed to narrow the list, then the row is found by the full name. A
    // negative row means the matches are not drawn yet. The step ends when the screen itself holds
    // the client, since the warranty button and the continue check depend on that.
    QTest::keyClicks(picker->searchField(), name.left(5));
    if (!testui::waitUntil([&] { return picker->rowWithText(name) >= 0; })) return false;
    picker->pickRow(picker->rowWithText(name));
    return testui::waitUntil([&] { return screen()->selectedCustomer().has_value(); });
  }
  RepairItemDialog* openDialog() {
    RepairItemsCard* items = form()->itemsCard();
    // The card offers its add-new button or its add-repair-item button depending on its state; the
    // first is taken when it exists and is visible, otherwise the second.
    AppButton* add = items->addNewButton() && items->addNewButton()->isVisible() ? items->addNewButton()
                                                                                 : items->addRepairItemButton();
    QTest::mouseClick(add, Qt::LeftButton);
    RepairItemDialog* dialog = nullptr;
    // The result of the wait is dropped on purpose: if no dialog comes, the pointer stays null and
    // the caller's assertion reports it.
    testui::waitUntil([&] { return (dialog = topAs<RepairItemDialog>()) != nullptr; });
    return dialog;
  }
  // Picks the catalogue entry of that name in the search (typed, then the row).
  static bool pickPart(RepairPartDropdown* search, const QString& name) {
    // Typing adds to whatever the field holds, so leftover text must be cleared first. Six letters
    // are enough to search, as "Soap B" for "Soap Bar 100g". The notice for no matches is also one
    // of the shown lines and quotes the typed text; being cut short, it cannot be mistaken for the
    // longer product name.
    QTest::keyClicks(search->searchField(), name.left(6));
    // Gives the place of the first line containing the name, or -1. That place is then used as an
    // index into filteredProducts(), so the lines and the products must stand in the same order.
    const auto row = [&] {
      const QStringList lines = search->shownLines();
      for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(name)) return i;
      }
      return -1;
    };
    // A match alone is not enough: while a search is still pending, the list may be replaced and
    // the index would point at another product.
    if (!testui::waitUntil([&] { return row() >= 0 && !search->isWaitingToSearch(); })) return false;
    // The row is worked out again here, so the index belongs to the list as it is now and not to
    // the one seen during the wait.
    search->selectProduct(search->filteredProducts().at(row()));
    return true;
  }
  // The device of the demo walk: name, serial, two issue presets, a part and a service.
  bool enterDevice(RepairItemDialog* dialog) {
    type(dialog->step1()->nameField()->field(), QStringLiteral("iPhone 12"));
    type(dialog->step1()->serialField()->field(), QStringLiteral("ab12"));
    // Menu 1 holds the issues. Each choice adds a line to the issue text, so these two give
    // "Broken Screen", a line break and "Boot Loop".
    dialog->step1()->presetMenu(1)->choose(QStringLiteral("Broken Screen"));
    dialog->step1()->presetMenu(1)->choose(QStringLiteral("Boot Loop"));
    QTest::mouseClick(dialog->primaryButton(), Qt::LeftButton);
    // Still on step 1 means the first step's check refused the entries; step2() would then not be
    // the step in use.
    if (dialog->currentStep() != 2) return false;
    if (!pickPart(dialog->step2()->partsSearch(), QStringLiteral("Screen Protector"))) return false;
    if (!pickPart(dialog->step2()->servicesSearch(), QStringLiteral("Phone Repair Labour"))) return false;
    // Parts and services are picked in separate searches but land in one list of tiles, hence two.
    return dialog->step2()->tileCount() == 2;
  }

  // Both fakes exist before the constructor body runs, as member initialisers come first, and they
  // are shared with the plugin registry while the test keeps its own handle.
  std::shared_ptr<FakePrinting> printing = std::make_shared<FakePrinting>();
  std::shared_ptr<FakeSharing> sharing = std::make_shared<FakeSharing>();
};

// Follows one job from the list to the list. Each stage rests on the one before: the device gives
// the cost, the cost the totals, the save the record whose number and id name the printed file,
// the shared link and the first row.
TEST_F(RepairCreateScreenTest, ANewJobIsTakenInSavedPrintedSharedAndLeadsTheList) {
  ASSERT_TRUE(openFromList());
  EXPECT_EQ(screen()->title(), "New Repair");
  // The warranty link belongs to a client, so its button stays hidden until one is chosen.
  EXPECT_FALSE(screen()->warrantyButton()->isVisible());
  shot(QStringLiteral("repair_intake_form_empty_wide_light"));
  ASSERT_TRUE(pickClient(QStringLiteral("Nimal Perera")));
  EXPECT_TRUE(screen()->warrantyButton()->isVisible());

  RepairItemDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  shot(QStringLiteral("repair_intake_dialog_step1_light"));
  ASSERT_TRUE(enterDevice(dialog));
  // The cost field sums the tiles: the protector at 900, as in the dialog test's sum, and the
  // labour at 2500 make 3400.
  EXPECT_EQ(dialog->step2()->costField()->text(), "3400.00");
  shot(QStringLiteral("repair_intake_dialog_step2_light"));
  QTest::mouseClick(dialog->primaryButton(), Qt::LeftButton);
  ASSERT_EQ(dialog->currentStep(), 3);
  shot(QStringLiteral("repair_intake_dialog_step3_light"));
  EXPECT_EQ(dialog->primaryButton()->text(), "Add");
  QTest::mouseClick(dialog->primaryButton(), Qt::LeftButton);
  // The device reaching the form and the dialog going away are waited for separately; the form's
  // fields are used only after the overlay is gone.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->lists().items.size() == 1; }));
  ASSERT_TRUE(testui::waitUntil([&] { return topAs<RepairItemDialog>() == nullptr; }));

  repairs::PaymentInfoCard* pay = form()->paymentCard();
  testui::retype(pay->inspectionChargeField(), QStringLiteral("500"));
  testui::retype(pay->advancePaymentField(), QStringLiteral("1000"));
  // The device costs 3400. Tax at 10 % is 340, which makes the grand total 3740; the inspection
  // charge of 500 brings the gross billable total to 4240. The advance of 1000 changes neither,
  // but joins the charge in the down payment: 500 + 1000 = 1500.
  const QStringList rows = form()->totalsCard()->shownRows();
  EXPECT_TRUE(rows.contains("Tax (10.0%)=Rs.340.00")) << rows.join(" | ").toStdString();
  EXPECT_TRUE(rows.contains("Grand Total=Rs.3740.00"));
  EXPECT_TRUE(rows.contains("Gross Billable Total=Rs.4240.00"));
  EXPECT_EQ(pay->totalDownPaymentText(), "Rs. 1500.00");
  // The owner's business bills in euro too: the grand total converted.
  ASSERT_TRUE(form()->currencyCard()->isVisible());
  QComboBox* currencies = form()->currencyCard()->menu();
  const int eur = currencies->findText(QStringLiteral("EUR"), Qt::MatchContains);
  ASSERT_GE(eur, 0);
  currencies->setCurrentIndex(eur);
  // Qt sends activated only when a user picks an entry, not from setCurrentIndex, so the test
  // sends it itself to stand in for the user's choice.
  emit currencies->activated(eur);
  EXPECT_EQ(form()->currencyCard()->foreignTotalText(), "€ 10.69");
  shot(QStringLiteral("repair_intake_form_filled_wide_light"));

  QTest::mouseClick(form()->continueButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->currentStep() == 1 && preview()->isVisible(); }));
  EXPECT_EQ(preview()->actionsShown(), "unsaved");
  shot(QStringLiteral("repair_intake_preview_unsaved_wide_light"));
  // The greyed button still answers a click, with a notice telling the user to save first.
  QTest::mouseClick(preview()->greyedPrintButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Please save this repair note first to unlock Print & Share actions!")));

  // Qt button texts write a literal ampersand twice, since a single one marks a shortcut letter;
  // the pair is folded to compare the words as they are seen.
  EXPECT_EQ(preview()->saveButton()->text().replace("&&", "&"), "Receive Items & Save Note");
  QTest::mouseClick(preview()->saveButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Repair job created successfully.")));
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->isSaved() && preview()->actionsShown() == "saved"; }));
  const auto posts = backend.requestsTo("POST", "/api/v1/repairs");
  ASSERT_EQ(posts.size(), 1u);
  const QJsonObject body = bodyOf(posts.front());
  EXPECT_EQ(body.value("customerId").toString(), "cust-demo-1");
  // 1500 down against 4240 is more than nothing and less than the whole, hence partial. The method
  // was never touched in this test, so Cash is what the form starts with.
  EXPECT_EQ(body.value("paymentStatus").toString(), "partial");
  EXPECT_EQ(body.value("paymentMethod").toString(), "Cash");
  EXPECT_EQ(body.value("foreignCurrency").toString(), "EUR");
  const QJsonObject device = body.value("items").toArray().first().toObject();
  EXPECT_EQ(device.value("serialNumber").toString(), "AB12");
  EXPECT_EQ(device.value("issueDescription").toString(), "Broken Screen\nBoot Loop");
  // The device carries a 24 character id already in the request. Its parts need something to refer
  // to before the back end has stored anything, so the loop below expects this same id in each
  // part.
  const QString deviceId = device.value("_id").toString();
  EXPECT_EQ(deviceId.size(), 24);
  QStringList productIds;
  for (const QJsonValue& part : body.value("usedItems").toArray()) {
    productIds << part.toObject().value("productId").toString();
    EXPECT_EQ(part.toObject().value("repairItemId").toString(), deviceId);
  }
  // The part and the service travel in the same usedItems list, in the order they were picked.
  EXPECT_EQ(productIds, (QStringList{"prd16", "prd17"}));
  EXPECT_FALSE(screen()->guard()->hasUnsavedChanges());
  EXPECT_FALSE(screen()->warrantyButton()->isVisible());  // a link chosen now would not be sent
  shot(QStringLiteral("repair_intake_preview_saved_wide_light"));

  QTest::mouseClick(preview()->printButton(), Qt::LeftButton);
  PdfPageSizeSheet* sizes = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sizes = topAs<PdfPageSizeSheet>()) != nullptr; }));
  QTest::mouseClick(sizes->exportButton(), Qt::LeftButton);
  // The document is built after the size is confirmed and can take a while, so this wait has its
  // own limit.
  ASSERT_TRUE(testui::waitUntil([&] { return !printing->jobs.empty(); }, 20000));
  // The file is named by the repair number from the save's reply, which the form did not have
  // before; this is why printing waits for the save.
  EXPECT_EQ(printing->jobs.front().jobName, "RepairNote_REP-0031.pdf");
  EXPECT_TRUE(QByteArray::fromStdString(printing->jobs.front().bytes).startsWith("%PDF"));

  QTest::mouseClick(preview()->shareButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !sharing->shares.empty(); }));
  EXPECT_EQ(QString::fromStdString(sharing->shares.front().text),
            "Dear Nimal Perera,\n\nView live status & repair details: https://share.kavori.app/r/" +
                screen()->savedRepair()->id);

  // Back on the preview goes to the form, also after the save; the form then leaves at once.
  QTest::keyClick(preview(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->currentStep() == 0; }));
  QTest::mouseClick(form()->continueButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->currentStep() == 1; }));
  // Nothing is unsaved any more, so this closes the page without the leave question.
  QTest::mouseClick(preview()->doneButton(), Qt::LeftButton);
  RepairsScreen* list = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    // value(0) gives an empty string while the list has no rows, so the wait goes on instead of
    // reading past the end.
    return (list = page<RepairsScreen>()) && list->list() && list->list()->shownNumbers().value(0) == "REP-0031";
  }));
}

// Continue needs a client, then a device; leaving the form asks while the
// business's default tax rate stands, naming it; the warranty sheet by keyboard.
TEST_F(RepairCreateScreenTest, ContinueChecksTheLeaveGuardAndTheWarrantySheet) {
  ASSERT_TRUE(openFromList(500, true));
  shot(QStringLiteral("repair_intake_form_empty_narrow_dark"));
  QTest::mouseClick(form()->continueButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Please select a client before continuing")));
  // The checks run one at a time, client first: while the client is missing, nothing is said about
  // the missing device.
  EXPECT_FALSE(form()->itemsCard()->missingNotice()->isVisible());
  EXPECT_EQ(screen()->currentStep(), 0);

  // The demo business taxes at 10 %: a fresh form counts as changed.
  EXPECT_TRUE(screen()->guard()->hasUnsavedChanges());
  EXPECT_EQ(screen()->getUnsavedChangesSummary(), QStringList{"Tax rate set to 10.0%"});
  QTest::keyClick(form()->continueButton(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return testui::visibleButton(top(), QStringLiteral("Keep Editing")); }));
  EXPECT_TRUE(testui::showsLabel(top(), QStringLiteral("Tax rate set to 10.0%")));
  shot(QStringLiteral("repair_intake_leave_guard_narrow_dark"));
  QTest::mouseClick(testui::visibleButton(top(), QStringLiteral("Keep Editing")), Qt::LeftButton);
  // The overlay must be gone before the form is used again, or the next clicks could meet the
  // dialog.
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));
  EXPECT_NE(screen(), nullptr);

  ASSERT_TRUE(pickClient(QStringLiteral("Nimal Perera")));
  QTest::mouseClick(form()->continueButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Please add at least one repair item to continue")));
  ASSERT_TRUE(testui::waitUntil([&] { return form()->itemsCard()->missingNotice()->isVisible(); }));
  EXPECT_EQ(screen()->currentStep(), 0);

  QTest::mouseClick(screen()->warrantyButton(), Qt::LeftButton);
  QWidget* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = top()) && testui::showsLabel(sheet, "POS warranty sale"); }));
  // The sheet asks for the sales of the chosen client, so the request must carry that client's id.
  EXPECT_EQ(backend.requestsTo("GET", "/api/v1/warranties/eligible-sales").back().param("customerId"), "cust-demo-1");
  EXPECT_TRUE(testui::showsLabel(sheet, QStringLiteral("Valid until 2026-12-31 \u2022 Remaining: 1")));
  EXPECT_TRUE(testui::showsLabel(sheet, QStringLiteral("Invoice warranty sale")));
  shot(QStringLiteral("repair_intake_warranty_sheet_narrow_dark"));
  // By keyboard: Tab reaches the second row, Return takes it.
  const QString second = QStringLiteral("Invoice warranty sale, Valid until 2027-06-30 \u2022 Remaining: 2");
  // At most six Tabs are sent, so a row that cannot be reached ends in a failed assertion and not
  // in an endless loop. The loop also stops if focus is lost, which the next check reports.
  for (int i = 0; i < 6 && QApplication::focusWidget() && QApplication::focusWidget()->accessibleName() != second; ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  ASSERT_EQ(QApplication::focusWidget()->accessibleName(), second);
  // Focus has to stay within the sheet; a row of that name elsewhere would not count.
  EXPECT_TRUE(sheet->isAncestorOf(QApplication::focusWidget()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->selectedWarrantySale().has_value(); }));
  EXPECT_EQ(screen()->selectedWarrantySale()->value("_id").toString(), "went-demo-2");
  EXPECT_EQ(screen()->warrantyButton()->text(), "Warranty Sale Linked");
  // Another client drops the link.
  form()->clientPicker()->clearLink()->click();
  // It is the same client again, so the empty link shows that clearing the client drops the sale
  // and that choosing the client anew does not bring it back.
  ASSERT_TRUE(pickClient(QStringLiteral("Nimal Perera")));
  EXPECT_FALSE(screen()->selectedWarrantySale().has_value());
  EXPECT_EQ(screen()->warrantyButton()->text(), "Link Warranty Sale (Optional)");
}

// The back end takes the job but its reply names none: saved, told so, the list
// reloaded, and nothing to print or share.
TEST_F(RepairCreateScreenTest, AnAcceptedSaveWhoseReplyDoesNotReadCountsSavedWithoutPrintOrShare) {
  ASSERT_TRUE(openFromList(500));
  ASSERT_TRUE(pickClient(QStringLiteral("Nimal Perera")));
  RepairItemDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(enterDevice(dialog));
  // The first click moves from the parts to the last step, the second adds the device and closes
  // the dialog.
  QTest::mouseClick(dialog->primaryButton(), Qt::LeftButton);
  QTest::mouseClick(dialog->primaryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->lists().items.size() == 1; }));
  shot(QStringLiteral("repair_intake_form_filled_narrow_light"));
  // Nothing is wider than a phone's column.
  EXPECT_LE(form()->itemsCard()->minimumSizeHint().width(), form()->itemsCard()->width());
  QTest::mouseClick(form()->continueButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->currentStep() == 1; }));
  shot(QStringLiteral("repair_intake_preview_unsaved_narrow_light"));

  // Takes the place of the demo route from here on. The 201 says the job was accepted, but the
  // data holds a repair number and nothing else, so no job can be read from it.
  backend.on("POST", "/api/v1/repairs", [](const RecordedRequest&) {
    return ScriptedResponse::json(201, QJsonObject{{"data", QJsonObject{{"repairNumber", "REP-0031"}}}});
  });
  // Counted before the save, because the list has already been loaded on the way in; a reload
  // shows as one request more.
  const size_t loads = gets("/api/v1/repairs").size();
  QTest::mouseClick(preview()->saveButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral(
      "Repair job saved, but the server's reply could not be read. Find it at the top of the repair list.")));
  ASSERT_TRUE(testui::waitUntil([&] { return preview()->actionsShown() == "saved"; }));
  EXPECT_TRUE(screen()->isSaved());
  EXPECT_FALSE(screen()->guard()->hasUnsavedChanges());
  EXPECT_TRUE(preview()->doneButton()->isEnabled());
  // The preview counts as saved, yet both actions need the stored record, which never arrived.
  // Done stays enabled so that the user can leave.
  EXPECT_FALSE(preview()->printButton()->isEnabled());
  EXPECT_FALSE(preview()->shareButton()->isEnabled());
  shot(QStringLiteral("repair_intake_preview_saved_unread_narrow_light"));
  EXPECT_TRUE(testui::waitUntil([&] { return gets("/api/v1/repairs").size() > loads; }));
}

// A stored job opened for editing: its title, its devices re-linked, the
// default rate where it had none, and the PUT body keeping later payments.
TEST_F(RepairCreateScreenTest, AnEditedJobSendsItsUpdateBody) {
  start(QStringLiteral("/repairs"), 1440, 900, false);
  ASSERT_TRUE(testui::waitUntil([&] { return page<RepairsScreen>() != nullptr; }));
  // An edited job takes the default rate only from a profile already loaded.
  ASSERT_TRUE(testui::waitUntil([&] { return container->read(businessProvider).state().business.has_value(); }));
  RepairModel job = QCoro::waitFor(container->read(repairProvider).getRepairDetail(QStringLiteral("rep-demo-30")));
  // Changed on the test's own copy, which is what gets handed to the page; a rate of 0 is what the
  // form treats as none set.
  job.taxRate = 0;
  // The job travels as the route's extra value, and that makes the page an edit. The task is kept
  // but not awaited, since the test goes on with the page while it is open.
  QCoro::Task<std::any> pushed = router->push(QStringLiteral("/repairs/create"), std::any(job));
  Q_UNUSED(pushed);
  ASSERT_TRUE(testui::waitUntil([&] { return form() != nullptr && form()->isVisible(); }));
  EXPECT_EQ(screen()->title(), "Edit Repair");
  // The default of 10 replaces the 0, and the summary names both rates, so the user sees a change
  // that was not typed.
  EXPECT_EQ(form()->pricingCard()->taxRateField()->text(), "10.0");
  EXPECT_TRUE(screen()->getUnsavedChangesSummary().contains("Tax rate: 10.0% (previously 0.0%)"));
  QTest::mouseClick(form()->continueButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->currentStep() == 1; }));
  EXPECT_EQ(preview()->saveButton()->text(), "Update Repair Note");
  QTest::mouseClick(preview()->saveButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Repair job updated successfully.")));
  // An edit goes as one PUT to the job's own id.
  const auto puts = backend.requestsTo("PUT", "/api/v1/repairs/rep-demo-30");
  ASSERT_EQ(puts.size(), 1u);
  const QJsonObject body = bodyOf(puts.front());
  // The parts follow their renamed device.
  const QJsonArray devices = body.value("items").toArray();
  ASSERT_EQ(devices.size(), job.items.size());
  // The devices get fresh 24 character ids on opening. A part still holding the old id would
  // belong to no device, so the first part is checked against the first device's new id.
  const QString first = devices.first().toObject().value("_id").toString();
  EXPECT_EQ(first.size(), 24);
  EXPECT_EQ(body.value("usedItems").toArray().first().toObject().value("repairItemId").toString(), first);
  EXPECT_DOUBLE_EQ(body.value("taxRate").toDouble(), 10);
  // The amount already paid must come back as it was; the edit did not touch the payments.
  EXPECT_DOUBLE_EQ(body.value("paidAmount").toDouble(), job.paidAmount);
}

// The device dialog by itself: the first step's check, presets that toggle,
// the texts it cleans, a search that reaches past the first page, one that
// finds nothing, quantities and the cost, Escape giving nothing, and the
// result tied together by one new record id.
TEST_F(RepairCreateScreenTest, TheDeviceDialogChecksCleansSearchesAndTiesItsResult) {
  ASSERT_TRUE(openDirect());
  RepairItemDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_LE(dialog->width(), RepairItemDialog::kMaxWidth);
  EXPECT_LE(dialog->height(), RepairItemDialog::kMaxHeight);
  // Every button and field of the first step is named on the accessibility bus.
  for (const testui::AccessibleNode& node : testui::accessibleTree(dialog)) {
    const bool control = node.role == QAccessible::PushButton || node.role == QAccessible::Button ||
                         node.role == QAccessible::EditableText;
    const auto* w = qobject_cast<QWidget*>(node.object);
    // Nodes without a widget behind them and hidden widgets are passed over, as the later steps'
    // controls need not be named on this one.
    if (control && w && w->isVisible()) {
      EXPECT_FALSE(node.name.isEmpty()) << w->metaObject()->className();
    }
  }
  // Escape gives nothing.
  QTest::keyClick(dialog->step1()->nameField()->input(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return topAs<RepairItemDialog>() == nullptr; }));
  EXPECT_TRUE(screen()->lists().items.isEmpty());

  // The first dialog has closed, so the old pointer must not be used again.
  dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(dialog->primaryButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->currentStep(), 1);
  // One click marks both required fields, not just the first one found empty.
  EXPECT_TRUE(dialog->step1()->nameField()->isMissing());
  EXPECT_TRUE(dialog->step1()->issueField()->isMissing());
  type(dialog->step1()->nameField()->field(), QStringLiteral("iPad"));
  type(dialog->step1()->serialField()->field(), QStringLiteral("ab12 "));
  // The empty entry between the commas is dropped and the blanks are trimmed, which leaves two
  // accessories in the result.
  type(dialog->step1()->accessoriesField()->field(), QStringLiteral("Charger, , USB cable"));
  RepairPresetDropdown* issues = dialog->step1()->presetMenu(1);
  issues->choose(QStringLiteral("Broken Screen"));
  issues->choose(QStringLiteral("Boot Loop"));
  EXPECT_EQ(dialog->step1()->issueField()->text(), "Broken Screen\nBoot Loop");
  // Choosing a preset that is already in the text takes its line out and leaves the others.
  issues->choose(QStringLiteral("Broken Screen"));
  EXPECT_EQ(dialog->step1()->issueField()->text(), "Boot Loop");
  QTest::mouseClick(dialog->primaryButton(), Qt::LeftButton);
  ASSERT_EQ(dialog->currentStep(), 2);

  RepairPartDropdown* parts = dialog->step2()->partsSearch();
  QTest::mouseClick(parts->searchField(), Qt::LeftButton);
  QTest::keyClicks(parts->searchField(), QStringLiteral("zzqx"));
  ASSERT_TRUE(testui::waitUntil([&] { return !parts->isWaitingToSearch() && parts->isOpen(); }));
  EXPECT_TRUE(testui::waitUntil([&] { return parts->shownLines() == QStringList{"No items matching \"zzqx\""}; }));
  shot(QStringLiteral("repair_intake_dialog_parts_open_light"));
  parts->searchField()->clear();
  // The catalogue's first page stops before it; the typed search asks the back end.
  ASSERT_TRUE(pickPart(parts, QStringLiteral("Soap Bar 100g")));
  EXPECT_EQ(gets("/api/v1/products").back().param("search"), "Soap B");
  ASSERT_TRUE(pickPart(parts, QStringLiteral("Screen Protector")));
  ASSERT_EQ(dialog->step2()->tileCount(), 2);
  QTest::mouseClick(dialog->step2()->tile(1)->plusButton(), Qt::LeftButton);
  // The plus button raised the second tile, the protector, to two.
  EXPECT_EQ(dialog->step2()->costField()->text(), "1960.00");  // 160 + 2 × 900
  QTest::mouseClick(dialog->step2()->tile(0)->removeButton(), Qt::LeftButton);
  // Removing the first tile moves the second into its place, so index 0 is right both times.
  QTest::mouseClick(dialog->step2()->tile(0)->removeButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->step2()->costField()->text(), "0.00");
  ASSERT_TRUE(pickPart(parts, QStringLiteral("Screen Protector")));
  // A keyboard scanner types the code and ends it with Return: a code the list
  // drawn last does not hold asks the back end and adds nothing; read again
  // once the matches are drawn, it adds the item.
  parts->searchField()->clear();
  QTest::keyClicks(parts->searchField(), QStringLiteral("4790001000011"));
  QTest::keyClick(parts->searchField(), Qt::Key_Return);
  // The one tile is the protector added again just before; the early Return must not add a product
  // from the old list.
  EXPECT_EQ(dialog->step2()->tileCount(), 1);
  ASSERT_TRUE(testui::waitUntil([&] { return parts->shownLines() == QStringList{"Ceylon Black Tea 200g"}; }));
  QTest::keyClick(parts->searchField(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return dialog->step2()->tileCount() == 2; }));
  EXPECT_EQ(dialog->step2()->tile(1)->nameText(), "Ceylon Black Tea 200g");

  QTest::mouseClick(dialog->primaryButton(), Qt::LeftButton);
  QTest::mouseClick(dialog->primaryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->lists().items.size() == 1; }));
  const RepairItemModel device = screen()->lists().items.first();
  EXPECT_EQ(device.serialNumber, "AB12");
  EXPECT_EQ(device.accessories, (QStringList{"Charger", "USB cable"}));
  ASSERT_TRUE(device.id.has_value());
  EXPECT_EQ(device.id->size(), 24);
  // The protector and the tea; the soap removed earlier must not come back with the result. Both
  // carry the device's id, as the request's parts do after a save.
  ASSERT_EQ(screen()->lists().usedItems.size(), 2);
  for (const RepairUsedItemModel& part : screen()->lists().usedItems) EXPECT_EQ(part.repairItemId, device.id);
}

// A client named by the address is chosen once the customers are at hand, and
// the appointment named with it gets the saved job's link; a client that cannot
// be found leaves the client empty, without a word.
TEST_F(RepairCreateScreenTest, TheAddressesClientIsPreselectedAndItsAppointmentLinked) {
  ASSERT_TRUE(openDirect(QStringLiteral("?customerId=cust-demo-1&appointmentId=appt-1")));
  // The customers arrive after the page has opened, so the choice has to be waited for.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->selectedCustomer().has_value(); }));
  EXPECT_EQ(screen()->selectedCustomer()->customerName, "Nimal Perera");
  EXPECT_EQ(screen()->appointmentId(), std::optional<QString>(QStringLiteral("appt-1")));
  // Saved, the new job is written back into the appointment it came from.
  RepairItemDialog* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(enterDevice(dialog));
  QTest::mouseClick(dialog->primaryButton(), Qt::LeftButton);
  QTest::mouseClick(dialog->primaryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->lists().items.size() == 1; }));
  QTest::mouseClick(form()->continueButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->currentStep() == 1; }));
  QTest::mouseClick(preview()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->savedRepair().has_value(); }));
  // The appointment is written in a request of its own, so it gets its own wait after the saved
  // job is known.
  ASSERT_TRUE(testui::waitUntil([&] { return !backend.requestsTo("PUT", "/api/v1/appointments/appt-1").empty(); }));
  // The whole body is compared: the link is the one key sent, so the appointment's other fields
  // are not part of the update.
  EXPECT_EQ(backend.requestsTo("PUT", "/api/v1/appointments/appt-1").front().body,
            (R"({"linkedRepairId":")" + screen()->savedRepair()->id + R"("})").toStdString());

  ASSERT_TRUE(openDirect(QStringLiteral("?customerId=nobody")));
  // The customers are loaded to look again; still not found.
  ASSERT_TRUE(testui::waitUntil([&] { return !container->read(customerProvider).state().customers.isEmpty(); }));
  // Something that must not happen cannot be waited for. The test waits for the loaded customers,
  // then lets pending events run, so that a late choice or notice would show in the checks below.
  settle();
  EXPECT_FALSE(screen()->selectedCustomer().has_value());
  EXPECT_EQ(AppToast::current(), nullptr);
}

}  // namespace
