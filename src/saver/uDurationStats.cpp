#include "saver/uDurationStats.h"

#include <algorithm>
#include <cmath>

namespace ky {

namespace {
constexpr size_t kBuckets = static_cast<size_t>(TDurationStats::kRangeMicros / TDurationStats::kBucketMicros);
}

TDurationStats::TDurationStats() : FBuckets(kBuckets, 0) {}

void TDurationStats::Add(int64_t micros) {
  micros = std::max<int64_t>(micros, 0);
  if (FCount == 0) FFirst = micros;
  FLongest = std::max(FLongest, micros);
  ++FCount;
  ++FBuckets[std::min(static_cast<size_t>(micros / kBucketMicros), kBuckets - 1)];
}

int64_t TDurationStats::Percentile(double p) const {
  if (FCount == 0) return 0;
  p = std::clamp(p, 0.0, 1.0);
  const auto rank = static_cast<int64_t>(std::lround(p * static_cast<double>(FCount - 1)));
  int64_t seen = 0;
  for (size_t b = 0; b + 1 < kBuckets; ++b) {
    seen += FBuckets[b];
    if (seen > rank) return static_cast<int64_t>(b) * kBucketMicros + kBucketMicros / 2;
  }
  return FLongest;
}

}  // namespace ky
