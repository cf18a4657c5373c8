#pragma once

// The details of a device card: its condition and handed-in accessories as
// chips, then the reported issue, the resolution notes and the diagnostic notes
// (side by side from 420 pixels of width, one under the other below; "-" for an
// empty text). With a notes operation the two notes carry a pencil and a tap
// opens the notes dialog; saving reports both notes, the edited one new.

#include "features/repairs/data/models/repair_item_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QLabel;
class TapFrame;

class RepairItemDetailsSection : public QWidget {
 public:
  using OnNotesChanged = std::function<void(const RepairItemModel&, const QString&, const QString&)>;
  RepairItemDetailsSection(const RepairItemModel& item, bool isDark, OnNotesChanged onItemNotesChanged,
                           QWidget* parent = nullptr);

  // Opens the notes dialog for the diagnostic notes (true) or the resolution
  // notes; nothing without the notes operation.
  void editNotes(bool diagnostic);

  [[nodiscard]] bool isSideBySide() const { return m_sideBySide; }
  // The chips' texts and the three labelled values, as shown.
  [[nodiscard]] QStringList chipTexts() const { return m_chipTexts; }
  [[nodiscard]] QStringList values() const;
  [[nodiscard]] TapFrame* notesTap(bool diagnostic) const { return diagnostic ? m_diagTap : m_resTap; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> editTask(QPointer<RepairItemDetailsSection> self, bool diagnostic);
  QWidget* column(const QString& label, const QString& value, bool editable, TapFrame** tap, QLabel** valueLabel);
  void arrange(int width);

  RepairItemModel m_item;
  bool m_dark;
  OnNotesChanged m_onNotes;
  bool m_sideBySide = true;
  QStringList m_chipTexts;
  QBoxLayout* m_columns = nullptr;
  QLabel* m_issue = nullptr;
  QLabel* m_resolution = nullptr;
  QLabel* m_diagnostic = nullptr;
  TapFrame* m_diagTap = nullptr;
  TapFrame* m_resTap = nullptr;
};
