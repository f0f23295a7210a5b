#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/uRandom.h"
#include "saver/uDurationStats.h"

using ky::TDurationStats;

namespace {

// The element at p * (n - 1), rounded, of the sorted durations.
int64_t SortedPercentile(std::vector<int64_t> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

}  // namespace

TEST(TDurationStats, PercentilesAreThoseOfTheSortedDurationsWithinHalfABucket) {
  struct TCase {
    const char* name;
    int64_t low, high;  // durations drawn evenly from low .. high - 1
    int count;
  };
  const TCase cases[] = {{"frame steps", 500, 12000, 5000},
                         {"one value", 4321, 4322, 7},
                         {"one duration", 777, 778, 1},
                         {"mostly in the last bucket", 200000, 900000, 300},
                         {"from zero", 0, 40, 1000}};
  ky::TRandom rnd(3);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDurationStats stats;
    std::vector<int64_t> all;
    for (int i = 0; i < c.count; ++i) {
      const int64_t d = c.low + rnd.Random(static_cast<int>(c.high - c.low));
      stats.Add(d);
      all.push_back(d);
    }
    EXPECT_EQ(stats.Count(), c.count);
    EXPECT_EQ(stats.First(), all.front());
    EXPECT_EQ(stats.Longest(), *std::max_element(all.begin(), all.end()));
    for (const double p : {0.0, 0.5, 0.95, 0.99, 1.0}) {
      const int64_t want = SortedPercentile(all, p);
      if (want >= TDurationStats::kRangeMicros - TDurationStats::kBucketMicros) {
        EXPECT_EQ(stats.Percentile(p), stats.Longest()) << p;  // past the buckets: the longest
      } else {
        EXPECT_LE(std::llabs(stats.Percentile(p) - want), TDurationStats::kBucketMicros / 2) << p;
      }
    }
  }
}

TEST(TDurationStats, NothingAddedGivesZerosAndANegativeDurationCountsAsZero) {
  TDurationStats stats;
  EXPECT_EQ(stats.Count(), 0);
  EXPECT_EQ(stats.Percentile(0.5), 0);
  stats.Add(-30);  // a clock stepped back
  EXPECT_EQ(stats.First(), 0);
  EXPECT_EQ(stats.Percentile(0.99), TDurationStats::kBucketMicros / 2);
}
