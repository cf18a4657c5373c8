#include "host_run.h"

#include "main_window.h"
#include "utils.h"

#include <QApplication>

namespace host {

int RunHost(int argc, char** argv) {
  // Qt gets the program path only: every other argument belongs to the app module,
  // and Qt would otherwise read options such as "-platform" or "--reverse".
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  // The version block: company and product name place the application-support folder.
  QCoreApplication::setOrganizationName(QStringLiteral(KAVORI_COMPANY_NAME));
  QCoreApplication::setApplicationName(QStringLiteral(KAVORI_PRODUCT_NAME));
  QCoreApplication::setApplicationVersion(QStringLiteral(KAVORI_VERSION "+" KAVORI_BUILD_NUMBER));
  QGuiApplication::setApplicationDisplayName(QString::fromUtf8(kWindowTitle));

  EngineProject project(std::filesystem::path("data"));
  project.setEntrypointArguments(CollectEntryArguments(argc, argv));

  MainWindow window(project);
  if (!window.Create(kWindowTitle, kWindowOrigin, kWindowSize)) {
    return 1;
  }
  window.SetQuitWhenClosed(true);
  const int rc = QApplication::exec();
  return rc;
}

}  // namespace host
