/*
 * Defines the settings record shared by the whole program; Reset repeats the header's member
 * initializers, so a default changed in one place must be changed in the other too.
 */
#include "app/run_settings.h"

RunSettings runSettings;

void RunSettings::Reset() {
  collectionFolder.Assign("Collections");
  checkFolder = false;
  reducedReport = false;
  allMatches = false;
  reportManMoved = false;
  reportUnique = true;
  showDuplicates = true;
  showFree = false;
  includeInvalid = false;
  stripMode = 0;
  checkMode = 0;
  targetThreshold = 0;
  exportMode = 0;
  exportWriter.reset();
  cleanDump = 0;
  normDump = 0;
  boxesMin = boxesMax = -1;
  freeMin = freeMax = -1;
  rowsMin = rowsMax = 0;
  colsMin = colsMax = 0;
  secondPass = false;
  formats = ReadFormats();
  exportIdentityKnown = false;
  exportDevice = exportInode = 0;
}
