// The barcode spreadsheet import: the back end reads the uploaded sheet and
// answers with ready print queue entries. The demo does not open the sheet: any
// file that is not empty brings the first three barcoded items of the catalogue,
// each with its stock as the suggested count.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

void installBarcodeRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  auto batches = std::make_shared<std::atomic<int>>(0);
  backend.on("POST", "/barcodes/bulk-onboard", [s, batches](const RecordedRequest& r) {
    const auto file = std::find_if(r.parts.begin(), r.parts.end(),
                                   [](const RecordedPart& p) { return p.field == "file" && !p.fileName.empty(); });
    if (file == r.parts.end()) return ScriptedResponse::message(400, "No file uploaded");
    if (file->bytes.empty()) return ScriptedResponse::message(400, "The uploaded file is empty");
    const auto records = s->records.find("products");
    const QJsonArray products = records == s->records.end() ? QJsonArray() : records->second();
    QJsonArray queue;
    for (const QJsonValue& v : products) {
      const QJsonObject p = v.toObject();
      const QString code = p.value("barcode").toString();
      if (code.isEmpty()) continue;
      queue.append(QJsonObject{{"productId", p.value("_id")},
                               {"code", code},
                               {"name", p.value("name")},
                               {"category", "Imported"},
                               {"stockQuantity", std::trunc(p.value("stockLevel").toDouble())},
                               {"suggestedQuantity", std::max(1.0, std::trunc(p.value("stockLevel").toDouble()))}});
      if (queue.size() == 3) break;
    }
    const int batch = ++*batches;
    return ScriptedResponse::data(
        QJsonObject{{"printQueue", queue},
                    {"importedRows", queue.size()},
                    {"failedRows", 0},
                    {"batchNumber", QStringLiteral("BULK-%1").arg(batch, 4, 10, QChar('0'))}});
  });
}
