#pragma once
// Exit codes of batch mode: one per way it can fail, so that a calling script can tell them apart.
enum eBatchExitCode : int {
  kBatchSucceeded = 0,
  kBatchDataFileUnreadable = 10,
  kBatchSeriesLengthsDiffer = 11,
  kBatchFavoritesFileNotOpened = 12,
  kBatchFavoritesFileDamaged = 13,
  kBatchNameCountMismatch = 14,
  kBatchUnknownFavorite = 15,
  kBatchRawOutputNeedsOneSeries = 16,
  kBatchOutputNotWritten = 17,
  kBatchStepFailed = 18,
};
