/*
 * Turns a Table Schema object into one ColumnSpec per field, reporting every refusal as "source:
 * field 'name': ...". ColumnsFromSchema checks the field list, rejects duplicate names and hands
 * each field to a FieldReader, whose Read runs the property readers in a fixed order. The type
 * comes first because later readers branch on the cell kind it sets. The number style and date
 * pattern are set before missing values and categories, because those values are parsed through
 * ParseAs with that style and pattern. Names are repaired for command syntax only after every
 * field is read. AttributesFromJson converts attribute objects and is also public.
 */
#include "host/io/DataPackageSchema.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "host/Printable.h"
#include "host/io/CsvValues.h"

namespace host::io {

namespace {

using json = nlohmann::ordered_json;

// Upper bounds for the width and decimals properties that ReadFormat accepts through ReadInteger.
constexpr int kMaxWidth = 40;
constexpr int kMaxDecimals = 16;

// One row per type this reader models: the Table Schema name, the cell kind it maps to and the
// default format that ReadType copies into both the print and the write format.
struct TypeInfo {
  const char* fName;
  CellKind fKind;
  host::FormatSpec fFormat;
};

// Numeric display formats: type 5 plain numbers; 20 date, 22 date-time, 21 time.
constexpr TypeInfo kTypes[] = {
    {"string", CellKind::kString, {1, 1, 0}},   {"number", CellKind::kNumber, {5, 8, 2}},
    {"integer", CellKind::kInteger, {5, 8, 0}}, {"boolean", CellKind::kBoolean, {5, 1, 0}},
    {"date", CellKind::kDate, {20, 10, 0}},     {"datetime", CellKind::kDateTime, {22, 19, 0}},
    {"time", CellKind::kTime, {21, 8, 0}},
};

// Reads a cell text of a numeric field as the field's cells are read.
bool ParseAs(const ColumnSpec& column, std::string_view text, double& value) {
  // Blanks are trimmed first, so boolean matching and the timed parse also see trimmed text. A
  // non-plain style rewrites the number into the local buffer `plain`, which `number` may point
  // into, so it must not outlive this call.
  text = TrimBlanks(text);
  char plain[kMaxStyledNumber];
  const std::string_view number =
      column.fNumberStyle.Plain() ? text : PlainNumberText(text, column.fNumberStyle, plain);
  switch (column.fKind) {
    case CellKind::kNumber:
    case CellKind::kInferred: return ParseNumber(number, value);
    // An integer field accepts any number with no fractional part: "3.0" reads as 3, and "3.5"
    // fails.
    case CellKind::kInteger: return ParseNumber(number, value) && std::trunc(value) == value;
    case CellKind::kBoolean:
      // The trimmed text must match a list entry exactly. With the default lists, "True" matches
      // but "tRUE" does not.
      if (std::find(column.fTrueValues.begin(), column.fTrueValues.end(), text) != column.fTrueValues.end()) {
        value = 1;
        return true;
      }
      if (std::find(column.fFalseValues.begin(), column.fFalseValues.end(), text) != column.fFalseValues.end()) {
        value = 0;
        return true;
      }
      return false;
    case CellKind::kDate:
    case CellKind::kDateTime:
    case CellKind::kTime: return ParseTimed(column, text, value);
    // A string field has no numeric reading, so its values always fail here.
    case CellKind::kString: break;
  }
  return false;
}

// A scalar of a descriptor as text: strings as they are, numbers as JSON writes them.
bool ScalarText(const json& value, std::string& text) {
  if (value.is_string()) {
    text = value.get<std::string>();
    return true;
  }
  // Numbers come out as dump writes them: 9 gives "9" and 2.5 gives "2.5". Booleans, nulls, arrays
  // and objects are refused.
  if (value.is_number()) {
    text = value.dump();
    return true;
  }
  return false;
}

// Fills one ColumnSpec, held by reference, from one field object. The field and the column must
// both outlive the reader. fHasCategories carries what ReadCategories found into ReadMeasure.
class FieldReader {
 public:
  FieldReader(const json& field, std::string where, ColumnSpec& column)
      : fField(field), fWhere(std::move(where)), fColumn(column) {}

  // The first failing reader ends the read, and the column may then be partly filled. A field's
  // own missingValues replaces the schema's list rather than adding to it.
  Status Read(const json* schema_missing) {
    VD_RETURN_IF_ERROR(ReadType());
    VD_RETURN_IF_ERROR(ReadText("title", fColumn.fInfo.fLabel));
    VD_RETURN_IF_ERROR(ReadBooleanValues());
    VD_RETURN_IF_ERROR(ReadFormat());
    VD_RETURN_IF_ERROR(ReadMaxLength());
    VD_RETURN_IF_ERROR(ReadNumberStyle());
    const json* missing = fField.contains("missingValues") ? &fField["missingValues"] : schema_missing;
    if (missing != nullptr) VD_RETURN_IF_ERROR(ReadMissingValues(*missing));
    VD_RETURN_IF_ERROR(ReadCategories());
    VD_RETURN_IF_ERROR(ReadMeasure());
    if (fField.contains("attributes")) {
      VD_ASSIGN_OR_RETURN(fColumn.fInfo.fAttributes, AttributesFromJson(fField["attributes"], fWhere));
    }
    return Status::Ok();
  }

 private:
  bool IsString() const { return fColumn.fKind == CellKind::kString; }
  // Falls back to "string" for a kind that has no row in kTypes, such as kInferred.
  std::string TypeName() const {
    for (const TypeInfo& info : kTypes) {
      if (info.fKind == fColumn.fKind) return info.fName;
    }
    return "string";
  }

  Status Error(const std::string& what) const { return Status::Invalid(fmt::format("{}: {}", fWhere, what)); }

  Status ReadText(const char* key, std::string& text) const {
    if (!fField.contains(key)) return Status::Ok();
    if (!fField[key].is_string()) return Error(fmt::format("'{}' must be a text", key));
    text = fField[key].get<std::string>();
    return Status::Ok();
  }

  Status ReadType() {
    std::string type = "string";
    VD_RETURN_IF_ERROR(ReadText("type", type));
    // Table Schema's other types: a year is an integer; the rest are read as their texts (a
    // nominal variable), which no numeric check can misread.
    if (type == "year") type = "integer";
    for (const char* as_text : {"any", "yearmonth", "duration", "geopoint", "geojson", "object", "array", "list"}) {
      if (type == as_text) type = "string";
    }
    // Width is marked for inference for number and integer fields, and decimals only for number
    // fields. ReadFormat clears either mark when the field states that value.
    for (const TypeInfo& info : kTypes) {
      if (type == info.fName) {
        fColumn.fKind = info.fKind;
        fColumn.fInfo.fPrint = info.fFormat;
        fColumn.fInfo.fWrite = info.fFormat;
        fColumn.fInferWidth = info.fKind == CellKind::kNumber || info.fKind == CellKind::kInteger;
        fColumn.fInferDecimals = info.fKind == CellKind::kNumber;
        return Status::Ok();
      }
    }
    return Error(
        fmt::format("unknown type '{}' (expected string, number, integer, boolean, date, datetime, time, year, "
                    "yearmonth, duration, geopoint, geojson, object, array, list or any)",
                    Printable(type)));
  }

  Status ReadBooleanValues() {
    // Fields that are not boolean skip this entirely, so trueValues on a string field is ignored,
    // not refused.
    if (fColumn.fKind != CellKind::kBoolean) return Status::Ok();
    // The defaults are set first. A given list replaces its default whole rather than adding to
    // it, and an empty list is refused.
    fColumn.fTrueValues = {"true", "True", "TRUE", "1"};
    fColumn.fFalseValues = {"false", "False", "FALSE", "0"};
    for (auto [key, values] :
         {std::pair{"trueValues", &fColumn.fTrueValues}, std::pair{"falseValues", &fColumn.fFalseValues}}) {
      if (!fField.contains(key)) continue;
      const json& list = fField[key];
      if (!list.is_array() || list.empty() ||
          !std::all_of(list.begin(), list.end(), [](const json& v) { return v.is_string(); })) {
        return Error(fmt::format("'{}' must be a list of texts", key));
      }
      values->clear();
      for (const json& v : list) values->push_back(v.get<std::string>());
    }
    return Status::Ok();
  }

  Status ReadInteger(const char* key, int low, int high, int& value) const {
    // Called only when the key is present. The value is range-checked as int64 before it is
    // narrowed to int, so a huge value is refused instead of wrapping. Example: a width of 41
    // fails with "from 1 to 40".
    const json& item = fField[key];
    if (!item.is_number_integer() || item.get<int64_t>() < low || item.get<int64_t>() > high) {
      return Error(fmt::format("'{}' must be a whole number from {} to {}", key, low, high));
    }
    value = item.get<int>();
    return Status::Ok();
  }

  Status ReadFormat() {
    std::string format;
    VD_RETURN_IF_ERROR(ReadText("format", format));
    const bool timed =
        fColumn.fKind == CellKind::kDate || fColumn.fKind == CellKind::kDateTime || fColumn.fKind == CellKind::kTime;
    // An empty format, "default" and "any" leave fPattern untouched.
    if (timed && !format.empty() && format != "default" && format != "any") {
      // A strptime pattern ("%d.%m.%Y"; older descriptors write "fmt:%d.%m.%Y").
      std::string_view pattern = format;
      // Example: "fmt:%d.%m.%Y" keeps "%d.%m.%Y". A pattern with no '%', or with a directive that
      // UnreadDirective reports, is refused, and the message names that directive.
      if (pattern.substr(0, 4) == "fmt:") pattern.remove_prefix(4);
      const std::string unread = UnreadDirective(pattern);
      if (pattern.find('%') == std::string_view::npos || !unread.empty()) {
        return Error(fmt::format(
            "format '{}' is not supported: dates and times are read in ISO 8601 form (format 'default') or by a "
            "pattern of %Y %y %m %d %H %M %S %f{}",
            Printable(format), unread.empty() ? "" : fmt::format(" (not {})", Printable(unread))));
      }
      fColumn.fPattern = std::string(pattern);
    }
    // Width and decimals are read only for number and integer fields. On any other kind they are
    // silently ignored.
    if (IsString() || timed || fColumn.fKind == CellKind::kBoolean) return Status::Ok();
    host::FormatSpec& print = fColumn.fInfo.fPrint;
    if (fField.contains("width")) {
      VD_RETURN_IF_ERROR(ReadInteger("width", 1, kMaxWidth, print.fWidth));
      fColumn.fInferWidth = false;
    }
    if (fField.contains("decimals")) {
      VD_RETURN_IF_ERROR(ReadInteger("decimals", 0, kMaxDecimals, print.fDecimals));
      fColumn.fInferDecimals = false;
    }
    // The write format follows the print format after any width or decimals change, so the two
    // stay equal.
    fColumn.fInfo.fWrite = print;
    return Status::Ok();
  }

  // Table Schema's way of writing numbers: decimalChar "." (the default) or "," of a number field;
  // groupChar (none by default) and bareNumber (true by default) of a number or integer field.
  Status ReadNumberStyle() {
    NumberStyle& style = fColumn.fNumberStyle;
    const bool number = fColumn.fKind == CellKind::kNumber;
    const bool numeric = number || fColumn.fKind == CellKind::kInteger;
    std::string decimal_char;
    VD_RETURN_IF_ERROR(ReadText("decimalChar", decimal_char));
    // An empty decimalChar or "." keeps the point. "," is allowed only on a number field.
    if (!decimal_char.empty() && decimal_char != ".") {
      if (decimal_char != "," || !number) return Error("'decimalChar' may be '.' or ',' and only for a number field");
      style.fDecimalComma = true;
    }
    std::string group_char;
    VD_RETURN_IF_ERROR(ReadText("groupChar", group_char));
    if (!group_char.empty()) {
      // An integer has no decimal mark: "1.234" groups its digits by points.
      const char decimal = !number ? '\0' : style.fDecimalComma ? ',' : '.';
      if (!numeric || group_char.size() != 1 || group_char[0] == decimal || group_char[0] == '-' ||
          group_char[0] == '+' || (group_char[0] >= '0' && group_char[0] <= '9')) {
        return Error(
            "'groupChar' must be one character other than a digit, a sign or the decimal mark, and only for a "
            "number or integer field");
      }
      style.fGroupChar = group_char[0];
    }
    if (fField.contains("bareNumber")) {
      if (!fField["bareNumber"].is_boolean() || !numeric) {
        return Error("'bareNumber' must be true or false, and only for a number or integer field");
      }
      style.fBareNumber = fField["bareNumber"].get<bool>();
    }
    return Status::Ok();
  }

  Status ReadMaxLength() {
    // Only string fields read maxLength. On other kinds, constraints is not even checked to be an
    // object.
    if (!IsString() || !fField.contains("constraints")) return Status::Ok();
    const json& constraints = fField["constraints"];
    if (!constraints.is_object()) return Error("'constraints' must be an object");
    if (!constraints.contains("maxLength")) return Status::Ok();
    const json& max_length = constraints["maxLength"];
    if (!max_length.is_number_integer() || max_length.get<int64_t>() < 1 || max_length.get<int64_t>() > 32767) {
      return Error("'maxLength' must be a whole number from 1 to 32767");
    }
    fColumn.fMaxLength = max_length.get<int>();
    return Status::Ok();
  }

  // A value and its optional label from a missingValues or categories item.
  Status ReadItem(const json& item, const char* list, std::string& text, const std::string*& label) const {
    label = nullptr;
    const json* value = &item;
    if (item.is_object()) {
      if (!item.contains("value")) return Error(fmt::format("an item of '{}' has no 'value'", list));
      value = &item["value"];
      if (item.contains("label")) {
        if (!item["label"].is_string()) return Error(fmt::format("a label in '{}' must be a text", list));
        label = item["label"].get_ptr<const std::string*>();
      }
    }
    if (!ScalarText(*value, text)) return Error(fmt::format("the values in '{}' must be texts or numbers", list));
    return Status::Ok();
  }

  Status ReadMissingValues(const json& list) {
    if (!list.is_array()) return Error("'missingValues' must be a list");
    host::VariableInfo& info = fColumn.fInfo;
    for (const json& item : list) {
      std::string text;
      const std::string* label = nullptr;
      VD_RETURN_IF_ERROR(ReadItem(item, "missingValues", text, label));
      if (text.empty()) continue;  // the empty cell is always system-missing (blank for strings)
      if (IsString()) {
        info.fStrMissing.push_back(text);
        if (label != nullptr) info.fStrLabels.emplace_back(text, *label);
        continue;
      }
      double code = 0;
      // A value the field's parser accepts becomes a numeric missing code, with any label attached
      // to that code. Otherwise its trimmed text is kept in fMissingTexts. Example: in an integer
      // field, "-99" becomes the code -99, while "n/a" is kept as text.
      if (ParseAs(fColumn, text, code)) {
        info.fNumMissing.push_back(code);
        if (label != nullptr) info.fNumLabels.emplace_back(code, *label);
      } else {
        fColumn.fMissingTexts.push_back(std::string(TrimBlanks(text)));  // no number to keep
      }
    }
    return Status::Ok();
  }

  Status ReadCategories() {
    if (!fField.contains("categories")) return Status::Ok();
    const json& list = fField["categories"];
    if (!list.is_array()) return Error("'categories' must be a list");
    host::VariableInfo& info = fColumn.fInfo;
    for (const json& item : list) {
      std::string text;
      const std::string* label = nullptr;
      VD_RETURN_IF_ERROR(ReadItem(item, "categories", text, label));
      // String categories only record labels, so an unlabelled string category adds nothing. A
      // numeric category that does not parse refuses the whole field.
      if (IsString()) {
        if (label != nullptr) info.fStrLabels.emplace_back(text, *label);
        continue;
      }
      double value = 0;
      if (!ParseAs(fColumn, text, value)) {
        return Error(fmt::format("category value '{}' is not a valid {} value", Printable(text), TypeName()));
      }
      if (label != nullptr) info.fNumLabels.emplace_back(value, *label);
    }
    // Set even for an empty list, so ReadMeasure makes the field nominal.
    fHasCategories = true;
    return Status::Ok();
  }

  Status ReadMeasure() {
    host::VariableInfo& info = fColumn.fInfo;
    // The default is nominal for strings and for fields with categories, and scale otherwise.
    // categoriesOrdered: true raises it to ordinal, and an explicit measure overrides both.
    info.fMeasure = IsString() || fHasCategories ? host::kNominal : host::kScale;
    if (fField.contains("categoriesOrdered")) {
      if (!fField["categoriesOrdered"].is_boolean()) return Error("'categoriesOrdered' must be true or false");
      if (fField["categoriesOrdered"].get<bool>()) info.fMeasure = host::kOrdinal;
    }
    std::string measure;
    VD_RETURN_IF_ERROR(ReadText("measure", measure));
    if (measure.empty()) return Status::Ok();
    if (measure == "nominal") {
      info.fMeasure = host::kNominal;
    } else if (measure == "ordinal") {
      info.fMeasure = host::kOrdinal;
    } else if (measure == "scale") {
      // A text has no numeric value: every numeric check would find it missing.
      if (IsString()) return Error("a string field cannot be 'scale' (its values are texts: nominal or ordinal)");
      info.fMeasure = host::kScale;
    } else {
      return Error(fmt::format("unknown measure '{}' (expected nominal, ordinal or scale)", Printable(measure)));
    }
    return Status::Ok();
  }

  const json& fField;
  std::string fWhere;
  ColumnSpec& fColumn;
  bool fHasCategories = false;
};

// Field names as variable names a command can write: `Country Code` becomes Country_Code. The
// header still says `Country Code`; the label is the field's title, else the name it had.
void RenameForSyntax(std::vector<ColumnSpec>& columns, std::vector<Renaming>* renamings) {
  // Names go to RepairNames in column order, so each renaming's fColumn indexes columns directly.
  std::vector<std::string> names;
  for (const ColumnSpec& column : columns) names.push_back(column.fInfo.fName);
  std::vector<Renaming> renamed;
  RepairNames(names, renamed);
  for (Renaming& renaming : renamed) {
    ColumnSpec& column = columns[static_cast<std::size_t>(renaming.fColumn)];
    column.fHeaderName = renaming.fOriginal;
    column.fInfo.fName = renaming.fName;
    // fTitled records whether the field had its own title. Without one, the label becomes the
    // original field name, so that name still shows.
    renaming.fTitled = !column.fInfo.fLabel.empty();
    if (!renaming.fTitled) column.fInfo.fLabel = renaming.fOriginal;
  }
  // With a null renamings pointer, the repairs still apply to the columns; only the list is
  // dropped.
  if (renamings != nullptr) *renamings = std::move(renamed);
}

}  // namespace

Result<std::vector<ColumnSpec>> ColumnsFromSchema(const json& schema, const std::string& source,
                                                  std::vector<Renaming>* renamings) {
  if (!schema.is_object()) return Status::Invalid(fmt::format("{}: 'schema' must be an object", source));
  // An empty fields list is refused just as a missing one is.
  if (!schema.contains("fields") || !schema["fields"].is_array() || schema["fields"].empty()) {
    return Status::Invalid(fmt::format("{}: the schema has no fields", source));
  }
  // Checked here so that the message names the schema rather than the first field that would read
  // it.
  const json* schema_missing = schema.contains("missingValues") ? &schema["missingValues"] : nullptr;
  if (schema_missing != nullptr && !schema_missing->is_array()) {
    return Status::Invalid(fmt::format("{}: the schema's 'missingValues' must be a list", source));
  }
  std::vector<ColumnSpec> columns;
  std::unordered_map<std::string, std::size_t> index_by_name;
  // The field's 1-based position, used in messages when the field has no usable name.
  int number = 0;
  for (const json& field : schema["fields"]) {
    ++number;
    if (!field.is_object() || !field.contains("name") || !field["name"].is_string() ||
        field["name"].get<std::string>().empty()) {
      return Status::Invalid(fmt::format("{}: field {} has no name", source, number));
    }
    ColumnSpec column;
    column.fInfo.fName = field["name"].get<std::string>();
    const std::string where = fmt::format("{}: field '{}'", source, Printable(column.fInfo.fName));
    // Table Schema's names differ; two that differ in case only are told apart by a renaming.
    const auto [same, added] = index_by_name.emplace(column.fInfo.fName, columns.size());
    if (!added) {
      return Status::Invalid(fmt::format("{}: duplicate field name: field {} has it too", where, same->second + 1));
    }
    // The column is moved into the list only after Read succeeds, so the list never holds a
    // half-read field.
    VD_RETURN_IF_ERROR(FieldReader(field, where, column).Read(schema_missing));
    columns.push_back(std::move(column));
  }
  // Runs once over the complete list, because RepairNames is given all names at once.
  RenameForSyntax(columns, renamings);
  return columns;
}

Result<host::AttributeList> AttributesFromJson(const json& attributes, const std::string& where) {
  if (!attributes.is_object()) return Status::Invalid(fmt::format("{}: 'attributes' must be an object", where));
  host::AttributeList list;
  for (const auto& [name, value] : attributes.items()) {
    host::AttributeArray elements;
    // A single string is wrapped as a one-element array. Any other value that is not an array is
    // refused.
    const bool single = value.is_string();
    if (!single && !value.is_array()) {
      return Status::Invalid(fmt::format("{}: attribute '{}' must be a list of texts", where, Printable(name)));
    }
    for (const json& element : single ? json::array({value}) : value) {
      std::string text;
      // Null elements become empty texts, numbers become their JSON text, and any other element is
      // refused. Example: {"note": ["a", null, 3]} gives the elements "a", "" and "3".
      if (element.is_null()) {
        text.clear();  // an empty element
      } else if (!ScalarText(element, text)) {
        return Status::Invalid(fmt::format("{}: attribute '{}' must be a list of texts", where, Printable(name)));
      }
      elements.push_back(std::move(text));
    }
    // The attributes keep the object's key order, since the JSON type is ordered.
    list.emplace_back(name, std::move(elements));
  }
  return list;
}

}  // namespace host::io
