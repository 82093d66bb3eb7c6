/*
 * Holds ranked rows in memory as one multiset per table id and mirrors them to a single file. The
 * constructor loads the file once; after that add and clear change the tables and write the whole
 * set back through save. The guard links the two directions: load records in it how the file was
 * found, and save asks it before replacing that file. Rows without a result are dropped on loading
 * and refused by add, because ranking dereferences the result.
 */
#include "core/results_manager.h"

#include <exception>
#include <iterator>
#include <map>
#include <set>

#include "foundation/files/atomic_file.h"
#include "foundation/files/file_functions.h"
#include "foundation/files/load_stream_file.h"
#include "foundation/files/save_notice.h"
#include "foundation/log/log.h"
#include "foundation/stream/shared_io.h"
#include "platform/file_system.h"
#include "platform/stored_file_guard.h"
#include "platform/system_error.h"
#include "platform/temporary_files.h"

namespace nurax::ob::core {

namespace {

// Greater results first; multiset insertion puts a row after its equals.
struct BestFirst {
  // The operands are swapped, so a row with 500 points sorts before one with 300. Both rows must
  // have a result.
  bool operator()(const ResultEntry& a, const ResultEntry& b) const { return b < a; }
};
using Table = std::multiset<ResultEntry, BestFirst>;

constexpr int results_failure_mask = io::bad_bit | io::short_bit | io::fail_bit;

void write_row(io::OStream& out, const ResultEntry& row) {
  out.write_int32(std::int32_t{0});
  out.write_block(row.name());
  io::write_shared(out, row.result());
}

// Takes the fields in write_row's order. The result may come back null, which the caller has to
// test before ranking the row.
ResultEntry read_row(io::IStream& in) {
  std::int32_t version = 0;
  std::string name;
  boost::shared_ptr<LevelResultI> result;
  in.read_int32(version);
  in.read_string(name);
  io::read_shared(in, result);
  return ResultEntry(std::move(name), std::move(result));
}

}  // namespace

struct ResultsManager::Impl {
  std::string path;
  std::uint32_t row_limit;
  platform::FileSteps* steps;
  std::map<std::string, Table> tables;
  platform::StoredFileGuard guard;
};

// The load's answer is not needed here, since a missing file is an ordinary start with empty
// tables.
ResultsManager::ResultsManager(std::string path, std::uint32_t row_limit, platform::FileSteps* steps)
    : impl_(std::make_unique<Impl>(Impl{std::move(path), row_limit, steps, {}, {}})) {
  // A folder that cannot be made shows when the tables are saved.
  static_cast<void>(create_directories_for(impl_->path));
  load();
}

ResultsManager::~ResultsManager() = default;

const std::string& ResultsManager::path() const { return impl_->path; }

bool ResultsManager::load() {
  platform::remove_stale_temporary_files(platform::host_path(impl_->path));
  auto& tables = impl_->tables;
  const auto read = [&tables](io::IStream& in) {
    std::int32_t version = 0;
    in.read_int32(version);
    // Clearing happens inside the reader, so the tables keep their content when the load ends
    // before the reader is called.
    tables.clear();
    std::uint32_t table_count = 0;
    in.read_int32(table_count);
    for (std::uint32_t t = 0; t < table_count; ++t) {
      std::string id;
      in.read_string(id);
      std::uint32_t row_count = 0;
      in.read_int32(row_count);
      Table rows;
      try {
        // Reading stops at the first failure, so a damaged count costs no
        // more than the rows that are really there.
        for (std::uint32_t r = 0; r < row_count; ++r) {
          ResultEntry row = read_row(in);
          // A result whose class is unknown here cannot be ranked.
          if (row.result()) rows.insert(std::move(row));
        }
      } catch (...) {
        // Stores the rows gathered so far under their id, then passes the failure on so that the
        // load is not taken for a whole one.
        tables[id] = std::move(rows);
        throw;
      }
      tables[id] = std::move(rows);
    }
  };
  std::string error;
  const StreamFileLoad loaded = load_stream_file(impl_->path, results_failure_mask, read, error, impl_->steps);
  impl_->guard.set(found_of(loaded));
  if (loaded == StreamFileLoad::damaged || loaded == StreamFileLoad::unreadable) {
    // Reported here; the tables keep the rows read before the damage.
    io::log_warning.message() << error;
  }
  return loaded == StreamFileLoad::whole;
}

bool ResultsManager::save() {
  const auto& tables = impl_->tables;
  std::string error;
  std::string kept;
  // Has to come before the write: a file that was not read whole still holds rows that are not in
  // memory, and replacing it first would lose them.
  if (!impl_->guard.before_save(impl_->path, error, kept, impl_->steps)) {
    static_cast<void>(save_notice().note_not_replaced(platform::host_path(impl_->path), platform::last_error()));
    io::log_warning.message() << "results not saved: " << error;
    return false;
  }
  if (!kept.empty()) {
    io::log_warning.message() << "'" << impl_->path << "' was not read whole; it is kept as '" << kept << "'";
  }
  const bool saved = save_stream_file(
      impl_->path,
      [&tables](io::OStream& out) {
        out.write_int32(std::int32_t{0});
        out.write_int32(static_cast<std::uint32_t>(tables.size()));
        for (const auto& [id, rows] : tables) {
          out.write_block(id);
          out.write_int32(static_cast<std::uint32_t>(rows.size()));
          for (const ResultEntry& row : rows) write_row(out, row);
        }
      },
      error, AtomicFileOptions{impl_->steps});
  if (!saved) io::log_warning.message() << error;
  return saved;
}

// With a limit of 3 and scores 500, 300, 300, adding another 300 puts it fourth and the cut drops
// it, yet the answer is 2, the place of the first equal score. Adding 200 instead answers 0, as no
// equal row is left. The answer does not tell whether the save succeeded.
std::int32_t ResultsManager::add(const std::string& table_id, const ResultEntry& row) {
  if (!row.result()) return 0;
  auto found = impl_->tables.find(table_id);
  if (found == impl_->tables.end()) {
    found = impl_->tables.emplace(table_id, Table{row}).first;
  } else {
    Table& rows = found->second;
    rows.insert(row);
    if (rows.size() > impl_->row_limit) {
      // The rows are sorted best first, so erasing from position row_limit onwards removes the
      // worst.
      rows.erase(std::next(rows.begin(), impl_->row_limit), rows.end());
    }
  }
  save();
  std::int32_t place = 1;
  // Runs after the cut, so a place is given only for a score that is still in the table.
  for (const ResultEntry& kept : found->second) {
    if (kept.result()->equals(*row.result())) return place;
    ++place;
  }
  return 0;
}

std::vector<ResultEntry> ResultsManager::top(const std::string& table_id, std::uint32_t n) const {
  std::vector<ResultEntry> rows;
  const auto found = impl_->tables.find(table_id);
  if (found == impl_->tables.end()) return rows;
  for (const ResultEntry& row : found->second) {
    if (rows.size() >= n) break;
    rows.push_back(row);
  }
  return rows;
}

// The tables in memory are emptied even when the answer is false because the file could not be
// replaced.
bool ResultsManager::clear() {
  impl_->tables.clear();
  return save();
}

}  // namespace nurax::ob::core
