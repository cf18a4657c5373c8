/*
 * Answers share requests on the desktop with the clipboard and a file dialog, through one object
 * published to the registrar. Text sharing and the chat app calls answer through their callback
 * before they return. A file share answers later, from the dialog's finished signal, unless the
 * list of paths is empty. The window is held weakly and serves only as the dialog's parent.
 */
#include "sharing/sharing_plugin.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace {

// The desktop's stand-in for the share sheet.
class DesktopSharing final : public SharingApi {
 public:
  explicit DesktopSharing(QWidget* window) : m_window(window) {}

  void shareText(const std::string& text, const std::string& /*subject*/, const Anchor& /*anchor*/,
                 Callback done) override {
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard) {
      done({Outcome::failed, "No clipboard is available."});
      return;
    }
    clipboard->setText(QString::fromStdString(text));
    done({Outcome::copied, {}});
  }

  void shareFiles(const std::vector<std::string>& paths, const std::string& subject, const Anchor& /*anchor*/,
                  Callback done) override {
    if (paths.empty()) {
      done({Outcome::failed, "Nothing to share."});
      return;
    }
    // The finished handler runs after this call has returned, so it captures its own copy of the
    // paths and not the caller's reference.
    QStringList sources;
    for (const std::string& p : paths) sources << QString::fromStdString(p);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    auto* dialog = new QFileDialog(m_window, QString::fromStdString(subject), documents);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto answer = std::make_shared<Callback>(std::move(done));
    if (sources.size() == 1) {
      // One file: saved under the name the user picks (its own name proposed).
      dialog->setAcceptMode(QFileDialog::AcceptSave);
      dialog->setFileMode(QFileDialog::AnyFile);
      dialog->selectFile(QFileInfo(sources.first()).fileName());
    } else {
      dialog->setFileMode(QFileDialog::Directory);
      dialog->setOption(QFileDialog::ShowDirsOnly);
    }
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, sources, answer](int result) {
      // The callback is taken out of its shared holder before use, so a second finished signal
      // finds it empty and does nothing.
      if (!*answer) return;
      Callback callback = std::move(*answer);
      *answer = nullptr;
      const QStringList chosen = dialog->selectedFiles();
      if (result != QDialog::Accepted || chosen.isEmpty()) {
        callback({Outcome::cancelled, {}});
        return;
      }
      QString folder;
      for (const QString& source : sources) {
        // One source goes to the exact path picked. Several keep their own names in the picked
        // folder: /a/x.pdf and /b/y.pdf with /out become /out/x.pdf and /out/y.pdf.
        const QString target =
            sources.size() == 1 ? chosen.first() : QDir(chosen.first()).filePath(QFileInfo(source).fileName());
        // A file saved onto itself is skipped, since the remove below would delete the source. For
        // another target the remove is needed because QFile::copy does not overwrite.
        if (QFileInfo(target).absoluteFilePath() != QFileInfo(source).absoluteFilePath()) {
          QFile::remove(target);
          if (!QFile::copy(source, target)) {
            callback({Outcome::failed, "Could not save " + target.toStdString()});
            return;
          }
        }
        folder = QFileInfo(target).absolutePath();
      }
      QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
      callback({Outcome::saved, folder.toStdString()});
    });
    dialog->open();
  }

  [[nodiscard]] bool offersDirectFileShare() const override { return false; }

  void isChatAppInstalled(ChatApp /*app*/, std::function<void(std::optional<bool>)> done) override {
    done(std::nullopt);
  }

  void shareFileToChat(ChatApp /*app*/, const std::string& /*path*/, const std::string& /*phone*/,
                       const std::string& /*text*/, Callback done) override {
    done({Outcome::failed, "This device cannot share a file straight into a chat app."});
  }

 private:
  QPointer<QWidget> m_window;
};

}  // namespace

extern "C" void SharingPluginRegisterWithRegistrar(PluginRegistrarRef registrar) {
  registrar->publish(std::make_shared<DesktopSharing>(static_cast<QWidget*>(registrar->window())));
}
