#include "host/Status.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

host::Result<std::unique_ptr<std::string>> MakeText(bool ok) {
  if (!ok) return host::Status::Invalid("no text");
  return std::make_unique<std::string>("text");
}

// Declares the value: the value is moved out (a unique_ptr cannot be copied), the rest of the
// function runs only on success.
host::Result<std::size_t> LengthOf(bool ok, int& reached) {
  VD_ASSIGN_OR_RETURN(auto fpText, MakeText(ok));
  ++reached;
  return fpText->size();
}

// Assigns to what exists; twice in one function, so the two hidden results need names of their own.
host::Status Concatenate(bool first, bool second, std::string& out) {
  std::unique_ptr<std::string> fpText;
  VD_ASSIGN_OR_RETURN(fpText, MakeText(first));
  out += *fpText;
  VD_ASSIGN_OR_RETURN(fpText, MakeText(second));
  out += *fpText;
  return host::Status::Ok();
}

TEST(Status, AssignOrReturnMovesTheValueOrReturnsTheError) {
  int reached = 0;
  const auto length = LengthOf(true, reached);
  ASSERT_TRUE(length.ok());
  EXPECT_EQ(length.value(), 4u);
  EXPECT_EQ(reached, 1);

  const auto failed = LengthOf(false, reached);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.status().code(), host::StatusCode::kInvalid);
  EXPECT_EQ(failed.status().message(), "no text");
  EXPECT_EQ(reached, 1);

  struct Case {
    bool fFirst, fSecond;
    bool fOk;
    std::string fOut;
  };
  const Case cases[] = {
      {true, true, true, "texttext"},
      {true, false, false, "text"},  // stops at the second, keeping what the first gave
      {false, true, false, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    const host::Status status = Concatenate(c.fFirst, c.fSecond, out);
    EXPECT_EQ(status.ok(), c.fOk) << c.fFirst << c.fSecond;
    EXPECT_EQ(out, c.fOut) << c.fFirst << c.fSecond;
  }
}

}  // namespace
