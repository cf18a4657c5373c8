/*
 * Tests the opening of a cash drawer through a printer, from the choice of printer down to the
 * calls made to the print system. The service tests run against a fake printing plugin and look at
 * the recorded raw jobs and the toast the user sees. The lower tests hand recorders to
 * sendWinspool and sendCups: function tables whose lambdas log each call in order and answer with
 * values set by the test. Both levels send the same five bytes, and the failure cases show which
 * clean-up calls must still follow.
 */
#include "features/pos/domain/services/cash_drawer_service.h"

#include "core/utils/app_toast.h"
#include "core/utils/global_keys.h"
#include "core/widgets/toast_card.h"
#include "printing/raw_print_job.h"
#include "support/fake_plugins.h"
#include "support/notice_recorder.h"

#include <QCoroTask>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The length is given explicitly because the third byte is zero: built from the literal alone, the
// string would end after two bytes.
const std::string kPulse("\x1B\x70\x00\x19\xFA", 5);

// Gives each test a visible host window and its own fake printing plugin. The navigator key and
// the current toast are reached statically and so outlive a test, which is why they are set up and
// detached around it.
class CashDrawerServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.resize(800, 600);
    host.show();
    appNavigatorKey.attach(&host);
    // Removes a toast left by an earlier test, which a check for "no toast" would otherwise trip
    // over.
    AppToast::dismiss();
  }
  // Runs before the host member is destroyed, so the key never points to a dead widget.
  void TearDown() override { appNavigatorKey.attach(nullptr); }

  static QString toast() { return testui::toastText(); }
  // False also when no toast is showing, so a negative check passes both for silence and for a
  // toast of another type.
  static bool toastIs(ToastType type) { return AppToast::current() && AppToast::current()->type() == type; }

  QWidget host;
  FakePrinting printing;
};

// The flag decides before the position: the first printer marked as default wins, even ahead of a
// second default. With none marked, the first in the list is taken.
TEST_F(CashDrawerServiceTest, PulseGoesToTheFirstDefaultPrinterElseTheFirst) {
  struct Case {
    std::vector<PrintingApi::PrinterInfo> printers;
    std::string expected;
  };
  const Case cases[] = {
      {{{"Office", false}, {"Receipts", true}}, "Receipts"},
      {{{"Office", false}, {"Receipts", false}}, "Office"},
      {{{"Office", false}, {"Receipts", true}, {"Labels", true}}, "Receipts"},
  };
  for (const Case& c : cases) {
    // The fake is shared by the cases, so its log is emptied to let each one expect exactly one
    // job.
    printing.rawJobs.clear();
    printing.printers = c.printers;
    EXPECT_TRUE(QCoro::waitFor(CashDrawerService::openDrawer(&printing)));
    ASSERT_EQ(printing.rawJobs.size(), 1u);
    EXPECT_EQ(printing.rawJobs[0].printer, c.expected);
    EXPECT_EQ(printing.rawJobs[0].documentName, "Cash Drawer Kick");
    EXPECT_EQ(printing.rawJobs[0].bytes, kPulse);
  }
}

TEST_F(CashDrawerServiceTest, OutcomeIsToldOnlyWhenAsked) {
  printing.printers = {{"Receipts", true}};
  // With false the drawer is still triggered but the user is told nothing. Leaving the argument
  // out reports the outcome.
  QCoro::waitFor(CashDrawerService::triggerDrawer(&printing, false));
  EXPECT_EQ(printing.rawJobs.size(), 1u);
  EXPECT_EQ(AppToast::current(), nullptr);

  QCoro::waitFor(CashDrawerService::triggerDrawer(&printing));
  EXPECT_EQ(toast(), QStringLiteral("Cash drawer opened successfully."));
  EXPECT_TRUE(toastIs(ToastType::success));

  // The queue refusing the bytes is a failure, told as a warning.
  printing.acceptRaw = false;
  QCoro::waitFor(CashDrawerService::triggerDrawer(&printing));
  EXPECT_EQ(toast(), QStringLiteral("Could not trigger drawer. Check printer connection."));
  EXPECT_TRUE(toastIs(ToastType::warning));
  // The warning from the call before would still be current, so it is dismissed before the quiet
  // call is judged.
  AppToast::dismiss();
  QCoro::waitFor(CashDrawerService::triggerDrawer(&printing, false));
  EXPECT_FALSE(toastIs(ToastType::success));
}

TEST_F(CashDrawerServiceTest, NoPrinterOrNoPluginSendsNothing) {
  printing.printers = {};
  EXPECT_FALSE(QCoro::waitFor(CashDrawerService::openDrawer(&printing)));
  EXPECT_TRUE(printing.rawJobs.empty());
  QCoro::waitFor(CashDrawerService::triggerDrawer(&printing));
  EXPECT_EQ(toast(), QStringLiteral("Could not trigger drawer. Check printer connection."));

  // A printer without a name counts as no printer, even when it is marked as default: nothing is
  // sent.
  printing.printers = {{"", true}};
  EXPECT_FALSE(QCoro::waitFor(CashDrawerService::openDrawer(&printing)));
  EXPECT_TRUE(printing.rawJobs.empty());

  AppToast::dismiss();
  // A null plugin must end in the same warning as a missing printer, not in a crash.
  QCoro::waitFor(CashDrawerService::triggerDrawer(nullptr));
  EXPECT_EQ(toast(), QStringLiteral("Could not trigger drawer. Check printer connection."));
}

// The spooler's entry points as a recording fake: each call is logged, the
// answers are set per test.
struct SpoolerRecorder {
  std::vector<std::string> calls;
  // The defaults describe a run that succeeds. In the Windows spooler API these calls answer
  // non-zero for success, and starting a document returns a job id, with 0 for failure.
  int openResult = 1;
  std::uint32_t docResult = 7;
  int writeResult = 1;
  // Equals the length of kPulse, so the default reports a complete write.
  std::uint32_t reportWritten = 5;
  std::u16string printerName;
  std::u16string documentName;
  std::u16string dataType;
  bool outputFileNull = false;
  std::string bytes;
  // Only its address matters: it is given out as the printer handle, so later calls can be checked
  // for passing the same one back.
  int handleTag = 0;

  // The lambdas capture this, so the recorder must stay alive and in place while the table is in
  // use. send() builds a new table for each call and uses it at once.
  raw_print::WinspoolCalls calls_() {
    raw_print::WinspoolCalls c;
    c.openPrinter = [this](char16_t* name, raw_print::WinspoolCalls::Handle* handle, void* defaults) {
      // Printer defaults passed along would change the logged name, so the plain "OpenPrinterW" in
      // the tests also proves that none were given.
      calls.push_back(defaults ? "OpenPrinterW+defaults" : "OpenPrinterW");
      printerName = name;
      *handle = &handleTag;
      return openResult;
    };
    c.startDocPrinter = [this](raw_print::WinspoolCalls::Handle handle, std::uint32_t level,
                               raw_print::DocInfo1* info) {
      // Logs the handle check and the info level in one word: "StartDocPrinterW1" means the right
      // handle and level 1, and a question mark would show a foreign handle.
      calls.push_back("StartDocPrinterW" + std::string(handle == &handleTag ? "" : "?") + std::to_string(level));
      // Copied into strings here, as the info structure belongs to the caller and is not relied on
      // after the call.
      documentName = info->documentName;
      dataType = info->dataType;
      outputFileNull = info->outputFile == nullptr;
      return docResult;
    };
    c.startPagePrinter = [this](raw_print::WinspoolCalls::Handle) {
      calls.push_back("StartPagePrinter");
      return 1;
    };
    c.writePrinter = [this](raw_print::WinspoolCalls::Handle, const void* data, std::uint32_t count,
                            std::uint32_t* written) {
      calls.push_back("WritePrinter");
      // Taken by count, not as a C string, or the zero byte in the pulse would cut the copy short.
      bytes.assign(static_cast<const char*>(data), count);
      *written = reportWritten;
      return writeResult;
    };
    c.endPagePrinter = [this](raw_print::WinspoolCalls::Handle) {
      calls.push_back("EndPagePrinter");
      return 1;
    };
    c.endDocPrinter = [this](raw_print::WinspoolCalls::Handle) {
      calls.push_back("EndDocPrinter");
      return 1;
    };
    c.closePrinter = [this](raw_print::WinspoolCalls::Handle handle) {
      calls.push_back(handle == &handleTag ? "ClosePrinter" : "ClosePrinter?");
      return 1;
    };
    return c;
  }
  bool send() { return raw_print::sendWinspool(calls_(), u"Receipts", u"Cash Drawer Kick", kPulse); }
};

using Calls = std::vector<std::string>;

// The full order of a good run: the page lies inside the document and the document inside the open
// printer, each closed in reverse.
TEST(RawPrintJobTest, SpoolerGetsOneRawPageAndEverythingIsClosed) {
  SpoolerRecorder spooler;
  EXPECT_TRUE(spooler.send());
  EXPECT_EQ(spooler.calls, (Calls{"OpenPrinterW", "StartDocPrinterW1", "StartPagePrinter", "WritePrinter",
                                  "EndPagePrinter", "EndDocPrinter", "ClosePrinter"}));
  EXPECT_EQ(spooler.printerName, u"Receipts");
  EXPECT_EQ(spooler.documentName, u"Cash Drawer Kick");
  EXPECT_EQ(spooler.dataType, u"RAW");
  EXPECT_TRUE(spooler.outputFileNull);
  EXPECT_EQ(spooler.bytes, kPulse);
}

TEST(RawPrintJobTest, SpoolerFailuresCloseWhatWasOpened) {
  SpoolerRecorder refusedOpen;
  refusedOpen.openResult = 0;
  EXPECT_FALSE(refusedOpen.send());
  EXPECT_EQ(refusedOpen.calls, (Calls{"OpenPrinterW"}));

  // The printer was opened but no document began, so the printer is closed and neither page nor
  // document is ended.
  SpoolerRecorder refusedDoc;
  refusedDoc.docResult = 0;
  EXPECT_FALSE(refusedDoc.send());
  EXPECT_EQ(refusedDoc.calls, (Calls{"OpenPrinterW", "StartDocPrinterW1", "ClosePrinter"}));

  // After a failed write the page, the document and the printer are still closed, so the calls
  // match those of a good run and only the returned result differs.
  const Calls fullRun{"OpenPrinterW",   "StartDocPrinterW1", "StartPagePrinter", "WritePrinter",
                      "EndPagePrinter", "EndDocPrinter",     "ClosePrinter"};
  SpoolerRecorder failedWrite;
  failedWrite.writeResult = 0;
  EXPECT_FALSE(failedWrite.send());
  EXPECT_EQ(failedWrite.calls, fullRun);

  // A write that reports success but hands over fewer than the five bytes.
  SpoolerRecorder shortWrite;
  shortWrite.reportWritten = 4;
  EXPECT_FALSE(shortWrite.send());
  EXPECT_EQ(shortWrite.calls, fullRun);
}

// The CUPS counterpart of the spooler recorder. The job id of 41 is arbitrary but not zero, so the
// log shows that the id from createJob is passed on to the later calls.
struct PrintServiceRecorder {
  std::vector<std::string> calls;
  int job = 41;
  bool start = true;
  bool write = true;
  bool finish = true;
  std::string bytes;

  raw_print::CupsCalls calls_() {
    raw_print::CupsCalls c;
    c.createJob = [this](const std::string& printer, const std::string& title) {
      calls.push_back("create " + printer + " " + title);
      return job;
    };
    c.startDocument = [this](const std::string& printer, int id, const std::string& name) {
      calls.push_back("start " + printer + " " + std::to_string(id) + " " + name);
      return start;
    };
    c.writeData = [this](const std::string& data) {
      calls.push_back("write");
      bytes = data;
      return write;
    };
    c.finishDocument = [this](const std::string& printer) {
      calls.push_back("finish " + printer);
      return finish;
    };
    c.cancelJob = [this](const std::string& printer, int id) {
      calls.push_back("cancel " + printer + " " + std::to_string(id));
    };
    return c;
  }
  bool send() { return raw_print::sendCups(calls_(), "Receipts", "Cash Drawer Kick", kPulse); }
};

TEST(RawPrintJobTest, PrintServiceJobSucceedsOnlyWhenWrittenAndAccepted) {
  PrintServiceRecorder ok;
  EXPECT_TRUE(ok.send());
  EXPECT_EQ(ok.calls, (Calls{"create Receipts Cash Drawer Kick", "start Receipts 41 Cash Drawer Kick", "write",
                             "finish Receipts"}));
  EXPECT_EQ(ok.bytes, kPulse);

  // A job id of 0 means that none was created, so there is nothing to cancel and the log ends
  // after the first call.
  PrintServiceRecorder refused;
  refused.job = 0;
  EXPECT_FALSE(refused.send());
  EXPECT_EQ(refused.calls, (Calls{"create Receipts Cash Drawer Kick"}));

  PrintServiceRecorder notStarted;
  notStarted.start = false;
  EXPECT_FALSE(notStarted.send());
  EXPECT_EQ(notStarted.calls.back(), "cancel Receipts 41");
  // Create, start, cancel: no data is written to a document that didn't start, but the job that
  // exists is withdrawn.
  EXPECT_EQ(notStarted.calls.size(), 3u);

  // The document is finished even though the write failed, and the job is cancelled after that.
  // The order matters to this check.
  PrintServiceRecorder brokenWrite;
  brokenWrite.write = false;
  EXPECT_FALSE(brokenWrite.send());
  EXPECT_EQ(brokenWrite.calls, (Calls{"create Receipts Cash Drawer Kick", "start Receipts 41 Cash Drawer Kick", "write",
                                      "finish Receipts", "cancel Receipts 41"}));

  // All data was written, yet the result hangs on the final answer as well: a refused finish
  // cancels the job and returns false.
  PrintServiceRecorder notAccepted;
  notAccepted.finish = false;
  EXPECT_FALSE(notAccepted.send());
  EXPECT_EQ(notAccepted.calls.back(), "cancel Receipts 41");
}

TEST(RawPrintJobTest, NamesReachTheSpoolerAsUtf16) {
  EXPECT_EQ(raw_print::toUtf16("Receipts"), u"Receipts");
  // Covers UTF-8 sequences of two, three and four bytes. The last character lies above U+FFFF and
  // must become a surrogate pair, D83D DDA8, where copying byte by byte would garble all three.
  EXPECT_EQ(raw_print::toUtf16("Caf\xC3\xA9 \xE0\xB6\x9A \xF0\x9F\x96\xA8"), u"Caf\u00E9 \u0D9A \U0001F5A8");
}

}  // namespace
