// The file-open dialog plug-in's pick of one file among given extensions, over
// the real dialog answered as a user would.

#include "engine/plugin_registrar.h"
#include "file_open_dialog/file_open_dialog_plugin.h"
#include "support/test_env.h"
#include "support/widget_fixture.h"

#include <QFile>
#include <QFileDialog>
#include <gtest/gtest.h>

namespace {

TEST(SpreadsheetPick, OneFileOfTheExtensionsOrNone) {
  QWidget window;
  window.resize(800, 600);
  window.show();
  PluginRegistry registry;
  PluginRegistrar registrar(FileOpenDialogApi::kRegistrarName, &registry, &window, nullptr);
  FileOpenDialogPluginRegisterWithRegistrar(&registrar);
  FileOpenDialogApi* files = registry.get<FileOpenDialogApi>();
  ASSERT_NE(files, nullptr);
  const QString dir = testenv::makeDir(QStringLiteral("sheets-pick"));
  // The capital extension goes with the filter, which lists each extension in both cases.
  const QString path = dir + QStringLiteral("/Stock.XLSX");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("PK");
  f.close();

  for (const bool accept : {true, false}) {
    // The outer optional is empty until the callback has run, the inner one when the dialog was
    // dismissed. With a single optional, a dismissal could not be told from an answer still to
    // come.
    std::optional<std::optional<std::string>> answer;
    files->openFile("Import Excel", {"xlsx", "xls"}, [&](std::optional<std::string> picked) { answer = picked; });
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(testui::waitUntil([&] {
      dialog = window.findChild<QFileDialog*>();
      return dialog && dialog->isVisible();
    }));
    EXPECT_EQ(dialog->windowTitle(), "Import Excel");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Files (*.xlsx *.XLSX *.xls *.XLS)"});
    if (accept) {
      dialog->setDirectory(dir);
      dialog->selectFile(path);
      // QFileDialog makes accept() protected, while the one in QDialog is a public slot, so the
      // call goes through the base class and still reaches the override.
      static_cast<QDialog*>(dialog)->accept();
    } else {
      static_cast<QDialog*>(dialog)->reject();
    }
    ASSERT_TRUE(testui::waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, accept ? std::optional<std::string>(path.toStdString()) : std::nullopt);
    // Lets the dialog disappear before the next pass, whose findChild could otherwise pick up the
    // old one.
    testui::waitUntil([&] { return window.findChild<QFileDialog*>() == nullptr; });
  }
}

}  // namespace
