/*
 * Prints PDF bytes through the system dialog, lists the printers and passes raw jobs on to
 * raw_print. For a PDF, the printer is first set to the size of page one, then the dialog opens,
 * and its finished handler either saves the original bytes or has the pages rendered. Raw jobs
 * take no part in this: they run at once and return their result directly.
 */
#include "printing/printing_plugin.h"

#include "printing/raw_print_job.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <memory>
#include <optional>

bool printPdfPages(QPrinter& printer, const QByteArray& pdfBytes) {
  QBuffer buffer;
  buffer.setData(pdfBytes);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  // The document reads from the buffer, which is therefore declared first and destroyed last. A
  // QBuffer is not sequential, so loading is complete on return and the status can be tested right
  // away.
  document.load(&buffer);
  if (document.status() != QPdfDocument::Status::Ready || document.pageCount() == 0) return false;
  auto pageSizeOf = [&](int page) {
    const QSizeF points = document.pagePointSize(page);
    return QPageSize(points, QPageSize::Point);
  };
  // Puts the origin at the paper's corner instead of the printable area's, so an image drawn at
  // (0, 0) covers the whole sheet.
  printer.setFullPage(true);
  // A page's size must be set before that page starts: here before begin(), and in the loop before
  // newPage().
  printer.setPageSize(pageSizeOf(0));
  // A wide page already has its width and height in the page size, so it must not be turned as
  // well.
  printer.setPageOrientation(QPageLayout::Portrait);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const int dpi = printer.resolution();
  for (int page = 0; page < document.pageCount(); ++page) {
    if (page > 0) {
      printer.setPageSize(pageSizeOf(page));
      if (!printer.newPage()) return false;
    }
    const QSizeF points = document.pagePointSize(page);
    // A point is 1/72 inch: a page of 595 x 842 points at 600 dpi becomes 4958 x 7017 pixels.
    const QSize pixels(qRound(points.width() * dpi / 72.0), qRound(points.height() * dpi / 72.0));
    const QImage image = document.render(page, pixels);
    if (image.isNull()) return false;
    painter.drawImage(QRect(QPoint(0, 0), pixels), image);
  }
  return painter.end();
}

namespace {

// The size of the PDF's first page, the paper its print dialog opens on; none
// when the bytes are no PDF.
std::optional<QPageSize> firstPageSize(const QByteArray& pdfBytes) {
  QBuffer buffer;
  buffer.setData(pdfBytes);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  if (document.status() != QPdfDocument::Status::Ready || document.pageCount() == 0) return std::nullopt;
  return QPageSize(document.pagePointSize(0), QPageSize::Point);
}

class PrintingPlugin final : public PrintingApi {
 public:
  explicit PrintingPlugin(QWidget* window) : m_window(window) {}

  void printPdf(const std::string& bytes, const std::string& jobName, PrintCallback done) override {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(QString::fromStdString(jobName));
    const QByteArray pdf = QByteArray::fromStdString(bytes);
    // The dialog opens on the document's own paper (a label roll's sticker).
    if (const std::optional<QPageSize> paper = firstPageSize(pdf)) {
      printer->setPageSize(*paper);
      printer->setPageOrientation(QPageLayout::Portrait);
    }
    auto* dialog = new QPrintDialog(printer.get(), m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto answer = std::make_shared<PrintCallback>(std::move(done));
    // The handler holds the printer and the bytes because printPdf has long returned when it runs,
    // and the dialog itself has only a bare pointer to the printer.
    QObject::connect(dialog, &QDialog::finished, dialog, [printer, pdf, answer](int result) {
      // An empty callback ends the handler here, before anything is printed.
      if (!*answer) return;
      auto callback = std::move(*answer);
      *answer = nullptr;
      if (result != QDialog::Accepted) {
        callback(false);
        return;
      }
      if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        // A file output gets the document itself, byte for byte.
        QFile file(printer->outputFileName());
        // A file that cannot be opened, or takes fewer bytes than given, is answered with false.
        callback(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
        return;
      }
      // Rendering runs inside this handler, so the event loop waits until the last page is done.
      callback(printPdfPages(*printer, pdf));
    });
    dialog->open();
  }

  std::vector<PrinterInfo> listPrinters() override {
    std::vector<PrinterInfo> out;
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
      // The default is found by name; when the system has none, the name is empty and no printer
      // is marked.
      out.push_back({info.printerName().toStdString(), info.printerName() == defaultName});
    }
    return out;
  }

  bool rawJob(const std::string& printer, const std::string& documentName, const std::string& bytes) override {
    std::string error;
    const bool sent = raw_print::sendRawJob(printer, documentName, bytes, error);
    // The error text goes to the log only; the caller sees just true or false.
    if (!error.empty()) qWarning().noquote() << "Raw print job failed:" << QString::fromStdString(error);
    return sent;
  }

 private:
  // Clears itself if the window is destroyed, leaving later print dialogs without a parent.
  QPointer<QWidget> m_window;
};

}  // namespace

extern "C" void PrintingPluginRegisterWithRegistrar(PluginRegistrarRef registrar) {
  registrar->publish(std::make_shared<PrintingPlugin>(static_cast<QWidget*>(registrar->window())));
}
