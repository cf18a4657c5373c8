#pragma once

// The three translation tables built into the program ("en", "si", "ta"), used
// whenever a language has no usable server translations, and English as the
// last fallback of every lookup.

#include <QHash>
#include <QString>

using TranslationMap = QHash<QString, QString>;

namespace FallbackTranslations {

// The English table.
const TranslationMap& english();

// The table of the code, or null for a code without a built-in table.
const TranslationMap* tableFor(const QString& code);

}  // namespace FallbackTranslations
