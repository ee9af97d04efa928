#pragma once
// The command-line options that say how a bare CSV file is read, and how strictly any data file
// is, shared by every subcommand.
#include <string>
#include <vector>

#include "host/Status.h"
#include "host/io/DataPackage.h"

namespace CLI {
class App;
}

namespace app {

struct CsvReadFlags {
  std::string fDelimiter;             // "" found from the first lines
  std::string fDecimal;               // "" or "." point, "," comma
  std::vector<std::string> fMissing;  // replaces the default missing-value tokens when given
  bool fMissingGiven = false;
  std::string fEncoding;         // "" UTF-8
  bool fDelimiterGiven = false;  // --delimiter was given, even as an empty text
  std::string fThousands = "";   // none given, else the char that groups digits
  bool fStrict = false;          // a malformed row or cell stops the load
};

void AddCsvReadOptions(CLI::App& command, CsvReadFlags& flags);

// The flags checked and put into `options`; a message naming the option otherwise.
host::Status ApplyCsvReadFlags(const CsvReadFlags& flags, host::io::LoadOptions& options);

}  // namespace app
