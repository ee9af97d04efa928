/*
 * Checks that UAInpAdaptMsg's two notices about an unusable active dataset reach the output
 * document as warnings, not errors, with their full texts. The document is reset before and after,
 * so the counts see only these messages and later tests inherit none.
 */
#include "host/data/UAInpAdaptMsg.h"

#include <gtest/gtest.h>

#include <sstream>

#include "host/output/OutputApi.h"

namespace {

TEST(UAInpAdaptMsg, NoticesAreWarningsWithTheirTexts) {
  host::output::ResetDocument();
  host::Dataset data;
  host::SetActiveDataset(&data);
  ProcedureDataSource source;
  UAInpAdaptMsg messages(source);
  messages.NoValidCases();
  messages.NoValidCasesForSelect();
  EXPECT_EQ(host::output::CountMessages(host::output::Severity::kWarning), 2);
  EXPECT_EQ(host::output::CountMessages(host::output::Severity::kError), 0);
  std::ostringstream json;
  host::output::RenderJson(json);
  EXPECT_NE(json.str().find("The active dataset has no cases, so there is nothing to validate."), std::string::npos)
      << json.str();
  EXPECT_NE(json.str().find("The active dataset has no variables, so no cases can be selected for this command."),
            std::string::npos);
  host::SetActiveDataset(nullptr);
  host::output::ResetDocument();
}

}  // namespace
