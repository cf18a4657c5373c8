// The image picker over the real file-open dialog plug-in: the dialog is
// answered as a user would, and no event loop of its own is run.

#include "features/business/presentation/utils/image_file_picker.h"

#include "engine/plugin_registrar.h"
#include "file_open_dialog/file_open_dialog_plugin.h"
#include "support/task_result.h"
#include "support/test_env.h"
#include "support/widget_fixture.h"

#include <QFile>
#include <QFileDialog>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// startPick() and result() work as a pair: the first leaves the pick suspended in running, the
// test then answers the dialog, and the second collects the outcome.
class ImageFilePickerTest : public ::testing::Test {
 protected:
  ImageFilePickerTest() : registrar(FileOpenDialogApi::kRegistrarName, &registry, &window, nullptr) {
    window.resize(800, 600);
    window.show();
    FileOpenDialogPluginRegisterWithRegistrar(&registrar);
  }

  // Starts a pick and waits for the dialog it opens.
  QFileDialog* startPick() {
    running.emplace(tasktest::capture(ImageFilePicker::pickImage(&registry, QStringLiteral("Choose an image"))));
    QFileDialog* dialog = nullptr;
    // A dialog that exists may still be hidden, so visibility is checked too. If none appears,
    // dialog stays null and the caller's ASSERT_NE stops the test.
    testui::waitUntil([&] {
      dialog = window.findChild<QFileDialog*>();
      return dialog && dialog->isVisible();
    });
    return dialog;
  }
  // Moves the task out of running, so it works once per startPick().
  std::optional<QString> result() {
    std::optional<tasktest::Result<std::optional<QString>>> out;
    // The lambda captures nothing: its parameters live in the coroutine frame, while captures
    // would stay in the closure. into refers to out, which must outlive the waiting task.
    auto wait = [](QCoro::Task<tasktest::Result<std::optional<QString>>> task,
                   std::optional<tasktest::Result<std::optional<QString>>>& into) -> QCoro::Task<> {
      into = co_await std::move(task);
    };
    QCoro::Task<> waiting = wait(std::move(*running), out);
    EXPECT_TRUE(testui::waitUntil([&] { return out.has_value(); }));
    return out && out->value ? *out->value : std::nullopt;
  }

  // Declaration order matters: registrar is built with the addresses of window and registry, so
  // both come before it.
  QWidget window;
  PluginRegistry registry;
  PluginRegistrar registrar;
  std::optional<QCoro::Task<tasktest::Result<std::optional<QString>>>> running;
};

TEST_F(ImageFilePickerTest, ThePickedFileOrNoneWhenCancelled) {
  const QString dir = testenv::makeDir(QStringLiteral("pictures"));
  const QString path = dir + QStringLiteral("/LOGO.PNG");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("png");
  file.close();

  QFileDialog* dialog = startPick();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Choose an image");
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  dialog->setDirectory(dir);
  dialog->selectFile(path);
  // accept() is protected in QFileDialog but public in QDialog; the virtual call still reaches the
  // file dialog's own version.
  static_cast<QDialog*>(dialog)->accept();  // as the dialog's Open button does
  EXPECT_EQ(result(), path);

  dialog = startPick();
  ASSERT_NE(dialog, nullptr);
  static_cast<QDialog*>(dialog)->reject();
  EXPECT_EQ(result(), std::nullopt);
}

// An empty registry and a null one both end the pick with no file, without a dialog to answer.
TEST(ImageFilePicker, NoPluginIsACancelledPick) {
  PluginRegistry empty;
  EXPECT_EQ(tasktest::awaitTask(ImageFilePicker::pickImage(&empty, QStringLiteral("Choose"))), std::nullopt);
  EXPECT_EQ(tasktest::awaitTask(ImageFilePicker::pickImage(nullptr, QStringLiteral("Choose"))), std::nullopt);
}

}  // namespace
