#pragma once

// The serial sheet of the return screen: the units of one serialised line (each
// shown as its serial numbers joined with ", "), searchable; units already
// returned are struck through and cannot be chosen. "Confirm Selection" closes
// it with the chosen texts in the order they were chosen; the close button
// closes it with none.

#include "core/widgets/panel_parts.h"
#include "shared/models/grn_serial_entry.h"

#include <QList>
#include <QString>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QLabel;
class QPushButton;

class ReturnSerialBottomSheet : public SurfacePanel {
  Q_OBJECT

 public:
  ReturnSerialBottomSheet(const QString& lineTitle, const QList<GrnSerialEntry>& entries,
                          const QStringList& returnedSerials, const QStringList& selection, bool isDark);

  // The joined text a unit is listed, chosen and sent as.
  [[nodiscard]] static QString joined(const GrnSerialEntry& entry);

  [[nodiscard]] QLineEdit* searchField() const { return m_search; }
  [[nodiscard]] QListWidget* list() const { return m_list; }
  [[nodiscard]] QPushButton* confirmButton() const { return m_confirm; }
  [[nodiscard]] QPushButton* closeButton() const { return m_close; }
  [[nodiscard]] const QStringList& selection() const { return m_selection; }
  // Whether "No serial numbers found" shows.
  [[nodiscard]] bool showsNothingFound() const;

 private:
  void fill();
  void toggle(QListWidgetItem* item);

  QStringList m_texts;
  QStringList m_returned;
  QStringList m_selection;
  bool m_dark;
  QLineEdit* m_search = nullptr;
  QListWidget* m_list = nullptr;
  QLabel* m_nothing = nullptr;
  QPushButton* m_confirm = nullptr;
  QPushButton* m_close = nullptr;
};
