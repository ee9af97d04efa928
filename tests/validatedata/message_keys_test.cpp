// Every key the procedure, the command parser, the loaders and the program can issue comes out of the document as that
// key with its arguments, whatever the renderer: the text is made from them only where the document is rendered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/output/DocumentSink.h"
#include "host/output/MessageCatalog.h"
#include "host/output/OutputApi.h"
#include "tests/support/MessageKeys.h"
#include "validatedata/VDTMessages.h"

namespace {

class MessageCollector : public host::output::DocumentSink {
 public:
  void BeginSection(const host::output::SectionView&) override {}
  void EndSection(const host::output::SectionView&) override {}
  void BeginHeading(const std::string&, int) override {}
  void EndHeading(int) override {}
  void OnMessage(const host::output::MessageView& message, int) override { fMessages.push_back(message); }
  void OnTable(const host::output::TableView&, int) override {}

  std::vector<host::output::MessageView> fMessages;
};

TEST(MessageKeys, EveryKeyComesOutWithItsKeyAndArguments) {
  const std::set<std::string> keys = test_support::MessageKeysIn(test_support::AllMessageKeyFolders());
  ASSERT_GT(keys.size(), 100u);  // the scan found the sources
  for (const std::string& key : keys) {
    // 1. Issued as the procedure issues a message made elsewhere: key and arguments.
    host::output::ResetDocument();
    host::output::MessageText message{key, {}};
    const int count = test_support::ArgumentCount(key);
    for (int k = 1; k <= count; ++k) message.fArgs.push_back("arg" + std::to_string(k));
    VDTIssueError(message);

    // 2. What every renderer is given.
    MessageCollector collector;
    host::output::WalkDocument(host::output::ActiveDocument(), collector);
    ASSERT_EQ(collector.fMessages.size(), 1u) << key;
    const host::output::MessageView& view = collector.fMessages.front();
    EXPECT_EQ(view.fKey, key);
    EXPECT_EQ(view.fArgs, message.fArgs) << key;
    EXPECT_EQ(view.fText.find("..."), std::string::npos) << key << " -> " << view.fText;
    // Every placeholder filled: no "^k" is left over, and each argument shows.
    for (std::size_t pos = view.fText.find('^'); pos != std::string::npos; pos = view.fText.find('^', pos + 1)) {
      EXPECT_FALSE(pos + 1 < view.fText.size() && std::isdigit(static_cast<unsigned char>(view.fText[pos + 1])))
          << key << " -> " << view.fText;
    }
    if (key.find('[') == std::string::npos) {
      for (const std::string& arg : message.fArgs) EXPECT_NE(view.fText.find(arg), std::string::npos) << key;
    }
  }
  host::output::ResetDocument();
}

}  // namespace
