// Opening a file the run writes (the export file, the HTML page): created
// new, or an existing regular file taken over only when reading it yields no
// byte; files on proc and sysfs are never taken. The open file is held with
// an exclusive lock (flock) until it is closed, so two runs never write one
// file: a file another run holds is refused.
#pragma once

#include "foundation/file_stream.h"
#include "foundation/report_out.h"

// Printed on standard error when such a file cannot be created or reused,
// followed by the path and the reason.
constexpr char kCanNotCreateFormat[] = "Can not create <%s>!\n";
constexpr char kRefusalReasonFormat[] = "sokotwin: %s: %s\n";
constexpr char kReasonNotEmpty[] = "file exists and is not empty";
constexpr char kReasonNotRegular[] = "not a regular file";
constexpr char kReasonInUse[] = "in use by another run";

// Opens output for writing at path. Null when it is open; else the reason
// for the refusal (output then holds no file).
const char* OpenOutputFile(FileStream& output, const char* path);

// The two lines of a refusal through messages (its error stream).
void PrintOutputRefusal(ReportOut& messages, const char* path, const char* reason);
