#pragma once

// The deciding part of the serial picker, free of widgets: which units a search
// shows, which unit a scanned code names, and the selection capped at the
// required count. A unit is the list of serial texts of one physical item; two
// units are the same unit only when their lists are equal in the same order, so
// ["a","b"] and ["b","a"] are two units.

#include "features/grn/data/models/grn_serial_entry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace SerialPicking {

// The unit as the picker shows it: its serial texts joined with " / ".
[[nodiscard]] QString unitText(const GrnSerialEntry& unit);

// The units with at least one serial text containing the trimmed text, without
// regard to case, in their order; all of them for a blank text.
[[nodiscard]] QList<GrnSerialEntry> filter(const QList<GrnSerialEntry>& units, const QString& text);

// The first unit with a serial text equal to the code, both trimmed and compared
// without regard to case; none when no unit has one.
[[nodiscard]] std::optional<GrnSerialEntry> exactMatch(const QList<GrnSerialEntry>& units, const QString& code);

}  // namespace SerialPicking

class SerialSelection {
 public:
  enum class Toggle { added, removed, full };
  // What one code of the continuous scanner did.
  enum class Scan { notFound, alreadySelected, selected, full };

  SerialSelection(QList<GrnSerialEntry> initial, int required);
  // One-serial units from serial texts, repeats dropped (the texts compared
  // exactly, case included).
  [[nodiscard]] static SerialSelection fromTexts(const QStringList& texts, int required);

  // Removes a chosen unit; otherwise appends it while fewer than the required
  // number are chosen; otherwise changes nothing and says the selection is full.
  Toggle toggle(const GrnSerialEntry& unit);
  // The serial text, trimmed, as a one-serial unit; nothing for a blank text.
  std::optional<Toggle> toggleText(const QString& text);
  // A continuous-scan code against the loaded units (never only the shown ones).
  Scan scan(const QList<GrnSerialEntry>& loaded, const QString& code);

  [[nodiscard]] bool contains(const GrnSerialEntry& unit) const { return m_units.contains(unit); }
  [[nodiscard]] int size() const { return int(m_units.size()); }
  [[nodiscard]] int required() const { return m_required; }
  [[nodiscard]] bool complete() const { return size() == m_required; }
  [[nodiscard]] const QList<GrnSerialEntry>& units() const { return m_units; }
  // The first serial text of each chosen unit, in the order chosen.
  [[nodiscard]] QStringList texts() const;

 private:
  QList<GrnSerialEntry> m_units;
  int m_required;
};
