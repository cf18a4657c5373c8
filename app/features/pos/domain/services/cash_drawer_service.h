#pragma once

// Opens the cash drawer that hangs off the receipt printer: the printer gets
// the five-byte pulse command as a raw job, past its driver. No state and no
// settings: the system's default printer (else the first one), the fixed
// document name and the fixed pulse.

#include "printing/printing_plugin.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <vector>

class CashDrawerService {
 public:
  CashDrawerService() = delete;

  static inline const QString kDocumentName = QStringLiteral("Cash Drawer Kick");
  static inline const QString kOpenedText = QStringLiteral("Cash drawer opened successfully.");
  static inline const QString kFailedText = QStringLiteral("Could not trigger drawer. Check printer connection.");

  // ESC p 0 25 250: a pulse on pin 2, 50 ms on and 500 ms off.
  [[nodiscard]] static QByteArray pulse();
  // The first printer marked default, else the first one; empty for none.
  [[nodiscard]] static QString choosePrinter(const std::vector<PrintingApi::PrinterInfo>& printers);

  // Opens the drawer and, with showToast, tells the cashier whether it opened.
  // Never fails towards its caller; without a printing plug-in it reports failure.
  static QCoro::Task<> triggerDrawer(PrintingApi* printing, bool showToast = true);
  // True when the printer's queue took the whole pulse.
  [[nodiscard]] static QCoro::Task<bool> openDrawer(PrintingApi* printing);
};
