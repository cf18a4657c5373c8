#pragma once

// The frame of the job page's device dialogs and sheets: the heading with its
// close button, the fields, the red notice at the bottom, "Cancel" and the
// submit button, which runs the submission once at a time (Return too, outside
// a multi-line field).

#include "core/widgets/custom_text_field.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class CustomTextField;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TintPanel;

class DeviceDialogPanel : public SurfacePanel {
 public:
  static constexpr int kMaxWidth = 560;

  DeviceDialogPanel(const QString& title, const QString& subtitle, const QString& objectName, bool dark,
                    bool topCornersOnly = false);

  [[nodiscard]] const QString& title() const { return m_title; }

 protected:
  void addSubmit(const QString& label, const QColor& fill);
  void keyPressEvent(QKeyEvent* event) override;
  // The notice, for a while when `forMs` is given.
  void showNotice(const QString& text, int forMs = 0);
  void hideNotice();
  void setSubmitting(bool on, const QString& busyLabel);
  [[nodiscard]] bool submitting() const { return m_submitting; }
  // A widget on the button row, left of "Cancel".
  void addFooter(QWidget* widget);
  // Runs the request with the buttons disabled: closes the dialog when it
  // succeeds, else shows the prefix and the error's text and stays open.
  QCoro::Task<> runRequest(std::function<QCoro::Task<>()> start, QString busyLabel, QString failurePrefix);
  // Runs the submission (validation, the request, closing).
  virtual QCoro::Task<> submit() = 0;

  QVBoxLayout* m_body = nullptr;
  bool m_dark;

 private:
  void startSubmit();

  QString m_title;
  QString m_submitLabel;
  QHBoxLayout* m_buttons = nullptr;
  TintPanel* m_notice = nullptr;
  QLabel* m_noticeText = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_submit = nullptr;
  bool m_submitting = false;
  int m_noticeTurn = 0;
};

namespace DeviceDialogParts {

// A captioned input of the dialogs (more lines when `lines` > 1).
CustomTextField* field(const QString& label, const QString& hint, const QString& text, KeyboardKind kind,
                       const char* name, bool dark, QWidget* parent, int lines = 1);
// Two fields side by side, equally wide.
QHBoxLayout* pair(QWidget* a, QWidget* b);

}  // namespace DeviceDialogParts
