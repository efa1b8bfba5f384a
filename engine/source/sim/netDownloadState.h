// Whether the objects being registered right now arrived together with files the server just sent. The network
// connection sets it around each such registration; object loaders (an AudioProfile's preload) read it to insist
// that their files are there.
#pragma once

namespace NetDownloadState {
bool filesWereDownloaded();
void setFilesWereDownloaded(bool downloaded);
} // namespace NetDownloadState
