// The JSON renderer: the stable interface for pipelines. Its shape and the flattening rules are
// described in docs/json-output.md.
#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>

#include "host/output/CellTextRender.h"
#include "host/output/DocumentSink.h"
#include "host/output/OutputApi.h"

namespace host::output {

namespace {

using Json = nlohmann::ordered_json;  // keys in the documented order

Json SplitJson(const SplitValues& split) {
  Json values = Json::array();
  for (const auto& [variable, value] : split) values.push_back({{"variable", variable}, {"value", value}});
  return values;
}

// The fields of a place that are set, in the order its text shows them.
Json PlaceJson(const MessagePlace& place) {
  Json object = Json::object();
  if (!place.fFile.empty()) object["file"] = place.fFile;
  if (!place.fCommand.empty()) object["command"] = place.fCommand;
  if (place.fLine > 0) {
    object["line"] = place.fLine;
    object["column"] = place.fColumn;
  }
  if (!place.fSubcommand.empty()) object["subcommand"] = place.fSubcommand;
  if (!place.fKeyword.empty()) object["keyword"] = place.fKeyword;
  return object;
}

Json CheckJson(const SummaryView::Check& check) {
  Json entry;
  entry["check"] = check.fCheck;
  entry["label"] = check.fLabel;
  entry["unit"] = check.fUnit;
  entry["findings"] = check.fFindings;
  entry["cases"] = check.fCases >= 0 ? Json(check.fCases) : Json(nullptr);
  entry["status"] = check.fStatus;
  return entry;
}

Json SummaryJson(const SummaryView& summary) {
  Json checks = Json::array();
  for (const SummaryView::Check& check : summary.fChecks) checks.push_back(CheckJson(check));
  Json object;
  object["status"] = summary.fStatus;
  object["checks"] = std::move(checks);
  return object;
}

// A cell that holds a number gives it beside its text: a pipeline reads the figure as computed,
// not the digits the text rounds it to. Texts stay plain strings.
Json CellJson(const std::string& text, const std::optional<CellFigure>& figure) {
  if (!figure) return Json(text);
  Json value;
  const double number = figure->fValue;
  // A count is a whole number unless weights made it one with a fraction; beyond 2^53 a double
  // no longer tells whole numbers apart, and it is written as it is.
  constexpr double kExactIntegers = 9007199254740992.0;
  if (figure->fMissing) {
    value = nullptr;
  } else if (figure->fCount && number == std::trunc(number) && std::fabs(number) <= kExactIntegers) {
    value = static_cast<long long>(number);
  } else {
    value = number;
  }
  Json cell;
  cell["text"] = text;
  cell["value"] = std::move(value);
  return cell;
}

// Collects the sections into the one object of a run: the loading notes' items, one entry per
// command, and the run's summary over all of them.
class JsonSink : public DocumentSink {
 public:
  explicit JsonSink(const JsonOptions& options) : fOptions(options) {}

  void BeginSection(const SectionView& /*section*/) override {
    fItems.clear();
    fItems.push_back(Json::array());
  }

  void EndSection(const SectionView& section) override {
    // 1. The run's status: a failed section fails the run, else any findings show.
    if (section.fSummary.fStatus == "failed") fFailed = true;
    // A check names its command by its place in "commands"; the loading notes' and a
    // subcommand's checks name none.
    const bool in_commands = !section.fLoadNotes && fOptions.fSubcommand.empty();
    const Json command_index = in_commands ? Json(fCommands.size()) : Json(nullptr);
    for (const SummaryView::Check& check : section.fSummary.fChecks) {
      fFindings = fFindings || check.fFindings > 0;
      Json entry = CheckJson(check);
      entry["command"] = command_index;
      fChecks.push_back(std::move(entry));
    }
    // 2. The loading notes' items are the notes; any other section is a command.
    if (section.fLoadNotes) {
      for (Json& item : fItems.front()) fNotes.push_back(std::move(item));
      return;
    }
    Json saved = Json::array();
    for (const auto& [name, label] : section.fSavedVariables) saved.push_back({{"name", name}, {"label", label}});
    Json object;
    object["procedure"] = section.fProcedure;
    object["command"] = section.fCommand;
    object["items"] = std::move(fItems.front());
    object["savedVariables"] = std::move(saved);
    object["summary"] = SummaryJson(section.fSummary);
    fCommands.push_back(std::move(object));
  }

  void BeginHeading(const std::string& title, int /*depth*/) override {
    fTitles.push_back(title);
    fItems.push_back(Json::array());
  }

  void EndHeading(int /*depth*/) override {
    Json heading;
    heading["type"] = "heading";
    heading["title"] = std::move(fTitles.back());
    heading["items"] = std::move(fItems.back());
    fTitles.pop_back();
    fItems.pop_back();
    fItems.back().push_back(std::move(heading));
  }

  void OnMessage(const MessageView& message, int /*depth*/) override {
    Json item;
    item["type"] = "message";
    item["level"] = LevelName(message.fSeverity);
    item["key"] = message.fKey;
    item["text"] = message.fText;
    item["args"] = message.fArgs;
    if (!message.fPlace.empty()) item["place"] = PlaceJson(message.fPlace);
    if (!message.fSplit.empty()) item["split"] = SplitJson(message.fSplit);
    fItems.back().push_back(std::move(item));
  }

  void OnTable(const TableView& table, int /*depth*/) override {
    Json item;
    item["type"] = "table";
    item["title"] = table.fTitle;
    item["subtype"] = table.fSubtype;
    item["caption"] = table.fCaption ? Json(*table.fCaption) : Json(nullptr);
    item["footnotes"] = table.fTableNotes;
    if (!table.fSplit.empty()) item["split"] = SplitJson(table.fSplit);
    item["columns"] = table.fColumnPaths;
    item["columnFootnotes"] = table.fColumnNotes;
    Json rows = Json::array();
    for (const TableView::Row& row : table.fRows) {
      Json cells = Json::array();
      for (std::size_t col = 0; col < row.fCells.size(); ++col) {
        cells.push_back(row.fCells[col] ? CellJson(*row.fCells[col], row.fFigures[col]) : Json(nullptr));
      }
      Json row_json;
      row_json["labels"] = row.fLabels;
      row_json["footnotes"] = row.fNotes;
      row_json["cells"] = std::move(cells);
      rows.push_back(std::move(row_json));
    }
    item["rows"] = std::move(rows);
    fItems.back().push_back(std::move(item));
  }

  // The keys are always there, in this order; a subcommand adds its own object last.
  Json Result() {
    fFailed = fFailed || fOptions.fFailed;
    Json subcommand;
    if (!fOptions.fSubcommand.empty()) {
      if (fOptions.fResult) {
        subcommand = *fOptions.fResult;
      } else {
        // A subcommand's run has the one command section; none when it stopped before making it.
        subcommand = fCommands.empty() ? Json(nullptr) : std::move(fCommands.front());
        fCommands = Json::array();
      }
    }
    Json summary;
    summary["status"] = fFailed ? "failed" : fFindings ? "findings" : "passed";
    summary["checks"] = std::move(fChecks);
    Json object;
    object["summary"] = std::move(summary);
    object["notes"] = std::move(fNotes);
    object["commands"] = std::move(fCommands);
    if (!fOptions.fSubcommand.empty()) object[fOptions.fSubcommand] = std::move(subcommand);
    return object;
  }

 private:
  const JsonOptions& fOptions;
  Json fNotes = Json::array();
  Json fCommands = Json::array();
  Json fChecks = Json::array();  // every section's, in document order
  bool fFailed = false;
  bool fFindings = false;
  std::vector<Json> fItems;  // open item lists: the section's, then one per open heading
  std::vector<std::string> fTitles;
};

}  // namespace

void RenderJson(std::ostream& out, const Document& document, const JsonOptions& options) {
  FullPrecisionScope full_precision;
  JsonSink sink(options);
  WalkDocument(document, sink);
  // Labels and values come from data files; text that is not valid UTF-8 is replaced rather than
  // stopping the output.
  out << sink.Result().dump(2, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace) << '\n';
}

void RenderJson(std::ostream& out, const JsonOptions& options) { RenderJson(out, ActiveDocument(), options); }

}  // namespace host::output
