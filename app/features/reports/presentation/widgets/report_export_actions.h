#pragma once

// "Export PDF" (primary) and "Export Excel" (outline), each only when the user
// may export that way, in a row that wraps: enabled while a page is ready and
// no export runs, the running one with its spinner.

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppButton;

class ReportExportActions : public QWidget {
 public:
  ReportExportActions(bool pdfAllowed, bool excelAllowed, bool isDark, std::function<void(const QString&)> onExport,
                      QWidget* parent = nullptr);

  void setState(bool ready, const std::optional<QString>& exporting);
  // The buttons side by side; they wrap only when narrower.
  [[nodiscard]] QSize sizeHint() const override;
  // None when that export is not allowed.
  [[nodiscard]] AppButton* pdfButton() const { return m_pdf; }
  [[nodiscard]] AppButton* excelButton() const { return m_excel; }

 private:
  AppButton* m_pdf = nullptr;
  AppButton* m_excel = nullptr;
};
