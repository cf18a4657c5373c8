// Saving a report over the real file dialog plug-in: the save dialog opens in
// save mode with the title, the name and one file type, is answered by keyboard
// as a person would, and the bytes land in the chosen file; a cancelled dialog
// writes nothing; a file that cannot be written fails (over the fake dialog).

#include "features/reports/presentation/utils/save_report_file.h"

#include "engine/plugin_registrar.h"
#include "file_open_dialog/file_open_dialog_plugin.h"
#include "support/fake_plugins.h"
#include "support/task_result.h"
#include "support/widget_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SaveReportFileTest : public ::testing::Test {
 protected:
  SaveReportFileTest() : registrar(FileOpenDialogApi::kRegistrarName, &registry, &window, nullptr) {
    window.resize(800, 600);
    window.show();
    FileOpenDialogPluginRegisterWithRegistrar(&registrar);
  }
  QFileDialog* startSave(const QByteArray& bytes, const QString& name) {
    running.emplace(tasktest::capture(reports::saveReportFile(&registry, bytes, name)));
    QFileDialog* dialog = nullptr;
    testui::waitUntil([&] {
      dialog = window.findChild<QFileDialog*>();
      return dialog && dialog->isVisible();
    });
    return dialog;
  }
  tasktest::Result<bool> result() {
    std::optional<tasktest::Result<bool>> out;
    auto wait = [](QCoro::Task<tasktest::Result<bool>> task,
                   std::optional<tasktest::Result<bool>>& into) -> QCoro::Task<> { into = co_await std::move(task); };
    QCoro::Task<> waiting = wait(std::move(*running), out);
    EXPECT_TRUE(testui::waitUntil([&] { return out.has_value(); }));
    return out.value_or(tasktest::Result<bool>{});
  }

  QWidget window;
  PluginRegistry registry;
  PluginRegistrar registrar;
  std::optional<QCoro::Task<tasktest::Result<bool>>> running;
};

TEST_F(SaveReportFileTest, TheDialogAnsweredByKeyboardSavesTheBytes) {
  const QByteArray bytes("%PDF-1.4\nreport\n");
  QFileDialog* dialog = startSave(bytes, QStringLiteral("sales_20250131_174502.pdf"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Save report");
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(dialog->nameFilters(), QStringList({"PDF files (*.pdf)"}));
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), "sales_20250131_174502.pdf");
  // The test's folder, then a name typed over the suggested one and Return.
  dialog->setDirectory(QDir::tempPath());
  const QString path = QDir::tempPath() + QStringLiteral("/saved.pdf");
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, QStringLiteral("saved.pdf"));
  QTest::keyClick(name, Qt::Key_Return);
  const tasktest::Result<bool> saved = result();
  ASSERT_FALSE(saved.error);
  EXPECT_EQ(saved.value, true);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), bytes);
}

TEST_F(SaveReportFileTest, ACancelledDialogWritesNothing) {
  QFileDialog* dialog = startSave("x", QStringLiteral("sales.xlsx"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->nameFilters(), QStringList({"XLSX files (*.xlsx)"}));
  QTest::keyClick(dialog, Qt::Key_Escape);
  const tasktest::Result<bool> cancelled = result();
  ASSERT_FALSE(cancelled.error);
  EXPECT_EQ(cancelled.value, false);
}

TEST(SaveReportFileWriteTest, APathThatCannotBeWrittenFails) {
  // A path under a file: no folder can be made there.
  QFile blocker(QDir::tempPath() + QStringLiteral("/a-file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  PluginRegistry registry;
  auto fake = std::make_shared<FakeFileOpenDialog>();
  fake->savePath = (blocker.fileName() + QStringLiteral("/sales.xlsx")).toStdString();
  registry.add(FileOpenDialogApi::kRegistrarName, fake);
  EXPECT_THROW(tasktest::awaitTask(reports::saveReportFile(&registry, "x", QStringLiteral("sales.xlsx")), "save"),
               std::runtime_error);
  // No dialog at all fails too.
  PluginRegistry empty;
  EXPECT_THROW(tasktest::awaitTask(reports::saveReportFile(&empty, "x", QStringLiteral("sales.xlsx")), "none"),
               std::runtime_error);
}

}  // namespace
