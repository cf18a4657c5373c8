// Printing PDF bytes: each page rendered onto the printer at its resolution
// looks like the original page.

#include "printing/printing_plugin.h"
#include "shared/utils/pdf/pdf_document.h"
#include "shared/utils/pdf/pdf_test_tools.h"
#include "support/fake_plugins.h"
#include "support/test_env.h"
#include "support/widget_fixture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Both pictures are turned to grey and stretched to 200 x 283, roughly A4's proportions, so
// rasters of slightly different sizes can be compared pixel by pixel. The result is the mean grey
// step per pixel, from 0 for equal pictures to 255 for black against white. A null first picture
// leaves no pixels, and 0/0 gives NaN, which fails EXPECT_LT and EXPECT_GT alike.
double meanDifference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_Grayscale8).scaled(200, 283);
  const QImage y = b.convertToFormat(QImage::Format_Grayscale8).scaled(200, 283);
  double sum = 0;
  for (int j = 0; j < x.height(); ++j) {
    for (int i = 0; i < x.width(); ++i) sum += std::abs(qGray(x.pixel(i, j)) - qGray(y.pixel(i, j)));
  }
  return sum / (x.width() * x.height());
}

TEST(PdfPrinting, PagesPrintedOntoAPdfPrinterLookLikeTheOriginal) {
  pdf::Document d;
  d.margins = QMarginsF(50, 50, 50, 50);
  pdf::TextStyle st;
  st.size = 24;
  // The bar makes the two pages clearly different: 200 x 80 points is about 3.2% of an A4 page,
  // and 3.2% of 255 is a mean difference of about 8, well over the limit of 3.0 used below.
  d.body = {pdf::text(QStringLiteral("Printed page one"), st), pdf::bar(200, 80, Qt::black), pdf::pageBreak(),
            pdf::text(QStringLiteral("Page two"), st)};
  const QByteArray bytes = pdf::render(d);
  const QString original = pdftest::save(bytes, QStringLiteral("print-original.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString printed = pdftest::workDir() + QStringLiteral("/print-printed.pdf");
  printer.setOutputFileName(printed);
  // At 150 dpi an A4 page is about 1240 x 1754 pixels.
  printer.setResolution(150);
  ASSERT_TRUE(printPdfPages(printer, bytes));
  // pdfinfo pads its labels to a column, so the run of spaces is part of the match.
  EXPECT_TRUE(pdftest::pdfinfo(printed).contains(QStringLiteral("Pages:           2")));
  EXPECT_TRUE(pdftest::pdfinfo(printed).contains(QStringLiteral("595 x 842 pts")));
  for (int page = 1; page <= 2; ++page) {
    const QImage a = pdftest::raster(original, page, 50);
    const QImage b = pdftest::raster(printed, page, 50);
    EXPECT_LT(meanDifference(a, b), 3.0) << page;
  }
  // Different pages do not pass for each other.
  EXPECT_GT(meanDifference(pdftest::raster(original, 1, 50), pdftest::raster(printed, 2, 50)), 3.0);
  // The printer still has the file read above as its output, so this call comes after the
  // comparisons.
  EXPECT_FALSE(printPdfPages(printer, QByteArray("not a pdf")));
}

TEST(PdfPrinting, TheFakeRecordsJobs) {
  FakePrinting fake;
  bool printed = false;
  // The flag is read with no event loop in between, so the fake has to answer before printPdf
  // returns.
  fake.printPdf("%PDF", "Quotation_QTN-1", [&](bool ok) { printed = ok; });
  ASSERT_EQ(fake.jobs.size(), 1u);
  EXPECT_EQ(fake.jobs[0].jobName, "Quotation_QTN-1");
  EXPECT_TRUE(printed);
  EXPECT_TRUE(fake.listPrinters().front().isDefault);
}

// The plug-in's own dialog, answered as a user would: "Print to File (PDF)" writes the
// document itself, byte for byte; a cancel prints nothing. The dialog never runs an
// event loop of its own.
TEST(PdfPrinting, TheDialogsFileOutputIsTheDocumentByteForByteAndCancelPrintsNothing) {
  QWidget window;
  window.resize(800, 600);
  window.show();
  PluginRegistry registry;
  PluginRegistrar registrar(PrintingApi::kRegistrarName, &registry, &window, nullptr);
  PrintingPluginRegisterWithRegistrar(&registrar);
  auto* printing = registry.get<PrintingApi>();
  ASSERT_NE(printing, nullptr);

  pdf::Document d;
  // A page of its own size (a label strip): the dialog opens on it as its paper.
  d.pageSize = QPageSize(QSizeF(80, 15), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  d.body = {pdf::text(QStringLiteral("Receipt 0042"), pdf::TextStyle{})};
  const QByteArray bytes = pdf::render(d);
  const QString target = testenv::makeDir(QStringLiteral("print-dialog")) + QStringLiteral("/Receipt_0042.pdf");

  // Starts a job and waits for its dialog, which is looked up among the window's children. The
  // visibility check keeps a closed dialog of an earlier call from being taken for the new one.
  // The callback holds `answer` by reference, so the caller's variable must outlive the job.
  auto openDialog = [&](std::optional<bool>& answer) -> QPrintDialog* {
    printing->printPdf(bytes.toStdString(), "Receipt_0042", [&answer](bool printed) { answer = printed; });
    QPrintDialog* dialog = nullptr;
    testui::waitUntil([&] {
      dialog = window.findChild<QPrintDialog*>();
      return dialog && dialog->isVisible();
    });
    return dialog;
  };

  // Optional, to tell "no answer yet" from an answer of false.
  std::optional<bool> printed;
  QPrintDialog* dialog = openDialog(printed);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(printed.has_value());  // nothing answers while the dialog is open
  EXPECT_EQ(dialog->printer()->docName(), "Receipt_0042");
  // 80 mm / 25.4 * 72 = 226.8 and 15 mm gives 42.5, rounded to 227 x 43 points.
  EXPECT_EQ(dialog->printer()->pageLayout().pageSize().sizePoints(), QSize(227, 43));
  // "Print to File (PDF)" is offered beside any system printers, with a file field.
  auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
  // These are the object names inside Qt's own print dialog; a lookup that finds nothing gives
  // null and stops at the assertion below.
  auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  ASSERT_TRUE(printers && fileName && buttons);
  const int toFile = printers->findText(QStringLiteral("Print to File (PDF)"));
  ASSERT_GE(toFile, 0);
  printers->setCurrentIndex(toFile);
  fileName->setText(target);
  QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return printed.has_value(); }));
  EXPECT_TRUE(*printed);
  QFile written(target);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), bytes);
  written.close();

  // Removed so that a file found at the end could only come from the cancelled job.
  QFile::remove(target);
  std::optional<bool> cancelled;
  dialog = openDialog(cancelled);
  ASSERT_NE(dialog, nullptr);
  // With a file set as output, a job that went ahead despite the cancel would leave a trace at the
  // target.
  dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
  dialog->printer()->setOutputFileName(target);
  dialog->reject();
  ASSERT_TRUE(testui::waitUntil([&] { return cancelled.has_value(); }));
  EXPECT_FALSE(*cancelled);
  EXPECT_FALSE(QFile::exists(target));
}

}  // namespace
