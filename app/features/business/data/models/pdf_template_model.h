#pragma once

// A colour and font template for rendered documents.

#include "core/utils/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The colours are the stored "#RRGGBB" texts the back end keeps for a template;
// the defaults are the built-in template's, spelled as the back end stores them.
struct PdfTemplateModel {
  QString id{};
  QString name = QStringLiteral("Classic");
  QString primaryColor = QStringLiteral("#1E3A8A");    // colour-literal: allowed (stored)
  QString secondaryColor = QStringLiteral("#3B82F6");  // colour-literal: allowed (stored)
  QString textColor = QStringLiteral("#1F2937");       // colour-literal: allowed (stored)
  QString fontFamily = QStringLiteral("Helvetica");
  QString headerLayout = QStringLiteral("left");
  QString tableHeaderBg = QStringLiteral("#F3F4F6");     // colour-literal: allowed (stored)
  QString tableHeaderColor = QStringLiteral("#374151");  // colour-literal: allowed (stored)
  std::optional<QString> businessId{};                   // none for a system template
  bool isActive = true;

  // The built-in template "Classic Blue" (empty id).
  [[nodiscard]] static PdfTemplateModel defaultTemplate();
  // A "Classic Blue" template carrying the given id (a template known only by id).
  [[nodiscard]] static PdfTemplateModel placeholder(const QString& id);

  // Throws std::runtime_error when a key holds a value of the wrong kind.
  [[nodiscard]] static PdfTemplateModel fromJson(const QJsonObject& json);
  // "_id", "name", the colours, "fontFamily", "headerLayout", "businessId", "isActive".
  [[nodiscard]] OrderedJson toJson() const;
  // The body of the template requests: toJson() without "_id".
  [[nodiscard]] OrderedJson toRequestJson() const;

  friend bool operator==(const PdfTemplateModel&, const PdfTemplateModel&) = default;
};
