// The messages about inputs (walk events, faults of a file) as text, shared
// by the renderers, and the kind each one has in the data formats.
#pragma once

#include <string>

#include "search/report_records.h"

// The standard-error line of a walk record, line end included.
std::string WalkMessage(const WalkRecord& walk);

// The kind of the error record a walk record gives ("missing", "unreadable"
// or "skipped"); null for Processing, which is no error.
const char* WalkErrorKind(WalkEvent event);

// The standard-error line of an SLC file's malformed XML and of a root other
// than SokobanLevels (file.xmlFault, file.otherRoot set), line end included.
std::string XmlFaultMessage(const FileRecord& file);
std::string NotSlcMessage(const FileRecord& file);
// The standard-error line of an exported level left out, its file shown as
// name, line end included.
std::string CopyRefusalMessage(const CopyRefusal& refusal, const char* name);

// The report of a diagnostic of the file shown as name, line end included;
// the file's first diagnostic starts with the "\n" that ends its reading line.
std::string DiagnosticMessage(const DiagnosticRecord& record, const char* name);

// name with every control character (below 0x20, and 0x7f) turned into
// '?': how a name is shown on a terminal, so that it cannot send escape
// sequences.
std::string ShownOnTerminal(const char* name);
// A message line shown the same way, its line end kept.
std::string LineShownOnTerminal(const std::string& line);

// printf into a string.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
