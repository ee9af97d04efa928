/*
 * Builds the rules listing. It collects every application and checks each one by compiling it,
 * records conflicts between rules, then adds standard rules no application links to. The gathered
 * rules, problems and warnings are rendered both as ordered JSON and as text. Problems accumulate
 * instead of stopping the listing, and `fValid` is true only when none was found. Cross-variable
 * expressions compile against `known`, which grows as valid rules add their outcome variables, so
 * application order matters.
 */
#include "host/rules/RuleListing.h"

#include <fmt/format.h>

#include <map>

#include "host/data/VornVarName.h"
#include "host/output/TextGrid.h"
#include "host/rules/Expression.h"
#include "host/rules/PropertyList.h"
#include "host/rules/RuleCatalog.h"
#include "host/rules/StandardRule.h"

namespace host::rules {

namespace {

using json = nlohmann::ordered_json;

// Only the first element of the mark counts, and its case is ignored, so ["yes"] passes.
bool IsMarkedOutcome(const host::VariableInfo& info) {
  const host::AttributeArray* mark = host::FindAttribute(info.fAttributes, "$VD.RuleOutcomeVar");
  return mark != nullptr && !mark->empty() && UpperAscii(mark->front()) == "YES";
}

// Where an application sits among the attributes of the data package.
std::string Place(const host::Dataset& dataset, const RuleApplication& rule) {
  // For a standard application, the place is the field reference followed by the standard rule
  // once one is resolved. Example: "field 'age' attributes: $VD.SRuleRef[1] -> resource
  // attributes: $VD.SRule[2]".
  if (rule.fKind == RuleKind::kCrossVariable) return fmt::format("resource attributes: {}", rule.fRuleName);
  const std::string field =
      fmt::format("field '{}' attributes: {}", dataset.At(rule.fVariable).fInfo.fName, rule.fReferenceName);
  return rule.fRuleName.empty() ? field : fmt::format("{} -> resource attributes: {}", field, rule.fRuleName);
}

}  // namespace

RuleListing ListRules(const host::Dataset& dataset) {
  RuleListing listing;
  json rules = json::array();
  json problems = json::array();
  json warnings = json::array();
  auto problem = [&](const std::string& place, const std::string& text) {
    problems.push_back({{"place", place}, {"message", text}});
  };

  // 1. Each application: its definition, its outcome variable, whether it can be evaluated. A
  //    rule is compiled against the variables a run knows when it gets there: the dataset's and
  //    the outcome variables made for the rules before it, which a rule may read.
  const std::vector<RuleApplication> applications = CollectRuleApplications(dataset);
  // A separate dataset holding the variables' infos, so that outcome variables added below never
  // change `dataset`.
  host::Dataset known;
  for (int index = 0; index < dataset.ColumnCount(); ++index) known.AddVariable(dataset.At(index).fInfo);
  std::map<std::string, std::string> labels;    // upper-cased label -> rule name
  std::map<std::string, std::string> outcomes;  // upper-cased outcome -> place of its first rule
  for (const RuleApplication& rule : applications) {
    const std::string place = Place(dataset, rule);
    for (const host::output::MessageText& warning : rule.fWarnings) {
      warnings.push_back({{"place", place}, {"message", host::output::RenderMessage(warning)}});
    }
    json entry;
    entry["kind"] = rule.fKind == RuleKind::kStandard ? "standard" : "cross-variable";
    // Null when no standard rule was resolved; the text shows it as "?".
    entry["rule"] = rule.fRuleName.empty() ? json(nullptr) : json(rule.fRuleName);
    entry["label"] = rule.fLabel;
    entry["definition"] = rule.fKind == RuleKind::kCrossVariable ? rule.fExpression
                          : rule.fStandard                       ? DescribeStandardRule(*rule.fStandard)
                                                                 : std::string();
    entry["variables"] = json::array();
    if (rule.fVariable >= 0) entry["variables"].push_back(dataset.At(rule.fVariable).fInfo.fName);
    entry["outcomeVariable"] = rule.fOutcomeName;
    // Looked up in `dataset`, not `known`, so an outcome made for an earlier rule still reads
    // "computed".
    const int outcome = rule.fOutcomeName.empty() ? -1 : dataset.Find(rule.fOutcomeName);
    entry["outcome"] = outcome >= 0 ? "stored" : "computed";
    entry["place"] = place;

    host::Status status = rule.fProblem;
    // A standard application without a problem always has `fStandard` set, so it can be
    // dereferenced here. It is compiled against its own variable's column only.
    if (status.ok() && rule.fKind == RuleKind::kStandard) {
      auto check = StandardRuleCheck::Compile(*rule.fStandard, dataset.At(rule.fVariable));
      if (!check.ok()) status = check.status();
    } else if (status.ok()) {
      auto expression = CompiledExpression::Compile(rule.fExpression, known, rule.fRuleName);
      if (!expression.ok()) {
        status = expression.status();
      } else {
        // The variables an expression reads are indices into `known` and are appended to the list;
        // a cross-variable rule has no checked variable before them.
        for (int variable : expression->Variables()) entry["variables"].push_back(known.At(variable).fInfo.fName);
      }
    }
    // Only a rule that compiles adds its outcome to `known`, so a later rule that reads the
    // outcome of an invalid one cannot find it there.
    if (status.ok() && !rule.fOutcomeName.empty() && known.Find(rule.fOutcomeName) < 0) {
      host::VariableInfo made;
      made.fName = rule.fOutcomeName;
      known.AddVariable(std::move(made));
    }
    if (!status.ok()) problem(place, status.message());
    entry["valid"] = status.ok();

    // 2. Conflicts across rules: one label per rule, one rule per outcome variable.
    if (!rule.fLabel.empty()) {
      // Labels are compared without regard to case. Two references linking to the same
      // `$VD.SRule[n]` share its label without a conflict.
      auto [it, added] = labels.emplace(UpperAscii(rule.fLabel), rule.fRuleName);
      if (!added && UpperAscii(it->second) != UpperAscii(rule.fRuleName)) {
        problem(place, fmt::format("label '{}' is used for rules {} and {}", rule.fLabel, it->second, rule.fRuleName));
      }
    }
    if (!rule.fOutcomeName.empty()) {
      // The first rule's place is kept. Every later rule naming the same outcome, in any case,
      // reports a conflict against that place.
      auto [it, added] = outcomes.emplace(UpperAscii(rule.fOutcomeName), place);
      if (!added) {
        problem(place, fmt::format("outcome variable {} is also the outcome of {}", rule.fOutcomeName, it->second));
      }
      // These checks apply only to an outcome the dataset already stores: it must be numeric
      // (width 0), differ from the checked variable, and carry the mark.
      if (outcome >= 0) {
        const host::VariableInfo& info = dataset.At(outcome).fInfo;
        if (info.fWidth != 0) problem(place, fmt::format("outcome variable {} is a string variable", info.fName));
        if (outcome == rule.fVariable) {
          problem(place, fmt::format("outcome variable {} is the variable the rule checks", info.fName));
        }
        if (!IsMarkedOutcome(info)) {
          problem(place, fmt::format("outcome variable {} lacks the mark $VD.RuleOutcomeVar [\"Yes\"]", info.fName));
        }
      }
    }
    rules.push_back(std::move(entry));
  }

  // 3. Standard rules that no variable links to are still checked.
  if (const host::AttributeArray* standard = host::FindAttribute(dataset.fFileAttributes, "$VD.SRule")) {
    // Each element is parsed before the linked test, so warnings of a linked rule are dropped
    // here; they were already reported through its application. "Linked" means that some
    // application resolved its reference to this exact name.
    for (std::size_t k = 0; k < standard->size(); ++k) {
      if ((*standard)[k].empty()) continue;
      const std::string name = fmt::format("$VD.SRule[{}]", k + 1);
      std::vector<host::output::MessageText> rule_warnings;
      auto parsed = ParseStandardRule((*standard)[k], name, &rule_warnings);
      const std::string place = fmt::format("resource attributes: {}", name);
      bool linked = false;
      for (const RuleApplication& rule : applications) linked = linked || rule.fRuleName == name;
      if (linked) continue;
      for (const host::output::MessageText& warning : rule_warnings) {
        warnings.push_back({{"place", place}, {"message", host::output::RenderMessage(warning)}});
      }
      if (!parsed.ok()) {
        problem(place, parsed.status().message());
        continue;
      }
      // Unlinked rules join the same label map, so a label they share with an application is
      // reported as a conflict.
      auto [it, added] = labels.emplace(UpperAscii(parsed->fLabel), name);
      if (!added && UpperAscii(it->second) != UpperAscii(name)) {
        problem(place, fmt::format("label '{}' is used for rules {} and {}", parsed->fLabel, it->second, name));
      }
      // Valid once parsing succeeds: no variable links to the rule, so nothing is compiled, and it
      // has no outcome.
      rules.push_back({{"kind", "standard"},
                       {"rule", name},
                       {"label", parsed->fLabel},
                       {"definition", DescribeStandardRule(*parsed)},
                       {"variables", json::array()},
                       {"outcomeVariable", nullptr},
                       {"outcome", nullptr},
                       {"place", place},
                       {"valid", true}});
    }
  }

  // 4. The listing, as JSON and as text.
  listing.fValid = problems.empty();
  // Each rule gets a heading line "kind rule name 'label'", marked "(invalid)" when it failed,
  // followed by an indented definition line.
  std::string text;
  for (const json& rule : rules) {
    std::string variables;
    // The names are joined with ", " and without a leading separator.
    for (const json& v : rule["variables"]) variables += (variables.empty() ? "" : ", ") + v.get<std::string>();
    text +=
        fmt::format("{} rule {} '{}'{}\n  {}\n", rule["kind"].get<std::string>(),
                    rule["rule"].is_null() ? "?" : rule["rule"].get<std::string>(), rule["label"].get<std::string>(),
                    rule["valid"].get<bool>() ? "" : " (invalid)", rule["definition"].get<std::string>());
    if (!variables.empty()) text += fmt::format("  variables: {}\n", variables);
    // Only applications have a string outcome; unlinked standard rules have null and get no
    // outcome line.
    if (rule["outcome"].is_string()) {
      text += fmt::format("  outcome: {} ({})\n", rule["outcomeVariable"].get<std::string>(),
                          rule["outcome"].get<std::string>());
    }
  }
  if (rules.empty()) text += "The dataset carries no rules.\n";
  for (const json& w : warnings)
    text += fmt::format("warning: {}: {}\n", w["place"].get<std::string>(), w["message"].get<std::string>());
  for (const json& p : problems)
    text += fmt::format("error: {}: {}\n", p["place"].get<std::string>(), p["message"].get<std::string>());
  // The summary line counts rules and problems. Example: three rules with one problem give "3
  // rules, 1 problem.".
  text += listing.fValid ? fmt::format("{} rules, all valid.\n", rules.size())
                         : fmt::format("{} rules, {} {}.\n", rules.size(), problems.size(),
                                       problems.size() == 1 ? "problem" : "problems");
  // The listing quotes the package's own texts: none of their control bytes may reach a terminal.
  for (const std::string& line : host::output::SplitLines(text)) listing.fText += line + "\n";
  // Drops the newline the loop appended after the last line.
  if (!listing.fText.empty()) listing.fText.pop_back();
  listing.fJson = {{"rules", rules}, {"problems", problems}, {"warnings", warnings}, {"valid", listing.fValid}};
  return listing;
}

}  // namespace host::rules
