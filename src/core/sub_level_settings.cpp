/*
 * Converts the flattened sub-level file into gameplay settings: numeric limits, the ball colours,
 * the bonus chances and the speeds of each way. Names are translated to numbers by their place in
 * two tables, and speeds are split from semicolon-separated text. The read gathers everything into
 * a second settings object, sizes its list of ways, fills them one by one, and then moves the
 * result over the current record. Bad names or numbers raise, so the caller sees either the whole
 * new record or the old one.
 */
#include "core/sub_level_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "config/xml_value_map.h"
#include "core/level_files.h"
#include "foundation/exception.h"
#include "logic/ball/ball_colour.h"
#include "logic/bonus/bonus_type.h"

namespace nurax::ob::core {

namespace {

// Indexed by Color.
constexpr const char* color_names[] = {"empty", "red",  "green",  "blue",  "yellow",
                                       "black", "grey", "purple", "white", "wild"};
// Ties the table's length to the enumeration, so a colour added on one side alone does not
// compile. The order is not checked: swapping two names would compile and change the meaning of
// the level files.
static_assert(std::size(color_names) == logic::color_wild + 1);

// Indexed by BonusType.
constexpr const char* bonus_type_names[] = {
    "empty_type", "wild_ball",   "slowing",  "go_back", "stop", "bomb",   "lightning",  "color_bomb",
    "pull_in",    "intensifier", "progress", "jewel",   "coin", "letter", "aiming_hit", "sequence_acceleration"};
// The same length check for bonus types. These names also form attribute names in the level file,
// so renaming one changes which attribute is read.
static_assert(std::size(bonus_type_names) == logic::sequence_acceleration + 1);

// The table's size is deduced from the array, and -1 stands for a name that is not in it. The
// comparison is exact, including case.
template <std::size_t N>
int index_of(const char* const (&names)[N], std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (name == names[i]) return static_cast<int>(i);
  }
  return -1;
}

// "green" gives 2, its place in the table; "Green" raises, as does an unknown name.
std::int32_t string_to_color(const std::string& name) {
  const int color = index_of(color_names, name);
  if (color < 0) throw_runtime_error(NURAX_HERE, ("Invalid color '" + name + "'").c_str());
  return color;
}

std::int32_t string_to_bonus_type(const std::string& name) {
  const int type = index_of(bonus_type_names, name);
  if (type < 0) throw_runtime_error(NURAX_HERE, ("Invalid bonus_type '" + name + "'").c_str());
  return type;
}

bool is_colour_separator(char c) {
  // The character functions are undefined for negative values, which a plain char can hold for
  // bytes outside ASCII, hence the conversion. An underscore counts as punctuation, so a colour
  // name could not contain one.
  const auto u = static_cast<unsigned char>(c);
  return std::isspace(u) || std::ispunct(u);
}

// Names separated by any run of blanks and punctuation.
std::vector<std::int32_t> parse_colors(const std::string& text) {
  // For "red, blue;" the loop takes "red" as 1, skips the comma and blank, takes "blue" as 3, then
  // skips the semicolon and ends. Order and repeats are kept: "red red" gives 1 twice.
  std::vector<std::int32_t> colors;
  auto it = text.begin();
  while (it != text.end()) {
    it = std::find_if_not(it, text.end(), is_colour_separator);
    const auto end = std::find_if(it, text.end(), is_colour_separator);
    // After trailing separators nothing is left, and without this test the empty name would raise
    // as an invalid colour.
    if (it != end) colors.push_back(string_to_color(std::string(it, end)));
    it = end;
  }
  return colors;
}

// Index 2 gives "sub-level/settings/way2_settings/". The slash at the end lets callers append an
// attribute or a child element directly.
std::string way_prefix(unsigned index) { return "sub-level/settings/way" + std::to_string(index) + "_settings/"; }

// Ways without an element of their own take the defaults, so the count is
// all that sizes the list: a sub-level has a handful of ways, and a count
// above this is a broken file ("-1" reads as 4294967295), not a request for
// billions of records.
constexpr unsigned max_ways = 64;

logic::SpeedTriple read_speed_triple(const lark::XmlValueMap& map, const std::string& key) {
  return parse_speed_triple(map.get(key.c_str()));
}

}  // namespace

logic::SpeedTriple parse_speed_triple(const std::string& text) {
  // Parts that are missing or do not start with a number are 0, and anything after the third is
  // ignored: "1.5;2" gives 1.5, 2 and 0, and "1;;3" gives 1, 0 and 3.
  float parts[3] = {0.0f, 0.0f, 0.0f};
  std::size_t start = 0;
  for (float& part : parts) {
    // A start equal to the size is still valid, because it points at the terminating null and
    // converts to 0; this happens for empty text or after a trailing semicolon.
    if (start > text.size()) break;
    // ';' never belongs to a number, so the conversion stops within its part.
    part = std::strtof(text.c_str() + start, nullptr);
    const std::size_t separator = text.find(';', start);
    // One past the size marks that no separator was left, which ends the loop on its next turn.
    // For "1.5;2" start goes 0, 4, 6, and 6 exceeds the size of 5.
    start = separator == std::string::npos ? text.size() + 1 : separator + 1;
  }
  return logic::SpeedTriple(parts[0], parts[1], parts[2]);
}

struct SubLevelSettings::Impl {
  std::int32_t storage = 0;
  Range bonus_range{0.0f, 0.0f};
  Range coin_range{0.0f, 0.0f};
  std::int32_t coins_for_life = 0;
  std::int32_t complete_level_count = 0;
  float time_block_shoot = 0.0f;
  std::vector<std::int32_t> colors;
  std::vector<BonusProbability> bonus_probabilities;
  logic::SpeedTriple contour_speed;
  std::vector<WaySettings> ways;
};

SubLevelSettings::SubLevelSettings() : impl_(std::make_unique<Impl>()) {}

SubLevelSettings::SubLevelSettings(const SubLevelSettings& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}

SubLevelSettings& SubLevelSettings::operator=(const SubLevelSettings& other) {
  if (this != &other) *impl_ = *other.impl_;
  return *this;
}

SubLevelSettings::~SubLevelSettings() = default;

bool SubLevelSettings::read(const lark::XmlValueMap& map) {
  // Read into a fresh record, so that a file that fails leaves this one as
  // it was.
  SubLevelSettings fresh;
  // Refers to the record inside fresh, so the values set here and those set through
  // fresh.read_way_settings land in the same place.
  Impl& d = *fresh.impl_;
  d.storage = level_value<int>(map, "sub-level/settings/@storage", 0);
  d.bonus_range.first = level_value<float>(map, "sub-level/settings/@num_rokul_for_bonus_min", 0.0f);
  d.bonus_range.second = level_value<float>(map, "sub-level/settings/@num_rokul_for_bonus_max", 0.0f);
  d.coin_range.first = level_value<float>(map, "sub-level/settings/@num_rokul_for_coin_min", 0.0f);
  d.coin_range.second = level_value<float>(map, "sub-level/settings/@num_rokul_for_coin_max", 0.0f);
  d.coins_for_life = level_value<int>(map, "sub-level/settings/@num_conis_for_life", 0);
  d.complete_level_count = level_value<int>(map, "sub-level/settings/@num_rokul_for_complete_level", 0);
  d.time_block_shoot = level_value<float>(map, "sub-level/settings/@time_block_shoot", 0.0f);

  d.colors = parse_colors(map.get("sub-level/settings/sequence/@colors"));

  for (const char* name : bonus_type_names) {
    const std::string key = std::string("sub-level/settings/bonus-manager/probability/@") + name;
    const float probability = level_value<float>(map, key, 0.0f);
    // Types with a zero, negative or absent chance are left out, so the list holds just the
    // bonuses that can occur, in table order.
    if (probability > 0.0f) d.bonus_probabilities.emplace_back(string_to_bonus_type(name), probability);
  }

  d.contour_speed = read_speed_triple(map, "sub-level/settings/contour_settings/@speed");

  const unsigned num_ways = level_value<unsigned>(map, "sub-level/settings/@num_ways", 0u);
  if (num_ways > max_ways) {
    throw_runtime_error(
        NURAX_HERE,
        ("Invalid num_ways " + std::to_string(num_ways) + ": at most " + std::to_string(max_ways) + " ways").c_str());
  }
  // The list must have its full size before the loop, since read_way_settings refuses an index
  // beyond it.
  d.ways.resize(num_ways);
  for (unsigned i = 0; i < num_ways; ++i) fresh.read_way_settings(i, map);

  *impl_ = std::move(d);
  return true;
}

void SubLevelSettings::read_way_settings(unsigned index, const lark::XmlValueMap& map) {
  if (index >= impl_->ways.size()) {
    throw_logic_error(NURAX_HERE, "Attempt to read settings of non-existent way");
  }
  // For way 0 the keys read "sub-level/settings/way0_settings/@sequences_size" and, for the
  // speeds, "sub-level/settings/way0_settings/speeds_sequences/@speed_roll_in".
  const std::string w = way_prefix(index);
  const std::string s = w + "speeds_sequences/";
  WaySettings way;
  way.sequences_size = level_value<int>(map, w + "@sequences_size", 0);
  way.sequences_uniformity = level_value<int>(map, w + "@sequences_uniformity", 0);
  way.sequences_dtime = level_value<float>(map, w + "@sequences_dtime", 0.0f);
  way.bonus_increment_for_seqs = level_value<float>(map, w + "@bonus_increment_for_seqs", 0.0f);
  way.path_roll_out = level_value<float>(map, w + "@path_roll_out", 0.0f);
  way.path_for_next_sequence = level_value<float>(map, w + "@path_for_next_sequence", 0.0f);
  way.roll_out_braking = level_value<float>(map, s + "@roll_out_braking", 0.0f);
  way.speed_roll_out = read_speed_triple(map, s + "@speed_roll_out");
  way.speed_roll_in = read_speed_triple(map, s + "@speed_roll_in");
  way.speed_forward = read_speed_triple(map, s + "@speed_forward");
  way.speed_backward = read_speed_triple(map, s + "@speed_backward");
  way.speed_go_back = read_speed_triple(map, s + "@speed_go_back");
  way.speed_bonus_slowing = read_speed_triple(map, s + "@speed_bonus_slowing");
  way.speed_bonus_go_back = read_speed_triple(map, s + "@speed_bonus_go_back");
  way.speed_ostrel_region = read_speed_triple(map, s + "@speed_ostrel_region");
  // Stored only once all values are read, so a number that raises leaves this way's earlier
  // settings whole.
  impl_->ways[index] = way;
}

std::int32_t SubLevelSettings::storage() const { return impl_->storage; }
const SubLevelSettings::Range& SubLevelSettings::bonus_range() const { return impl_->bonus_range; }
const SubLevelSettings::Range& SubLevelSettings::coin_range() const { return impl_->coin_range; }
std::int32_t SubLevelSettings::coins_for_life() const { return impl_->coins_for_life; }
std::int32_t SubLevelSettings::complete_level_count() const { return impl_->complete_level_count; }
float SubLevelSettings::time_block_shoot() const { return impl_->time_block_shoot; }
const logic::SpeedTriple& SubLevelSettings::contour_speed() const { return impl_->contour_speed; }

unsigned SubLevelSettings::color_count() const { return static_cast<unsigned>(impl_->colors.size()); }

unsigned SubLevelSettings::colors(std::int32_t* buffer, unsigned capacity) const {
  // Copies no more than the buffer holds and returns how many were copied: five colours with a
  // capacity of 3 give the first three and the answer 3. Callers wanting all of them size the
  // buffer by color_count.
  const unsigned n = std::min(capacity, color_count());
  std::copy_n(impl_->colors.begin(), n, buffer);
  return n;
}

unsigned SubLevelSettings::bonus_probability_count() const {
  return static_cast<unsigned>(impl_->bonus_probabilities.size());
}

unsigned SubLevelSettings::bonus_probabilities(BonusProbability* buffer, unsigned capacity) const {
  // The same truncation applies here, so a result equal to the capacity does not tell whether more
  // entries exist.
  const unsigned n = std::min(capacity, bonus_probability_count());
  std::copy_n(impl_->bonus_probabilities.begin(), n, buffer);
  return n;
}

unsigned SubLevelSettings::way_count() const { return static_cast<unsigned>(impl_->ways.size()); }

// The reference points into the list of ways and must not be kept across a successful read or an
// assignment, either of which may replace the list.
const WaySettings& SubLevelSettings::way_settings(unsigned index) const {
  if (index >= impl_->ways.size()) {
    throw_logic_error(NURAX_HERE, "Attempt to take settings of non-existent way");
  }
  return impl_->ways[index];
}

}  // namespace nurax::ob::core
