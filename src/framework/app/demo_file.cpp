/*
 * Turns DemoFileContents into the bytes of a demo file and back. Writing builds the head in memory
 * through a StringSink, appends the stream and replaces the file as a whole. Reading takes the
 * same parts in the same order through a BoundedReader, whose failure sticks, so one check can
 * cover several reads. A change to the order or width of a part in DemoFileHead has to be matched
 * in ReadDemoFileContents.
 */
#include "framework/app/demo_file.h"

#include <filesystem>
#include <system_error>

#include "foundation/files/file_functions.h"
#include "foundation/stream/file_stream.h"
#include "foundation/stream/stream_buf_ex.h"
#include "framework/app/app_log.h"
#include "platform/file_system.h"
#include "platform/system_error.h"
#include "platform/whole_file.h"

namespace Lark {

namespace {

// Reads counts and texts of a demo file, each bounded by a maximum and by
// the bytes the file still holds; the first violation fails the reader.
class BoundedReader {
 public:
  // The stream is held by reference and has to outlive the reader. fileSize is the size of the
  // whole file, against which the stream's position is measured.
  BoundedReader(nurax::io::IStream& in, std::uint64_t fileSize) : mIn(in), mFileSize(fileSize) {}

  bool Good() const { return mGood && mIn.good(); }
  // Bytes after the last part are damage as well.
  bool AtFileEnd() { return Left() == 0; }

  // Once the reader has failed this returns 0 without touching the stream, so callers may go on
  // reading and check Good later.
  std::uint32_t U32() {
    std::uint32_t value = 0;
    if (Good() && !mIn.read_int32(value).good()) mGood = false;
    return value;
  }
  // A count whose escape value means the real count follows.
  std::uint32_t Count(std::uint32_t maximum, std::uint64_t bytesPerItem) {
    std::uint32_t value = U32();
    if (value == demo_count_escape) value = U32();
    // The product is taken in 64 bits and cannot wrap. With 100 bytes left, 12 items of at least 8
    // bytes pass, while 13 would need 104 and fail before anything is allocated for them.
    if (value > maximum || value * bytesPerItem > Left()) mGood = false;
    // A failed count becomes 0, so the loops and allocations that depend on it do nothing.
    return Good() ? value : 0;
  }
  std::string Text() {
    const std::uint32_t length = Count(max_demo_text_length, 1);
    std::string text(length, '\0');
    if (Good() && length > 0 && !mIn.read_exact(text.data(), length)) mGood = false;
    return text;
  }
  // Memory is allocated before the read, so count has to come from Count, which has compared it
  // with the bytes left.
  std::vector<std::uint8_t> Bytes(std::uint32_t count) {
    std::vector<std::uint8_t> bytes(Good() ? count : 0);
    if (!bytes.empty() && !mIn.read_exact(bytes.data(), bytes.size())) mGood = false;
    return bytes;
  }

 private:
  std::uint64_t Left() {
    const auto at = mIn.tell();
    // A position that cannot be told counts as nothing left, which makes a count above 0 fail.
    // AtFileEnd is true in that case as well, so the final check of the file asks Good too.
    if (at < 0 || static_cast<std::uint64_t>(at) > mFileSize) return 0;
    return mFileSize - static_cast<std::uint64_t>(at);
  }

  nurax::io::IStream& mIn;
  std::uint64_t mFileSize;
  bool mGood = true;
};

void WriteText(nurax::io::OStream& out, const std::string& text) { out.write_block(std::string_view(text)); }

// An output stream's bytes in memory: the file is written whole from them.
class StringSink : public nurax::io::StreamBufEx {
 public:
  std::string mBytes;

 protected:
  int_type overflow(int_type c) override {
    // An eof argument carries no character to store; not_eof then turns the result into one that
    // means success.
    if (!traits_type::eq_int_type(c, traits_type::eof())) mBytes.push_back(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* data, std::streamsize count) override {
    mBytes.append(data, static_cast<std::size_t>(count));
    return count;
  }
  // Only the position is told, as the stream header asks for it.
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override {
    // An offset of 0 from the current output position is a question for the position; other seeks
    // are refused with -1.
    if (offset != 0 || direction != std::ios_base::cur || (which & std::ios_base::out) == 0) return off_type(-1);
    return static_cast<off_type>(mBytes.size());
  }
};

}  // namespace

std::string PreviousDemoPath(const std::string& path) {
  const std::filesystem::path file(path);
  return (file.parent_path() / ("prev_" + file.filename().string())).string();
}

// Lays down the parts in file order. Counts stand before their items, which is what lets the
// reader check them against the bytes left.
std::string DemoFileHead(const DemoFileContents& contents, std::uint32_t streamLength) {
  StringSink sink;
  nurax::io::OStream out;
  out.init(&sink, nullptr);
  out.write_header();
  out.write_int32(demo_file_magic);
  out.write_int32(demo_file_version);
  out.write_int32(contents.mRandSeed);
  WriteText(out, contents.mProductVersion);
  out.write_int32(static_cast<std::uint32_t>(contents.mMarkers.size()));
  for (const DemoMarker& marker : contents.mMarkers) {
    WriteText(out, marker.mName);
    out.write_int32(marker.mUpdate);
  }
  out.write_int32(static_cast<std::uint32_t>(contents.mDataBlocks.size()));
  for (const auto& [name, bytes] : contents.mDataBlocks) {
    WriteText(out, name);
    out.write_block(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }
  // The reader takes this part as a count followed by that many pairs of key and value texts.
  contents.mSettings.save(out);
  out.write_int32(contents.mEndUpdate);
  out.write_int32(streamLength);
  // A member of a local object is not moved on return by itself; without std::move the whole head
  // would be copied.
  return std::move(sink.mBytes);
}

bool WriteDemoFileContents(const std::string& path, const DemoFileContents& contents) {
  std::string bytes = DemoFileHead(contents, static_cast<std::uint32_t>(contents.mStream.size()));
  bytes.append(contents.mStream.begin(), contents.mStream.end());
  static_cast<void>(nurax::create_directories_for(path));  // a folder that cannot be made fails the write below
  // The last recording is kept as the previous one; through the file
  // functions, which leave a save set this copy may not write alone.
  if (nurax::platform::path_status(path).exists) {
    const std::string previous = PreviousDemoPath(path);
    static_cast<void>(nurax::platform::remove_file(previous));  // none yet, or the rename below says why
    // A failed rename is only logged, and the new demo is written all the same.
    if (!nurax::platform::rename_path(path, previous)) {
      app_warning_log.message() << "cannot keep the demo file '" << path
                                << "': " << nurax::platform::error_text(nurax::platform::last_error());
    }
  }
  std::string reason;
  // What the player typed is theirs alone.
  if (!nurax::platform::replace_whole_file(path, bytes, reason, nurax::platform::FileSteps::host(),
                                           nurax::platform::private_file_mode)) {
    app_warning_log.message() << "cannot write the demo file: " << reason;
    return false;
  }
  return true;
}

bool ReadDemoFileContents(const std::string& path, const std::string& productVersion, DemoFileContents& contents,
                          std::string& error) {
  // Markers and blocks are added to what is there, so the contents have to start out empty.
  contents = DemoFileContents();
  std::error_code sizeError;
  const std::uint64_t fileSize = std::filesystem::file_size(path, sizeError);
  nurax::io::IFStream in;
  // Without a known size there would be no bound to check counts against, so the file is not
  // opened.
  if (!sizeError) in.open(path);
  if (sizeError || !in.is_open()) {
    error = "Demo file not found: " + path;
    return false;
  }
  BoundedReader reader(in, fileSize);
  // U32 runs before Good, so that the second test speaks of this very read.
  if (reader.U32() != demo_file_magic || !reader.Good()) {
    error = demo_invalid_text;
    return false;
  }
  if (reader.U32() != demo_file_version || !reader.Good()) {
    error = "Invalid demo file version.";
    return false;
  }
  contents.mRandSeed = reader.U32();
  contents.mProductVersion = reader.Text();
  // Asked before the versions are compared: a text cut short is reported as an invalid file, not
  // as a demo of another product.
  if (!reader.Good()) {
    error = demo_invalid_text;
    return false;
  }
  if (contents.mProductVersion != productVersion) {
    error = "This demo file appears to be for '" + contents.mProductVersion + "'";
    return false;
  }
  // Each marker is at least its name's length and its update number.
  const std::uint32_t markers = reader.Count(max_demo_markers, 8);
  // The 8 bytes for each marker are only a minimum. Long names can use up the file sooner, and the
  // loop then stops at the first failure.
  for (std::uint32_t i = 0; i < markers && reader.Good(); ++i) {
    DemoMarker marker;
    marker.mName = reader.Text();
    marker.mUpdate = reader.U32();
    contents.mMarkers.push_back(std::move(marker));
  }
  // A block takes at least 8 bytes: the length of its name and the length of its data.
  const std::uint32_t blocks = reader.Count(max_demo_blocks, 8);
  for (std::uint32_t i = 0; i < blocks && reader.Good(); ++i) {
    std::string name = reader.Text();
    const std::uint32_t length = reader.Count(max_demo_stream_bytes, 1);
    // Of two blocks with the same name the later one stays.
    contents.mDataBlocks[std::move(name)] = reader.Bytes(length);
  }
  const std::uint32_t settings = reader.Count(max_demo_settings, 8);
  for (std::uint32_t i = 0; i < settings && reader.Good(); ++i) {
    const std::string key = reader.Text();
    const std::string value = reader.Text();
    contents.mSettings.set(key.c_str(), value);
  }
  contents.mEndUpdate = reader.U32();
  // The bound of 1 << 27 bytes makes at most 1 << 30 bits, which a signed 32-bit position can
  // count.
  const std::uint32_t streamLength = reader.Count(max_demo_stream_bytes, 1);
  contents.mStream = reader.Bytes(streamLength);
  // Failures since the product version was compared are gathered here, and the partly filled
  // contents are dropped.
  if (!reader.Good() || !reader.AtFileEnd()) {
    app_warning_log.message() << "the demo file '" << path << "' is damaged";
    contents = DemoFileContents();
    error = demo_invalid_text;
    return false;
  }
  return true;
}

}  // namespace Lark
