#include "host/io/TempFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

TEST(TempFile, CommittedReplacesTheFileUncommittedLeavesItAsItWas) {
  TempDir dir;
  dir.Write("kept.txt", "old");
  {
    host::io::TempFile file(dir.Path("kept.txt"));
    ASSERT_TRUE(file.status().ok()) << file.status().message();
    ASSERT_TRUE(file.Write("new").ok());
    ASSERT_TRUE(file.Close().ok());
  }
  EXPECT_EQ(dir.Read("kept.txt"), "old");
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"kept.txt"});
  host::io::TempFile file(dir.Path("kept.txt"));
  ASSERT_TRUE(file.Write("new").ok());
  ASSERT_TRUE(file.Close().ok());
  ASSERT_TRUE(file.Commit().ok());
  EXPECT_EQ(dir.Read("kept.txt"), "new");
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"kept.txt"});
}

// What a signal handler that ends the process calls: the files being written go, the committed
// ones stay.
TEST(TempFile, RemovePendingTempFilesRemovesOnlyTheUncommitted) {
  TempDir dir;
  host::io::TempFile committed(dir.Path("a.txt"));
  ASSERT_TRUE(committed.Write("a").ok());
  ASSERT_TRUE(committed.Close().ok());
  ASSERT_TRUE(committed.Commit().ok());
  host::io::TempFile pending(dir.Path("b.txt"));
  ASSERT_TRUE(pending.Write("b").ok());
  ASSERT_TRUE(std::filesystem::exists(pending.TempPath()));
  host::io::RemovePendingTempFiles();
  EXPECT_FALSE(std::filesystem::exists(pending.TempPath()));
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"a.txt"});
}

}  // namespace
