#include "host/data/UAVarValidSpecs.h"

#include <gtest/gtest.h>

#include <vector>

// A variable may be added more than once (as a predictor and as the target, say); the answer for
// its data-source index is that of its first record field, whatever was added after it.
TEST(UAVarValidSpecs, CategoricalIsThatOfTheFirstFieldOfAVariable) {
  UAVarValidSpecs specs(false, false, false);
  std::vector<int> components;
  specs.AddVariables({7, 3, 7}, {true, false, false}, components);
  EXPECT_EQ(components, (std::vector<int>{0, 1, 2}));
  specs.AddVariables({3, 5, 0}, {true, true, false}, components);
  EXPECT_EQ(components, (std::vector<int>{3, 4, 5}));

  const struct {
    int fVornIndex;
    bool fCategorical;
  } cases[] = {
      {7, true},                            // added twice in one call: the first flag holds
      {3, false},                           // added again later as categorical: still the first
      {5, true},   {0, false}, {4, false},  // never added
      {-1, false},                          // no data-source variable
  };
  for (const auto& c : cases) {
    EXPECT_EQ(specs.GetVORNCatVar(c.fVornIndex), c.fCategorical) << c.fVornIndex;
  }
  for (int component = 0; component < specs.GetNVariables(); ++component) {
    const std::vector<bool> expected = {true, false, false, true, true, false};
    EXPECT_EQ(specs.IsCategoricalField(component), expected[static_cast<std::size_t>(component)]) << component;
  }
}

// Every variable of a wide dataset is asked about once: the answer must not depend on a search
// that stops early, so each of many variables gets its own flag.
TEST(UAVarValidSpecs, ManyVariablesEachKeepTheirFlag) {
  UAVarValidSpecs specs(false, false, false);
  std::vector<int> vorn;
  std::vector<bool> categorical;
  for (int index = 0; index < 50000; ++index) {
    vorn.push_back(49999 - index);
    categorical.push_back(index % 3 == 0);
  }
  std::vector<int> components;
  specs.AddVariables(vorn, categorical, components);
  for (int index = 0; index < 50000; ++index) {
    ASSERT_EQ(specs.GetVORNCatVar(49999 - index), index % 3 == 0) << index;
    ASSERT_EQ(specs.GetVORNVarIndex(index), 49999 - index);
  }
}
