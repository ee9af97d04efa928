#include "host/io/CsvPipeline.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "host/Executor.h"
#include "host/Mutex.h"
#include "host/data/ResidentRowGroups.h"
#include "host/io/ColumnBuilder.h"
#include "host/io/CsvChunks.h"
#include "host/io/CsvRows.h"
#include "host/io/SplitScan.h"

namespace host::io {

namespace {

// One chunk of the file and what reading it found.
struct Chunk {
  int64_t fStart = 0;  // where its reader starts: its cut, or where the chunk before it ended
  int64_t fStop = -1;  // records that start here or after are the next chunk's (-1: none)
  bool fRead = false;
  Status fStatus;
  int64_t fFirstRecord = -1;  // where its first record starts
  int64_t fEnd = 0;           // where the record after its last starts (or the file ends)
  int64_t fRows = 0;
  RowGroupIndex fIndex;
  std::vector<host::RowGroup> fGroups;
  std::vector<std::vector<char>> fTexts;  // per row group and column: the block holds the column's texts
  std::vector<ColumnFormat> fFormats;     // per column
  std::optional<SplitScan> fSplit;
  RowProblems fProblems;  // of its rows, read as missing
};

// The builders of one thread, and the columns they fill as scratch.
struct Lane {
  std::deque<host::Column> fColumns;
  std::vector<ColumnBuilder> fBuilders;
};

class ChunkedRead {
 public:
  ChunkedRead(const TableSpec& spec, TableSink sink, int32_t group_cases)
      : fSpec(spec),
        fSink(sink),
        fGroupCases(sink == TableSink::kWholeColumns ? std::numeric_limits<int32_t>::max() : group_cases),
        fOpenPath(spec.fCsv.fOpenPath.empty() ? spec.fPath : spec.fCsv.fOpenPath),
        fExecutor(ExecutorOf(spec)) {}

  Result<ChunkedTable> Run(LoadReport* report);

 private:
  Status Start(CsvReader& head, LoadReport* report);
  void ReadAll(CsvReader& head);
  void TrimListed(std::size_t k);
  Status Settle();
  Status ExactError(std::size_t k, int64_t rows_before);
  void Parse(CsvReader& reader, std::vector<ColumnBuilder>& builders, Chunk& chunk, bool progress);
  Status ParseRecords(CsvReader& reader, std::vector<ColumnBuilder>& builders, Chunk& chunk, int64_t rows_before,
                      bool progress);
  void ReadFrom(int64_t start, std::vector<ColumnBuilder>& builders, Chunk& chunk, bool progress);
  void MergeFormats();
  void MergeProblems(LoadReport* report) const;
  void NoteNumberStyles(LoadReport* report) const;
  void FindSplitGroups();
  Status ReadColumnsAgain();
  struct Work;
  Status ReadAgain(Work& work, int64_t first_line);
  void Sink(ChunkedTable& table);

  CsvOptions ChunkOptions(const Chunk& chunk, int64_t start) const {
    CsvOptions options = fSpec.fCsv;
    options.fStartOffset = start;
    options.fStopOffset = chunk.fStop;
    return options;
  }
  void MakeLane(Lane& lane) const { MakePartBuilders(*fpDataset, fColumns, fLaneRows, lane.fColumns, lane.fBuilders); }

  const TableSpec& fSpec;
  const TableSink fSink;
  const int32_t fGroupCases;
  const std::string fOpenPath;
  host::Executor& fExecutor;

  std::vector<ColumnSpec> fColumns;
  std::unique_ptr<host::Dataset> fpDataset;
  std::vector<ColumnBuilder> fFinishers;    // one per column of the dataset: its variable's format
  std::vector<int> fSplitColumns;           // the split variables' columns, when every one is a column
  std::vector<int> fRestyled;               // columns read as texts that hold numbers of another style
  std::vector<ColumnFormat> fFirstFormats;  // per column: what the first read found, merged
  int64_t fLaneRows = 0;                    // rows a lane's builders make room for at first
  std::vector<Chunk> fChunks;
  std::deque<Lane> fLanes;

  // The chunks read from their true starts so far, in file order from the first, and the
  // problems they list (see TrimListed).
  host::Mutex fTrimMutex;
  std::vector<bool> fReadDone VD_GUARDED_BY(fTrimMutex);
  std::size_t fFinalChunks VD_GUARDED_BY(fTrimMutex) = 0;
  std::size_t fFinalListed VD_GUARDED_BY(fTrimMutex) = 0;
  bool fTrimStopped VD_GUARDED_BY(fTrimMutex) = false;
};

Result<ChunkedTable> ChunkedRead::Run(LoadReport* report) {
  // 1. The chunks, and the header from the first chunk's reader.
  const std::vector<int64_t> starts = ChunkStarts(fOpenPath, fSpec.fCsv);
  fChunks.resize(starts.size() + 1);
  for (std::size_t k = 0; k < fChunks.size(); ++k) {
    fChunks[k].fStart = k == 0 ? 0 : starts[k - 1];
    fChunks[k].fStop = k < starts.size() ? starts[k] : -1;
  }
  CsvReader head(fSpec.fPath, fSpec.fCsv);
  VD_RETURN_IF_ERROR(Start(head, report));
  head.StopAt(fChunks.front().fStop);

  // 2. Every chunk parsed, by as many threads at once as the run has; then each checked to start
  //    where the one before it ended (read again where not), in file order, up to the first error.
  ReadAll(head);
  VD_RETURN_IF_ERROR(Settle());

  // 3. What the chunks found about each column and split group, merged in file order; texts
  //    read again where a column turned out to hold them after its cells were read as numbers,
  //    numbers where a column turned out to write them with a decimal comma or grouped digits.
  MergeFormats();
  MergeProblems(report);
  FindSplitGroups();
  VD_RETURN_IF_ERROR(ReadColumnsAgain());
  NoteColumnFindings(fFinishers, report);
  NoteNumberStyles(report);

  // 4. The row groups to the sink.
  ChunkedTable table;
  Sink(table);
  return table;
}

Status ChunkedRead::Start(CsvReader& head, LoadReport* report) {
  VD_RETURN_IF_ERROR(head.Open());
  fColumns = fSpec.fColumns;
  VD_RETURN_IF_ERROR(ReadHeader(head, fSpec, fColumns, report));
  fpDataset = NewDataset(fSpec, fColumns, fFinishers);
  for (const std::string& name : fSpec.fSplitBy) {
    const int index = fpDataset->Find(name);
    if (index < 0) {
      fSplitColumns.clear();
      break;
    }
    if (std::find(fSplitColumns.begin(), fSplitColumns.end(), index) == fSplitColumns.end()) {
      fSplitColumns.push_back(index);
    }
  }
  const int64_t expected_rows = EstimateRows(head, fSpec, fColumns.size());
  fLaneRows = std::min<int64_t>(fGroupCases, expected_rows / std::ssize(fChunks) + 16);
  return Status::Ok();
}

void ChunkedRead::ReadAll(CsvReader& head) {
  // Each thread takes the next chunk left when it is done with one; the first thread starts with
  // the first chunk, whose reader is past the header. A chunk that fails stops the threads from
  // taking chunks after it: they could only matter if it turns out to have started in the wrong
  // place, and are then read one after the other (Settle).
  const std::size_t lanes = std::min(fChunks.size(), static_cast<std::size_t>(fExecutor.Threads()));
  for (std::size_t k = 0; k < lanes; ++k) MakeLane(fLanes.emplace_back());
  {
    host::MutexLock lock(fTrimMutex);
    fReadDone.assign(fChunks.size(), false);
  }
  std::atomic<std::size_t> next{1};
  std::atomic<std::size_t> first_failed{fChunks.size()};
  const auto read = [&](std::size_t lane) {
    std::vector<ColumnBuilder>& builders = fLanes[lane].fBuilders;
    const auto note = [&](std::size_t k) {
      TrimListed(k);
      if (fChunks[k].fStatus.ok()) return;
      std::size_t failed = first_failed.load();
      while (k < failed && !first_failed.compare_exchange_weak(failed, k)) {
      }
    };
    try {
      if (lane == 0) {
        Parse(head, builders, fChunks[0], /*progress=*/true);
        note(0);
      }
      for (std::size_t k = next++; k < fChunks.size() && k < first_failed; k = next++) {
        ReadFrom(fChunks[k].fStart, builders, fChunks[k], /*progress=*/true);
        note(k);
      }
    } catch (...) {
      first_failed = 0;
      throw;
    }
  };
  host::TaskGroup others(fExecutor);
  for (std::size_t lane = 1; lane < lanes; ++lane) others.Run([&read, lane] { read(lane); });
  read(0);
  others.Wait();
}

// Chunk `k` is read. Where it and every chunk before it are read from their true starts (no
// chunk of them will be read again), the problems they list are the first of the file: those past
// the most listed are let go at once, so that a file of ragged rows holds no more listed problems
// than the list keeps and the chunks being read hold.
void ChunkedRead::TrimListed(std::size_t k) {
  host::MutexLock lock(fTrimMutex);
  fReadDone[k] = true;
  for (; !fTrimStopped && fFinalChunks < fChunks.size() && fReadDone[fFinalChunks]; ++fFinalChunks) {
    Chunk& chunk = fChunks[fFinalChunks];
    if (!chunk.fStatus.ok() || (fFinalChunks > 0 && chunk.fFirstRecord != fChunks[fFinalChunks - 1].fEnd)) {
      fTrimStopped = true;  // Settle reads it again: its list, and those after it, may change
      break;
    }
    std::vector<RowProblem>& listed = chunk.fProblems.Listed();
    const std::size_t room = fSpec.fMaxListedProblems - std::min(fSpec.fMaxListedProblems, fFinalListed);
    if (listed.size() > room) {
      listed.resize(room);
      listed.shrink_to_fit();
    }
    fFinalListed += listed.size();
  }
}

Status ChunkedRead::Settle() {
  int64_t rows = 0;
  for (std::size_t k = 0; k < fChunks.size(); ++k) {
    Chunk& chunk = fChunks[k];
    if (k > 0) {
      // Its true start is where the chunk before it stopped: the first record that one did not
      // read. A cut inside a quoted field (or a chunk never read) shows as another start.
      const int64_t start = fChunks[k - 1].fEnd;
      if (!chunk.fRead || chunk.fFirstRecord != start) {
        chunk.fStart = start;
        ReadFrom(start, fLanes.front().fBuilders, chunk, /*progress=*/false);
      }
    }
    if (!chunk.fStatus.ok()) return ExactError(k, rows);
    rows += chunk.fRows;
    if (rows > kMaxCases) return ExactError(k, rows - chunk.fRows);
  }
  return Status::Ok();
}

// The chunk read again from its true start with the lines and cases before it counted, so that
// its first error reads as a read from the file's start gives it.
Status ChunkedRead::ExactError(std::size_t k, int64_t rows_before) {
  Chunk& chunk = fChunks[k];
  if (k == 0) return chunk.fStatus;
  CsvOptions options = ChunkOptions(chunk, chunk.fStart);
  options.fFirstLine = LineAt(fOpenPath, chunk.fStart);
  CsvReader reader(fSpec.fPath, options);
  VD_RETURN_IF_ERROR(reader.Open());
  Lane lane;
  MakeLane(lane);
  Chunk again;
  again.fStop = chunk.fStop;
  const Status status = ParseRecords(reader, lane.fBuilders, again, rows_before, /*progress=*/false);
  return status.ok() ? chunk.fStatus : status;
}

void ChunkedRead::ReadFrom(int64_t start, std::vector<ColumnBuilder>& builders, Chunk& chunk, bool progress) {
  CsvReader reader(fSpec.fPath, ChunkOptions(chunk, start));
  chunk.fStatus = reader.Open();
  chunk.fRead = true;
  if (chunk.fStatus.ok()) Parse(reader, builders, chunk, progress);
}

void ChunkedRead::Parse(CsvReader& reader, std::vector<ColumnBuilder>& builders, Chunk& chunk, bool progress) {
  chunk.fRead = true;
  chunk.fIndex = RowGroupIndex();
  chunk.fGroups.clear();
  chunk.fTexts.clear();
  chunk.fStatus = ParseRecords(reader, builders, chunk, 0, progress);
  chunk.fFirstRecord = reader.FirstRecordOffset();
  chunk.fEnd = reader.NextRecordOffset();
  chunk.fFormats.clear();
  for (const ColumnBuilder& builder : builders) chunk.fFormats.push_back(builder.Format());
}

// The chunk's records a row group at a time, from the reader's place to the chunk's end; with
// `rows_before` cases before them (counted for the limit on cases).
Status ChunkedRead::ParseRecords(CsvReader& reader, std::vector<ColumnBuilder>& builders, Chunk& chunk,
                                 int64_t rows_before, bool progress) {
  for (ColumnBuilder& builder : builders) builder.StartChunk();
  chunk.fSplit.emplace(fSplitColumns, fColumns);
  chunk.fProblems = RowProblems(fSpec.fMaxListedProblems);
  RowProblems* problems = fSpec.fStrict ? nullptr : &chunk.fProblems;
  SplitScan* split = chunk.fSplit->Wanted() ? &*chunk.fSplit : nullptr;
  const bool keep = fSink != TableSink::kScan;
  const bool first_chunk = &chunk == &fChunks.front();
  int64_t rows = rows_before;
  for (bool at_end = false; !at_end;) {
    // A row group starts after the record before it; the first of a chunk at the chunk's first
    // record, which may lie past the cut (the first chunk's is past the header).
    const bool first_group = rows == rows_before;
    const int64_t after_last = reader.NextRecordOffset();
    const int64_t before = rows;
    VD_RETURN_IF_ERROR(
        ReadRows(reader, fColumns, builders, rows, fGroupCases, &at_end, progress, nullptr, split, problems));
    if (rows == before) break;
    chunk.fIndex.Add(first_group && !first_chunk ? reader.FirstRecordOffset() : after_last,
                     static_cast<int32_t>(rows - before));
    if (!keep) {
      for (ColumnBuilder& builder : builders) builder.DropRows();
      continue;
    }
    host::RowGroup& group = chunk.fGroups.emplace_back();
    group.fCases = static_cast<int32_t>(rows - before);
    group.fCells.resize(builders.size());
    std::vector<char>& texts = chunk.fTexts.emplace_back(builders.size());
    for (std::size_t c = 0; c < builders.size(); ++c) {
      texts[c] = builders[c].TakeGroup(group.fCells[c], /*pack=*/fSink == TableSink::kRowGroups);
    }
  }
  chunk.fRows = rows - rows_before;
  return Status::Ok();
}

void ChunkedRead::MergeFormats() {
  std::vector<ColumnFormat> formats;
  for (std::size_t c = 0; c < fColumns.size(); ++c) {
    ColumnFormat format = fChunks.front().fFormats[c];
    for (std::size_t k = 1; k < fChunks.size(); ++k) format.Merge(fChunks[k].fFormats[c]);
    ColumnSpec& column = fColumns[c];
    // A column whose texts all read as numbers of one other style is read again as numbers in
    // it: its format is known once it is.
    const int style =
        column.fFindStyle && column.fKind == CellKind::kInferred ? format.OtherStyle(fSpec.fCsv.fDelimiter) : -1;
    if (style >= 0) {
      column.fNumberStyle = kOtherStyles[style];
      fRestyled.push_back(static_cast<int>(c));
    } else {
      fFinishers[c].SetFormat(format);
      fFinishers[c].Finish();
      if (format.fString) column.fKind = CellKind::kString;
    }
    formats.push_back(std::move(format));
  }
  fFirstFormats = std::move(formats);
}

// Columns read as numbers of another style, and columns that hold texts because of a few cells,
// said with the first such cell and its line.
void ChunkedRead::NoteNumberStyles(LoadReport* report) const {
  const std::vector<ColumnFormat>& formats = fFirstFormats;
  if (report == nullptr) return;
  report->fRestyled.clear();
  report->fFewTexts.clear();
  for (std::size_t c = 0; c < fColumns.size(); ++c) {
    const ColumnFormat& format = formats[c];
    const std::string& name = fColumns[c].fInfo.fName;
    if (std::find(fRestyled.begin(), fRestyled.end(), static_cast<int>(c)) != fRestyled.end()) {
      report->fRestyled.push_back({name, format.fStyledCells, LineAt(fOpenPath, format.fFirstStyledOffset),
                                   format.fFirstStyled, fColumns[c].fNumberStyle.fDecimalComma});
      continue;
    }
    // Cells in another style count with the texts when the column's numbers are plain.
    int64_t first = format.fFirstOtherOffset;
    std::string text = format.fFirstOther;
    ColumnFormat::TakeFirst(first, text, format.fFirstStyledOffset, format.fFirstStyled);
    const int64_t texts = format.fOtherCells + format.fStyledCells;
    if (fColumns[c].fFindStyle && format.fString && texts > 0 && texts * 10 <= texts + format.fNumberCells &&
        first >= 0) {
      report->fFewTexts.push_back({name, texts, LineAt(fOpenPath, first), text, false, format.fNumberCells});
    }
  }
}

// The chunks' problems in file order, the listed ones at their lines.
void ChunkedRead::MergeProblems(LoadReport* report) const {
  if (report == nullptr) return;
  RowProblems& all = report->fRowProblems;
  all = RowProblems(fSpec.fMaxListedProblems);
  for (const Chunk& chunk : fChunks) all.Append(chunk.fProblems);
  SetProblemLines(fOpenPath, all.Listed());
}

void ChunkedRead::FindSplitGroups() {
  SplitScan& split = *fChunks.front().fSplit;
  if (!split.Wanted()) return;
  int64_t offset = fChunks.front().fRows;
  for (std::size_t k = 1; k < fChunks.size(); ++k) {
    split.Append(*fChunks[k].fSplit, static_cast<int32_t>(offset));
    offset += fChunks[k].fRows;
  }
  // A split column read again as numbers was keyed by its texts where it held them: the loader
  // finds its groups from the data.
  for (const int c : fRestyled) {
    if (std::find(fSplitColumns.begin(), fSplitColumns.end(), c) != fSplitColumns.end()) return;
  }
  std::vector<bool> is_string;
  for (const ColumnSpec& column : fColumns) is_string.push_back(column.fKind == CellKind::kString);
  std::vector<int32_t> starts;
  if (!split.Finish(is_string, starts)) return;  // the loader finds them from the data
  fpDataset->fSplitStarts = std::move(starts);
  fpDataset->fSplitStartsFor = split.Columns();
}

struct ChunkedRead::Work {
  Chunk* fChunk;
  std::size_t fGroup;
  std::vector<int> fColumns;
  Status fStatus;
  std::vector<ColumnFormat> fFormats;  // per column read again as numbers of another style
};

Status ChunkedRead::ReadColumnsAgain() {
  // 1. The row groups that lack the texts of a column that holds texts (its cells were read as
  //    numbers, before the column turned, in that chunk or another), and every row group for a
  //    column that writes numbers another way than plain. A scan keeps no cells: it only
  //    measures the latter.
  const bool keep = fSink != TableSink::kScan;
  std::vector<Work> work;
  for (Chunk& chunk : fChunks) {
    for (int32_t g = 0; g < chunk.fIndex.Count(); ++g) {
      std::vector<int> columns = fRestyled;
      for (std::size_t c = 0; keep && c < fColumns.size(); ++c) {
        if (fColumns[c].fKind == CellKind::kString && !chunk.fTexts[static_cast<std::size_t>(g)][c]) {
          columns.push_back(static_cast<int>(c));
        }
      }
      std::sort(columns.begin(), columns.end());
      if (!columns.empty()) work.push_back({&chunk, static_cast<std::size_t>(g), std::move(columns), Status::Ok(), {}});
    }
  }
  if (work.empty()) return Status::Ok();

  // 2. Read again by as many threads as there are, each taking the next group left.
  const std::size_t lanes = std::min(work.size(), static_cast<std::size_t>(fExecutor.Threads()));
  std::atomic<std::size_t> next{0};
  const auto read = [&] {
    for (std::size_t w = next++; w < work.size(); w = next++) work[w].fStatus = ReadAgain(work[w], /*first_line=*/1);
  };
  {
    host::TaskGroup others(fExecutor);
    for (std::size_t lane = 1; lane < lanes; ++lane) others.Run(read);
    read();
    others.Wait();
  }
  // 3. The first error in the file, at its line.
  for (Work& w : work) {
    if (w.fStatus.ok()) continue;
    const int64_t offset = w.fChunk->fIndex.Offset(static_cast<int32_t>(w.fGroup));
    return ReadAgain(w, LineAt(fOpenPath, offset));
  }
  // 4. The format of each column read as numbers, from its row groups in file order.
  for (std::size_t r = 0; r < fRestyled.size(); ++r) {
    const auto c = static_cast<std::size_t>(fRestyled[r]);
    ColumnFormat format = work.front().fFormats[r];
    for (std::size_t w = 1; w < work.size(); ++w) format.Merge(work[w].fFormats[r]);
    fFinishers[c].SetFormat(format);
    fFinishers[c].Finish();
  }
  return Status::Ok();
}

Status ChunkedRead::ReadAgain(Work& work, int64_t first_line) {
  Chunk& chunk = *work.fChunk;
  const auto group = static_cast<int32_t>(work.fGroup);
  const int64_t end = group + 1 < chunk.fIndex.Count() ? chunk.fIndex.Offset(group + 1) : chunk.fEnd;
  CsvOptions options = fSpec.fCsv;
  options.fStartOffset = chunk.fIndex.Offset(group);
  options.fEndOffset = end;
  options.fFirstLine = first_line;
  CsvReader reader(fSpec.fPath, options);
  VD_RETURN_IF_ERROR(reader.Open());
  // The columns' cells as they are read now, into builders of their own.
  std::deque<host::Column> scratch;
  std::vector<ColumnBuilder> builders;
  builders.reserve(fColumns.size());
  for (const ColumnSpec& spec : fColumns) builders.emplace_back(spec, scratch.emplace_back(), 0);
  // Its rows' problems were counted when it was first read.
  RowProblems again(/*max_listed=*/0);
  int64_t rows = 0;
  VD_RETURN_IF_ERROR(ReadRows(reader, fColumns, builders, rows,
                              chunk.fIndex.Begin(group + 1) - chunk.fIndex.Begin(group), nullptr, false, &work.fColumns,
                              nullptr, fSpec.fStrict ? nullptr : &again));
  work.fFormats.clear();
  for (const int c : work.fColumns) {
    ColumnBuilder& builder = builders[static_cast<std::size_t>(c)];
    const bool restyled = std::find(fRestyled.begin(), fRestyled.end(), c) != fRestyled.end();
    // Every cell of the column read as a number of its style when it was looked at first.
    if (restyled && builder.IsString()) {
      return Status::Invalid(fmt::format("{}: column '{}' could not be read again as numbers", ShownName(fSpec),
                                         fColumns[static_cast<std::size_t>(c)].fInfo.fName));
    }
    if (restyled) work.fFormats.push_back(builder.Format());
    if (chunk.fGroups.empty()) continue;  // a scan: measured only
    host::CellBlock& block = chunk.fGroups[work.fGroup].fCells[static_cast<std::size_t>(c)];
    block = host::CellBlock();
    builder.TakeGroup(block, /*pack=*/restyled && fSink == TableSink::kRowGroups);
  }
  return Status::Ok();
}

// The row groups' cells joined into whole columns, each group given back as it is copied; a
// single group's moved.
void JoinGroups(host::Dataset& dataset, std::vector<host::RowGroup>& groups, int64_t rows) {
  host::NumberBuffer unpacked;
  for (int index = 0; index < dataset.ColumnCount(); ++index) {
    host::Column& column = dataset.At(index);
    const auto c = static_cast<std::size_t>(index);
    const bool numbers = column.fInfo.fWidth == 0;
    if (groups.size() == 1 && groups.front().fCells[c].fPacked.IsEmpty()) {
      host::CellBlock& block = groups.front().fCells[c];
      if (numbers) {
        column.fNumbers = std::move(block.fNumbers);
      } else {
        column.fStrings = std::move(block.fStrings);
      }
      block = host::CellBlock();
      continue;
    }
    if (numbers) {
      column.fNumbers.reserve(static_cast<std::size_t>(rows));
    } else {
      std::size_t bytes = 0;
      for (const host::RowGroup& group : groups) bytes += group.fCells[c].fStrings.Bytes();
      column.fStrings.Reserve(rows, bytes);
    }
    for (host::RowGroup& group : groups) {
      host::CellBlock& block = group.fCells[c];
      if (numbers) {
        const host::NumberBuffer* values = &block.fNumbers;
        if (!block.fPacked.IsEmpty()) {
          block.fPacked.Unpack(unpacked);
          values = &unpacked;
        }
        column.fNumbers.insert(column.fNumbers.end(), values->begin(), values->end());
      } else {
        column.fStrings.Append(block.fStrings);
      }
      block = host::CellBlock();
    }
  }
}

void ChunkedRead::Sink(ChunkedTable& table) {
  std::vector<host::RowGroup> groups;
  for (Chunk& chunk : fChunks) {
    table.fIndex.Append(chunk.fIndex);
    groups.insert(groups.end(), std::make_move_iterator(chunk.fGroups.begin()),
                  std::make_move_iterator(chunk.fGroups.end()));
    chunk.fGroups.clear();
  }
  const auto cases = static_cast<int32_t>(table.fIndex.Cases());
  switch (fSink) {
    case TableSink::kWholeColumns:
      JoinGroups(*fpDataset, groups, cases);
      fpDataset->SetCaseCount(cases);
      break;
    case TableSink::kRowGroups:
      fpDataset->SetWindowSource(std::make_unique<host::ResidentRowGroups>(std::move(groups)), cases);
      break;
    case TableSink::kScan: break;
  }
  table.fDataset = std::move(fpDataset);
  table.fColumns = std::move(fColumns);
}

}  // namespace

Result<ChunkedTable> ReadInChunks(const TableSpec& spec, TableSink sink, int32_t group_cases, LoadReport* report) {
  return ChunkedRead(spec, sink, group_cases).Run(report);
}

}  // namespace host::io
