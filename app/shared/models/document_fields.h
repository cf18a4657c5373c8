#pragma once

// Field-table rows that the documents' records share, and the table of a
// document's line (document_item_model.h), in the order toJson writes it
// (core/utils/record_fields.h).

#include "core/utils/record_fields.h"
#include "shared/models/document_item_model.h"

const RecordFields<DocumentItemModel>& recordFields(const DocumentItemModel*);

// A log entry's "userId": a populated user gives its "fullName", else its
// "name"; an empty or missing one, or an id alone, keeps the record's default.
// Written back as a populated user with that name.
template <class Entry>
Field<Entry> historyUserField() {
  return customField<Entry>(
      "userId",
      [](Entry& e, const FieldInput& in) {
        const QJsonValue user = in.value();
        if (!user.isObject()) return;
        const JsonReader u = JsonReader::lenient(user.toObject());
        const QString name =
            u.optAnyText(QStringLiteral("fullName")).value_or(u.optAnyText(QStringLiteral("name")).value_or(QString()));
        if (!name.isEmpty()) e.userName = name;
      },
      [](const Entry& e, unsigned) -> std::optional<OrderedJson> {
        OrderedJson user = OrderedJson::object();
        user.insert(QStringLiteral("fullName"), e.userName);
        return user;
      });
}
