#pragma once

// The dialog's "Additional Notes" step: the diagnostic notes and the
// resolution notes, both optional, 2 to 4 lines, Enter starting a new line.

#include <QString>
#include <QWidget>

class RepairItemInputField;

class RepairItemStep3Notes : public QWidget {
 public:
  RepairItemStep3Notes(const QString& diagnosticNotes, const QString& resolutionNotes, bool isDark,
                       QWidget* parent = nullptr);

  [[nodiscard]] RepairItemInputField* diagnosticField() const { return m_diagnostic; }
  [[nodiscard]] RepairItemInputField* resolutionField() const { return m_resolution; }

 private:
  RepairItemInputField* m_diagnostic = nullptr;
  RepairItemInputField* m_resolution = nullptr;
};
