// The product page's batches card over the demo back end's catalogue: its
// states, the FIFO mark, the names and links, and what it opens.

#include "features/products/presentation/widgets/product_detail_screen/product_batches_card.h"

#include "features/products/domain/repositories/product_repository.h"
#include "features/products/presentation/widgets/product_detail_screen/batch_panel_view.h"
#include "features/products/presentation/widgets/product_detail_screen/batch_pricing_dialog.h"

#include "catalogue_screen_fixture.h"

#include <QJsonArray>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace cataloguetest;

// Each test runs the same steps: start puts up a page, cardFor builds a card for one product on
// that page, and shows waits for the card's state. The card last built is the only state added to
// the base fixture.
class ProductBatchesCardTest : public CatalogueScreenTest {
 protected:
  // Runs before a test calls start, so these routes are already in place when the first page asks
  // the back end for anything.
  ProductBatchesCardTest() { installGrnRoutes(backend, demo); }
  // The card of the product, on the page on screen.
  ProductBatchesCard* cardFor(const QString& id) {
    // The product comes through the same container the card is given, so both read the demo back
    // end. awaitTask holds the test until the record has arrived.
    const auto repo = container->readShared(productRepositoryProvider);
    ProductModel product = tasktest::awaitTask(repo->getProductById(id), "product");
    // Only one card lives at a time. On the first call the pointer is null and delete does
    // nothing; on later calls the caller's earlier pointer dangles, so tests must take the
    // returned one.
    delete m_card;
    // The page on screen becomes the parent and owner, so start must have run before this.
    m_card = new ProductBatchesCard(*container, *router, product, QStringLiteral("Rs."), false, router->currentPage());
    m_card->setGeometry(20, 80, 760, 700);
    m_card->show();
    return m_card;
  }
  bool shows(const QString& state) {
    // Checks the pointer on every poll, because the card goes with its page. Returns false if the
    // state has not come within 8 seconds.
    return testui::waitUntil([&] { return m_card && m_card->shownState() == state; }, 8000);
  }
  // Turns null by itself when the page deletes the card, which keeps both the delete in cardFor
  // and the poll in shows valid.
  QPointer<ProductBatchesCard> m_card;
};

TEST_F(ProductBatchesCardTest, ListsTheBatchesMarksFifoAndOpensTheEditorAndNotes) {
  start(QStringLiteral("/products"), 1440, 900);
  ProductBatchesCard* card = cardFor(QStringLiteral("prd01"));
  ASSERT_TRUE(shows("list"));
  EXPECT_EQ(card->badge()->text(), "3 Active Batches");
  BatchPanelView* view = card->view();
  BatchPanelModel* model = view->panelModel();
  // All four batches are listed although the badge counts three: a batch that isn't active keeps
  // its row.
  ASSERT_EQ(model->rowCount(), 4);
  EXPECT_TRUE(model->isFifoNext(0));
  EXPECT_FALSE(model->isFifoNext(1));
  const auto texts = [&](int row) { return batchPanelTexts(model->batchAt(row), row, model->style()); };
  EXPECT_EQ(texts(0).stock, "18 In Stock");
  // 250 on a base of 600 is 41.67 %, shown with one decimal.
  EXPECT_EQ(texts(0).margin + " " + texts(0).marginPercent, "+Rs.250.00 (41.7%)");
  EXPECT_EQ(texts(0).cardMin, "Min: Rs.835.00");
  EXPECT_TRUE(texts(0).nameIsLink);
  EXPECT_EQ(texts(0).vendor, "Lanka Tea Traders");
  EXPECT_EQ(texts(0).received, "04 Nov 2024");
  EXPECT_TRUE(texts(1).nameIsLink);  // only a note number
  EXPECT_EQ(texts(2).name, "BATCH-3");
  EXPECT_FALSE(texts(2).nameIsLink);
  EXPECT_TRUE(texts(2).grnPill.isEmpty());
  EXPECT_EQ(texts(3).stock, "0 In Stock");
  EXPECT_EQ(view->columns(), 1);
  testui::saveScreenshot(card, QStringLiteral("product_batches_card_light"));

  // The area is in the viewport's coordinates, so the click goes to the viewport and not to the
  // view itself.
  const QRect edit = view->areaRect(0, BatchPanelView::Area::edit);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, edit.center());
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<BatchPricingDialog>() != nullptr; }));
  overlay<BatchPricingDialog>()->cancelButton()->click();
  // The dialog must be gone before the keyboard part, or it could still hold the focus.
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<BatchPricingDialog>() == nullptr; }));

  // The note by number: one record asked for, by keyboard.
  view->setFocus();
  // The key acts on the current row, so row 1 is made current first.
  view->setCurrentIndex(model->index(1, 0));
  QTest::keyClick(view, Qt::Key_Return, Qt::ShiftModifier);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location().startsWith("/grns/"); }));
  bool asked = false;
  // Other requests may have gone to the same path, so one search by this number among them is
  // enough.
  for (const RecordedRequest& r : gets("/api/v1/grns")) asked = asked || r.param("search") == "GRN-0005";
  EXPECT_TRUE(asked);
}

TEST_F(ProductBatchesCardTest, StatesAndTheFifoRule) {
  start(QStringLiteral("/products"), 1440, 900);
  ProductBatchesCard* card = cardFor(QStringLiteral("prd12"));  // serialised
  // Checked without waiting: the card is already hidden when cardFor returns, although cardFor
  // calls show.
  EXPECT_TRUE(card->isHidden());
  EXPECT_EQ(card->shownState(), "");

  card = cardFor(QStringLiteral("prd02"));
  ASSERT_TRUE(shows("empty"));
  EXPECT_EQ(card->badge()->text(), "0 Active Batches");

  // The first batch used up: no batch is marked, even with stock further on.
  const QJsonArray batches{
      QJsonObject{{"_id", "d1"}, {"batchNumber", "OLD"}, {"status", "DEPLETED"}, {"stockLevel", 0}},
      QJsonObject{{"_id", "a1"}, {"batchNumber", "NEW"}, {"status", "ACTIVE"}, {"stockLevel", 2.5}}};
  // Set before the next card is built, since that card's request has to meet it. The product
  // itself has a path one segment shorter, so it still comes from the demo catalogue.
  backend.on("GET", "/api/v1/products/:id/:what",
             [batches](const RecordedRequest&) { return ScriptedResponse::data(batches); });
  card = cardFor(QStringLiteral("prd03"));
  ASSERT_TRUE(shows("list"));
  EXPECT_EQ(card->badge()->text(), "1 Active Batch");
  EXPECT_FALSE(card->view()->panelModel()->isFifoNext(0));
  EXPECT_FALSE(card->view()->panelModel()->isFifoNext(1));

  // Takes the place of the list scripted above for the same path; the product still loads and only
  // the batches fail.
  backend.onJson("GET", "/api/v1/products/:id/:what", 500, QJsonObject{{"message", "Batch store offline"}});
  card = cardFor(QStringLiteral("prd04"));
  ASSERT_TRUE(shows("error"));
  EXPECT_TRUE(card->errorLabel()->text().startsWith("Failed to load batches: "));
  EXPECT_TRUE(card->errorLabel()->text().contains("Batch store offline"));
  EXPECT_TRUE(card->badge()->isHidden());
}

// The panels keep their measures while the width changes, and measure again
// when the batches change under the same number of rows.
TEST(BatchPanelViewTest, PanelHeightsFollowTheWidthAndTheBatches) {
  // Declared before the view that points to it, so it is destroyed after the view.
  BatchPanelModel model;
  BatchPanelStyle style;
  style.commercial = true;
  style.warrantyMode = true;
  model.setStyle(style);
  ProductBatchModel plain;
  plain.id = QStringLiteral("b1");
  plain.batchNumber = QStringLiteral("TEA-00001");
  plain.sellingPrice = 900;
  plain.stockLevel = 12;
  // Differs only in its id, so both panels need the same height and row 1 can be held against row
  // 0's measure below.
  ProductBatchModel other = plain;
  other.id = QStringLiteral("b2");
  model.setBatches({plain, other}, QString());
  BatchPanelView view(&model);
  view.setTwoColumnsFrom(600);
  view.resize(900, 100);
  view.show();
  const auto height = [&](int row) { return view.panelRect(row).height(); };
  ASSERT_TRUE(testui::waitUntil([&] { return height(0) > 0; }));
  const int wide = height(0);
  EXPECT_EQ(view.columns(), 2);

  // Too narrow for the name, stock and edit chip on one line: the stock moves down.
  view.resize(260, view.height());
  // Both conditions are needed: the column count alone would not show that the panel was measured
  // again for the new width.
  ASSERT_TRUE(testui::waitUntil([&] { return view.columns() == 1 && height(0) > wide; }));
  view.resize(900, view.height());
  ASSERT_TRUE(testui::waitUntil([&] { return height(0) == wide; }));

  // The same two rows, the first now with warranty tiers: its chips make it taller.
  ProductBatchModel tiers = plain;
  tiers.sellingOptions = {QJsonObject{{"code", "STANDARD"}, {"label", "Without Warranty"}, {"price", 900}},
                          QJsonObject{{"code", "WARRANTY_365D"},
                                      {"label", "With Warranty (1 Year)"},
                                      {"price", 1000},
                                      {"isWarrantyIncluded", true},
                                      {"warrantyDurationDays", 365}}};
  model.setBatches({tiers, other}, QString());
  ASSERT_TRUE(testui::waitUntil([&] { return height(0) > wide; }));
  // At 900 the two panels share a line, yet the taller neighbour does not stretch this one.
  EXPECT_EQ(height(1), wide);
}

}  // namespace
