#include "host/data/ObsVecMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Key of one string variable of width w: the characters, the rest of the last cell zeroed.
std::vector<double> StringKey(const std::string& text, int width) {
  std::vector<double> key(static_cast<std::size_t>(ObsVecMap::KeyCells(width)), 0.0);
  std::string padded = text;
  padded.resize(static_cast<std::size_t>(width), ' ');
  std::memcpy(key.data(), padded.data(), padded.size());
  return key;
}

TEST(ObsVecMap, KeyCellsPerWidth) {
  const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}, {100, 13}};
  for (auto [width, cells] : cases) EXPECT_EQ(ObsVecMap::KeyCells(width), cells) << width;
  ObsVecMap map({0, 20, 3}, 3);
  EXPECT_EQ(map.CellSize(), 1 + 3 + 1 + 3);
}

TEST(ObsVecMap, WideStringsWithEqualPrefixesAreDistinct) {
  ObsVecMap map({20, 0}, 2);
  // The first 8 and 16 characters agree; only later cells tell the keys apart.
  const std::string texts[] = {"abcdefghXYZ", "abcdefghXYZ1", "abcdefghijklmnopQ", "abcdefghijklmnopR", "abcdefgh"};
  for (int i = 0; i < 5; ++i) {
    std::vector<double> key = StringKey(texts[i], 20);
    key.push_back(7.0);  // a numeric cell after the string
    ASSERT_EQ(map.Contains(key.data()), nullptr) << texts[i];
    double* payload = map.Insert(key.data());
    EXPECT_EQ(payload[0], 0.0);
    EXPECT_EQ(payload[1], 0.0);
    payload[0] = i + 1;
  }
  EXPECT_EQ(map.Size(), 5);
  for (int i = 0; i < 5; ++i) {
    std::vector<double> key = StringKey(texts[i], 20);
    key.push_back(7.0);
    const double* payload = map.Contains(key.data());
    ASSERT_NE(payload, nullptr) << texts[i];
    EXPECT_EQ(payload[0], i + 1);
    key.back() = 8.0;  // same string, other number
    EXPECT_EQ(map.Contains(key.data()), nullptr);
  }
}

void ExpectEveryPayloadKept(int64_t expected, int count);

// Sized ahead or not, and past the size expected: a map sized for many keys faults its memory in
// on a thread of its own, which must be stopped before the table grows.
TEST(ObsVecMap, ManyInsertsKeepEveryPayload) {
  const struct {
    int64_t expected;
    int count;
  } cases[] = {
      {0, 100000},       // many times the initial table: the table grows repeatedly
      {200000, 300000},  // memory faulted in ahead, then the entries and the slots grow past it
      {400000, 100000},  // memory faulted in ahead, most of it left unused
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    ExpectEveryPayloadKept(c.expected, c.count);
  }
}

void ExpectEveryPayloadKept(int64_t expected, int count) {
  ObsVecMap map({0, 0}, 1, expected);
  for (int i = 0; i < count; ++i) {
    const double key[] = {static_cast<double>(i % 1000), static_cast<double>(i / 1000)};
    map.Insert(key)[0] = i;
  }
  EXPECT_EQ(map.Size(), count);
  for (int i = 0; i < count; ++i) {
    const double key[] = {static_cast<double>(i % 1000), static_cast<double>(i / 1000)};
    const double* payload = map.Contains(key);
    ASSERT_NE(payload, nullptr) << i;
    EXPECT_EQ(payload[0], i);
  }
  const double absent[] = {1000.0, 0.0};
  EXPECT_EQ(map.Contains(absent), nullptr);
}

// Lookups try the entry after the last one found before hashing; whatever the order of the
// keys, each lookup must still find its own entry and nothing for an absent key.
TEST(ObsVecMap, LookupOrdersAllFindTheirEntries) {
  constexpr int kKeys = 1000;
  ObsVecMap map({0}, 1);
  for (int i = 0; i < kKeys; ++i) {
    const double key = i * 10.0;
    map.Insert(&key)[0] = i;
  }
  auto sequence = [](auto&& next) {
    std::vector<int> keys;  // key numbers; -1 stands for an absent key
    for (int i = 0; i < kKeys; ++i) next(keys, i);
    return keys;
  };
  const struct {
    const char* fName;
    std::vector<int> fKeys;
  } cases[] = {
      {"insertion order", sequence([](auto& k, int i) { k.push_back(i); })},
      {"reverse", sequence([](auto& k, int i) { k.push_back(kKeys - 1 - i); })},
      {"two passes", sequence([](auto& k, int i) {
         k.push_back(i);
         k.push_back(i);
       })},
      {"earlier keys met again", sequence([](auto& k, int i) {
         k.push_back(i);
         if (i % 7 == 6) {
           k.push_back(i / 2);
           k.push_back(i / 3);
         }
       })},
      {"absent keys between", sequence([](auto& k, int i) {
         k.push_back(i);
         if (i % 5 == 0) k.push_back(-1);
       })},
      {"every third", sequence([](auto& k, int i) { k.push_back((i * 3) % kKeys); })},
  };
  for (const auto& c : cases) {
    // Twice: the second round starts where the first left the run of keys.
    for (int round = 0; round < 2; ++round) {
      for (int number : c.fKeys) {
        const double key = number < 0 ? 5.0 : number * 10.0;
        const double* payload = map.Contains(&key);
        if (number < 0) {
          ASSERT_EQ(payload, nullptr) << c.fName;
        } else {
          ASSERT_NE(payload, nullptr) << c.fName << " key " << number;
          ASSERT_EQ(payload[0], number) << c.fName;
        }
      }
    }
  }
}

}  // namespace
