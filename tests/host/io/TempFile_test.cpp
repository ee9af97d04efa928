#include "host/io/TempFile.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A save makes its target folder, and any missing folder above it, only for the files it puts
// there: a save that does not happen takes away what it made and nothing else.
TEST(CreatedFolders, WhatWasMadeGoesUnlessKept) {
  namespace fs = std::filesystem;
  const struct {
    const char* fWhat;
    bool fKeep;
    bool fSignal;        // ended as a second signal ends it, not by the destructor
    bool fStrangerFile;  // someone else put a file in the innermost folder meanwhile
    std::vector<std::string> fLeft;
  } cases[] = {
      {"not kept", false, false, false, {"old"}},
      {"kept", true, false, false, {"made", "old"}},
      {"a signal", false, true, false, {"old"}},
      {"a stranger's file", false, false, true, {"made", "old"}},
      {"a signal, a stranger's file", false, true, true, {"made", "old"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fWhat);
    TempDir dir;
    fs::create_directory(dir.Path("old"));
    const std::string inner = dir.Path("made/a/b");
    {
      host::io::CreatedFolders folders;
      ASSERT_TRUE(folders.Create(inner).ok());
      ASSERT_TRUE(folders.Create(dir.Path("old")).ok());  // there before: never the folders' to remove
      ASSERT_TRUE(fs::is_directory(inner));
      if (c.fStrangerFile) dir.Write("made/a/b/theirs.txt", "x");
      if (c.fKeep) folders.Keep();
      if (c.fSignal) {
        host::io::RemovePendingTempFiles();
        EXPECT_EQ(fs::exists(dir.Path("made")), c.fStrangerFile);
      }
    }
    std::vector<std::string> left = Names(dir.Path());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.fLeft);
    EXPECT_EQ(fs::exists(dir.Path("made/a/b/theirs.txt")), c.fStrangerFile);
  }
}

TEST(CreatedFolders, AFileInTheWayIsAMessage) {
  TempDir dir;
  dir.Write("file", "x");
  host::io::CreatedFolders folders;
  const host::Status status = folders.Create(dir.Path("file"));
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.message(), dir.Path("file") + ": cannot create the directory: a file of that name is in the way");
  EXPECT_FALSE(folders.Create(dir.Path("file/below")).ok());
}

}  // namespace
