#include "host/io/SchemaConstraints.h"

#include <fmt/format.h>

#include <cctype>
#include <set>
#include <tuple>
#include <unordered_map>

#include "host/data/CivilTime.h"
#include "host/data/VornVarName.h"

namespace host::io {

namespace {

using json = nlohmann::ordered_json;

enum class FieldClass { kNumeric, kString, kDate, kOther };

FieldClass ClassOf(const host::VariableInfo& info) {
  if (info.fWidth > 0) return FieldClass::kString;
  switch (host::TimeClassOf(info.fPrint.fType)) {
    case host::TimeClass::kNone: return FieldClass::kNumeric;
    case host::TimeClass::kDate: return FieldClass::kDate;
    default: return FieldClass::kOther;  // date-times and times: no constraint rules
  }
}

// A value inside apostrophes, apostrophes doubled: the quoting of rule properties and of
// strings in expressions alike.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// A constraint value as text: numbers as JSON writes them, texts as they are, booleans as 1/0.
bool ValueText(const json& value, std::string& text) {
  if (value.is_string()) {
    text = value.get<std::string>();
  } else if (value.is_boolean()) {
    text = value.get<bool>() ? "1" : "0";
  } else if (value.is_number()) {
    text = value.dump();
  } else {
    return false;
  }
  return true;
}

// Whether a variable name can stand in an expression as it is.
bool IsPlainExpressionName(const std::string& name) {
  static constexpr const char* kWords[] = {"AND", "OR", "NOT", "IN", "BETWEEN", "IS", "MISSING", "NULL", "DATE"};
  if (name.empty()) return false;
  const auto first = static_cast<unsigned char>(name[0]);
  if (!(std::isalpha(first) || first == '_' || first == '@' || first == '$' || first >= 0x80)) return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) || c == '_' || c == '.' || c == '@' || c == '$' || c == '#' || u >= 0x80)) return false;
  }
  const std::string upper = UpperAscii(name);
  for (const char* word : kWords) {
    if (upper == word) return false;
  }
  return true;
}

// The name as an expression writes it: in backquotes when it has blanks, is a keyword or starts
// with a digit.
std::string ExpressionName(const std::string& name) {
  if (IsPlainExpressionName(name)) return name;
  std::string quoted = "`";
  for (char c : name) quoted += c == '`' ? std::string("``") : std::string(1, c);
  return quoted + "`";
}

class RuleWriter {
 public:
  explicit RuleWriter(host::Dataset& dataset) : fDataset(dataset) {}

  void Standard(int variable, const std::string& label, const std::string& suffix, const std::string& body) {
    const std::string head = fmt::format("Label={}, ", Quoted(label));
    host::AttributeArray& rules = FileAttribute("$VD.SRule");
    int number = Existing(rules, head);
    if (number == 0) {
      rules.push_back(head + body);
      number = static_cast<int>(rules.size());
    }
    // The reference, unless the field links to this rule already.
    host::VariableInfo& info = fDataset.At(variable).fInfo;
    host::AttributeArray& references = Attribute(info.fAttributes, "$VD.SRuleRef");
    const std::string link = fmt::format("Rule=$VD.SRule[{}],", number);
    for (const std::string& reference : references) {
      if (reference.compare(0, link.size(), link) == 0) return;
    }
    references.push_back(fmt::format("{} OutcomeVar={}", link, FreeName(info.fName + suffix)));
  }

  // A rule on the field alone, remembered as the field's so that analysing it checks the rule.
  void Cross(const std::string& field, const std::string& label, const std::string& suffix,
             const std::string& expression) {
    const std::string head = fmt::format("Label={}, ", Quoted(label));
    host::AttributeArray& rules = FileAttribute("$VD.CRule");
    int number = Existing(rules, head);
    if (number == 0) {
      rules.push_back(
          fmt::format("{}Expression={}, OutcomeVar={}", head, Quoted(expression), FreeName(field + suffix)));
      number = static_cast<int>(rules.size());
    }
    fDataset.fFieldRules.push_back({field, number, label});
  }

 private:
  static host::AttributeArray& Attribute(host::AttributeList& list, const char* name) {
    for (auto& [attribute, values] : list) {
      if (attribute == name) return values;
    }
    list.emplace_back(name, host::AttributeArray{});
    return list.back().second;
  }
  host::AttributeArray& FileAttribute(const char* name) { return Attribute(fDataset.fFileAttributes, name); }

  // The number of the element that starts with `head` (the same label), or 0.
  static int Existing(const host::AttributeArray& rules, const std::string& head) {
    for (std::size_t k = 0; k < rules.size(); ++k) {
      if (rules[k].compare(0, head.size(), head) == 0) return static_cast<int>(k) + 1;
    }
    return 0;
  }

  // `wanted`, or with a number appended when a variable or an earlier rule has that name.
  std::string FreeName(const std::string& wanted) {
    std::string name = wanted;
    for (int n = 2; fDataset.Find(name) >= 0 || !fTaken.insert(UpperAscii(name)).second; ++n) {
      name = fmt::format("{}_{}", wanted, n);
    }
    return name;
  }

  host::Dataset& fDataset;
  std::set<std::string> fTaken;
};

// The constraints of one field, in a fixed order.
Status FieldRules(const json& constraints, int variable, const std::string& where, host::Dataset& dataset,
                  RuleWriter& writer) {
  const host::VariableInfo& info = dataset.At(variable).fInfo;
  const std::string name = info.fName;
  const FieldClass kind = ClassOf(info);
  const char* type = kind == FieldClass::kString ? "String"
                     : kind == FieldClass::kDate ? "Date, Format=yyyy-mm-dd"
                                                 : "Numeric";
  const std::string flags_no = "FlagUserMissing=No, FlagSystemMissing=No, FlagBlank=No";
  auto text_of = [&](const char* key, std::string& text) -> Status {
    if (!ValueText(constraints[key], text)) {
      return Status::Invalid(fmt::format("{}: constraint '{}' must be a number or a text", where, key));
    }
    return Status::Ok();
  };
  auto literal = [&](const std::string& text) { return kind == FieldClass::kDate ? "date " + Quoted(text) : text; };
  const bool ordered = kind == FieldClass::kNumeric || kind == FieldClass::kDate;
  const std::string named = ExpressionName(name);

  if (constraints.contains("required") && constraints["required"].is_boolean() && constraints["required"].get<bool>() &&
      kind != FieldClass::kOther) {
    writer.Standard(variable, name + ": required", "_required",
                    fmt::format("Type={}, Domain=Range, FlagUserMissing=Yes, FlagSystemMissing=Yes, FlagBlank={}", type,
                                kind == FieldClass::kString ? "Yes" : "No"));
  }
  for (const auto& [key, word, suffix, property] :
       {std::tuple{"minimum", "minimum", "_min", "Minimum"}, std::tuple{"maximum", "maximum", "_max", "Maximum"}}) {
    if (!constraints.contains(key) || !ordered) continue;
    std::string value;
    VD_RETURN_IF_ERROR(text_of(key, value));
    writer.Standard(variable, fmt::format("{}: {} {}", name, word, value), suffix,
                    fmt::format("Type={}, Domain=Range, {}={}, {}", type, property, Quoted(value), flags_no));
  }
  for (const auto& [key, word, suffix, op] : {std::tuple{"exclusiveMinimum", "above", "_xmin", "<="},
                                              std::tuple{"exclusiveMaximum", "below", "_xmax", ">="}}) {
    if (!constraints.contains(key) || !ordered) continue;
    std::string value;
    VD_RETURN_IF_ERROR(text_of(key, value));
    writer.Cross(name, fmt::format("{}: {} {}", name, word, value), suffix,
                 fmt::format("{} {} {}", named, op, literal(value)));
  }
  if (constraints.contains("enum") && kind != FieldClass::kOther) {
    const json& values = constraints["enum"];
    if (!values.is_array() || values.empty()) {
      return Status::Invalid(fmt::format("{}: constraint 'enum' must be a list of values", where));
    }
    std::string list;
    std::string shown;
    for (const json& value : values) {
      std::string text;
      if (!ValueText(value, text)) {
        return Status::Invalid(fmt::format("{}: the values of constraint 'enum' must be numbers or texts", where));
      }
      list += (list.empty() ? "" : " ") + Quoted(text);
      shown += (shown.empty() ? "" : ", ") + text;
    }
    writer.Standard(variable, fmt::format("{}: one of {}", name, shown), "_enum",
                    fmt::format("Type={}, Domain=List, List={}, CaseSensitive=Yes, {}", type, list, flags_no));
  }
  if (kind == FieldClass::kString) {
    if (constraints.contains("pattern")) {
      if (!constraints["pattern"].is_string()) {
        return Status::Invalid(fmt::format("{}: constraint 'pattern' must be a text", where));
      }
      const std::string pattern = constraints["pattern"].get<std::string>();
      writer.Cross(name, fmt::format("{}: pattern {}", name, pattern), "_pattern",
                   fmt::format("{0} is not missing and not matches({0}, {1})", named, Quoted(pattern)));
    }
    for (const auto& [key, word, suffix, op] : {std::tuple{"minLength", "minimum length", "_minlen", "<"},
                                                std::tuple{"maxLength", "maximum length", "_maxlen", ">"}}) {
      if (!constraints.contains(key)) continue;
      if (!constraints[key].is_number_integer() || constraints[key].get<int64_t>() < 0) {
        return Status::Invalid(fmt::format("{}: constraint '{}' must be a whole number, at least 0", where, key));
      }
      const int64_t length = constraints[key].get<int64_t>();
      writer.Cross(name, fmt::format("{}: {} {}", name, word, length), suffix,
                   fmt::format("{0} is not missing and length({0}) {1} {2}", named, op, length));
    }
  }
  return Status::Ok();
}

// A field's name as the descriptor writes it, for messages.
std::string FieldName(const json& field) {
  return field.contains("name") && field["name"].is_string() ? field["name"].get<std::string>() : std::string();
}

// Table Schema's formats of a string field, as the whole-value patterns that check them: the
// simple forms its reference implementation accepts, no more (an address is local@domain with a
// dot in the domain; a URI a scheme, a colon and the rest without blanks; base64 in whole groups
// of four characters).
struct StringFormat {
  const char* fName;
  const char* fPattern;
};
constexpr StringFormat kStringFormats[] = {
    {"email", "[^@[:space:]]+@[^@[:space:].]+([.][^@[:space:].]+)+"},
    {"uri", "[A-Za-z][A-Za-z0-9+.-]*:[^[:space:]]*"},
    {"uuid", "[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"},
    {"binary", "([A-Za-z0-9+/]{4})*([A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?"},
};

// A string field's format as a cross-variable rule on the field alone; a format this program
// does not check is said, not passed over.
void FormatRule(const json& field, int variable, host::Dataset& dataset, RuleWriter& writer,
                std::vector<host::output::MessageText>* notes) {
  const bool string = !field.contains("type") || field["type"] == "string";
  if (!string || !field.contains("format") || !field["format"].is_string()) return;
  const std::string format = field["format"].get<std::string>();
  if (format == "default" || format.empty()) return;
  const std::string name = dataset.At(variable).fInfo.fName;
  for (const StringFormat& known : kStringFormats) {
    if (format != known.fName) continue;
    writer.Cross(
        name, fmt::format("{}: format {}", name, format), "_format",
        fmt::format("{0} is not missing and not matches({0}, {1})", ExpressionName(name), Quoted(known.fPattern)));
    return;
  }
  if (notes != nullptr) {
    notes->push_back(
        {"field '^1': format '^2' is not checked (email, uri, uuid and binary are)...", {FieldName(field), format}});
  }
}

// The variables of a schema's fields, by the names the descriptor gives the fields.
class FieldVariables {
 public:
  FieldVariables(const json& schema, const host::Dataset& dataset) : fDataset(dataset) {
    if (!schema.contains("fields") || !schema["fields"].is_array()) return;
    int index = 0;
    for (const json& field : schema["fields"]) {
      if (index < dataset.ColumnCount()) fIndex.emplace(FieldName(field), index);
      ++index;
    }
  }

  // A key (one field name or a list of them) as variable names; a name that is no field is an
  // error, never left out.
  Result<std::vector<std::string>> Key(const json& key, const std::string& source, const char* what) const {
    std::vector<std::string> names;
    if (key.is_string()) names.push_back(key.get<std::string>());
    if (key.is_array()) {
      for (const json& name : key) {
        if (!name.is_string()) break;
        names.push_back(name.get<std::string>());
      }
    }
    if (names.empty() || (key.is_array() && names.size() != key.size())) {
      return Status::Invalid(fmt::format("{}: '{}' must be a field name or a list of field names", source, what));
    }
    std::vector<std::string> variables;
    for (const std::string& name : names) {
      const auto found = fIndex.find(name);
      if (found == fIndex.end()) {
        return Status::Invalid(
            fmt::format("{}: {} names '{}', which is not a field{}", source, what, name, RenamedHint(name)));
      }
      variables.push_back(fDataset.At(found->second).fInfo.fName);
    }
    return variables;
  }

 private:
  // A key written with the name a field was given for the syntax is told which name to write.
  std::string RenamedHint(const std::string& name) const {
    for (const auto& [field, variable] : fDataset.fRenamedFields) {
      if (variable == name) return fmt::format(" (it is the variable of field '{}'; a key names fields)", field);
    }
    return {};
  }

  const host::Dataset& fDataset;
  std::unordered_map<std::string, int> fIndex;
};

// Each field with the constraint `unique: true`, as a key of its own.
Status UniqueFields(const json& schema, const std::string& source, const host::Dataset& dataset,
                    std::vector<std::vector<std::string>>& keys) {
  if (!schema.contains("fields") || !schema["fields"].is_array()) return Status::Ok();
  int variable = 0;
  for (const json& field : schema["fields"]) {
    const int index = variable++;
    if (index >= dataset.ColumnCount() || !field.is_object() || !field.contains("constraints") ||
        !field["constraints"].is_object() || !field["constraints"].contains("unique")) {
      continue;
    }
    const json& flag = field["constraints"]["unique"];
    if (!flag.is_boolean()) {
      return Status::Invalid(
          fmt::format("{}: field '{}': constraint 'unique' must be true or false", source, FieldName(field)));
    }
    if (flag.get<bool>()) keys.push_back({dataset.At(index).fInfo.fName});
  }
  return Status::Ok();
}

}  // namespace

Status AddConstraintRules(const json& schema, const std::string& source, host::Dataset& dataset,
                          std::vector<host::output::MessageText>* notes) {
  if (!schema.is_object() || !schema.contains("fields") || !schema["fields"].is_array()) return Status::Ok();
  RuleWriter writer(dataset);
  int variable = 0;
  for (const json& field : schema["fields"]) {
    // The variables were read from these fields, one each, in this order (and renamed perhaps).
    const int index = variable++;
    if (index >= dataset.ColumnCount() || !field.is_object()) continue;
    const std::string where = fmt::format("{}: field '{}'", source, FieldName(field));
    FormatRule(field, index, dataset, writer, notes);
    if (!field.contains("constraints")) continue;
    const json& constraints = field["constraints"];
    if (!constraints.is_object()) return Status::Invalid(fmt::format("{}: 'constraints' must be an object", where));
    VD_RETURN_IF_ERROR(FieldRules(constraints, index, where, dataset, writer));
  }
  return Status::Ok();
}

Status ReadKeys(const json& schema, const std::string& source, host::Dataset& dataset) {
  if (!schema.is_object()) return Status::Ok();
  const FieldVariables variables(schema, dataset);
  if (schema.contains("primaryKey")) {
    VD_ASSIGN_OR_RETURN(dataset.fPrimaryKey, variables.Key(schema["primaryKey"], source, "primaryKey"));
  }
  std::vector<std::vector<std::string>> unique;
  if (schema.contains("uniqueKeys")) {
    const json& keys = schema["uniqueKeys"];
    if (!keys.is_array()) {
      return Status::Invalid(fmt::format("{}: 'uniqueKeys' must be a list of lists of field names", source));
    }
    for (const json& key : keys) {
      if (!key.is_array()) {
        return Status::Invalid(fmt::format("{}: 'uniqueKeys' must be a list of lists of field names", source));
      }
      VD_ASSIGN_OR_RETURN(unique.emplace_back(), variables.Key(key, source, "uniqueKeys"));
    }
  }
  VD_RETURN_IF_ERROR(UniqueFields(schema, source, dataset, unique));
  // A key checked once is enough: the primary key's values may not repeat either.
  std::set<std::vector<std::string>> seen = {dataset.fPrimaryKey};
  dataset.fUniqueKeys.clear();
  for (std::vector<std::string>& key : unique) {
    if (seen.insert(key).second) dataset.fUniqueKeys.push_back(std::move(key));
  }
  return Status::Ok();
}

}  // namespace host::io
