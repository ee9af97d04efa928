#pragma once
// Helpers of the command parser tests: the messages that the output document holds, and the
// tokens of a command text.
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "host/output/OutputApi.h"
#include "host/syntax/CommandText.h"

namespace parser_test {

struct Message {
  std::string fLevel;  // "error", "warning", "note"
  std::string fText;
  std::string fKey;
  std::vector<std::string> fArgs;
  nlohmann::json fPlace;  // null when the message names no place
};

inline void CollectMessages(const nlohmann::json& node, std::vector<Message>& out) {
  if (node.is_object()) {
    if (node.value("type", "") == "message") {
      out.push_back({node.value("level", ""), node.value("text", ""), node.value("key", ""),
                     node.value("args", std::vector<std::string>{}), node.value("place", nlohmann::json())});
      return;
    }
    for (const auto& item : node.items()) CollectMessages(item.value(), out);
  } else if (node.is_array()) {
    for (const auto& item : node) CollectMessages(item, out);
  }
}

// Every message written since the document was last reset, in output order.
inline std::vector<Message> Messages() {
  std::ostringstream json;
  host::output::RenderJson(json);
  std::vector<Message> out;
  CollectMessages(nlohmann::json::parse(json.str()), out);
  return out;
}

inline std::string AllMessageText() {
  std::string text;
  for (const Message& message : Messages()) text += "[" + message.fLevel + "] " + message.fText + "\n";
  return text;
}

// Makes `text` (one command) the command that VORN_TokenSequence hands out.
inline void UseCommand(const std::string& text) {
  std::vector<host::syntax::CommandText> commands;
  host::syntax::SyntaxError error;
  ASSERT_TRUE(host::syntax::SplitCommands(text, "test.vds", commands, error)) << error.fMessage;
  ASSERT_EQ(commands.size(), 1u) << text;
  host::syntax::SetCurrentCommand(commands.front(), "test.vds");
}

}  // namespace parser_test
