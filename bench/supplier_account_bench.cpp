// One supplier's account over a summary of 2 000 goods received notes of 10
// lines each with serial numbers, served by the test back end, beside a plain
// QListView over a QStringListModel behind a QSortFilterProxyModel of the note
// numbers fed by the same request through a plain QNetworkAccessManager, in the
// same run (offscreen, release build).
//
// 1. Opening: the screen made and shown to its painted note rows, against the
//    request, its numbers parsed with QJsonDocument into the plain list, painted.
// 2. "abc": the search text reported (after the field's pause) to the painted
//    matching rows, against a fixed-string filter to its painted rows.
// 3. The statement's 20th page of 50 appended to the 950 entries shown, against
//    the same page requested, parsed and appended to the plain list.
// Each the median of several runs; target: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/supplier_account_bench

#include "features/vendors/presentation/providers/vendor_account_provider.h"
#include "features/vendors/presentation/screens/vendor_detail_screen.h"
#include "features/vendors/presentation/widgets/vendor_account_tabs.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "core/widgets/fit_list_view.h"
#include "list_bench_runs.h"
#include "paint_probe.h"
#include "plain_requests.h"
#include "served_as_is.h"
#include "shared/widgets/ledger_document_page.h"
#include "support/test_backend.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTabBar>
#include <QUrlQuery>

namespace {

const int kNotes = benchSize(2000, 30);
const int kLinesPerNote = 10;
const int kPageSize = 50;
const int kLedgerPages = benchSize(20, 2);
const int kRuns = benchRuns(5, 1);
const QSize kWindow(1440, 900);
const QString kVendor = QStringLiteral("vend-bench");
// Every 40th note carries a line of this product.
const QString kSearch = QStringLiteral("abc");

QJsonArray supplierAccountBenchLines(int note) {
  QJsonArray lines;
  for (int l = 0; l < kLinesPerNote; ++l) {
    const bool match = note % 40 == 0 && l == 0;
    const QString name = match ? QStringLiteral("ABC Green Tea %1").arg(note) : QStringLiteral("Product %1").arg(l);
    lines.append(
        QJsonObject{{"productId", QJsonObject{{"_id", QStringLiteral("prd-%1").arg(l)}, {"name", name}}},
                    {"quantityReceived", 2},
                    {"costPrice", 150},
                    {"totalCost", 300},
                    {"serialNumbers",
                     QJsonArray{QJsonObject{{"serials", QJsonArray{QStringLiteral("SN-%1-%2-A").arg(note).arg(l),
                                                                   QStringLiteral("SN-%1-%2-B").arg(note).arg(l)}}}}}});
  }
  return lines;
}

QJsonObject supplierAccountBenchDetail() {
  QJsonArray grns;
  for (int n = 0; n < kNotes; ++n) {
    grns.append(QJsonObject{{"_id", QStringLiteral("grn-%1").arg(n)},
                            {"grnNumber", QStringLiteral("GRN-%1").arg(100000 + n)},
                            {"vendorId", kVendor},
                            {"grnDate", "2026-03-07T08:15:00Z"},
                            {"status", "RECEIVED"},
                            {"totalAmount", 3000},
                            {"paidAmount", n % 3 == 0 ? 3000 : 0},
                            {"balanceAmount", n % 3 == 0 ? 0 : 3000},
                            {"paymentStatus", n % 3 == 0 ? "PAID" : "UNPAID"},
                            {"items", supplierAccountBenchLines(n)}});
  }
  return QJsonObject{{"vendor", QJsonObject{{"_id", kVendor}, {"name", "Bench Supplies"}, {"contactPerson", "Sunil"}}},
                     {"metrics", QJsonObject{{"totalGrnCount", kNotes}, {"currentBalance", 12500}}},
                     {"grns", grns},
                     {"repairs", QJsonArray{}}};
}

QJsonObject supplierAccountBenchLedgerPage(int page) {
  QJsonArray docs;
  for (int i = (page - 1) * kPageSize; i < page * kPageSize; ++i) {
    docs.append(QJsonObject{{"_id", QStringLiteral("led-%1").arg(i)},
                            {"transactionType", i % 2 ? "PAYMENT" : "GRN_BILL"},
                            {"referenceNumber", QStringLiteral("REF-%1").arg(i)},
                            {"debit", i % 2 ? 500 : 0},
                            {"credit", i % 2 ? 0 : 800},
                            {"runningBalance", 300 * i},
                            {"date", "2026-03-07T08:15:00Z"}});
  }
  return QJsonObject{{"docs", docs}};
}

int supplierAccountBenchMatches(const QJsonObject& detail) {
  int n = 0;
  for (const QJsonValue& v : detail.value("grns").toArray()) {
    n += QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact).contains("ABC") ? 1 : 0;
  }
  return n;
}

bench::ListTimes supplierAccountBenchScreen(ProviderContainer& container, AppRouter& router, int matches) {
  bench::ColumnWindow window(kWindow);
  bench::ListTimes t;
  QElapsedTimer clock;
  clock.start();
  auto* screen = new VendorDetailScreen(container, router, kVendor);
  window.add(screen);
  // The notes' list, once the account has landed.
  const auto notes = [&]() -> QListView* { return screen->recordsTab() ? screen->recordsTab()->listView() : nullptr; };
  bench::waitFor([&] { return notes() != nullptr; }, "the account");
  int want = kNotes;
  {
    bench::PaintProbe probe(notes(), [&] { return notes()->model()->rowCount() == want; });
    if (notes()->model()->rowCount() == want) notes()->viewport()->update();
    t.open = bench::untilPainted(probe, clock);
    bench::settle(50);
    want = matches;
    probe.painted = false;
    clock.restart();
    screen->recordsTab()->setSearch(kSearch);
    t.chip = bench::untilPainted(probe, clock);
  }

  // The statement, 19 pages shown, then the 20th appended.
  screen->tabBar()->setCurrentIndex(screen->tabBar()->count() - 1);
  bench::waitFor([&] { return screen->ledgerTab() && screen->ledgerTab()->shownBody() == "entries"; }, "the ledger");
  VendorLedgerTabView* ledger = screen->ledgerTab();
  const auto rows = [&] { return ledger->listView()->model()->rowCount(); };
  for (int page = 2; page < kLedgerPages; ++page) {
    ledger->nearEnd();
    bench::waitFor([&] { return rows() == page * kPageSize; }, "a ledger page");
  }
  bench::settle(50);
  want = kLedgerPages * kPageSize;
  bench::PaintProbe probe(ledger->listView(), [&] { return rows() == want; });
  clock.restart();
  ledger->nearEnd();
  // The appended rows lie below the fold: the list is shown at its end, as the
  // scrolling that asked for them leaves it.
  bench::waitFor([&] { return rows() == want; }, "the last ledger page");
  ledger->listView()->scrollTo(ledger->listView()->model()->index(want - 1, 0));
  ledger->listView()->viewport()->update();
  t.next = bench::untilPainted(probe, clock);
  return t;
}

bench::ListTimes supplierAccountBenchPlain(QNetworkAccessManager& network, const QString& base, int matches) {
  bench::ColumnWindow window(kWindow);
  bench::ListTimes t;
  QElapsedTimer clock;
  clock.start();
  QNetworkReply* reply =
      network.get(QNetworkRequest(QUrl(base + QStringLiteral("/api/v1/vendors/") + kVendor + "/detail")));
  bench::waitFor([&] { return reply->isFinished(); }, "the plain request");
  const QJsonArray list = QJsonDocument::fromJson(reply->readAll()).object().value("data")["grns"].toArray();
  reply->deleteLater();
  QStringList names;
  for (const QJsonValue& v : list) {
    const QJsonObject o = v.toObject();
    QString line = o.value("grnNumber").toString();
    for (const QJsonValue& item : o.value("items").toArray()) {
      line += QLatin1Char(' ') + item.toObject().value("productId").toObject().value("name").toString();
    }
    names << line;
  }
  const bench::PlainFilteredList plain =
      bench::plainFilteredList(window, names, clock, kSearch, matches, Qt::CaseInsensitive);
  t.open = plain.shown;
  t.chip = plain.filtered;
  QStringListModel* model = plain.model;
  QListView* view = plain.view;

  // The statement's first pages as held before the last one.
  plain.proxy->setFilterFixedString(QString());
  QStringList held;
  for (int i = 0; i < (kLedgerPages - 1) * kPageSize; ++i) held << QStringLiteral("REF-%1").arg(i);
  model->setStringList(held);
  view->scrollToBottom();
  bench::settle(50);
  const int want = model->rowCount() + kPageSize;
  bench::PaintProbe probe(view, [&] { return model->rowCount() == want; });
  clock.restart();
  const QStringList references = bench::plainTexts(
      network,
      bench::plainPageUrl(base, QStringLiteral("/api/v1/vendors/") + kVendor + "/ledger", kLedgerPages, kPageSize),
      QStringLiteral("docs"), QStringLiteral("referenceNumber"));
  const int at = model->rowCount();
  model->insertRows(at, int(references.size()));
  for (int i = 0; i < references.size(); ++i) model->setData(model->index(at + i), references.at(i));
  view->scrollToBottom();
  t.next = bench::untilPainted(probe, clock);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QJsonObject detail = supplierAccountBenchDetail();
  const int matches = supplierAccountBenchMatches(detail);
  TestBackend backend;
  ApiConfig::setBaseUrl(backend.baseUrl());
  const auto encoded = bench::encodedData(detail);
  backend.on("GET", "/api/v1/vendors/:id/detail", [&](const RecordedRequest&) { return bench::servedAsIs(encoded); });
  backend.on("GET", "/api/v1/vendors/:id/ledger", [](const RecordedRequest& request) {
    return ScriptedResponse::data(supplierAccountBenchLedgerPage(std::max(1, request.param("page").toInt())));
  });

  bench::OwnerScope owner;
  ProviderContainer& container = owner.container();
  AppRouter router(RouterConfig{});
  QNetworkAccessManager network;

  bench::compareListRuns(
      QStringLiteral("Supplier account over %1 notes of %2 lines, window %3x%4")
          .arg(kNotes)
          .arg(kLinesPerNote)
          .arg(kWindow.width())
          .arg(kWindow.height()),
      QStringLiteral("\"%1\" to the painted rows").arg(kSearch), kRuns,
      [&] { return supplierAccountBenchScreen(container, router, matches); },
      [&] { return supplierAccountBenchPlain(network, backend.baseUrl(), matches); });
  return 0;
}
