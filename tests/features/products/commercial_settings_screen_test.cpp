// The commercial settings page and the batch pricing editor as the running app
// shows them, against the demo back end's tea ("prd01": three batches on sale,
// one used up; one names its note populated, one only by number, one neither).

#include "features/pos/data/local/models/pos_product.h"
#include "features/products/domain/repositories/product_repository.h"
#include "features/products/presentation/providers/product_lookup_providers.h"
#include "features/products/presentation/screens/product_commercial_settings_screen.h"
#include "features/products/presentation/widgets/product_commercial_settings_screen/commercial_parts.h"
#include "features/products/presentation/widgets/product_detail_screen/batch_panel_view.h"
#include "features/products/presentation/widgets/product_detail_screen/batch_price_cards.h"
#include "features/products/presentation/widgets/product_detail_screen/batch_pricing_dialog.h"

#include "catalogue_screen_fixture.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/async_view.h"
#include "core/widgets/overlay_host.h"
#include "shared/widgets/grn_item_input_field.h"
#include "support/reply_gate.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

using namespace cataloguetest;

// Also compared with the router's location, so it has to stay the exact address without a trailing
// slash or query.
const QString kPage = QStringLiteral("/products/prd01/commercial-settings");

// Shorthands for the settings page, its batch cards and the pricing editor opened from them. The
// cards are painted areas of one view and not widgets of their own, so tests click by row and
// area.
class CommercialSettingsTest : public CatalogueScreenTest {
 protected:
  // The base constructor has already installed the demo and catalogue routes; this adds the goods
  // notes that the batch cards link to.
  CommercialSettingsTest() { installGrnRoutes(backend, demo); }
  ProductCommercialSettingsScreen* screen() const { return page<ProductCommercialSettingsScreen>(); }
  bool shows(const QString& state) {
    // Polls for up to 8 seconds. The page is tested first because it may not exist yet right after
    // the start.
    return testui::waitUntil([&] { return screen() && screen()->shownState() == state; }, 8000);
  }
  // Uses the page without a null check, so call it, and rows() with it, only after shows() has
  // succeeded.
  BatchPanelView* view() const { return screen()->batchView(); }
  int rows() const { return view()->panelModel()->rowCount(); }
  void clickAt(int row, BatchPanelView::Area area) {
    const QRect r = view()->areaRect(row, area);
    // A null rectangle means that the card does not offer this area, as with the edit area for a
    // cashier. ASSERT leaves only this helper and not the test, so the steps after a failed click
    // still run.
    ASSERT_FALSE(r.isNull());
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, r.center() + QPoint(0, 0));
  }
  BatchPricingDialog* dialog() const { return overlay<BatchPricingDialog>(); }
  BatchPricingDialog* openEditor(int row) {
    clickAt(row, BatchPanelView::Area::edit);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. Callers check the pointer for null instead.
    EXPECT_TRUE(testui::waitUntil([&] { return dialog() != nullptr; }));
    settle();
    return dialog();
  }
  static void type(GrnItemInputField* field, const QString& text) {
    QLineEdit* edit = field->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  // Finds a preset by its visible text and gives null when none matches. The editor must be open,
  // as the buttons are read from it.
  QPushButton* preset(const QString& text) const {
    for (QPushButton* b : dialog()->presetButtons())
      if (b->text() == text) return b;
    return nullptr;
  }
  // Only writes addressed to tea-b1, the batch of the first card, are counted.
  std::vector<RecordedRequest> puts() const {
    return backend.requestsTo("PUT", "/api/v1/products/prd01/batches/tea-b1");
  }
  // The tea as the till keeps it, with its batches as the back end has them.
  void cacheTea() {
    // Call it after start(), which puts a new store into hive. The product and its batches are
    // read by separate requests, so the batches are set on the cached product by hand before it is
    // stored.
    const auto repo = container->readShared(productRepositoryProvider);
    ProductModel tea = tasktest::awaitTask(repo->getProductById(QStringLiteral("prd01")), "tea");
    PosProduct cached = PosProduct::fromProductModel(tea);
    cached.batches = tasktest::awaitTask(repo->getProductBatches(QStringLiteral("prd01")), "tea batches");
    testscope::cacheProducts(*hive, {cached});
  }
  // Reads the stored JSON back instead of keeping the object written earlier, so it shows what an
  // update left in the store. The tea must have been cached before.
  PosProduct cachedTea() const {
    return PosProduct::fromJson(hive->productsBox().get(QStringLiteral("prd01"))->toObject());
  }
};

TEST_F(CommercialSettingsTest, ByAddressLoadsTheProductThenShowsItsBatchesSearchAndFilters) {
  start(kPage, 1440, 900);
  ASSERT_TRUE(shows("content"));
  EXPECT_EQ(screen()->title(), "Selling & Warranty Settings");
  CommercialHeroCard* hero = screen()->hero();
  EXPECT_EQ(hero->figureText(0), "40.00 pcs");
  EXPECT_EQ(hero->figureText(1), "Rs.850.00");
  EXPECT_EQ(hero->figureCaption(2), "BASE WARRANTY");
  EXPECT_EQ(hero->figureText(2), "No Default");
  EXPECT_EQ(hero->badgeText(), "3 Active Batches");
  CommercialFilterBar* filters = screen()->filterBar();
  // The chips count over the whole product: three batches in stock and one used up make the four
  // under "All".
  EXPECT_EQ(filters->chip("all")->text(), "All Batches (4)");
  EXPECT_EQ(filters->chip("in_stock")->text(), "In Stock (3)");
  EXPECT_EQ(filters->chip("depleted")->text(), "Depleted (1)");
  ASSERT_EQ(rows(), 4);
  EXPECT_EQ(view()->columns(), 2);
  // Two to a row: the first two side by side, the third under the first.
  EXPECT_EQ(view()->panelRect(0).top(), view()->panelRect(1).top());
  EXPECT_EQ(view()->panelRect(0).width(), view()->panelRect(1).width());
  EXPECT_GT(view()->panelRect(2).top(), view()->panelRect(0).bottom());
  EXPECT_EQ(view()->panelRect(2).left(), view()->panelRect(0).left());
  EXPECT_TRUE(view()->panelModel()->isFifoNext(0));
  const BatchPanelStyle& style = view()->panelModel()->style();
  // The cash cap is a percentage and the card cap a fixed amount. 10% of Rs.850.00 is Rs.85.00, so
  // the lowest cash price is 850 - 85 = Rs.765.00.
  const BatchPanelTexts first = batchPanelTexts(view()->panelModel()->batchAt(0), 0, style);
  EXPECT_EQ(first.cashCap, "10.0%");
  EXPECT_EQ(first.cashMin, "Min: Rs.765.00");
  EXPECT_EQ(first.cardCap, "Rs.15.00");
  EXPECT_EQ(first.stock, "18.00 Available");
  // A batch without a number of its own is named by its position, row index 2 giving "#3".
  EXPECT_EQ(batchPanelTexts(view()->panelModel()->batchAt(2), 2, style).name, "Stock Batch #3");
  EXPECT_FALSE(screen()->fifoNote()->isHidden());
  shot("commercial_settings_filled_wide_light");

  // A search with blanks and another case finds the note's number.
  type(filters->searchField(), QStringLiteral(" grn-0003 "));
  ASSERT_TRUE(testui::waitUntil([&] { return rows() == 1; }));
  EXPECT_EQ(view()->panelModel()->batchAt(0).id, "tea-b1");
  EXPECT_FALSE(filters->clearButton()->isHidden());
  type(filters->searchField(), QStringLiteral("no such batch"));
  // isHidden looks at the widget's own flag, so the check does not depend on whether its parents
  // are on screen.
  ASSERT_TRUE(testui::waitUntil([&] { return !screen()->emptyState()->isHidden(); }));
  EXPECT_EQ(screen()->emptyState()->heading(), "No Matching Batches Found");
  EXPECT_EQ(screen()->sectionCount()->text(), "0");
  shot("commercial_settings_filtered_wide_light");
  // The same button has another task when the product has no batches at all; here it empties the
  // search and brings the four cards back.
  screen()->emptyState()->button()->click();  // "Reset Filters"
  ASSERT_TRUE(testui::waitUntil([&] { return rows() == 4; }));
  EXPECT_TRUE(filters->searchField()->text().isEmpty());
  EXPECT_TRUE(filters->clearButton()->isHidden());

  filters->chip("depleted")->click();
  ASSERT_TRUE(testui::waitUntil([&] { return rows() == 1; }));
  // The used-up batch is now in row 0 but is not marked as next to be sold: the mark depends on
  // the batch and not only on its row.
  EXPECT_EQ(view()->panelModel()->batchAt(0).id, "tea-b0");
  EXPECT_FALSE(view()->panelModel()->isFifoNext(0));
  EXPECT_EQ(batchPanelTexts(view()->panelModel()->batchAt(0), 0, style).stock, "0.00 Available");
}

TEST_F(CommercialSettingsTest, TheEditorRepricesEveryActiveBatchOnTheBackEndAndTheTill) {
  start(kPage, 1440, 900);
  ASSERT_TRUE(shows("content"));
  // The till needs a stored copy before the save, because the end of this test checks how the save
  // changed that copy.
  cacheTea();
  BatchPricingDialog* d = openEditor(0);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->warrantyMode());
  EXPECT_EQ(d->titleLabel()->text(), "Edit Batch Pricing & Warranty Tiers");
  EXPECT_EQ(d->applyToAllBox()->text(), "Apply to all 3 active batches of this product");
  QStringList menu;
  for (QAction* a : d->copyMenu()->actions()) menu << a->text();
  // The menu offers the other two active batches. The batch being edited and the used-up one are
  // not in it.
  EXPECT_EQ(menu, (QStringList{"Batch TEA-2412-B (Rs.880.00)", "Batch  (Rs.900.00)"}));
  EXPECT_EQ(d->baseCard()->priceField()->text(), "850.00");
  EXPECT_EQ(d->baseCard()->cashBlock()->minimumLabel()->text(), "Min: Rs.765.00");

  // Copying another batch takes its own price; its 365-day tier comes along.
  d->copyMenu()->actions().at(0)->trigger();
  EXPECT_EQ(d->baseCard()->priceField()->text(), "880.00");
  EXPECT_EQ(toastText(), "Copied prices from Batch TEA-2412-B!");
  ASSERT_EQ(d->tierCards().size(), 1);
  // The tier copied from the other batch is taken off again, so the tiers counted and sent below
  // are just those added here.
  d->tierCards().at(0)->removeButton()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return d->tierCards().isEmpty(); }));

  type(d->baseCard()->priceField(), QStringLiteral("900"));
  EXPECT_EQ(d->summaryLabel()->text(), "Selling Price: Rs.900.00");
  // The margin follows the price while it is typed: +Rs.300.00 at Rs.900.00 puts this batch's cost
  // at 600.
  EXPECT_EQ(d->baseCard()->marginBox()->amountLabel()->text(), "+Rs.300.00");
  // A preset pressed twice adds two tiers, so with the custom one there are three. New tiers start
  // at the current base price of 900, and the custom one starts at 30 days.
  preset("90 Days")->click();
  preset("90 Days")->click();
  preset("Custom Period")->click();
  ASSERT_EQ(d->tierCards().size(), 3);
  EXPECT_EQ(d->tierCards().at(2)->daysField()->text(), "30");
  EXPECT_EQ(d->tierCards().at(0)->priceField()->text(), "900.00");
  EXPECT_EQ(d->summaryLabel()->text(), "Base: Rs.900.00 • 3 warranty tiers");
  // The custom tier's days rename it; the second 90-day tier goes away again.
  type(d->tierCards().at(2)->daysField(), QStringLiteral("730"));
  EXPECT_EQ(d->tierCards().at(2)->labelField()->text(), "With Warranty (730 Days)");
  shot("batch_pricing_editor_warranty_wide_light");
  // Removing the middle card must keep the later one as the same widget, moved from index 2 to 1.
  // Rebuilding the cards would throw away focus and text being typed, so the pointers are
  // compared.
  WarrantyTierOptionCard* kept = d->tierCards().at(2);
  d->tierCards().at(1)->removeButton()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return d->tierCards().size() == 2; }));
  EXPECT_EQ(d->tierCards().at(1), kept);

  type(d->reasonField(), QStringLiteral("Supplier price revision"));
  d->applyToAllBox()->click();
  // Taken before the save, so that the check after it can show that the product itself was not
  // read again.
  const std::size_t productReads = gets("/api/v1/products/prd01").size();
  d->saveButton()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return dialog() == nullptr; }, 8000));
  EXPECT_EQ(toastText(), "Batch pricing applied to all active batches!");
  // One request covers all active batches: the body carries the applyToAllBatches flag, and the
  // back end spreads the price.
  ASSERT_EQ(puts().size(), 1U);
  const QJsonObject body = puts().back().json().toObject();
  EXPECT_EQ(body.value("sellingPrice").toDouble(), 900);
  EXPECT_EQ(body.value("priceChangeReason").toString(), "Supplier price revision");
  EXPECT_TRUE(body.value("applyToAllBatches").toBool());
  EXPECT_FALSE(body.value("updateMasterPrice").toBool());
  QStringList codes;
  // The base price goes first as STANDARD, and each tier's code is made from its days, so 730 days
  // give WARRANTY_730D. Only one 90-day code is left after the removal above.
  for (const QJsonValue& o : body.value("sellingOptions").toArray()) codes << o.toObject().value("code").toString();
  EXPECT_EQ(codes, (QStringList{"STANDARD", "WARRANTY_90D", "WARRANTY_730D"}));
  EXPECT_EQ(gets("/api/v1/products/prd01").size(), productReads);  // the master price was left alone

  // The cards reload at the new price.
  ASSERT_TRUE(testui::waitUntil([&] { return rows() == 4 && view()->panelModel()->batchAt(0).sellingPrice == 900; }));
  // The second batch stood at 880 and was repriced only through the flag, as the request itself
  // named tea-b1.
  EXPECT_EQ(view()->panelModel()->batchAt(1).sellingPrice, 900);
  EXPECT_EQ(view()->panelModel()->batchAt(3).sellingPrice, 800);  // used up: not repriced

  // The till sells every active batch at 900 with the 90-day tier, each batch
  // keeping its own stock and cost.
  const PosProduct till = cachedTea();
  // The used-up batch stays in the till's copy at its old 800; the update may not drop it or give
  // it the new price.
  ASSERT_EQ(till.batches.size(), 4);
  for (const ProductBatchModel& b : till.batches) {
    SCOPED_TRACE(b.id.toStdString());
    if (b.id == QLatin1String("tea-b0")) {
      EXPECT_EQ(b.sellingPrice, 800);
      continue;
    }
    EXPECT_EQ(b.sellingPrice, 900);
    // The base option and the two tiers, in the order they were sent, so index 1 is the 90-day
    // one.
    ASSERT_EQ(b.sellingOptions.size(), 3);
    EXPECT_EQ(b.sellingOptions.at(1).value("warrantyDurationDays").toInt(), 90);
  }
  // Stock 12 and cost 620 belong to this batch alone. Copying the whole edited batch over the
  // others would overwrite them.
  EXPECT_EQ(till.batches.at(1).stockLevel, 12);
  EXPECT_EQ(till.batches.at(1).costPrice, 620);
  // The till's price choices follow the batches: 900 is offered, and 880 is gone with the last
  // batch that had it.
  EXPECT_TRUE(till.activePrices().contains(900));
  EXPECT_FALSE(till.activePrices().contains(880));
}

TEST_F(CommercialSettingsTest, TheEditorRefusesBadInputAndKeepsItOnAFailedSave) {
  start(kPage, 500, 900, true);
  ASSERT_TRUE(shows("content"));
  BatchPricingDialog* d = openEditor(0);
  ASSERT_NE(d, nullptr);
  // One refused save: the price and reason typed, and the message expected for them.
  struct Case {
    const char* price;
    const char* reason;
    const char* message;
  };
  // The first case has a good price and a reason of blanks only, which counts as missing. The
  // other two have a reason but a price that is refused: one for its thousands separator, one for
  // being negative.
  for (const Case& c : {Case{"900", "  ", "Please enter the reason for this price change."},
                        Case{"1,250.00", "Revision", "Please enter a valid selling price."},
                        Case{"-1", "Revision", "Please enter a valid selling price."}}) {
    SCOPED_TRACE(c.message);
    type(d->baseCard()->priceField(), QString::fromUtf8(c.price));
    type(d->reasonField(), QString::fromUtf8(c.reason));
    d->saveButton()->click();
    ASSERT_TRUE(testui::waitUntil([&] { return toastText() == QString::fromUtf8(c.message); }));
  }
  preset("90 Days")->click();
  // A tier of 0 days is refused even though price and reason are fine. The message names the tier
  // by its label, which still says 90 Days.
  type(d->tierCards().at(0)->daysField(), QStringLiteral("0"));
  type(d->baseCard()->priceField(), QStringLiteral("900"));
  d->saveButton()->click();
  ASSERT_TRUE(testui::waitUntil(
      [&] { return toastText() == "Warranty duration for \"With Warranty (90 Days)\" must be at least 1 day."; }));
  // The refusals so far were made in the editor, before any request.
  EXPECT_TRUE(puts().empty());
  shot("batch_pricing_editor_narrow_dark");

  // Everything typed is valid now, so the refusal that follows can only come from the back end,
  // and its own message is shown.
  type(d->tierCards().at(0)->daysField(), QStringLiteral("90"));
  backend.onJson("PUT", "/api/v1/products/:id/batches/:bid", 400, QJsonObject{{"message", "Invalid"}});
  d->saveButton()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return toastText() == "Invalid"; }));
  // The same dialog must still be open with its entries. The price reads "900" as typed and has
  // not been formatted to "900.00", so the form was not filled again.
  ASSERT_EQ(dialog(), d);
  EXPECT_FALSE(d->isSaving());
  EXPECT_TRUE(d->saveButton()->isEnabled());
  EXPECT_EQ(d->baseCard()->priceField()->text(), "900");
  EXPECT_EQ(d->reasonField()->text(), "Revision");
  EXPECT_EQ(d->tierCards().size(), 1);

  // Saved with the master price: every control waits while it saves, then the
  // product is read again after the update.
  const auto gate = ReplyGate::make();
  // The reply is held so that the saving state lasts long enough to be checked; without the gate
  // it could be over before the first look.
  backend.on("PUT", "/api/v1/products/:id/batches/:bid", [gate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(QJsonObject{{"_id", "tea-b1"}, {"sellingPrice", 900}});
    r.gate = gate;
    return r;
  });
  const std::size_t productReads = gets("/api/v1/products/prd01").size();
  d->masterBox()->click();
  d->saveButton()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return d->isSaving(); }));
  EXPECT_TRUE(d->saveButton()->isLoading());
  // The casts give the list one element type, since the controls are of different classes.
  for (QWidget* w : {static_cast<QWidget*>(d->cancelButton()), static_cast<QWidget*>(d->masterBox()),
                     static_cast<QWidget*>(d->applyToAllBox()), static_cast<QWidget*>(d->presetButtons().at(0)),
                     static_cast<QWidget*>(d->baseCard()->cashBlock()->percentSwitch())}) {
    EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
  }
  // Text fields are made read-only while saving, where the boxes and buttons above are disabled.
  EXPECT_TRUE(d->reasonField()->lineEdit()->isReadOnly());
  EXPECT_TRUE(d->baseCard()->priceField()->lineEdit()->isReadOnly());
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return dialog() == nullptr; }, 8000));
  EXPECT_EQ(toastText(), "Batch pricing updated successfully!");
  // One more read than before, because the master price is part of the product. The test that
  // leaves the box off expects none.
  EXPECT_EQ(gets("/api/v1/products/prd01").size(), productReads + 1);
  EXPECT_TRUE(puts().back().json().toObject().value("updateMasterPrice").toBool());
}

TEST_F(CommercialSettingsTest, NotesOpenByIdOrNumberAndRightsDecideEditing) {
  start(kPage, 1440, 900);
  ASSERT_TRUE(shows("content"));
  // Picks out the note requests that carry a search text, which are the lookups by number; a plain
  // load of the notes list does not count.
  const auto lookupsBy = [&] {
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& r : gets("/api/v1/grns"))
      if (!r.param("search").isEmpty()) out.push_back(r);
    return out;
  };
  // This batch carries its note with an id, so the page opens /grns/grn3 directly and no lookup
  // may be sent.
  clickAt(0, BatchPanelView::Area::grn);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/grns/grn3"; }));
  EXPECT_TRUE(lookupsBy().empty());
  router->pop();
  ASSERT_TRUE(shows("content"));
  // This batch knows only the number of its note, so one search for GRN-0005, limited to a single
  // result, has to find the id before the page can open.
  clickAt(1, BatchPanelView::Area::grn);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location().startsWith("/grns/"); }));
  const auto lookups = lookupsBy();
  ASSERT_EQ(lookups.size(), 1U);
  EXPECT_EQ(lookups[0].param("search"), "GRN-0005");
  EXPECT_EQ(lookups[0].param("limit"), "1");
  EXPECT_EQ(lookups[0].param("page"), "1");

  // A cashier who may neither reprice nor open notes.
  signedIn = testscope::signedIn(testscope::demoUser(QStringLiteral("employee")));
  // start() takes over signedIn as the session, so the user has to be set before it; changing it
  // later would not affect the running app.
  start(kPage, 1440, 900);
  ASSERT_TRUE(shows("content"));
  EXPECT_FALSE(view()->panelModel()->style().canEdit);
  EXPECT_TRUE(view()->areaRect(0, BatchPanelView::Area::edit).isNull());
  // A click in the middle of the card must do nothing without the right to edit; for a user with
  // that right it opens the editor, as shown below.
  QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->panelRect(0).center());
  settle();
  EXPECT_EQ(dialog(), nullptr);
  clickAt(0, BatchPanelView::Area::grn);
  ASSERT_TRUE(testui::waitUntil([&] { return toastText() == "Access to GRNs is restricted or not available."; }));
  // The refusal is a message only, and the user stays on the page.
  EXPECT_EQ(router->location(), kPage);

  // A manager who may reprice but not set discounts: no cap blocks.
  signedIn = testscope::signedIn(
      testscope::demoUser(QStringLiteral("manager"), QJsonObject{{"products_price_update", true}, {"products", true}}));
  start(kPage, 1440, 900);
  ASSERT_TRUE(shows("content"));
  ASSERT_TRUE(view()->panelModel()->style().canEdit);
  // The whole card is the edit target here.
  QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->panelRect(1).center());
  ASSERT_TRUE(testui::waitUntil([&] { return dialog() != nullptr; }));
  // Without the discount right the editor leaves the cap blocks out altogether, so cashBlock() is
  // null and must be checked before use by such a user.
  EXPECT_FALSE(dialog()->discountsAllowed());
  EXPECT_EQ(dialog()->baseCard()->cashBlock(), nullptr);
}

TEST_F(CommercialSettingsTest, LoadingFailedEmptyAndNarrowStates) {
  // Loading, then a failing list, then "Try Again" once the back end answers.
  const auto gate = ReplyGate::make();
  // The pattern matches what lies below a product and not the product itself. The product
  // therefore loads normally, and only its batches are held and then fail.
  backend.on("GET", "/api/v1/products/:id/:what", [gate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::json(500, QJsonObject{{"message", "Batch store offline"}});
    r.gate = gate;
    return r;
  });
  start(kPage, 500, 900, true);
  // The loading state lasts until the gate opens, so it can be checked without a race.
  ASSERT_TRUE(shows("loading"));
  EXPECT_EQ(screen()->batchesView()->loadingLabel()->text(), "Loading batch pricing & warranty terms...");
  shot("commercial_settings_loading_narrow_dark");
  gate->open();
  ASSERT_TRUE(shows("error"));
  EXPECT_TRUE(screen()->batchesView()->errorLabel()->text().contains("Batch store offline"));
  shot("commercial_settings_failed_narrow_dark");
  // The working routes have to be back before "Try Again" is pressed, or the page would get the
  // same error again.
  installCatalogueRoutes(backend, demo);
  screen()->batchesView()->retryButton()->click();
  // Checked without waiting, so the message has to come at the press and not when the batches
  // arrive.
  EXPECT_EQ(toastText(), "Refreshing batch pricing & terms...");
  ASSERT_TRUE(shows("content"));
  // At 500 pixels the cards stand in one column, where the 1440-pixel window has two.
  EXPECT_EQ(view()->columns(), 1);
  ASSERT_EQ(rows(), 4);
  EXPECT_GT(view()->panelRect(1).top(), view()->panelRect(0).bottom());
  shot("commercial_settings_filled_narrow_dark");

  // A product without batches: no filters, the empty state leads to a new note.
  start(QStringLiteral("/products/prd02/commercial-settings"), 1440, 900, true);
  // No batches is a successful load, so the state is "content" with an empty message in it and not
  // "error".
  ASSERT_TRUE(shows("content"));
  EXPECT_TRUE(screen()->filterBar()->isHidden());
  EXPECT_EQ(screen()->emptyState()->heading(), "No Stock Batches Available");
  EXPECT_TRUE(screen()->fifoNote()->isHidden());
  EXPECT_EQ(screen()->hero()->badgeText(), "0 Active Batches");
  shot("commercial_settings_empty_wide_dark");
  // Here the button leads to a new goods note; with batches present but filtered out it resets the
  // filters instead.
  screen()->emptyState()->button()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/grns/create"; }));

  // A product that cannot be loaded by address: its error with "Retry".
  start(QStringLiteral("/products/nope/commercial-settings"), 1440, 900);
  // The product fails before there are batches to show, so the wait is on the view that loads the
  // product and not on shownState().
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->productView()->stateName() == "error"; }));
  EXPECT_NE(screen()->productView()->retryButton(), nullptr);
}

}  // namespace

namespace {

TEST_F(CommercialSettingsTest, TheEditorWorksByKeyboardAndReadsAsADialog) {
  start(kPage, 1440, 900);
  ASSERT_TRUE(shows("content"));
  view()->setFocus();
  // Return acts on the current card, so focus alone is not enough; row 0 has to be made current
  // first.
  view()->setCurrentIndex(view()->panelModel()->index(0, 0));
  QTest::keyClick(view(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return dialog() != nullptr; }));
  BatchPricingDialog* d = dialog();
  // The role and name are read from the overlay's panel, which surrounds the editor, because that
  // is what assistive tools announce as the dialog.
  QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(host->topPanel());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->role(), QAccessible::Dialog);
  EXPECT_EQ(panel->text(QAccessible::Name), "Edit Batch Pricing & Warranty Tiers");
  // Focus arrives in the price field after the dialog has opened. The Tab walk starts from the
  // focused widget, so it has to wait for this.
  ASSERT_TRUE(testui::waitUntil([&] { return d->baseCard()->priceField()->lineEdit()->hasFocus(); }));

  // Tab reaches the caps, their switches (the arrows move inside one), the presets, the reason and both boxes.
  QSet<QWidget*> reached;
  // The focused widget is asked for anew at each step, since each Tab may move it. A set is
  // enough: the test cares about what can be reached and not in which order, and going round twice
  // does no harm.
  for (int i = 0; i < 40; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached.insert(QApplication::focusWidget());
  }
  for (QWidget* w : {static_cast<QWidget*>(d->baseCard()->cashBlock()->field()->lineEdit()),
                     static_cast<QWidget*>(d->baseCard()->cardBlock()->fixedSwitch()),
                     static_cast<QWidget*>(d->presetButtons().at(0)),
                     static_cast<QWidget*>(d->reasonField()->lineEdit()), static_cast<QWidget*>(d->applyToAllBox()),
                     static_cast<QWidget*>(d->masterBox()), static_cast<QWidget*>(d->saveButton())}) {
    EXPECT_TRUE(reached.contains(w)) << w->accessibleName().toStdString() << " " << w->metaObject()->className();
  }
  // Goes over whatever the walk reached, so a text field added later without an accessible name is
  // caught without being listed here.
  for (QWidget* w : reached) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      EXPECT_FALSE(edit->accessibleName().isEmpty());
    }
  }
  // A switch by Space turns the cash cap into a percentage.
  d->baseCard()->cashBlock()->percentSwitch()->setFocus();
  QTest::keyClick(d->baseCard()->cashBlock()->percentSwitch(), Qt::Key_Space);
  EXPECT_TRUE(d->baseCard()->cashBlock()->percentSwitch()->isChecked());

  // The copy menu by the keyboard: Space opens it, the arrows and Return choose.
  d->copyButton()->setFocus();
  QTest::keyClick(d->copyButton(), Qt::Key_Space);
  ASSERT_TRUE(testui::waitUntil([&] { return d->copyMenu()->isVisible(); }));
  // The choice ends on the second entry, the batch at Rs.900.00, so the price changes from 850.00
  // to 900.00.
  QTest::keyClick(d->copyMenu(), Qt::Key_Down);
  QTest::keyClick(d->copyMenu(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return d->baseCard()->priceField()->text() == "900.00"; }));
  EXPECT_EQ(toastText(), "Copied prices from Batch !");

  // Escape cancels: nothing is sent.
  QTest::keyClick(d->reasonField()->lineEdit(), Qt::Key_Escape);
  // The price was changed by the copy above, so this shows that Escape drops real edits without
  // sending them.
  ASSERT_TRUE(testui::waitUntil([&] { return dialog() == nullptr; }));
  EXPECT_TRUE(puts().empty());
}

}  // namespace
