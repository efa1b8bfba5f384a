/*
 * Keeps a single process-wide flag, so nested or concurrent registrations would share the same
 * value.
 */
#include "sim/netDownloadState.h"

namespace {
bool sFilesWereDownloaded = false;
} // namespace

namespace NetDownloadState {

bool filesWereDownloaded()
{
  return sFilesWereDownloaded;
}

void setFilesWereDownloaded(bool downloaded)
{
  sFilesWereDownloaded = downloaded;
}

} // namespace NetDownloadState
