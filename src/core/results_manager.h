// The best-results tables of every player on this machine: named tables of
// rows kept best first and cut to a row limit, stored in one object-stream
// file ("saves\results.bin").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/results.h"
#include "platform/file_steps.h"

namespace nurax::ob::core {

class ResultsManager {
 public:
  // Keeps both, creates the missing folders of the path and reads the file:
  // a missing file leaves the tables empty, a damaged one what was read.
  // Null steps are the host's (tests inject failing ones).
  ResultsManager(std::string path, std::uint32_t row_limit, platform::FileSteps* steps = nullptr);
  ResultsManager(const ResultsManager&) = delete;
  ResultsManager& operator=(const ResultsManager&) = delete;
  virtual ~ResultsManager();

  // False when the file is absent or could not be read whole; the tables
  // then hold what was read. Rows whose result could not be made are left
  // out.
  bool load();
  // Replaces the file whole; false (the old file kept) when that failed.
  // A file that the last load could not read whole is first kept as
  // "<name>.damaged"; when that fails the save is refused (false).
  bool save();

  // Inserts the row after its equals and before worse ones, cuts the table
  // to the row limit and saves. Answers the 1-based place of the first row
  // whose result equals the new one's, 0 when the table holds none. A row
  // without a result is refused (0).
  std::int32_t add(const std::string& table_id, const ResultEntry& row);
  // Copies of the first n rows, best first; empty for an unknown table.
  std::vector<ResultEntry> top(const std::string& table_id, std::uint32_t n) const;
  // Removes every table and saves the empty set.
  bool clear();

  const std::string& path() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::ob::core
