#include "app/level_loop.h"

#include <cstdint>

#include "collection/collection_reader.h"
#include "collection/level.h"
#include "foundation/counted_string.h"
#include "search/level_search.h"

namespace {

constexpr uint32_t kLevelSlots = 256;

// The folder pass registers Collections\Easy\a.txt as Easy\a.txt; paths with
// a drive letter and every second-pass path keep their full form.
CountedString DisplayName(const std::string& path, bool secondPass) {
  CountedString name(path.c_str());
  size_t cut = path.find('\\');
  if (!secondPass && cut != std::string::npos && path.size() > 2 && path[1] != ':') {
    name.Assign(path.c_str() + cut + 1);
  }
  return name;
}

}  // namespace

void ProcessFile(RunContext& run, const std::string& path) {
  const bool secondPass = run.settings.secondPass;
  const CountedString displayName = DisplayName(path, secondPass);
  FileRecord record{path.c_str(), displayName.Text(), secondPass};
  run.sink->OnFileStart(record);
  Collection collection;
  collection.pool = &run.levelPool;
  // Room for the levels of most files at once.
  collection.Reserve(kLevelSlots);
  record.readError = ReadCollection(collection, path.c_str(), *run.messages, run.settings.formats);
  record.binary = collection.binary;
  record.levels = collection.LevelCount();
  if (!collection.xmlFault.empty()) {
    record.xmlFault = collection.xmlFault.c_str();
    record.xmlFaultLine = collection.xmlFaultLine;
  }
  if (!collection.rootElement.empty() && collection.rootElement != "SokobanLevels") {
    record.otherRoot = collection.rootElement.c_str();
  }
  if (record.readError != 0 || record.xmlFault != nullptr) ++run.inputFailures;
  if (collection.binary) {
    run.sink->OnFileRead(record);
    return;
  }
  LevelSearch search(run, record, collection, displayName);
  run.sink->OnFileRead(record);
  for (uint32_t i = 0; i < collection.LevelCount(); ++i) {
    if (!search.AddLevel(*collection.LevelAt(i))) break;
  }
}
