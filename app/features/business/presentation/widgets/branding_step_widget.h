#pragma once

// The Branding step of the business setup: without a held profile only the lock
// notice; with one, the logo and the signature upload cards. A tap on a card opens
// the image picker; a PNG (by its name) goes to the page, any other file gives a
// warning. While the page submits, the cards show a ring and ignore taps.

#include "features/business/data/models/business_model.h"

#include "core/widgets/line_icons.h"

#include <QCoroTask>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppNetworkImage;
class QLabel;

// One upload card: title, a preview 180 logical pixels high and "Upload" or
// "Replace". The whole card is the tap target.
class SetupUploadCard : public QFrame {
 public:
  SetupUploadCard(const QString& title, LineIcon icon, const std::optional<QString>& address, bool isSubmitting,
                  bool isDark, std::function<void()> onTap, QWidget* parent = nullptr);

  [[nodiscard]] bool hasImage() const { return m_hasImage; }
  [[nodiscard]] QString actionText() const;
  // The preview while the card has an image, else none.
  [[nodiscard]] AppNetworkImage* preview() const { return m_preview; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool m_hasImage;
  bool m_submitting;
  std::function<void()> m_onTap;
  QLabel* m_action = nullptr;
  AppNetworkImage* m_preview = nullptr;
};

class BrandingStepWidget : public QWidget {
 public:
  // Opens the image picker: the picked file's path, or none when cancelled.
  using PickImage = std::function<QCoro::Task<std::optional<QString>>()>;

  struct Inputs {
    std::optional<BusinessModel> business;
    std::function<void(const QString&)> onLogoSelected;
    std::function<void(const QString&)> onSignatureSelected;
    bool isSubmitting = false;
    PickImage pickImage;
    bool isDark = false;
  };

  explicit BrandingStepWidget(Inputs inputs, QWidget* parent = nullptr);

  // Both none without a held profile.
  SetupUploadCard* logoCard = nullptr;
  SetupUploadCard* signatureCard = nullptr;
  // Shown only without a held profile.
  QWidget* lockNotice = nullptr;

 private:
  QWidget* buildUploadCard(const QString& title, LineIcon icon, const std::optional<QString>& address, bool logo);
  QWidget* buildBrandingLockNotice();
  void handleImageSelection(bool logo);
  static QCoro::Task<> pickAndHandOver(QPointer<BrandingStepWidget> self, PickImage pick, bool logo);

  Inputs m_inputs;
};
