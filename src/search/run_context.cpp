/*
 * Polls the run's writers for a failed write. The first one found is kept in writeFailure, so
 * later calls return true at once and never replace its name or errno.
 */
#include "search/run_context.h"

bool RunStopped(RunContext& run) {
  if (run.writeFailure.error != 0) return true;
  for (const ReportOut* out : {run.out, run.messages}) {
    if (out != nullptr && out->FirstError() != 0) {
      run.writeFailure.name = out->FailedStream();
      run.writeFailure.error = out->FirstError();
      return true;
    }
  }
  const ExportWriter* writer = run.exportTarget.writer.get();
  if (writer != nullptr && writer->FirstError() != 0) {
    run.writeFailure.name = run.exportTarget.path;
    run.writeFailure.error = writer->FirstError();
    return true;
  }
  return false;
}
