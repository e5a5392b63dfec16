#include "search/run_context.h"

bool RunStopped(RunContext& run) {
  if (run.writeFailure.error != 0) return true;
  if (run.out != nullptr && run.out->FirstError() != 0) {
    run.writeFailure.name = run.out->FailedStream();
    run.writeFailure.error = run.out->FirstError();
    return true;
  }
  const DumpLines* writer = run.exportTarget.writer.get();
  if (writer != nullptr && writer->FirstError() != 0) {
    run.writeFailure.name = run.exportTarget.path;
    run.writeFailure.error = writer->FirstError();
    return true;
  }
  return false;
}
