#pragma once

// The lines a document form owns and the one its entry card is editing, with
// the changes the line list and the entry card report. An edit is named by a
// token, so the card can tell a change of the edited line (made through the
// list) from another line chosen for editing. Qt Core only.

#include "shared/models/document_item_model.h"

#include <QList>

#include <optional>

class DocumentFormLines {
 public:
  [[nodiscard]] const QList<DocumentItemModel>& items() const { return m_items; }
  [[nodiscard]] std::optional<int> edited() const { return m_edited; }
  [[nodiscard]] int editToken() const { return m_token; }
  // The line the entry card edits; none while it adds.
  [[nodiscard]] std::optional<DocumentItemModel> editedLine() const {
    if (m_edited && *m_edited < m_items.size()) return m_items.at(*m_edited);
    return std::nullopt;
  }
  [[nodiscard]] bool isEdited(int index) const { return m_edited && *m_edited == index; }
  [[nodiscard]] bool has(int index) const { return index >= 0 && index < m_items.size(); }

  // A new list of lines ends an edit: the card is never given a line outside it.
  void replaceAll(const QList<DocumentItemModel>& items) {
    m_items = items;
    m_edited.reset();
  }
  void replace(int index, const DocumentItemModel& line) { m_items[index] = line; }
  void append(const DocumentItemModel& line) { m_items.append(line); }
  // The edited line replaced, and the edit over; false while none is edited.
  bool updateEdited(const DocumentItemModel& line) {
    if (!m_edited || *m_edited >= m_items.size()) return false;
    m_items[*m_edited] = line;
    m_edited.reset();
    return true;
  }
  void cancelEdit() { m_edited.reset(); }
  // Removes the line; true when that ended the edit of it (a later edited
  // line moves up with the list).
  bool remove(int index) {
    bool ended = false;
    if (m_edited && *m_edited == index) {
      m_edited.reset();
      ended = true;
    } else if (m_edited && *m_edited > index) {
      m_edited = *m_edited - 1;
    }
    m_items.removeAt(index);
    return ended;
  }
  void startEdit(int index) {
    m_edited = index;
    ++m_token;
  }
  // The line's own service-charge switch; switched on at 0 % it is charged at 10 %.
  void setServiceCharge(int index, bool on) {
    const DocumentItemModel& line = m_items.at(index);
    DocumentItemModel::Changes c;
    c.applyServiceCharge = on;
    c.serviceChargePercentage = on && line.serviceChargePercentage == 0 ? 10.0 : line.serviceChargePercentage;
    m_items[index] = line.copyWith(c);
  }

 private:
  QList<DocumentItemModel> m_items;
  std::optional<int> m_edited;
  int m_token = 0;
};
