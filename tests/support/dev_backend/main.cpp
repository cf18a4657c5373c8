// The demo back end: serves the demo business on 127.0.0.1 until it is stopped.
// Usage: kavori_dev_backend [--port N] [--offer-update INSTALLER]
// (prints "listening <base url>" when ready)

#include "demo_store.h"
#include "support/pos_sales_server.h"
#include "support/test_backend.h"
#include "support/update_server.h"

#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {
// A signal handler may portably write only a volatile sig_atomic_t, so the handler just raises
// this flag. The loop at the end of main sees it within about 100 ms and main then returns
// normally, which lets its locals be destroyed.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  QString offeredInstaller;
  // Stopping one short of argc keeps argv[i + 1] in range, so a flag given last without a value is
  // ignored.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--port") == 0) port = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--offer-update") == 0) offeredInstaller = QString::fromLocal8Bit(argv[i + 1]);
  }
  // The report exports draw their PDFs with the system's fonts.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The platform plugin is chosen while this is constructed, so the environment has to be set
  // before it.
  QGuiApplication app(argc, argv);
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);

  DemoStore store;
  // Seeding comes before the first route is installed, so no request can meet a half-filled store.
  seedDemoStore(store);
  store.seedPosHistory = true;
  TestBackend backend(port);
  installCoreRoutes(backend, store);
  installAuthRoutes(backend, store);
  installBusinessRoutes(backend, store);
  // The result is held in a local so that it lasts as long as main does.
  const auto updates = installUpdateRoutes(backend, offeredInstaller);
  installCatalogueRoutes(backend, store);
  installDrawerRoutes(backend, store);
  installLocationRoutes(backend, store);
  installStockTransferRoutes(backend, store);
  installCashAccountRoutes(backend, store);
  installOwnerHandoverRoutes(backend, store);
  installVendorRoutes(backend, store);
  installExpenseRoutes(backend, store);
  installGrnRoutes(backend, store);
  installCustomerRoutes(backend, store);
  installInvoiceRoutes(backend, store);
  installQuotationRoutes(backend, store);
  installAppointmentRoutes(backend, store);
  installBookingRoutes(backend, store);
  installRoomRoutes(backend, store);
  installRepairRoutes(backend, store);
  installWarrantyRoutes(backend, store);
  installSupportRoutes(backend, store);
  const auto posSales = installPosRoutes(backend, store);
  installDashboardRoutes(backend, store);
  installAnalyticsRoutes(backend, store);
  installChequeRoutes(backend, store);
  installTrashRoutes(backend, store);
  installNotificationRoutes(backend, store);
  installSearchRoutes(backend, store);
  installSmsRoutes(backend, store);
  installReportRoutes(backend, store);

  // Printed once all routes are in place, since whoever started the program may send requests on
  // reading it.
  std::printf("listening %s\n", backend.baseUrl().toUtf8().constData());
  // Piped output is buffered in blocks, so without the flush a waiting parent process would not
  // see the line.
  std::fflush(stdout);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return 0;
}
