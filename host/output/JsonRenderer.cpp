// The JSON renderer: the stable interface for pipelines. Its shape and the flattening rules are
// described in docs/json-output.md.
#include <nlohmann/json.hpp>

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

Json SummaryJson(const SummaryView& summary) {
  Json checks = Json::array();
  for (const SummaryView::Check& check : summary.fChecks) {
    Json entry;
    entry["check"] = check.fCheck;
    entry["label"] = check.fLabel;
    entry["unit"] = check.fUnit;
    entry["findings"] = check.fFindings;
    entry["cases"] = check.fCases >= 0 ? Json(check.fCases) : Json(nullptr);
    entry["status"] = check.fStatus;
    checks.push_back(std::move(entry));
  }
  Json object;
  object["status"] = summary.fStatus;
  object["checks"] = std::move(checks);
  return object;
}

class JsonSink : public DocumentSink {
 public:
  void BeginSection(const SectionView& /*section*/) override {
    fItems.clear();
    fItems.push_back(Json::array());
  }

  void EndSection(const SectionView& section) override {
    Json saved = Json::array();
    for (const auto& [name, label] : section.fSavedVariables) saved.push_back({{"name", name}, {"label", label}});
    Json object;
    object["procedure"] = section.fProcedure;
    object["command"] = section.fCommand;
    object["items"] = std::move(fItems.front());
    object["savedVariables"] = std::move(saved);
    object["summary"] = SummaryJson(section.fSummary);
    fSections.push_back(std::move(object));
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
      for (const auto& cell : row.fCells) cells.push_back(cell ? Json(*cell) : Json(nullptr));
      Json row_json;
      row_json["labels"] = row.fLabels;
      row_json["footnotes"] = row.fNotes;
      row_json["cells"] = std::move(cells);
      rows.push_back(std::move(row_json));
    }
    item["rows"] = std::move(rows);
    fItems.back().push_back(std::move(item));
  }

  Json Result() {
    if (fSections.size() == 1) return std::move(fSections.front());
    return std::move(fSections);
  }

 private:
  Json fSections = Json::array();
  std::vector<Json> fItems;  // open item lists: the section's, then one per open heading
  std::vector<std::string> fTitles;
};

}  // namespace

void RenderJson(std::ostream& out, const Document& document) {
  FullPrecisionScope full_precision;
  JsonSink sink;
  WalkDocument(document, sink);
  // Labels and values come from data files; text that is not valid UTF-8 is replaced rather than
  // stopping the output.
  out << sink.Result().dump(2, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace) << '\n';
}

void RenderJson(std::ostream& out) { RenderJson(out, ActiveDocument()); }

}  // namespace host::output
