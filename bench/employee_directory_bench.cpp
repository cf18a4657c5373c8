// The staff directory over 2 000 employees served by the test back end, beside
// a plain QListView over a QStringListModel of the names fed by the same
// request through a plain QNetworkAccessManager, in the same run (offscreen,
// release build); and one switch of the permissions matrix beside a plain check
// box that shows a grid of six plain check boxes. Every reply is encoded once
// and served as it is, so both sides pay only for the client.
//
// 1. First paint: the screen made and shown to its painted table, against the
//    request, its names parsed with QJsonDocument into the plain list, painted.
// 2. One suspended row: an employee suspended through the shared list (the
//    PUT, the record replaced, its one row repainted), against the same PUT
//    and one plain row's new text, painted.
// 3. One matrix switch: "Invoices" switched on in the employee form to its
//    painted action grid, against the plain check box to its painted grid.
// Each the median of several runs; target for 1 and 2: within 3x of the plain list.
//
// Run from a release build: QT_QPA_PLATFORM=offscreen ./bench/employee_directory_bench

#include "features/business/presentation/providers/business_provider.h"
#include "features/employees/presentation/providers/employees_provider.h"
#include "features/employees/presentation/screens/employee_create_screen.h"
#include "features/employees/presentation/screens/employee_list_screen.h"
#include "features/employees/presentation/widgets/employee_list_model.h"
#include "features/employees/presentation/widgets/employee_permissions_matrix.h"

#include "bench_owner.h"
#include "bench_size.h"
#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "core/widgets/app_switch.h"
#include "paint_probe.h"
#include "served_as_is.h"
#include "support/dev_backend/demo_store.h"
#include "support/test_backend.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringListModel>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Both counts also drive the wait conditions below: a list is taken as loaded only once its model
// holds exactly this many rows.
const int kEmployees = benchSize(2000, 20);
const int kRuns = benchRuns(5, 1);
const QSize kWindow(1440, 900);
// Used both as a row index in the two models and as the number in the id "emp-3", so it must stay
// below kEmployees and the served order must put employee i in row i.
const int kSuspended = 3;  // the row whose employee is suspended

// Fields vary with i so that rows differ. For i = 3: "pos" is false (3 is odd), "invoices_view" is
// true (3 % 3 == 0), the phone is "0771000003", the designation is "Cashier" and no password
// change is required.
QJsonObject employeeOf(int i, const char* status) {
  QJsonObject permissions{{"pos", i % 2 == 0}, {"invoices_view", i % 3 == 0}, {"customers_view", true}};
  return QJsonObject{{"_id", QStringLiteral("emp-%1").arg(i)},
                     {"fullName", QStringLiteral("Employee %1").arg(i)},
                     {"username", QStringLiteral("employee_%1").arg(i)},
                     {"email", QStringLiteral("employee%1@shop.lk").arg(i)},
                     {"phone", QStringLiteral("077%1").arg(1000000 + i, 7, 10, QLatin1Char('0'))},
                     {"designation", i % 4 == 0 ? QString() : QStringLiteral("Cashier")},
                     {"status", status},
                     {"isPasswordChangeRequired", i % 10 == 0},
                     {"branchId", kDemoMainBranch},
                     {"permissions", permissions}};
}

QJsonArray makeEmployees() {
  QJsonArray out;
  for (int i = 0; i < kEmployees; ++i) out.append(employeeOf(i, "active"));
  return out;
}

// Both figures are in milliseconds, one pair for each run of either side.
struct Times {
  double first = 0;
  double suspend = 0;
};

// Set once the widget painted while `ready` held.
class WidgetPaintProbe final : public QObject {
 public:
  // Filters the widget's own events, so it suits a widget that paints itself. `ready` runs inside
  // event delivery and may capture locals by reference, so those must outlive the probe.
  WidgetPaintProbe(QWidget* widget, std::function<bool()> ready) : m_ready(std::move(ready)) {
    widget->installEventFilter(this);
  }
  bool painted = false;

 protected:
  // The filter runs ahead of the widget's own handler. Returning false passes the event on, so
  // watching doesn't stop the widget from painting.
  bool eventFilter(QObject*, QEvent* event) override {
    // The flag is never cleared here: a paint before `ready` holds is ignored, and after the first
    // one that counts it stays set.
    if (event->type() == QEvent::Paint && m_ready()) painted = true;
    return false;
  }

 private:
  std::function<bool()> m_ready;
};

// Times two phases on one screen with one probe. The `suspended` flag, captured by reference,
// tightens the probe's condition for the second phase.
Times screenRun(ProviderContainer& container, AppRouter& router) {
  bench::ColumnWindow window(kWindow);
  Times t;
  QElapsedTimer clock;
  clock.start();
  auto* screen = new EmployeeListScreen(container, router);
  window.add(screen);
  EmployeeListModel* model = screen->listModel();
  bool suspended = false;
  // Paints of an empty or partly filled table don't count. In the second phase the row must also
  // carry the new status, so a repaint with the old one is passed over.
  bench::PaintProbe probe(screen->listView(), [&] {
    return model->employeeCount() == kEmployees &&
           (!suspended || model->employeeAt(kSuspended).status.wire() == QLatin1String("suspended"));
  });
  t.first = bench::untilPainted(probe, clock);
  // Lets work left over from the first paint finish outside both figures.
  bench::settle(50);

  EmployeesNotifier& employees = container.read(employeesProvider);
  // Held by value, so its fields stay usable while the update replaces the record in the list.
  const EmployeeModel e = model->employeeAt(kSuspended);
  // The condition is tightened and the flag cleared before the request goes out, because the first
  // phase left the flag set and the row may be painted while the reply is still being handled.
  suspended = true;
  probe.painted = false;
  clock.restart();
  // Runs the event loop until the update has completed. The repaint can happen in here, which is
  // why the probe is armed beforehand.
  QCoro::waitFor(employees.updateEmployee(e.id, e.fullName, e.permissions, e.phone, QStringLiteral("suspended")));
  t.suspend = bench::untilPainted(probe, clock);
  return t;
}

// Turns an asynchronous request into a blocking call by waiting for the reply to finish. An empty
// `putBody` selects GET, so a PUT needs a body that isn't empty.
QByteArray fetch(QNetworkAccessManager& network, const QUrl& url, const QByteArray& putBody = {}) {
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  QNetworkReply* reply = putBody.isEmpty() ? network.get(request) : network.put(request, putBody);
  bench::waitFor([&] { return reply->isFinished(); }, "the plain request");
  const QByteArray body = reply->readAll();
  reply->deleteLater();
  return body;
}

// Mirrors the screen's two phases with the same wait conditions. The clock starts before the
// request, so the fetch, the JSON parsing and the building of the view all fall into the first
// figure.
Times plainRun(QNetworkAccessManager& network, const QString& base) {
  bench::ColumnWindow window(kWindow);
  Times t;
  QElapsedTimer clock;
  clock.start();
  QStringList names;
  const QJsonArray list = QJsonDocument::fromJson(fetch(network, QUrl(base + QStringLiteral("/api/v1/employees"))))
                              .object()
                              .value("data")
                              .toObject()
                              .value("employees")
                              .toArray();
  for (const QJsonValue& v : list) names << v.toObject().value("fullName").toString();
  // Parented to the window because a view doesn't take ownership of its model.
  auto* model = new QStringListModel(names, window.window());
  auto* view = new QListView;
  view->setUniformItemSizes(true);
  view->setModel(model);
  window.add(view);
  bool suspended = false;
  bench::PaintProbe probe(view, [&] {
    return model->rowCount() == kEmployees &&
           (!suspended || model->index(kSuspended).data().toString().endsWith(QLatin1String("SUSPENDED")));
  });
  t.first = bench::untilPainted(probe, clock);
  bench::settle(50);

  suspended = true;
  probe.painted = false;
  clock.restart();
  // The new text is built from the reply, not from known values, so parsing the answer is part of
  // the cost here too.
  const QJsonObject stored =
      QJsonDocument::fromJson(fetch(network, QUrl(base + QStringLiteral("/api/v1/employees/emp-%1").arg(kSuspended)),
                                    R"({"status":"suspended"})"))
          .object()
          .value("data")
          .toObject();
  // Gives "Employee 3 SUSPENDED" for row 3, the ending the probe waits for. setData announces the
  // change of that one row, which brings its repaint.
  model->setData(model->index(kSuspended), stored.value("fullName").toString() + QStringLiteral(" ") +
                                               stored.value("status").toString().toUpper());
  t.suspend = bench::untilPainted(probe, clock);
  return t;
}

// Builds a new form for each call, so a switch thrown in one run doesn't carry over to the next.
// Building and showing it stay outside the figure.
double matrixRun(ProviderContainer& container, AppRouter& router) {
  bench::ColumnWindow window(kWindow);
  auto* form = new EmployeeCreateScreen(container, router, std::nullopt, std::nullopt);
  window.add(form);
  EmployeePermissionsMatrix* matrix = form->matrix();
  AppSwitch* invoices = matrix->switchFor(QStringLiteral("invoices_view"));
  AppSwitch* first = matrix->switchFor(QStringLiteral("invoices_create"));
  bench::waitFor([&] { return invoices->isVisible(); }, "the matrix");
  bench::settle(50);
  // The "invoices_create" switch stands for the whole action grid: its first paint while visible
  // ends the timing.
  WidgetPaintProbe probe(first, [&] { return first->isVisible(); });
  QElapsedTimer clock;
  clock.start();
  invoices->click();
  bench::waitFor([&] { return probe.painted; }, "the painted grid");
  return double(clock.nsecsElapsed()) / 1e6;
}

// The plain counterpart of matrixRun: the same settling time, the same kind of probe and a clock
// started just before the click.
double plainMatrixRun() {
  bench::ColumnWindow window(kWindow);
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  auto* feature = new QCheckBox(QStringLiteral("Invoices"));
  col->addWidget(feature);
  auto* grid = new QWidget;
  auto* cells = new QGridLayout(grid);
  QList<QCheckBox*> actions;
  for (int i = 0; i < 6; ++i) {
    actions << new QCheckBox(QStringLiteral("Action %1").arg(i));
    // Fills two columns row by row: i = 3 goes to row 1, column 1, and six boxes make three rows.
    cells->addWidget(actions.last(), i / 2, i % 2);
  }
  // Hidden explicitly, so showing the window doesn't reveal the grid; only the toggle does.
  grid->hide();
  col->addWidget(grid);
  col->addStretch();
  QObject::connect(feature, &QCheckBox::toggled, grid, &QWidget::setVisible);
  window.add(box);
  bench::settle(50);
  WidgetPaintProbe probe(actions.first(), [&] { return actions.first()->isVisible(); });
  QElapsedTimer clock;
  clock.start();
  feature->click();
  bench::waitFor([&] { return probe.painted; }, "the plain grid");
  return double(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QJsonArray employees = makeEmployees();
  TestBackend backend;
  DemoStore demo;
  // The store is filled before the routes are installed over it, and its business id is read again
  // below.
  seedDemoStore(demo);
  installBusinessRoutes(backend, demo);
  // Set before the container is made, so that its requests go to the local back end.
  ApiConfig::setBaseUrl(backend.baseUrl());
  // The handlers capture these replies by reference, so both must live as long as requests are
  // served, which is through the whole loop.
  const auto list = bench::encodedData(QJsonObject{{"employees", employees}});
  const auto stored = bench::encodedData(employeeOf(kSuspended, "suspended"));
  backend.on("GET", "/api/v1/employees", [&](const RecordedRequest&) { return bench::servedAsIs(list); });
  // Answers each PUT with the same stored employee, whatever the id or body, and changes nothing
  // on the server side. The list reply therefore still shows everyone as active in the next run.
  backend.on("PUT", "/api/v1/employees/:id", [&](const RecordedRequest&) { return bench::servedAsIs(stored); });
  backend.on("GET", "/api/v1/locations", [](const RecordedRequest&) { return ScriptedResponse::data(QJsonArray{}); });

  bench::OwnerScope owner;
  ProviderContainer& container = owner.container();
  // The business is loaded before the loop, so its request isn't part of the figures.
  QCoro::waitFor(container.read(businessProvider).loadCachedBusiness(demo.business.value("_id").toString()));
  AppRouter router(RouterConfig{});
  QNetworkAccessManager network;

  std::vector<double> first, suspend, matrix, plainFirst, plainSuspend, plainMatrix;
  // The two sides alternate within each run, so a slow spell of the machine tends to touch both
  // rather than just one.
  for (int run = 0; run < kRuns; ++run) {
    const Times s = screenRun(container, router);
    const Times p = plainRun(network, backend.baseUrl());
    first.push_back(s.first);
    suspend.push_back(s.suspend);
    plainFirst.push_back(p.first);
    plainSuspend.push_back(p.suspend);
    matrix.push_back(matrixRun(container, router));
    plainMatrix.push_back(plainMatrixRun());
  }
  const double f = bench::median(first), s = bench::median(suspend), m = bench::median(matrix);
  const double pf = bench::median(plainFirst), ps = bench::median(plainSuspend), pm = bench::median(plainMatrix);
  std::printf("Staff directory over %d employees, window %dx%d, median of %d runs:\n", kEmployees, kWindow.width(),
              kWindow.height(), kRuns);
  std::printf("  first paint (request to painted table): screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", f, pf,
              f / pf);
  std::printf("  one row suspended (PUT to painted row):  screen %8.2f ms, plain list %8.2f ms, ratio %5.2fx\n", s, ps,
              s / ps);
  // Only the first two comparisons decide the verdict, and exactly three times still passes: 30 ms
  // against 10 ms is "met". The matrix ratio is printed without a target.
  std::printf("  target within 3x: %s\n", f <= 3 * pf && s <= 3 * ps ? "met" : "MISSED");
  std::printf("  one matrix switch (click to painted grid): form %8.2f ms, plain check boxes %8.2f ms, ratio %5.2fx\n",
              m, pm, m / pm);
  // A missed target shows only in the printed text; the exit code is 0 either way.
  return 0;
}
