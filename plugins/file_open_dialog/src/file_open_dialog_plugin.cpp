/*
 * Shows the system's file dialog to pick an image, pick a file by extension or choose a save path,
 * and hands back one path or none. Each operation builds its own QFileDialog, ties the callback to
 * its signals and calls open(), which returns without waiting for the user. From then on the
 * dialog looks after itself: it is deleted on close, and the connections holding the callback go
 * with it.
 */
#include "file_open_dialog/file_open_dialog_plugin.h"

#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

#include <memory>

namespace {

// The system's file dialog over the main window, opened without a nested event
// loop: the answer comes from its signals.
class FileOpenDialogPlugin final : public FileOpenDialogApi {
 public:
  explicit FileOpenDialogPlugin(QWidget* window) : m_window(window) {}

  void openImage(const std::string& title, PickCallback done) override {
    auto* dialog = new QFileDialog(m_window, QString::fromStdString(title));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters({QStringLiteral("Images (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.webp *.gif *.bmp)"),
                            QStringLiteral("All files (*)")});
    // The signals are connected before open(), so an answer cannot arrive while nobody listens.
    answerOnce(dialog, std::move(done));
    dialog->open();
  }

  void openFile(const std::string& title, const std::vector<std::string>& extensions, PickCallback done) override {
    auto* dialog = new QFileDialog(m_window, QString::fromStdString(title));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    QStringList patterns;
    for (const std::string& e : extensions) {
      const QString suffix = QString::fromStdString(e);
      // Both cases are listed because a name filter may be matched case-sensitively: "xlsx"
      // becomes "*.xlsx *.XLSX".
      patterns << QStringLiteral("*.") + suffix.toLower() << QStringLiteral("*.") + suffix.toUpper();
    }
    dialog->setNameFilter(QStringLiteral("Files (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    answerOnce(dialog, std::move(done));
    dialog->open();
  }

  void saveFile(const std::string& title, const std::string& suggestedName, const std::string& extension,
                PickCallback done) override {
    auto* dialog = new QFileDialog(m_window, QString::fromStdString(title));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    const QString suffix = QString::fromStdString(extension);
    dialog->setNameFilter(suffix.toUpper() + QStringLiteral(" files (*.") + suffix + QLatin1Char(')'));
    // A name typed without an extension gets this one, so "report" comes back as "report.pdf" when
    // the extension is "pdf".
    dialog->setDefaultSuffix(suffix);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    dialog->setDirectory(folder);
    // The bare name is taken relative to the dialog's folder, so the folder is set first.
    dialog->selectFile(QString::fromStdString(suggestedName));
    answerOnce(dialog, std::move(done));
    dialog->open();
  }

 private:
  // Exactly one answer, whichever way the dialog ends.
  static void answerOnce(QFileDialog* dialog, PickCallback done) {
    // Both handlers share this one callback, and the first to run empties it. For a picked file
    // this relies on fileSelected arriving before finished; the later signal then finds nothing
    // left to call. An empty callback from the caller is skipped by the same test.
    auto answer = std::make_shared<PickCallback>(std::move(done));
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [answer](const QString& path) {
      if (!*answer) return;
      // The slot is cleared before the call, so whatever the callback sets off cannot lead to a
      // second answer.
      auto callback = std::move(*answer);
      *answer = nullptr;
      callback(path.toStdString());
    });
    // A callback still present here means that no file was selected, whatever the result code.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [answer](int) {
      if (!*answer) return;
      auto callback = std::move(*answer);
      *answer = nullptr;
      callback(std::nullopt);
    });
  }

  // Becomes null by itself when the window is destroyed; later dialogs then open without a parent.
  QPointer<QWidget> m_window;
};

}  // namespace

extern "C" void FileOpenDialogPluginRegisterWithRegistrar(PluginRegistrarRef registrar) {
  registrar->publish(std::make_shared<FileOpenDialogPlugin>(static_cast<QWidget*>(registrar->window())));
}
