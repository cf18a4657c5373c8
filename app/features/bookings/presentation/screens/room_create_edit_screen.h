#pragma once

// The one form that adds a room ("/rooms/create") and changes one
// ("/rooms/:id/edit"): number, name, category, nightly rate, floor, guests, bed
// type, housekeeping status, description and amenities, saved through the room
// list and closed with true once the back end has them. Checked when saved
// (each message stays until the next press); a failed save keeps everything
// typed and says why in a toast. Opened for edit by its id alone, it loads the
// room first and can be neither edited nor saved before the stored values are
// in. From tablet landscape widths two columns at 5 to 6, else one.

#include "features/bookings/data/models/room_model.h"

#include "core/providers/provider.h"
#include "core/widgets/line_icon.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class AppFilterChip;
class AppRouter;
class AsyncView;
class ChoiceFormField;
class CustomTextField;
class Form;
class QAbstractButton;
class QBoxLayout;
class QLabel;
class TextFormField;
struct RoomFormInput;

class RoomCreateEditScreen : public QWidget {
  Q_OBJECT

 public:
  RoomCreateEditScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> id,
                       std::optional<RoomModel> room, QWidget* parent = nullptr);
  ~RoomCreateEditScreen() override;

  [[nodiscard]] bool isEditMode() const { return m_id.has_value(); }
  // "loading", "error" or "form".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] CustomTextField* numberField() const;
  [[nodiscard]] CustomTextField* nameField() const;
  [[nodiscard]] CustomTextField* rateField() const;
  [[nodiscard]] CustomTextField* floorField() const;
  [[nodiscard]] CustomTextField* guestsField() const;
  [[nodiscard]] CustomTextField* descriptionField() const;
  [[nodiscard]] ChoiceFormField* categoryChoice() const { return m_categoryField; }
  [[nodiscard]] ChoiceFormField* bedTypeChoice() const { return m_bedField; }
  [[nodiscard]] QAbstractButton* statusTile(const QString& status) const;
  [[nodiscard]] AppFilterChip* amenityChip(const QString& amenity) const;
  // The "n amenities selected" line; empty while none is.
  [[nodiscard]] QString amenitiesLine() const;
  [[nodiscard]] AppButton* saveButton() const { return m_save; }
  [[nodiscard]] AsyncView* body() const { return m_body; }
  [[nodiscard]] bool showsTwoColumns() const { return m_twoColumns; }
  // What the form would send now.
  [[nodiscard]] RoomFormInput input() const;

  // The save button.
  void submit();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> loadById(QPointer<RoomCreateEditScreen> self, QString id);
  static QCoro::Task<> save(QPointer<RoomCreateEditScreen> self, QString id, RoomFormInput input);

  void buildForm();
  QWidget* section(LineIcon icon, const QString& title, const QString& line, QWidget* content);
  void fill(const RoomFormInput& input);
  void chooseStatus(const QString& status);
  void toggleAmenity(const QString& amenity);
  void renderAmenities();
  void placeSections();
  void setSubmitting(bool submitting);

  ProviderContainer& m_container;
  AppRouter& m_router;
  std::optional<QString> m_id;
  bool m_dark = false;
  bool m_ready = false;
  bool m_submitting = false;
  bool m_twoColumns = false;
  bool m_placed = false;
  QString m_category;
  QString m_status;
  QStringList m_amenities;
  AsyncView* m_body = nullptr;
  Form* m_form = nullptr;
  TextFormField* m_numberField = nullptr;
  TextFormField* m_nameField = nullptr;
  TextFormField* m_rateField = nullptr;
  TextFormField* m_floorField = nullptr;
  TextFormField* m_guestsField = nullptr;
  TextFormField* m_descriptionField = nullptr;
  ChoiceFormField* m_categoryField = nullptr;
  ChoiceFormField* m_bedField = nullptr;
  QList<QPair<QString, QAbstractButton*>> m_tiles;
  QList<QPair<QString, AppFilterChip*>> m_chips;
  QLabel* m_amenityLine = nullptr;
  QWidget* m_amenityRow = nullptr;
  QList<QWidget*> m_sections;
  QWidget* m_columns = nullptr;
  QBoxLayout* m_columnsLayout = nullptr;
  QBoxLayout* m_left = nullptr;
  QBoxLayout* m_right = nullptr;
  QWidget* m_column = nullptr;
  AppButton* m_save = nullptr;
};
