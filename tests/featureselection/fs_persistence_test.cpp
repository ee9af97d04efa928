// Saving and restoring the whole state: sizes of the binary records, round trips of both forms,
// and restores of damaged, truncated and hand-made input, which must end with a status and a
// message, never a crash, a hang or an allocation out of proportion to the input.
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "featureselection/FSAlgorithm.h"
#include "featureselection/FSBinaryWriter.h"
#include "featureselection/FSCatAccum.h"
#include "featureselection/FSCatPCatTAccum.h"
#include "featureselection/FSCatPContTAccum.h"
#include "featureselection/FSContAccum.h"
#include "featureselection/FSContPCatTAccum.h"
#include "featureselection/FSContPContTAccum.h"
#include "featureselection/FSFactory.h"
#include "featureselection/FSMapICnt.h"
#include "featureselection/FSPredSort.h"
#include "fs_test_support.h"

namespace {

using fs_test::kMissing;
using fs_test::VectorRecordIterator;

// A ranked mixed set with a categorical target, two deleted predictors and missing values.
std::unique_ptr<IFSAlgorithm> RankedAlgorithm(FSSettings& settings) {
  // The caller's settings object is overwritten, and it must outlive the algorithm, which is given
  // its address. Column 0 is a three-class target, predictor 2 is the constant 1.0, and predictor
  // 3 is missing on every fifth case (k = 0, 5, 10, ...).
  settings = FSSettings({true, false, true, false}, true);
  auto algorithm = FSFactory(&settings).TakeAlgorithm();
  std::vector<std::vector<double>> rows;
  for (int k = 0; k < 40; ++k) {
    double target = k % 3;
    rows.push_back(
        {target, static_cast<double>((k + (k % 3)) % 4), k * 0.5 + target, 1.0, k % 5 == 0 ? kMissing : k * 1.25});
  }
  VectorRecordIterator records(rows);
  EXPECT_TRUE(algorithm->RunAll(records, -1, true, 0).IsOK());
  EXPECT_EQ(algorithm->GetNumberOfDeletedPredictors(), 1);
  return algorithm;
}

// A screened state (predictor-only accumulators, reasons not kept by the set).
std::unique_ptr<IFSAlgorithm> ScreenedAlgorithm(FSSettings& settings) {
  // Only CheckForDeletion runs, so nothing is ranked and the criterion values stay uncomputed. The
  // 0.25 threshold reappears in the saved document.
  settings = FSSettings({true, false}, true);
  settings.SetMinStandardDeviation(0.25);
  auto algorithm = FSFactory(&settings).TakeAlgorithm();
  VectorRecordIterator records(fs_test::Rows({{1, 2, 2, kMissing}, {0.5, 0.25, kMissing, 8}}));
  std::vector<int32_t> deleted;
  std::vector<std::vector<int32_t>> reasons;
  // The deleted indices and reasons are not kept.
  algorithm->CheckForDeletion(records, deleted, reasons, -1);
  return algorithm;
}

// A ranked all-continuous set against a continuous target.
std::unique_ptr<IFSAlgorithm> CorrelationAlgorithm(FSSettings& settings) {
  // Two continuous predictors against a continuous target. RunAll's last argument is 1 here,
  // unlike in the other builders.
  settings = FSSettings(2, false, false);
  auto algorithm = FSFactory(&settings).TakeAlgorithm();
  std::vector<std::vector<double>> rows;
  for (int k = 0; k < 25; ++k) {
    rows.push_back({k * 1.5, k + (k % 4) + 0.0, static_cast<double>((k * 13) % 7)});
  }
  VectorRecordIterator records(rows);
  EXPECT_TRUE(algorithm->RunAll(records, -1, true, 1).IsOK());
  return algorithm;
}

std::string Binary(const IFSAlgorithm& algorithm) {
  std::ostringstream out;
  int64_t bytes = algorithm.SaveBinary(out);
  // The byte count SaveBinary returns must equal what actually reached the stream.
  EXPECT_EQ(bytes, static_cast<int64_t>(out.str().size()));
  return out.str();
}

std::string Document(const IFSAlgorithm& algorithm) {
  std::ostringstream out;
  int64_t bytes = algorithm.SaveDocument(out);
  EXPECT_EQ(bytes, static_cast<int64_t>(out.str().size()));
  return out.str();
}

// Collects what is written to std::cerr while it lives.
class CerrCapture {
 public:
  // Moves std::cerr onto fText and keeps the old buffer. fText is declared before fpSaved, so it
  // already exists when this initializer takes its buffer.
  CerrCapture() : fpSaved(std::cerr.rdbuf(fText.rdbuf())) {}
  // Restores std::cerr before fText is destroyed, so std::cerr never points into a dead buffer.
  ~CerrCapture() { std::cerr.rdbuf(fpSaved); }
  std::string Text() const { return fText.str(); }

 private:
  std::ostringstream fText;
  std::streambuf* fpSaved;
};

// Restores, and tells the status; the message on the standard error stream goes to `message`.
FSStatus Restore(const std::string& bytes, bool binary, std::unique_ptr<IFSAlgorithm>* restored = nullptr,
                 std::string* message = nullptr) {
  std::istringstream in(bytes);
  std::string written;
  // The factory is built inside the inner scope so that only what its constructor writes is
  // captured, and std::cerr is restored before any assertion below can print.
  std::unique_ptr<FSFactory> made;
  {
    CerrCapture capture;
    made = std::make_unique<FSFactory>(in, binary);
    // The text is copied out while the capture is still alive.
    written = capture.Text();
  }
  FSFactory& factory = *made;
  if (message != nullptr) {
    *message = written;
  }
  auto algorithm = factory.TakeAlgorithm();
  // The rules every restore keeps: no algorithm exactly when the status is an error, and a message
  // on std::cerr exactly when the restore fails.
  EXPECT_EQ(algorithm == nullptr, factory.GetStatus().IsError());
  EXPECT_EQ(factory.GetStatus().IsError(), !written.empty()) << written;
  if (restored != nullptr) {
    *restored = std::move(algorithm);
  }
  return factory.GetStatus();
}

// Everything a caller may do with a restored object, so that sanitizers see every read of it.
void Exercise(IFSAlgorithm& algorithm) {
  std::ostringstream sink;
  algorithm.SaveBinary(sink);
  algorithm.SaveDocument(sink);
  algorithm.WriteOutputAll(sink);
  // Criteria from -1 to 6 and predictors from -1 to 5 go past the valid range at both ends, and
  // the requests alternate between 0 and 2. The results are ignored; only the reads matter.
  for (int criterion = -1; criterion <= 6; ++criterion) {
    algorithm.WriteOutputOne(sink, criterion, criterion % 2 == 0 ? 0 : 2);
    std::vector<int32_t> indices;
    std::vector<FSPredSort> records;
    algorithm.GetBest(criterion, 0, indices, records);
    algorithm.GetBest(criterion, 3, indices, records);
    FSCriterionValues values;
    for (int32_t predictor = -1; predictor < 6; ++predictor) {
      algorithm.GetCriterionValues(criterion, predictor, values);
    }
  }
  algorithm.Display(sink);
  // Ranks again from the restored state, then writes once more.
  algorithm.ComputeAndRank(2);
  algorithm.WriteOutputAll(sink);
}

// Saves one accumulator on its own and checks the returned size against the stream.
template <class Accum>
int64_t SizeOf(const Accum& accum) {
  std::ostringstream out;
  FSBinaryWriter writer(out);
  int64_t bytes = accum.SaveBinary(writer);
  EXPECT_EQ(bytes, static_cast<int64_t>(out.str().size()));
  return bytes;
}

TEST(FSPersistenceTest, RecordSizes) {
  std::ostringstream out;
  FSBinaryWriter writer(out);
  // The writer keeps counting across records, while each SaveBinary returns only its own size.
  // Five predictors add 4 bytes each to the 133 bytes of the default settings.
  EXPECT_EQ(FSSettings().SaveBinary(writer), 133);
  EXPECT_EQ(FSSettings(5, true, true).SaveBinary(writer), 133 + 4 * 5);
  int64_t before = writer.Bytes();
  const FSMapICnt empty;
  FSMapICnt::Transfer(empty, writer);
  EXPECT_EQ(writer.Bytes() - before, 9);
  FSMapICnt two;
  two.Add(1, 1.0);
  two.Add(2, 1.0);
  before = writer.Bytes();
  FSMapICnt::Transfer(std::as_const(two), writer);
  // An empty map takes 9 bytes, and each of the two entries adds 12.
  EXPECT_EQ(writer.Bytes() - before, 9 + 2 * 12);
  before = writer.Bytes();
  const FSPredSort record(0.5, 1, 2, 3);
  FSPredSort::Transfer(record, writer);
  EXPECT_EQ(writer.Bytes() - before, 33);
  EXPECT_EQ(SizeOf(FSContAccum()), 57);
  EXPECT_EQ(SizeOf(FSContPContTAccum()), 73);
  // The + 9 terms match the size of the empty map measured above.
  EXPECT_EQ(SizeOf(FSCatAccum()), 29 + 9);
  EXPECT_EQ(SizeOf(FSCatPCatTAccum()), 29 + 9 + 9 + 9);
  EXPECT_EQ(SizeOf(FSCatPContTAccum()), 37 + 9 + 9);
  EXPECT_EQ(SizeOf(FSContPCatTAccum()), 41 + 9);
}

TEST(FSPersistenceTest, BinaryFieldsAreLittleEndianWithoutPadding) {
  std::ostringstream out;
  FSBinaryWriter writer(out);
  FSSettings settings(std::vector<bool>{true, false}, false);
  settings.SaveBinary(writer);
  const std::string bytes = out.str();
  // 133 + 4 · 2 = 141 bytes for two predictors. Every field is little-endian and packed, so the
  // offsets below can be computed.
  ASSERT_EQ(bytes.size(), 141u);
  EXPECT_EQ(bytes.substr(0, 5), "FSSet");
  EXPECT_EQ(bytes.substr(5, 4), std::string("\x02\x00\x00\x00", 4));                  // two predictors
  // Each type flag takes 4 bytes: 1 for the categorical first predictor and 0 for the second.
  EXPECT_EQ(bytes.substr(9, 8), std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8));  // their types
  // The last pair: minimum standard deviation 0.0 and its switch, 1.
  EXPECT_EQ(bytes.substr(129, 12), std::string("\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00", 12));
  // The first threshold, 0.7, as its IEEE bits.
  double value = 0;
  // memcpy reads the 8 bytes into a double without an unaligned or type-punned access. Exact
  // equality is expected because the saved bits are read back unchanged.
  std::memcpy(&value, bytes.data() + 81, 8);
  EXPECT_EQ(value, 0.7);
}

TEST(FSPersistenceTest, SaveRestoreSaveGivesTheSameBytes) {
  using Maker = std::unique_ptr<IFSAlgorithm> (*)(FSSettings&);
  // All three builders share one signature, so one loop covers a ranked state, a screened-only
  // state and a correlation state, each in both forms.
  for (Maker make : {&RankedAlgorithm, &ScreenedAlgorithm, &CorrelationAlgorithm}) {
    FSSettings settings;
    auto original = make(settings);
    for (bool binary : {true, false}) {
      std::string first = binary ? Binary(*original) : Document(*original);
      std::unique_ptr<IFSAlgorithm> restored;
      ASSERT_TRUE(Restore(first, binary, &restored).IsOK()) << binary;
      // A second save of the restored state must repeat the first save byte for byte.
      EXPECT_EQ(binary ? Binary(*restored) : Document(*restored), first) << binary;
      EXPECT_EQ(restored->IsRanked(), original->IsRanked());
      // The progress listener and the cancel check are not part of the saved state, so they come
      // back unset.
      EXPECT_EQ(restored->GetSettings()->GetProgressListener(), nullptr);
      EXPECT_EQ(restored->GetSettings()->GetCancelStatusCheck(), nullptr);
      for (int criterion = 0; criterion < 6; ++criterion) {
        EXPECT_EQ(restored->GetRanks(criterion), original->GetRanks(criterion));
      }
    }
  }
}

TEST(FSPersistenceTest, RestoredStateGivesTheSameResults) {
  FSSettings settings;
  auto original = RankedAlgorithm(settings);
  std::unique_ptr<IFSAlgorithm> restored;
  ASSERT_TRUE(Restore(Binary(*original), true, &restored).IsOK());
  // For criteria 0, 1 and 4, each of the four predictors, the deleted one included, must give the
  // same status, value and statistic.
  for (int criterion : {0, 1, 4}) {
    for (int32_t predictor = 0; predictor < 4; ++predictor) {
      FSCriterionValues a;
      FSCriterionValues b;
      EXPECT_EQ(original->GetCriterionValues(criterion, predictor, a),
                restored->GetCriterionValues(criterion, predictor, b));
      EXPECT_EQ(a.fValue, b.fValue);
      EXPECT_EQ(a.fStatistic, b.fStatistic);
    }
  }
  std::ostringstream a;
  std::ostringstream b;
  original->WriteOutputAll(a);
  restored->WriteOutputAll(b);
  // Equal but for the time stamps.
  auto strip = [](std::string text) {
    std::size_t open = text.find("<Timestamp>");
    return text.erase(open, text.find("</Timestamp>") - open);
  };
  EXPECT_EQ(strip(a.str()), strip(b.str()));
}

TEST(FSPersistenceTest, DocumentFormLinesAndIndentation) {
  FSSettings settings;
  auto algorithm = ScreenedAlgorithm(settings);
  // In the document form each token sits on its own line, with nesting shown by tabs.
  std::istringstream lines(Document(*algorithm));
  std::vector<std::string> text;
  for (std::string line; std::getline(lines, line);) {
    text.push_back(line);
  }
  ASSERT_GT(text.size(), 10u);
  EXPECT_EQ(text[0], "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
  EXPECT_EQ(text[1], "<!DOCTYPE MCXMLRoot SYSTEM \"savexml.dtd\">");
  EXPECT_EQ(text[2].rfind("<MCXMLRoot copyright=\"", 0), 0u);
  EXPECT_EQ(text[3], "\t<Obj name=\"FSAlgorithm 1.00\">");
  EXPECT_EQ(text[4], "\t\t<Obj name=\"FSSettings\">");
  // The settings begin with the count of predictors, 2, and then the first type flag, 1, as in the
  // binary record.
  EXPECT_EQ(text[5], "\t\t\t<Int value=\"2\"/>");
  EXPECT_EQ(text[6], "\t\t\t<Int value=\"1\"/>");
  EXPECT_EQ(text.back(), "</MCXMLRoot>");
  const std::string all = Document(*algorithm);
  EXPECT_NE(all.find("\t\t\t<Double value=\"0.7\"/>\n"), std::string::npos);
  EXPECT_NE(all.find("\t\t\t<Double value=\"0.25\"/>\n"), std::string::npos);
  EXPECT_NE(all.find("<Obj name=\"FSCatAccum\">"), std::string::npos);
  EXPECT_NE(all.find("<Obj name=\"FSMapICnt\">"), std::string::npos);
  // Criterion values not computed yet are missing.
  EXPECT_NE(all.find("\t\t\t<Double value=\"Missing\"/>\n"), std::string::npos);
}

TEST(FSPersistenceTest, RestoredCategoricalAccumulatorForgetsItsUnweightedCount) {
  FSSettings settings({true}, true);
  settings.SetDeleteManySingleCategory(false);
  FSAlgorithm algorithm(&settings);
  VectorRecordIterator records(std::vector<std::vector<double>>{{1}, {2}, {3}});
  std::vector<int32_t> deleted;
  std::vector<std::vector<int32_t>> reasons;
  algorithm.CheckForDeletion(records, deleted, reasons, -1);
  EXPECT_EQ(reasons, (std::vector<std::vector<int32_t>>{{5}}));  // three categories on three cases
  std::istringstream in(Binary(algorithm));
  // FSAlgorithm can also be built straight from a stream, without the factory.
  FSAlgorithm restored(in, true);
  ASSERT_TRUE(restored.GetStatus().IsOK());
  const auto* accum = dynamic_cast<const FSCatAccum*>(restored.GetPredictorSet().GetAccumulator(0));
  ASSERT_NE(accum, nullptr);
  EXPECT_EQ(accum->GetCategoryCounts().Size(), 3);
  // The category counts survive the round trip, but the unweighted count of valid cases comes back
  // as 0. The same check on the restored accumulator therefore reports no reason.
  EXPECT_EQ(accum->GetUnweightedValid(), 0);
  std::vector<int32_t> found;
  EXPECT_EQ(accum->CheckForDeletion(*restored.GetSettings(), found), 0);
}

TEST(FSPersistenceTest, AStreamThatIsNotGoodIsNotRead) {
  std::istringstream in("FSAlgorithm 1.00");
  in.setstate(std::ios::failbit);
  FSFactory factory(in, true);
  // A stream already in a failed state is refused with 80003, and no algorithm is handed out. The
  // badbit case below gives the same status for the document form.
  EXPECT_EQ(factory.GetStatus(), FSStatus(80003));
  EXPECT_EQ(factory.TakeAlgorithm(), nullptr);
  std::istringstream document("<?xml");
  document.setstate(std::ios::badbit);
  EXPECT_EQ(FSFactory(document, false).GetStatus(), FSStatus(80003));
}

TEST(FSPersistenceTest, EveryByteOfTheHeaderIsChecked) {
  FSSettings settings;
  auto algorithm = ScreenedAlgorithm(settings);
  const std::string good = Binary(*algorithm);
  // The first 16 bytes are the header. XOR 0x20 changes each byte, a letter's case for example,
  // and every change must be caught with a single line of message.
  for (std::size_t k = 0; k < 16; ++k) {
    std::string bad = good;
    bad[k] = static_cast<char>(bad[k] ^ 0x20);
    std::string message;
    EXPECT_EQ(Restore(bad, true, nullptr, &message), FSStatus(80004)) << k;
    EXPECT_EQ(message, "Error reading FSAlgorithm!\n") << k;
  }
}

TEST(FSPersistenceTest, TruncatedStatesFailWithAStatus) {
  FSSettings settings;
  auto algorithm = RankedAlgorithm(settings);
  const std::string binary = Binary(*algorithm);
  for (std::size_t length = 0; length < binary.size(); ++length) {
    // Every proper prefix, down to the empty string, must end with 80004.
    ASSERT_EQ(Restore(binary.substr(0, length), true), FSStatus(80004)) << length;
  }
  // Lines are read as tokens: the last '>' and the final newline can go without the end tag.
  const std::string document = Document(*algorithm);
  for (std::size_t length = 0; length + 2 < document.size(); length += 7) {
    // Every seventh prefix, stopping short of the last two characters, must end with 80005.
    ASSERT_EQ(Restore(document.substr(0, length), false), FSStatus(80005)) << length;
  }
}

TEST(FSPersistenceTest, FlippedBitsFailWithAStatusOrRestoreSomethingUsable) {
  FSSettings settings;
  auto algorithm = RankedAlgorithm(settings);
  const std::string good = Binary(*algorithm);
  int refused = 0;
  // One bit of every byte, a different one from byte to byte; the fuzz target goes further.
  for (std::size_t k = 16; k < good.size(); ++k) {
    std::string bad = good;
    // Byte k gets bit k % 8 flipped, so bytes 16, 17, 18, ... get bits 0, 1, 2, ... in a cycle.
    // The header itself was covered by the earlier test.
    bad[k] = static_cast<char>(bad[k] ^ (1 << (k % 8)));
    std::unique_ptr<IFSAlgorithm> restored;
    FSStatus status = Restore(bad, true, &restored);
    if (status.IsError()) {
      // A refusal must use the binary status, and an acceptance must give an object that survives
      // every call in Exercise.
      ASSERT_EQ(status, FSStatus(80004)) << k;
      ++refused;
    } else {
      ASSERT_NE(restored, nullptr);
      Exercise(*restored);
    }
  }
  // At least one flip must be detected; otherwise the checks would be doing nothing.
  EXPECT_GT(refused, 0);
}

TEST(FSPersistenceTest, FlippedCharactersOfTheDocumentFailWithAStatusOrRestoreSomethingUsable) {
  FSSettings settings;
  auto algorithm = CorrelationAlgorithm(settings);
  const std::string good = Document(*algorithm);
  for (std::size_t k = 0; k < good.size(); k += 3) {
    std::string bad = good;
    // At every third character, a '1' becomes '9' and any other character has its lowest bit
    // flipped, so '0' becomes '1', '2' becomes '3' and '<' becomes '='.
    bad[k] = bad[k] == '1' ? '9' : static_cast<char>(bad[k] ^ 0x01);
    std::unique_ptr<IFSAlgorithm> restored;
    FSStatus status = Restore(bad, false, &restored);
    if (status.IsError()) {
      // The document form refuses with its own status, 80005.
      ASSERT_EQ(status, FSStatus(80005)) << k;
    } else {
      Exercise(*restored);
    }
  }
}

// Overwrites the 4-byte integer at a position.
std::string WithInt(std::string bytes, std::size_t position, uint32_t value) {
  // Writes least significant byte first, so 0x7FFFFFFF becomes FF FF FF 7F. position + 4 must not
  // exceed the length.
  for (int k = 0; k < 4; ++k) {
    bytes[position + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
  }
  return bytes;
}

TEST(FSPersistenceTest, CountsBeyondTheBytesLeftOrBelowZeroAreRefused) {
  FSSettings settings;
  auto algorithm = RankedAlgorithm(settings);
  const std::string good = Binary(*algorithm);
  // The count follows the 16-byte header and the 5-byte settings tag.
  const std::size_t predictors = 16 + 5;  // the settings' number of predictors
  const std::size_t prset = good.find("PRSET");
  const std::size_t map = good.find("FSMII", prset);
  const std::size_t stat = good.find("FSMIS", prset);
  // The offset of the deleted-predictor count, 69 bytes past the start of the predictor set's tag.
  const std::size_t deleted = prset + 5 + 4 + 4 + 8 + 8 + 16 + 16 + 8;
  ASSERT_NE(map, std::string::npos);
  struct Case {
    std::size_t position;
    uint32_t count;
    const char* message;
  };
  // The counts are huge, negative as signed 32-bit values, or larger than the bytes left.
  // 0x10000000 map entries at 12 bytes each is far more than the saved state holds.
  const Case cases[] = {
      {predictors, 0x7FFFFFFF, "Error reading FSSettings!\n"},
      {predictors, 0xFFFFFFFF, "Error reading FSSettings!\n"},  // -1
      {predictors, 0x80000000, "Error reading FSSettings!\n"},
      {deleted, 0x7FFFFFFF, "Error reading FSPredictorSet!\n"},
      {deleted, 0xFFFFFFFE, "Error reading FSPredictorSet!\n"},
      {map + 5, 0x10000000, "Error reading FSMapICnt!\n"},
      {map + 5, 0xFFFFFFFF, "Error reading FSMapICnt!\n"},
      {stat + 5, 0x01000000, "Error reading FSMapIStat!\n"},
  };
  for (const auto& c : cases) {
    std::string message;
    EXPECT_EQ(Restore(WithInt(good, c.position, c.count), true, nullptr, &message), FSStatus(80004));
    // The inner record names itself first, and then the restore as a whole reports.
    EXPECT_EQ(message, std::string(c.message) + "Error restoring from binary.\n") << c.position;
  }
}

TEST(FSPersistenceTest, IndicesOutsideThePredictorsAreRefused) {
  FSSettings settings;
  auto algorithm = RankedAlgorithm(settings);
  const std::string good = Binary(*algorithm);
  const std::size_t sort = good.find("FSPRS");
  ASSERT_NE(sort, std::string::npos);
  const std::size_t prset = good.find("PRSET");
  const std::size_t firstDeleted = prset + 5 + 4 + 4 + 8 + 8 + 16 + 16 + 8 + 4;
  // 4 is the first index past the four predictors, and 0xFFFFFFFF is -1 as a signed value.
  for (uint32_t index : {4u, 1000u, 0xFFFFFFFFu}) {
    std::string message;
    // Patches an index in the first sorted record and, separately, the first deleted index.
    EXPECT_EQ(Restore(WithInt(good, sort + 5 + 24, index), true, nullptr, &message), FSStatus(80004));
    EXPECT_EQ(message, "Error reading FSPredictorSet!\nError restoring from binary.\n");
    EXPECT_EQ(Restore(WithInt(good, firstDeleted, index), true), FSStatus(80004));
  }
  // A number of predictors that disagrees with the settings.
  EXPECT_EQ(Restore(WithInt(good, prset + 5, 3), true), FSStatus(80004));
}

// Found by the fuzzer: a negative progress step, which no setter stores, made the next ranking
// count down past the smallest integer.
TEST(FSPersistenceTest, NegativeProgressStepsAreRefused) {
  FSSettings settings;
  auto algorithm = RankedAlgorithm(settings);
  const std::string good = Binary(*algorithm);
  const std::size_t settingsRecord = good.find("FSSet");
  ASSERT_NE(settingsRecord, std::string::npos);
  const int32_t predictors = settings.GetNumberOfPredictors();
  // Tag, count, one flag per predictor, three ints, six criteria, then the two progress steps.
  const std::size_t records = settingsRecord + 5 + 4 + 4 * static_cast<std::size_t>(predictors) + 12 + 24;
  // Both progress steps are tried, each set to -1 and to the smallest int32.
  for (std::size_t position : {records, records + 4}) {
    for (uint32_t step : {0xFFFFFFFFu, 0x80000000u}) {
      std::string message;
      EXPECT_EQ(Restore(WithInt(good, position, step), true, nullptr, &message), FSStatus(80004)) << position;
      EXPECT_EQ(message, "Error reading FSSettings!\nError restoring from binary.\n");
    }
  }
}

TEST(FSPersistenceTest, HandMadeDocumentsFailWithAStatus) {
  FSSettings settings;
  auto algorithm = ScreenedAlgorithm(settings);
  const std::string good = Document(*algorithm);
  // Replaces only the first occurrence and fails the test if that text is missing. The first Int
  // is the count of predictors.
  auto replaced = [&good](const std::string& find, const std::string& replacement) {
    std::string text = good;
    std::size_t position = text.find(find);
    EXPECT_NE(position, std::string::npos) << find;
    return text.replace(position, find.size(), replacement);
  };
  // Each case breaks one rule: a wrong declaration or DOCTYPE, a wrong object name, an unreadable,
  // mistagged, out-of-range, negative or oversized integer, an overflowing, trailing-garbage or
  // 300-digit double, a bad closing tag, or a missing end of root.
  const std::string cases[] = {
      replaced("<?xml", "<?xmm"),
      replaced("<!DOCTYPE", "<DOCTYPE"),
      replaced("name=\"FSSettings\"", "name=\"FSSetting\""),
      replaced("<Int value=\"2\"/>", "<Int value=\"two\"/>"),
      replaced("<Int value=\"2\"/>", "<Integer value=\"2\"/>"),
      replaced("<Int value=\"2\"/>", "<Int value=\"2147483648\"/>"),  // beyond 32 bits
      replaced("<Int value=\"2\"/>", "<Int value=\"-2\"/>"),
      replaced("<Int value=\"2\"/>", "<Int value=\"999999\"/>"),  // more than the text holds
      replaced("<Double value=\"0.7\"/>", "<Double value=\"1e999\"/>"),
      replaced("<Double value=\"0.7\"/>", "<Double value=\"0.7x\"/>"),
      replaced("<Double value=\"0.7\"/>", "<Double value=\"" + std::string(300, '7') + "\"/>"),  // long line
      replaced("</Obj>", "<Obj>"),
      replaced("</MCXMLRoot>", ""),
  };
  for (const std::string& text : cases) {
    std::string message;
    EXPECT_EQ(Restore(text, false, nullptr, &message), FSStatus(80005));
    EXPECT_NE(message.find("Error reading "), std::string::npos) << message;
  }
}

// A read-only stream that cannot seek, such as a pipe: the reader cannot learn how many bytes are
// left and must read entries one by one, failing at the end of the input.
class PipeBuffer : public std::streambuf {
 public:
  // The whole string becomes the get area at once. seekoff and seekpos keep std::streambuf's
  // defaults, which fail, so tellg and seekg cannot measure what is left.
  explicit PipeBuffer(std::string bytes) : fBytes(std::move(bytes)) {
    char* begin = fBytes.data();
    setg(begin, begin, begin + fBytes.size());
  }

 private:
  // Owned here so the get pointers stay valid for the buffer's whole life.
  std::string fBytes;
};

TEST(FSPersistenceTest, UnseekableStreamsRestoreAndFailTheSameWay) {
  FSSettings settings;
  auto algorithm = RankedAlgorithm(settings);
  const std::string good = Binary(*algorithm);
  {
    // A good binary state restores through the pipe just as it does through a string stream.
    PipeBuffer buffer(good);
    std::istream in(&buffer);
    FSFactory factory(in, true);
    EXPECT_TRUE(factory.GetStatus().IsOK());
  }
  {
    // A settings predictor count of 0x7FFFFFFF must fail with the same status and messages as on a
    // seekable stream.
    PipeBuffer buffer(WithInt(good, 16 + 5, 0x7FFFFFFF));
    std::istream in(&buffer);
    CerrCapture capture;
    FSFactory factory(in, true);
    std::string message = capture.Text();
    EXPECT_EQ(factory.GetStatus(), FSStatus(80004));
    EXPECT_EQ(message, "Error reading FSSettings!\nError restoring from binary.\n");
  }
  {
    // The document form restores through the pipe as well.
    PipeBuffer buffer(Document(*algorithm));
    std::istream in(&buffer);
    EXPECT_TRUE(FSFactory(in, false).GetStatus().IsOK());
  }
}

}  // namespace
