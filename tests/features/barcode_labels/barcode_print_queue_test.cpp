/*
 * Drives the barcode print queue through its notifier, against preferences and a back end that the
 * tests script themselves, and compares the state each step leaves. Items are staged by hand or
 * come in through a spreadsheet import, which is one POST whose reply has to be scripted before
 * the import starts. Both ways end in the same queue, but staging merges equal codes while an
 * import appends its rows as they are. State is read again after each change, and held replies let
 * edits and a sign-out happen in the middle of an import.
 */
#include "features/products/presentation/providers/barcode_print_provider.h"

#include "core/providers/sign_out_notice.h"
#include "core/storage/preferences.h"
#include "core/utils/ordered_json.h"
#include "support/reply_gate.h"
#include "support/test_scope.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An empty name becomes "Quick Label (ABC)" for the code "ABC". The product id stays unset, so a
// test that needs one sets it afterwards.
BarcodePrintItem queued(const QString& code, int count, const QString& name = {}, int stock = 0) {
  BarcodePrintItem item;
  item.code = code;
  item.name = name.isEmpty() ? QStringLiteral("Quick Label (%1)").arg(code) : name;
  item.stockQuantity = stock;
  item.printCount = count;
  return item;
}

// Gives one string per item in queue order, code first and count last: "ABC" with a count of 5
// reads "ABCx5". One comparison then covers the order, the letter case of the codes and the
// counts.
QStringList codesOf(const BarcodePrintState& state) {
  QStringList out;
  for (const BarcodePrintItem& item : state.queue)
    out << item.code + QLatin1Char('x') + QString::number(item.printCount);
  return out;
}

class BarcodePrintQueueTest : public ::testing::Test {
 protected:
  // Has to stand before env: members are initialised in the order they are declared, and env's
  // override takes this pointer while it is being built.
  std::shared_ptr<Preferences> prefs = testscope::freshPreferences();
  testscope::BackendScope env{QStringLiteral("barcode-queue"), {preferencesProvider.overrideWithValue(prefs)}};
  BarcodePrintNotifier& queue() { return env.container->read(barcodePrintProvider); }
  const BarcodePrintState& state() { return queue().state(); }

  // Scripting the route again replaces the earlier answer, which the tests that import several
  // times rely on.
  void reply(int status, const QJsonObject& body) {
    env.backend.onJson("POST", BarcodePrintNotifier::kImportPath, status, body);
  }
  // Waits for the import with the event loop running, so the state is final on return. The result
  // is empty when the import failed, and otherwise holds the reply's "data" object.
  std::optional<QJsonObject> import(const QByteArray& bytes = "PK\x03\x04 sheet") {
    return QCoro::waitFor(queue().importExcelSheet(bytes, QStringLiteral("labels.xlsx")));
  }
};

TEST_F(BarcodePrintQueueTest, StagingMergesByCodeAndCountsStayAtLeastOne) {
  EXPECT_EQ(state().shopHeader, "ZENTAVO");  // no business profile loaded
  EXPECT_EQ(state().totalStickers(), 0);

  queue().addItem(queued(QStringLiteral("ABC"), 2, QStringLiteral("Soap"), 12));
  // The code matches without regard to case, so this adds to the first item, 2 + 3 = 5. The first
  // item's spelling, name and stock stay.
  queue().addItem(queued(QStringLiteral("abc"), 3));
  ASSERT_EQ(state().queue.size(), 1);
  EXPECT_EQ(state().queue.at(0).code, "ABC");
  EXPECT_EQ(state().queue.at(0).name, "Soap");
  EXPECT_EQ(state().queue.at(0).printCount, 5);

  // Stock of 0 here and -4 on the next item is for the stock matching further down, where neither
  // may become a print count.
  queue().addItem(queued(QStringLiteral("B"), 1, {}, 0));
  queue().addItem(queued(QStringLiteral("C"), 1, {}, -4));
  // The lower-case code still finds "B", and a count of 0 or -3 is raised to 1 instead of removing
  // the item.
  for (const int count : {0, -3}) {
    queue().updatePrintCount(QStringLiteral("b"), count);
    EXPECT_EQ(state().queue.at(1).printCount, 1) << count;
  }
  // Large counts are kept as given, so the total becomes 5 + 100000 + 1 = 100006.
  queue().updatePrintCount(QStringLiteral("B"), 100000);
  EXPECT_EQ(state().totalStickers(), 5 + 100000 + 1);

  // Each count is taken from the item's stock, with 1 as the lowest: 12 stays 12, while 0 and -4
  // give 1. The 12 also shows that the merge kept the first item's stock, since the second one
  // carried 0.
  queue().matchStockQuantities();
  EXPECT_EQ(codesOf(state()), (QStringList{"ABCx12", "Bx1", "Cx1"}));
  queue().updatePrintCount(QStringLiteral("ABC"), 7);
  queue().resetAllTo1();
  EXPECT_EQ(codesOf(state()), (QStringList{"ABCx1", "Bx1", "Cx1"}));
  queue().removeItem(QStringLiteral("b"));
  EXPECT_EQ(codesOf(state()), (QStringList{"ABCx1", "Cx1"}));

  // The header is trimmed and put in capitals. A blank one, as set next, is kept as empty text and
  // does not bring the default back.
  queue().setShopHeader(QStringLiteral("  sunrise mart "));
  EXPECT_EQ(state().shopHeader, "SUNRISE MART");
  queue().setShopHeader(QStringLiteral("   "));
  EXPECT_EQ(state().shopHeader, "");
  queue().clearQueue();
  EXPECT_TRUE(state().queue.isEmpty());
}

TEST_F(BarcodePrintQueueTest, ReadsImportRowsAndWritesTheSixKeys) {
  struct Case {
    const char* json;
    QString code;
    int count;
    int stock;
  };
  // In the first row the number 12345 becomes the text "12345", and the count comes from
  // "suggestedQuantity" because there is no "printCount". In the second, "code" wins over
  // "barcode" and "printCount" over "suggestedQuantity", with 2.9 cut to 2. The third has no code
  // and no count, which gives an empty code and 1; its stock is cut towards zero, -4.7 to -4.
  const Case cases[] = {
      {R"({"barcode":12345,"suggestedQuantity":6})", "12345", 6, 0},
      {R"({"code":"A1","barcode":"B1","printCount":2.9,"suggestedQuantity":6})", "A1", 2, 0},
      {R"({"stockQuantity":-4.7})", "", 1, -4},
  };
  for (const Case& c : cases) {
    const BarcodePrintItem item = BarcodePrintItem::fromJson(QJsonDocument::fromJson(c.json).object());
    EXPECT_EQ(item.code, c.code) << c.json;
    EXPECT_EQ(item.printCount, c.count) << c.json;
    EXPECT_EQ(item.stockQuantity, c.stock) << c.json;
    EXPECT_FALSE(item.productId) << c.json;
  }
  // A value of the wrong JSON type throws instead of being read as 0, and that includes "2", which
  // is text although it looks like a number.
  for (const char* bad : {R"({"stockQuantity":"x"})", R"({"printCount":"2"})", R"({"suggestedQuantity":true})"}) {
    EXPECT_THROW(BarcodePrintItem::fromJson(QJsonDocument::fromJson(bad).object()), std::runtime_error) << bad;
  }
  BarcodePrintItem item = queued(QStringLiteral("R1"), 3, QStringLiteral("Tea"), 9);
  item.productId = QStringLiteral("p1");
  // The first toJson() builds the object and the second its text. Comparing the text fixes the
  // order of the keys too, and shows that an unset category is still written as "".
  EXPECT_EQ(item.toJson().toJson(),
            R"({"productId":"p1","code":"R1","name":"Tea","category":"","stockQuantity":9,"printCount":3})");
}

TEST_F(BarcodePrintQueueTest, StoredRollModeArrivesAfterCreationAndChangesAreStored) {
  // Must be stored before state() is first called, because the notifier reads the preference after
  // it has been created.
  ASSERT_TRUE(prefs->setString(QStringLiteral("barcode_print_roll_mode"), QStringLiteral("threeUp80mm")));
  EXPECT_EQ(state().rollMode, BarcodeRollMode::single1Up);
  // The stored mode arrives on a later turn of the event loop, so this check has to keep the loop
  // running until it does.
  QTRY_VERIFY(state().rollMode == BarcodeRollMode::threeUp80mm);

  queue().setRollMode(BarcodeRollMode::single1Up);
  EXPECT_EQ(state().rollMode, BarcodeRollMode::single1Up);
  // The preference is already written when setRollMode returns; no wait is needed between the two.
  EXPECT_EQ(prefs->getString(QStringLiteral("barcode_print_roll_mode")), "single1Up");
  queue().setRollMode(BarcodeRollMode::threeUp80mm);
  EXPECT_EQ(BarcodeRollModePreference::read(*prefs), BarcodeRollMode::threeUp80mm);
  // Unknown stored values leave the first layout.
  ASSERT_TRUE(prefs->setString(QStringLiteral("barcode_print_roll_mode"), QStringLiteral("fourUp")));
  // The answer is empty rather than single1Up, so a caller can tell an unusable value from a
  // stored choice of the first layout.
  EXPECT_EQ(BarcodeRollModePreference::read(*prefs), std::nullopt);
}

TEST_F(BarcodePrintQueueTest, ImportAppendsRowsUnmergedAndCountsEverySticker) {
  queue().addItem(queued(QStringLiteral("R0010"), 2));
  // The first row differs from the queued "R0010" in case alone, yet it must stay a row of its
  // own. The other two bring a numeric barcode with a count of 0, and a negative count.
  const QJsonArray rows{QJsonObject{{"productId", "p9"}, {"code", "r0010"}, {"name", "Tea"}, {"suggestedQuantity", 4}},
                        QJsonObject{{"barcode", 555}, {"printCount", 0}, {"stockQuantity", 3}},
                        QJsonObject{{"code", "NEG"}, {"printCount", -2}}};
  reply(200, QJsonObject{
                 {"data",
                  QJsonObject{{"printQueue", rows}, {"importedRows", 3}, {"failedRows", 1}, {"batchNumber", "B-1"}}}});
  const std::optional<QJsonObject> data = import();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->value("importedRows").toInt(), 3);
  EXPECT_FALSE(state().isImporting);
  // A count below 1 comes in as 1: the total is what prints.
  EXPECT_EQ(codesOf(state()), (QStringList{"R0010x2", "r0010x4", "555x1", "NEGx1"}));
  // 2 already queued + 4 + 1 + 1 = 8.
  EXPECT_EQ(state().totalStickers(), 8);

  // The path is written out here while the reply was scripted through kImportPath, so both have to
  // lead to the same request for one to be found.
  const RecordedRequest sent = env.backend.requestsTo("POST", "/barcodes/bulk-onboard").at(0);
  ASSERT_EQ(sent.parts.size(), 1U);
  EXPECT_EQ(sent.parts.at(0).field, "file");
  EXPECT_EQ(sent.parts.at(0).fileName, "labels.xlsx");
  EXPECT_EQ(sent.parts.at(0).contentType, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
  EXPECT_EQ(sent.parts.at(0).bytes, std::string("PK\x03\x04 sheet"));
  EXPECT_TRUE(sent.header("content-type").startsWith("multipart/form-data; boundary="));

  // Both rows of the code go together.
  queue().updatePrintCount(QStringLiteral("R0010"), 9);
  EXPECT_EQ(codesOf(state()), (QStringList{"R0010x9", "r0010x9", "555x1", "NEGx1"}));
  queue().removeItem(QStringLiteral("R0010"));
  EXPECT_EQ(codesOf(state()), (QStringList{"555x1", "NEGx1"}));

  // No list at all: nothing added, still a success.
  reply(200, QJsonObject{{"data", QJsonObject{{"importedRows", 0}}}});
  EXPECT_TRUE(import());
  EXPECT_EQ(state().queue.size(), 2);
}

TEST_F(BarcodePrintQueueTest, FailedImportKeepsTheQueueAndSaysWhy) {
  queue().addItem(queued(QStringLiteral("KEEP"), 1));
  struct Case {
    int status;
    QJsonObject body;
    QString startsWith;
  };
  // The first case puts a good row before the bad one: "A" must not be added either, so an import
  // takes all its rows or none. The 400 passes the server's own message on. The last two have a
  // "printQueue" that is no list and a reply without "data"; for these just the start of the text
  // is fixed.
  const Case cases[] = {
      {200,
       QJsonObject{{"data", QJsonObject{{"printQueue", QJsonArray{QJsonObject{{"code", "A"}},
                                                                  QJsonObject{{"stockQuantity", "x"}}}}}}},
       "Import failed: \"stockQuantity\" is not a number"},
      {400, QJsonObject{{"message", "The uploaded file is empty"}}, "Import failed: The uploaded file is empty"},
      {200, QJsonObject{{"data", QJsonObject{{"printQueue", "rows"}}}}, "Import failed: "},
      {200, QJsonObject{{"ok", true}}, "Import failed: "},
  };
  for (const Case& c : cases) {
    reply(c.status, c.body);
    EXPECT_FALSE(import()) << c.startsWith.toStdString();
    EXPECT_EQ(codesOf(state()), QStringList{"KEEPx1"});
    EXPECT_FALSE(state().isImporting);
    ASSERT_TRUE(state().errorMessage);
    EXPECT_TRUE(state().errorMessage->startsWith(c.startsWith)) << state().errorMessage->toStdString();
    // The next change clears the error text.
    queue().resetAllTo1();
    // The one item already had a count of 1, so the error goes even when the change leaves the
    // queue as it was.
    EXPECT_FALSE(state().errorMessage);
  }
}

TEST_F(BarcodePrintQueueTest, ImportRunsAlongsideEditsAndSignOutDropsIt) {
  // Scripts an import reply that is held back until the gate opens. The handler keeps its own
  // share of the gate, so the caller may put a new one in its variable afterwards.
  auto held = [this](std::shared_ptr<ReplyGate> gate) {
    env.backend.on("POST", BarcodePrintNotifier::kImportPath, [gate](const RecordedRequest&) {
      ScriptedResponse r = ScriptedResponse::data(
          QJsonObject{{"printQueue", QJsonArray{QJsonObject{{"code", "LATE"}, {"printCount", 2}}}}});
      r.gate = gate;
      return r;
    });
  };
  auto gate = std::make_shared<ReplyGate>();
  held(gate);
  auto running = queue().importExcelSheet("sheet", QStringLiteral("a.xls"));
  // True without the event loop having turned: the import runs up to its first wait as soon as it
  // is called.
  EXPECT_TRUE(state().isImporting);
  queue().addItem(queued(QStringLiteral("MEANWHILE"), 1));
  gate->open();
  EXPECT_TRUE(QCoro::waitFor(std::move(running)));
  // The imported row comes second because rows are added to the queue as it stands when the reply
  // arrives, not to a copy taken at the start.
  EXPECT_EQ(codesOf(state()), (QStringList{"MEANWHILEx1", "LATEx2"}));

  // A sign-out empties the queue and an import still waiting never lands.
  gate = std::make_shared<ReplyGate>();
  // The first gate is already open and would let the reply through at once, so the route is
  // scripted again with a closed one.
  held(gate);
  auto dropped = queue().importExcelSheet("sheet", QStringLiteral("a.xls"));
  // Changed so that the return to the default header after the sign-out can be seen.
  queue().setShopHeader(QStringLiteral("mine"));
  env.container->read(signOutNoticeProvider).signedOut();
  EXPECT_TRUE(state().queue.isEmpty());
  EXPECT_EQ(state().shopHeader, "ZENTAVO");
  EXPECT_FALSE(state().isImporting);
  gate->open();
  // The reply carried a good row, but the import started before the sign-out, so it gives no
  // result and adds nothing.
  EXPECT_FALSE(QCoro::waitFor(std::move(dropped)));
  EXPECT_TRUE(state().queue.isEmpty());
}

}  // namespace
