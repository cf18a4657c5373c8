/*
 * Runs the two raw-print call sequences over the tables it is given and converts names to UTF-16.
 * No state is kept between calls. Each sequence stops when a job or document cannot be started and
 * undoes what it had opened: the created job is cancelled, or the printer handle closed. The table
 * entries these sequences use must be set, since they are called without a test.
 */
#include "printing/raw_print_job.h"

#include <vector>

namespace raw_print {

bool sendCups(const CupsCalls& calls, const std::string& printer, const std::string& documentName,
              const std::string& bytes) {
  if (printer.empty()) return false;
  const int job = calls.createJob(printer, documentName);
  if (job == 0) return false;
  if (!calls.startDocument(printer, job, documentName)) {
    calls.cancelJob(printer, job);
    return false;
  }
  const bool written = calls.writeData(bytes);
  // The document is ended either way, so the service does not keep a half job open.
  const bool accepted = calls.finishDocument(printer);
  if (written && accepted) return true;
  // A job the service accepted after a failed write is cancelled too, so an incomplete command
  // does not stay queued.
  calls.cancelJob(printer, job);
  return false;
}

bool sendWinspool(const WinspoolCalls& calls, const std::u16string& printer, const std::u16string& documentName,
                  const std::string& bytes) {
  // Zero-terminated copies that live until the last call returns.
  std::u16string name = printer;
  std::u16string docName = documentName;
  // Not const, because DocInfo1 takes pointers to writable characters.
  std::u16string dataType = u"RAW";
  std::vector<unsigned char> data(bytes.begin(), bytes.end());
  WinspoolCalls::Handle handle = nullptr;
  if (calls.openPrinter(name.data(), &handle, nullptr) == 0) return false;

  DocInfo1 info;
  info.documentName = docName.data();
  info.dataType = dataType.data();
  // Level 1 announces a DOC_INFO_1 record, and 0 means the document was refused. outputFile stays
  // null, so the job goes to the printer and not to a file.
  if (calls.startDocPrinter(handle, 1, &info) == 0) {
    calls.closePrinter(handle);
    return false;
  }
  calls.startPagePrinter(handle);
  std::uint32_t written = 0;
  const auto count = static_cast<std::uint32_t>(data.size());
  const int result = calls.writePrinter(handle, data.data(), count, &written);
  calls.endPagePrinter(handle);
  calls.endDocPrinter(handle);
  calls.closePrinter(handle);
  // A write that hands over fewer bytes than asked leaves the printer a broken command.
  return result != 0 && written == count;
}

// The lead byte decides the sequence length: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. An unknown
// lead byte, or a sequence cut off by the end of the text, yields U+FFFD and moves on by one byte.
std::u16string toUtf16(const std::string& text) {
  std::u16string out;
  // Enough for any input: one to three bytes give one unit, four bytes give two.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    char32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6 && i + 1 < text.size()) {
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      len = 2;
    } else if ((c >> 4) == 0xE && i + 2 < text.size()) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
      len = 3;
    } else if ((c >> 3) == 0x1E && i + 3 < text.size()) {
      cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<unsigned char>(text[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(text[i + 3]) & 0x3Fu);
      len = 4;
    }
    // Beyond 16 bits a surrogate pair is needed: U+1F600 less 0x10000 is 0xF600, which splits into
    // 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

}  // namespace raw_print
