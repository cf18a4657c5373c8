/*
 * Matches serial texts against units and keeps the list of chosen ones. The free functions only
 * read the list passed to them; m_units holds the choice in the order of adding and changes
 * through toggle(), where typed texts and scanned codes also end. The required count limits adding
 * alone: the units a selection starts with are taken as they come.
 */
#include "pickers/serial_selection.h"

namespace SerialPicking {

QString unitText(const GrnSerialEntry& unit) { return unit.serials.join(QStringLiteral(" / ")); }

QList<GrnSerialEntry> filter(const QList<GrnSerialEntry>& units, const QString& text) {
  const QString needle = text.trimmed().toLower();
  if (needle.isEmpty()) return units;
  QList<GrnSerialEntry> out;
  for (const GrnSerialEntry& unit : units) {
    for (const QString& serial : unit.serials) {
      if (serial.toLower().contains(needle)) {
        out.append(unit);
        // One matching serial is enough; going on would list a unit twice when two of its serials
        // match.
        break;
      }
    }
  }
  return out;
}

std::optional<GrnSerialEntry> exactMatch(const QList<GrnSerialEntry>& units, const QString& code) {
  const QString wanted = code.trimmed();
  if (wanted.isEmpty()) return std::nullopt;
  for (const GrnSerialEntry& unit : units) {
    for (const QString& serial : unit.serials) {
      if (serial.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return unit;
    }
  }
  return std::nullopt;
}

}  // namespace SerialPicking

SerialSelection::SerialSelection(QList<GrnSerialEntry> initial, int required)
    : m_units(std::move(initial)), m_required(required) {}

SerialSelection SerialSelection::fromTexts(const QStringList& texts, int required) {
  QList<GrnSerialEntry> units;
  for (const QString& text : texts) {
    const GrnSerialEntry unit{.serials = {text}};
    if (!units.contains(unit)) units.append(unit);
  }
  return SerialSelection(std::move(units), required);
}

SerialSelection::Toggle SerialSelection::toggle(const GrnSerialEntry& unit) {
  // Looked up before the count is tested, so a full selection can still shrink: with 2 of 2
  // chosen, a chosen unit gives removed and a third one gives full.
  if (const qsizetype at = m_units.indexOf(unit); at >= 0) {
    m_units.removeAt(at);
    return Toggle::removed;
  }
  if (size() >= m_required) return Toggle::full;
  m_units.append(unit);
  return Toggle::added;
}

std::optional<SerialSelection::Toggle> SerialSelection::toggleText(const QString& text) {
  const QString serial = text.trimmed();
  if (serial.isEmpty()) return std::nullopt;
  return toggle(GrnSerialEntry{.serials = {serial}});
}

SerialSelection::Scan SerialSelection::scan(const QList<GrnSerialEntry>& loaded, const QString& code) {
  const std::optional<GrnSerialEntry> unit = SerialPicking::exactMatch(loaded, code);
  if (!unit) return Scan::notFound;
  // Must come before toggle(), which would take the unit out again when the same code is read
  // twice.
  if (contains(*unit)) return Scan::alreadySelected;
  if (size() >= m_required) return Scan::full;
  toggle(*unit);
  return Scan::selected;
}

QStringList SerialSelection::texts() const {
  QStringList out;
  for (const GrnSerialEntry& unit : m_units) {
    // A unit without serials has no first text and is skipped.
    if (!unit.serials.isEmpty()) out.append(unit.serials.first());
  }
  return out;
}
