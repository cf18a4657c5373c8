#pragma once

// The two kinds of priced document the forms and cards serve. A quotation's
// lines carry no serial numbers, stock batch or selling option, and its entry
// card takes the warranty from the catalogue item (or the edited line) instead
// of a field.
enum class DocumentKind { invoice, quotation };
