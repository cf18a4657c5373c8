#pragma once

#include "engine/plugin_registrar.h"

#include <functional>
#include <string>
#include <vector>

class QPrinter;
class QByteArray;

// Printing plug-in. Registered by the host in its fixed order. Every operation
// answers through its callback on the caller's event loop; the print dialog
// never runs an event loop of its own.
class PrintingApi : public PluginApi {
 public:
  static constexpr const char* kRegistrarName = "PrintingPlugin";

  struct PrinterInfo {
    std::string name;
    bool isDefault = false;
  };
  // True when the job was handed to the printer (or written to the chosen
  // file), false when the user cancelled or printing failed.
  using PrintCallback = std::function<void(bool printed)>;

  // Opens the system print dialog for the PDF's bytes (binary, in a string) under
  // the job name, and prints every page at the printer's resolution; a PDF file
  // output gets the bytes unchanged.
  virtual void printPdf(const std::string& bytes, const std::string& jobName, PrintCallback done) = 0;
  // The printers the system knows, with the default one marked.
  virtual std::vector<PrinterInfo> listPrinters() = 0;
  // Hands the bytes to the printer's queue as one raw job under the document
  // name, past the printer's driver. True only when the queue took every byte.
  virtual bool rawJob(const std::string& printer, const std::string& documentName, const std::string& bytes) = 0;
};

// Renders each page of the PDF onto the printer at its resolution, on a page of
// the document's size; false when the bytes are no PDF or the printer fails.
bool printPdfPages(QPrinter& printer, const QByteArray& pdfBytes);

extern "C" void PrintingPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
