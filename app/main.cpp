// validatedata: examines a dataset for data problems and reports them.
#include <CLI/CLI.hpp>

#include <iostream>
#include <map>
#include <string>

#include "app/DescribeCommand.h"
#include "app/MemorySetup.h"
#include "app/RulesCommand.h"
#include "app/Runner.h"
#include "app/StopSignal.h"
#include "app/ThreadsOption.h"

// Each command's options are parsed into their own struct; after parsing, the first subcommand
// found set runs, and only if none is set do the top-level options drive a validation run.
int main(int argc, char** argv) {
  // Runs before the command line is parsed, so parsing and every command that follows come after
  // it.
  app::SetUpMemory();

  CLI::App cli{"validatedata: examines a dataset for data problems and reports them"};
  // --version makes parse throw a CLI11 success exception, which the catch below turns into status
  // 0.
  cli.set_version_flag("--version", "validatedata 0.1");
  cli.footer(
      "The command syntax (VALIDATEDATA, its subcommands and keywords) is described in docs/syntax.md.\n"
      "\n"
      "Exit status:\n"
      "  0  every command ran, whatever it found\n"
      "  1  a command failed, or the run was stopped\n"
      "  2  unusable options or unreadable files (with --strict, a malformed row too)\n"
      "  3  with --fail-on-findings: a check found a problem, or the load read a row or cell as missing");

  // These top-level options matter only when no subcommand is chosen; each subcommand reads only
  // its own struct.
  app::RunOptions run;
  // Accepts an existing file or folder, or the literal "-"; anything else fails parsing with
  // status 2.
  cli.add_option("--data", run.fDataPath,
                 "data package (datapackage.json or its folder) or CSV file ('-' for standard input)")
      ->check(CLI::ExistingPath | CLI::IsMember({"-"}));
  auto* syntax = cli.add_option("--syntax", run.fSyntaxPath,
                                "syntax file with one or more VALIDATEDATA commands (none: the default check)")
                     ->check(CLI::ExistingFile);
  auto* text = cli.add_option("-e,--execute", run.fSyntaxText, "command text to run");
  // Giving both --syntax and -e is a parse error; giving neither leaves both empty, which the help
  // text calls the default check.
  syntax->excludes(text);
  cli.add_option("--json", run.fJsonPath, "write the output as JSON to FILE ('-' for standard output)");
  cli.add_option("--html", run.fHtmlPath, "write the output as a self-contained HTML page");
  cli.add_option("--save", run.fSaveDir, "write the dataset with the saved variables as a new data package in DIR");
  cli.add_option("--split-by", run.fSplitBy, "split-file variables (the data must be grouped by them)");
  cli.add_option("--weight", run.fWeightBy, "weight variable");
  cli.add_flag("--ascii", run.fAscii, "plain characters for table lines");
  cli.add_flag("--fail-on-findings", run.fFailOnFindings, "exit with status 3 when any check reported a problem");
  cli.add_flag("--evaluate-rules", run.fEvaluateRules,
               "recompute every rule outcome variable from its rule, also those the data holds");
  cli.add_flag("--stream", run.fStream,
               "read the data a row group at a time, once per pass, instead of holding it in memory (chosen "
               "on its own when the data would not fit)");
  cli.add_flag("--quiet", run.fQuiet,
               "no text output on standard output; on standard error errors only (no progress, notes or "
               "warnings)");
  // Hidden: the paths a small file would otherwise never take, for tests that compare them.
  const std::map<std::string, host::io::Storage> storages = {{"auto", host::io::Storage::kAuto},
                                                             {"whole", host::io::Storage::kWhole},
                                                             {"row-groups", host::io::Storage::kRowGroups},
                                                             {"stream", host::io::Storage::kStreamed}};
  // The name maps to its enum value, and names outside the map fail parsing; an empty group hides
  // the option from --help.
  auto* storage = cli.add_option("--storage", run.fStorage, "where the cases are held")
                      ->transform(CLI::CheckedTransformer(storages))
                      ->group("");
  // --storage and --stream together are refused, so a test cannot ask for two contradictory
  // storages.
  storage->excludes("--stream");
  // Only sizes up to the default are accepted; left unset, the field stays 0, which RunOptions
  // reads as the default size.
  cli.add_option("--row-group-cases", run.fRowGroupCases, "cases per row group")
      ->check(CLI::Range(1, host::io::kDefaultRowGroupCases))
      ->group("");
  // Bounded at 2^40 bytes; unset stays 0, the reader's own size.
  cli.add_option("--part-bytes", run.fPartBytes, "bytes per part of a file read in parts")
      ->check(CLI::Range(int64_t{1}, int64_t{1} << 40))
      ->group("");
  // Hidden: a save waits before its final renames while this file exists, so that tests can
  // interrupt it there or start a second save beside it.
  cli.add_option("--hold-save-while", run.fHoldSaveWhile, "file whose presence holds a save before it commits")
      ->group("");
  // CLI11 options belong to one App, so the CSV and thread options are added again to each
  // subcommand, each filling its own struct.
  app::AddCsvReadOptions(cli, run.fCsv);
  app::AddThreadsOption(cli, run.fThreads);

  app::RankRunOptions rank;
  CLI::App* rankCommand = cli.add_subcommand("rank", "rank predictors by their relation to a target variable");
  rankCommand->add_option("--data", rank.fDataPath, "data package or CSV file ('-' for standard input)")
      ->required()
      ->check(CLI::ExistingPath | CLI::IsMember({"-"}));
  // required() applies only when the rank subcommand is on the command line.
  rankCommand->add_option("--target", rank.fRank.fTarget, "target variable")->required();
  // With a ',' delimiter, "--predictors a,b" yields two entries, the same as two separate values.
  rankCommand->add_option("--predictors", rank.fRank.fPredictors, "predictor variables (default: all others)")
      ->delimiter(',');
  rankCommand->add_option("--best", rank.fRank.fBest, "number of best predictors to rank per criterion (0: all)");
  rankCommand->add_option("--xml", rank.fRank.fXmlPath, "write the result document of all criteria to FILE");
  rankCommand
      ->add_option("--criteria", rank.fRank.fCriteria,
                   "ranking criteria: pearson, likelihood, cramer, lambda, f, t (default: all that fit); "
                   "cramer and lambda rank the categorical predictors only")
      ->delimiter(',');
  rankCommand
      ->add_option("--screen", rank.fRank.fScreen,
                   "screening thresholds NAME=VALUE: pctmissing, pctequal, pctunequal (percent), cv, stddev")
      ->delimiter(',');
  rankCommand->add_option("--json", rank.fJsonPath, "write the output as JSON to FILE ('-' for standard output)");
  rankCommand->add_option("--html", rank.fHtmlPath, "write the output as a self-contained HTML page");
  rankCommand->add_flag("--ascii", rank.fAscii, "plain characters for table lines");
  app::AddCsvReadOptions(*rankCommand, rank.fCsv);
  app::AddThreadsOption(*rankCommand, rank.fThreads);

  app::DescribeOptions describe;
  CLI::App* describeCommand =
      cli.add_subcommand("describe", "write the data package inferred for a bare CSV file, to review and edit");
  describeCommand->add_option("--data", describe.fDataPath, "CSV file")->required()->check(CLI::ExistingFile);
  describeCommand->add_option("--out", describe.fOutDir,
                              "write DIR/datapackage.json and the data file (default: the descriptor on standard "
                              "output)");
  describeCommand->add_flag("--force", describe.fForce,
                            "replace the package already in --out DIR (by default it is left as it is)");
  app::AddCsvReadOptions(*describeCommand, describe.fCsv);
  app::AddThreadsOption(*describeCommand, describe.fThreads);

  app::RulesRunOptions rules;
  CLI::App* rulesCommand = cli.add_subcommand("rules", "list every rule of a dataset and check them all");
  rulesCommand->add_option("--data", rules.fDataPath, "data package or CSV file")->required()->check(CLI::ExistingPath);
  rulesCommand->add_option("--json", rules.fJsonPath, "write the listing as JSON to FILE ('-' for standard output)");
  app::AddCsvReadOptions(*rulesCommand, rules.fCsv);
  app::AddThreadsOption(*rulesCommand, rules.fThreads);

  // Parse errors, --help and --version all arrive here as exceptions.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // cli.exit prints the help, version or error message and returns CLI11's code; 0 (help or
    // version) is kept, and every other code becomes status 2 whatever CLI11 chose.
    const int status = cli.exit(error);
    return status == 0 ? 0 : app::kExitUsage;
  }

  // Before any input is read: a stop during loading leaves no temporary copy of a pipe behind.
  app::InstallStopHandler();
  // The checks run in this order, so if more than one subcommand is set, the first in this order
  // wins.
  if (*rankCommand) return app::RunRankCommand(rank);
  if (*describeCommand) return app::RunDescribe(describe);
  if (*rulesCommand) return app::RunRulesCommand(rules);
  // `*text` is true whenever -e was given, even with an empty value; text of only spaces, tabs or
  // line ends is a usage error, since running it would do nothing.
  if (*text && run.fSyntaxText.find_first_not_of(" \t\r\n") == std::string::npos) {
    std::cerr << "validatedata: the command text (-e) is empty\n";
    return app::kExitUsage;
  }
  // --data cannot be marked required at the top level, because that would also demand it for the
  // subcommands, which take their own --data; it is checked here instead, once no subcommand has
  // run.
  if (run.fDataPath.empty()) {
    std::cerr << "validatedata: --data is required (see --help)\n";
    return app::kExitUsage;
  }
  // The validation run's own ExitCode becomes the process status.
  return app::RunValidation(run);
}
