/*
 * Checks the shader key's ordering, the stream form of the shader dictionary, and the initial
 * state of the shader processor and constant table. Dictionaries are saved behind a stream header
 * and loaded back, whole, cut short or with a false count. A reader must call read_header() before
 * load(), as saved() writes the header first. Loading replaces the old entries, and the failed
 * loads here leave no entries behind.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "d3d/device.h"
#include "d3d/shader_constants.h"
#include "d3d/shaders_dictionary.h"
#include "d3d/shaders_processor.h"
#include "foundation/stream/stream.h"

namespace nurax::g::d3d::test {
namespace {

// Sets one value at the front and one in the extra words, leaving the rest at their defaults, so
// tests can tell whether a comparison gets past the first field.
ShaderType type_of(std::int32_t first, std::uint32_t last_word) {
  ShaderType type;
  type.values[0] = first;
  type.extra_words[1] = last_word;
  return type;
}

std::string saved(const ShadersDictionary& dictionary) {
  std::stringbuf buffer(std::ios::out | std::ios::binary);
  io::OStream out(&buffer);
  out.write_header();
  dictionary.save(out);
  EXPECT_TRUE(out.good());
  return buffer.str();
}

TEST(ShaderType, OrdersFieldByFieldAsUnsignedNumbers) {
  EXPECT_TRUE(type_of(1, 0) < type_of(2, 0));
  // Compared as signed numbers, -1 would come first; as unsigned it is the largest.
  EXPECT_TRUE(type_of(1, 0) < type_of(-1, 0));  // 0xFFFFFFFF
  EXPECT_TRUE(type_of(1, 5) < type_of(1, 6));
  EXPECT_FALSE(type_of(1, 5) < type_of(1, 5));
  EXPECT_TRUE(type_of(1, 5) == type_of(1, 5));
}

TEST(ShadersDictionary, RoundTripsThroughAStreamSharingPairs) {
  ShadersDictionary dictionary;
  const auto shared = boost::shared_ptr<ShaderPair>(new ShaderPair);
  dictionary.pairs[type_of(1, 2)] = shared;
  dictionary.pairs[type_of(-3, 4)] = shared;
  dictionary.pairs[type_of(5, 6)] = boost::shared_ptr<ShaderPair>(new ShaderPair);
  const std::string bytes = saved(dictionary);
  // Version, count, then per entry a 41-byte key and its pair.
  EXPECT_EQ(bytes.substr(21, 5), std::string("\0\3\0\0\0", 5));

  ShadersDictionary loaded;
  loaded.pairs[type_of(9, 9)] = shared;  // emptied by load
  std::stringbuf buffer(bytes, std::ios::in | std::ios::binary);
  io::IStream in(&buffer);
  in.read_header();
  loaded.load(in);
  EXPECT_TRUE(in.good());
  ASSERT_EQ(loaded.pairs.size(), 3u);
  // Asked with count() because operator[] would insert a missing key and hide the loss.
  ASSERT_TRUE(loaded.pairs.count(type_of(-3, 4)));
  // Two keys that shared one pair before saving must share one pair again, not get a copy each.
  EXPECT_EQ(loaded.pairs[type_of(1, 2)], loaded.pairs[type_of(-3, 4)]);
  EXPECT_NE(loaded.pairs[type_of(1, 2)], loaded.pairs[type_of(5, 6)]);
  EXPECT_NE(loaded.pairs[type_of(5, 6)], nullptr);
  // Equal bytes show that neither the entry order nor the sharing changed on the way.
  EXPECT_EQ(saved(loaded), bytes);
}

TEST(ShadersDictionary, AShortStreamFailsAndRaisesWhenAsked) {
  ShadersDictionary dictionary;
  dictionary.pairs[type_of(1, 2)] = boost::shared_ptr<ShaderPair>(new ShaderPair);
  const std::string bytes = saved(dictionary);
  // 26 ends right after the count, 40 is 14 bytes into the first 41-byte key, and the last cut
  // drops only the final byte.
  for (const std::size_t cut : {std::size_t{26}, std::size_t{40}, bytes.size() - 1}) {
    std::stringbuf buffer(bytes.substr(0, cut), std::ios::in | std::ios::binary);
    io::IStream in(&buffer);
    in.read_header();
    ShadersDictionary loaded;
    loaded.load(in);
    EXPECT_FALSE(in.good()) << cut;
    EXPECT_TRUE(loaded.pairs.empty()) << cut;
  }
  std::stringbuf buffer(bytes.substr(0, 30), std::ios::in | std::ios::binary);
  io::IStream in(&buffer);
  in.read_header();
  // Set after the header is read, so only load() can raise the exception.
  in.exceptions(io::fail_bit);
  ShadersDictionary loaded;
  EXPECT_THROW(loaded.load(in), io::Failure);
}

TEST(ShadersDictionary, AHugeCountReadsNoFurtherThanTheBytes) {
  std::string bytes = std::string("nurax::io::Stream") + std::string("\2\0\0\0", 4);
  // The count claims 4294967295 entries and none follow. Loading has to stop at the first failed
  // read rather than trust the count for its loop or its memory.
  bytes += std::string("\0\xFF\xFF\xFF\xFF", 5);
  std::stringbuf buffer(bytes, std::ios::in | std::ios::binary);
  io::IStream in(&buffer);
  in.read_header();
  ShadersDictionary loaded;
  loaded.load(in);
  EXPECT_FALSE(in.good());
  EXPECT_TRUE(loaded.pairs.empty());
}

TEST(ShadersProcessor, ADeviceStartsWithAnEmptyDictionaryAndOneEmptySlot) {
  const Device device;
  EXPECT_TRUE(device.shaders_dictionary().pairs.empty());
  const ShadersProcessor& processor = *device.shaders_processor();
  // The processor points back to its device, and its slot back to the processor.
  EXPECT_EQ(processor.device, &device);
  ASSERT_EQ(processor.slots.size(), 1u);
  EXPECT_EQ(processor.slots[0].processor, &processor);
  EXPECT_EQ(processor.slots[0].pair, nullptr);
  EXPECT_TRUE(processor.flags.none());
  EXPECT_EQ(processor.light_direction.x, -1.0f);
}

TEST(ShaderConstants, TheBonesFillTheRegistersAfterTheOtherVertexConstants) {
  const ShaderConstant& bones = shader_constants.back();
  EXPECT_STREQ(bones.variable, "bones[48]");
  EXPECT_TRUE(bones.is_array());
  // Start and length must agree so that the array's last register is 255; changing one alone
  // breaks this.
  EXPECT_EQ(bones.first_register + bones.register_count() - 1, 255u);
  EXPECT_EQ(shader_constants[17].register_count(), 4u);  // world_view_projection
  EXPECT_EQ(shader_constants[0].register_count(), 1u);
}

}  // namespace
}  // namespace nurax::g::d3d::test
