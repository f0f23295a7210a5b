#pragma once
// Durations of a running show (frame steps, the time between them) counted for measurements:
// how many, the first, the longest, and percentiles. Counts go into fixed buckets allocated and
// touched once, so a show measured for hours keeps the memory it started with.
#include <cstdint>
#include <vector>

namespace ky {

class TDurationStats {
 public:
  // Buckets of kBucketMicros up to kRangeMicros; a longer duration counts in the last bucket.
  static constexpr int64_t kBucketMicros = 10;
  static constexpr int64_t kRangeMicros = 250000;

  TDurationStats();

  void Add(int64_t micros);
  int64_t Count() const { return FCount; }
  int64_t First() const { return FFirst; }
  int64_t Longest() const { return FLongest; }
  // The duration at fraction p (0..1) of the sorted durations, the element at p * (Count - 1)
  // rounded: the middle of its bucket (within kBucketMicros / 2 of it), or the longest duration
  // when that lies in the last bucket. 0 when none was added.
  int64_t Percentile(double p) const;

 private:
  std::vector<uint32_t> FBuckets;
  int64_t FCount = 0, FFirst = 0, FLongest = 0;
};

}  // namespace ky
