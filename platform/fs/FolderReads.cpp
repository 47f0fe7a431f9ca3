/*
 * Reads folder entries in batches through getdents64 and keeps a process-wide count, which
 * ForEachFolderEntry raises once per folder, not per batch.
 */
#include "platform/fs/FolderReads.h"

#include <atomic>

namespace nubrio::platform {

namespace {

std::atomic<std::uint64_t> g_folderReads{0};

}  // namespace

// Relaxed order is enough: the count guards no other data.
void CountFolderRead() { g_folderReads.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t FolderReadsSoFar() { return g_folderReads.load(std::memory_order_relaxed); }

long ReadFolderEntries(int folder, FolderEntryBuffer& buffer) {
  return static_cast<long>(::getdents64(folder, buffer.bytes, sizeof buffer.bytes));
}

}  // namespace nubrio::platform
