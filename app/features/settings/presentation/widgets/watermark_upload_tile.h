#pragma once

// The watermark image of the document PDF settings: the heading "Watermark Image
// File" with a red "Remove" while an image is set, then a box 120 high showing
// the image (or "Failed to load image" when it cannot be shown), or an upload
// prompt without one. The box is one button: a click, Return or Space asks the
// screen to pick a file.

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppNetworkImage;
class QLabel;
class QPushButton;
class QStackedWidget;
class TapFrame;

class WatermarkUploadTile : public QWidget {
 public:
  WatermarkUploadTile(bool isDark, std::function<void()> onPick, std::function<void()> onRemove,
                      QWidget* parent = nullptr);

  // The watermark's address (none or empty: no image).
  void setAddress(const std::optional<QString>& address);

  [[nodiscard]] QPushButton* removeButton() const { return m_remove; }
  [[nodiscard]] TapFrame* box() const { return m_box; }
  [[nodiscard]] AppNetworkImage* image() const { return m_image; }
  // "image" while an address is set, else "prompt".
  [[nodiscard]] QString shownState() const;

 private:
  bool m_dark;
  QPushButton* m_remove;
  TapFrame* m_box;
  QStackedWidget* m_stack;
  QWidget* m_prompt;
  AppNetworkImage* m_image;
};
