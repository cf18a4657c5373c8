/*
 * Picks a printer, sends it the pulse as a raw job and, if asked, shows the outcome as a toast.
 * triggerDrawer awaits openDrawer, which turns a missing plug-in, no printer or a caught
 * std::exception into false, so the toast needs only a yes or no.
 */
#include "features/pos/domain/services/cash_drawer_service.h"

#include "core/utils/app_toast.h"

#include <QDebug>

#include <exception>

QByteArray CashDrawerService::pulse() {
  static constexpr char kPulse[] = {27, 112, 0, 25, static_cast<char>(250)};
  // The explicit size is needed because the third byte is 0: a length found by looking for a
  // terminator would end after two bytes.
  return QByteArray(kPulse, sizeof(kPulse));
}

QString CashDrawerService::choosePrinter(const std::vector<PrintingApi::PrinterInfo>& printers) {
  for (const PrintingApi::PrinterInfo& printer : printers) {
    if (printer.isDefault) return QString::fromStdString(printer.name);
  }
  return printers.empty() ? QString() : QString::fromStdString(printers.front().name);
}

QCoro::Task<bool> CashDrawerService::openDrawer(PrintingApi* printing) {
  try {
    // Thrown inside the try so that a null plug-in is logged and reported like a failing one.
    if (!printing) throw std::runtime_error("printing is not available");
    const QString printer = choosePrinter(printing->listPrinters());
    if (printer.isEmpty()) co_return false;
    const QByteArray bytes = pulse();
    co_return printing->rawJob(printer.toStdString(), kDocumentName.toStdString(), bytes.toStdString());
  } catch (const std::exception& e) {
    qDebug().noquote() << "CashDrawerService error: " + QString::fromUtf8(e.what());
    co_return false;
  }
}

QCoro::Task<> CashDrawerService::triggerDrawer(PrintingApi* printing, bool showToast) {
  const bool opened = co_await openDrawer(printing);
  if (!showToast) co_return;
  if (opened) {
    AppToast::showSuccess(kOpenedText);
  } else {
    AppToast::showWarning(kFailedText);
  }
}
