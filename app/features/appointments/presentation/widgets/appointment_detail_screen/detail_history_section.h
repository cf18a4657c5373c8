#pragma once

// An appointment's change log under "Appointment History": a ring while it
// loads, the red "Failed to load history: " line when it failed, "No history log
// entries available." when empty, else a timeline of the entries in the order
// received, each a tinted circle by its action ("CREATED" a plus in blue,
// "STATUS_CHANGED" two arrows in its status colour, "DEACTIVATED" a trash can in
// red, any other a pencil in amber) joined to the next by a line, beside the
// user in bold, the time ("d MMM, h:mm AP", Sri Lanka time) and the details.

#include "features/appointments/data/models/appointment_model.h"

#include "core/providers/async_value.h"
#include "core/widgets/card.h"

#include <QList>
#include <QString>

class QLabel;
class QVBoxLayout;

class DetailHistorySection : public Card {
 public:
  DetailHistorySection(bool isDark, QWidget* parent = nullptr);

  void setHistory(const AsyncValue<QList<AppointmentHistoryModel>>& history);

  // "loading", "error", "empty" or "list".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QLabel* errorText() const { return m_error; }
  // The entries' rows, in order.
  [[nodiscard]] const QList<QWidget*>& rows() const { return m_rowWidgets; }

 private:
  bool m_dark;
  QWidget* m_loading = nullptr;
  QWidget* m_shown = nullptr;
  QLabel* m_error = nullptr;
  QLabel* m_empty = nullptr;
  QWidget* m_list = nullptr;
  QVBoxLayout* m_rows = nullptr;
  QList<QWidget*> m_rowWidgets;
};
