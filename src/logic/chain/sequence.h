// The chain class (Sequence) and its work on pieces, runs, regions and joins;
// its definitions are split over sequence.cpp, sequence_pieces.cpp and sequence_join.cpp.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "foundation/stream/io_object.h"
#include "logic/chain/speed_triple.h"
#include "logic/way/way_position.h"

namespace nurax::ob::logic {

class Ball;
class BallFree;
class Game;
class OstrelRegion;
class Way;

// A chain: pieces that roll along one way, kept 2R apart along it, from the
// rear-most piece (list front) to the front-most piece (list back, nearest
// the end of the way). An emptied chain hands itself to Game::remove_chain.
class Sequence : public io::Object {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::Sequence";

  using Piece = boost::shared_ptr<Ball>;
  using Pieces = std::list<Piece>;
  using iterator = Pieces::iterator;
  using ColourSource = boost::function<std::int32_t()>;

  // The factory form.
  Sequence();
  Sequence(Game* game, boost::shared_ptr<Way> way, const SpeedTriple& speed);
  // Removes the regions and every piece still held from the Game.
  ~Sequence() override;

  void save(io::OStream& out) const override;
  // Leaves the chain unlinked; relink binds it to its Game again.
  void load(io::IStream& in) override;
  // Binds the Game and brings every piece, then the regions, into its scene.
  void relink(Game* game);

  Game* game() const { return game_; }
  const Way& way() const { return *way_; }
  const boost::shared_ptr<Way>& way_ref() const { return way_; }
  SpeedTriple& speed() { return speed_; }
  const SpeedTriple& speed() const { return speed_; }
  void set_speed(const SpeedTriple& speed) { speed_ = speed; }
  const Pieces& pieces() const { return pieces_; }
  bool empty() const { return pieces_.empty(); }
  std::size_t size() const { return pieces_.size(); }
  // The rear-most and front-most pieces; the chain must not be empty.
  const Piece& rear_piece() const { return pieces_.front(); }
  const Piece& front_piece() const { return pieces_.back(); }
  std::int32_t combo_count() const { return combo_count_; }
  void set_combo_count(std::int32_t n) { combo_count_ = n; }

  // One simulation step.
  void update(float dt);
  // Moves the whole chain by arc distance d; false when an end of the way
  // stopped it.
  bool move(float d);
  // Re-spaces the pieces 2R apart: dir -1 keeps the front-most piece, +1
  // the rear-most one.
  void pack(std::int32_t dir);
  // Puts the front-most piece at front and lays the others behind it.
  void lay_out_from(const WayPosition& front);
  // Pushes the end of the chain that faces other away from it: dir +1 when
  // other lies behind the chain, -1 when ahead. False when a way end stopped
  // the end piece short.
  bool make_room(const Ball& other, std::int32_t dir);

  // Adds count plain pieces in runs of one colour, the first at start and
  // each next one 2R ahead (dir +1) or behind. Runs are at most max_run long
  // (a max_run below 1 counts as 1); with avoid_repeat a run's colour is
  // drawn again (up to 10 times) while it repeats the previous run's.
  void spawn(std::uint32_t count, std::int32_t max_run, const WayPosition& start, std::int32_t dir,
             const ColourSource& colour_source, bool avoid_repeat);

  // The piece offset places ahead (> 0) or behind of piece; null off
  // either end or when piece is not in the chain.
  Piece find(const Ball& piece, std::int32_t offset) const;
  bool pieces_adjacent(const Ball& a, const Ball& b) const;
  // The run of pieces matching colour around start: ahead and behind count
  // the matching pieces on either side and first is the run's rear-most
  // node. A wild piece inside a run carries it on with its own colour.
  void count_run(iterator start, std::int32_t colour, iterator& first, std::int32_t& ahead, std::int32_t& behind);
  void run_of(const Ball& piece, std::int32_t colour, std::int32_t& ahead, std::int32_t& behind);
  void run_around(const Ball& piece, iterator& first, std::int32_t& ahead, std::int32_t& behind);
  iterator node_of(const Ball& piece);

  // push_back_piece adds at the front end, push_front_piece at the rear end;
  // both make the piece this chain's.
  void push_back_piece(const Piece& piece);
  void push_front_piece(const Piece& piece);
  // Behind reference when the piece lies behind it, otherwise ahead.
  void attach_piece(const Piece& piece, const Ball& reference);
  void append_pieces(const Pieces& pieces);
  // target takes every piece at its front end; this chain is left empty
  // (the pieces stay in the scene).
  void hand_pieces_to(Sequence& target);
  // replacement takes old's place, segment, position and node; old is no
  // longer this chain's (and stays in the scene).
  void replace_piece(const Ball& old, const Piece& replacement);
  // Puts a new placeholder owned by the shot in old's place and into the
  // scene.
  Piece replace_with_empty(const Ball& old, const boost::weak_ptr<BallFree>& owner);
  // Removes old from the scene and stores replacement in its node.
  void substitute(const Ball& old, const Piece& replacement);
  // Cuts one piece out and returns it, still in the scene (unless it is an
  // empty piece); split_off receives the front part when the chain split.
  Piece remove_piece(const Ball& piece, Sequence*& split_off);
  Piece remove_piece(const Ball& piece);
  // Cuts count pieces from first, removes them from the scene and gives the
  // chain the removal impulse (the split-off front part the opposite one).
  // Returns the split-off front part, or null.
  Sequence* remove_run(iterator first, std::int32_t count, std::vector<Piece>& removed);
  // Removes the run around piece when it is three or more long.
  void remove_run_if_three(const Ball& piece, std::vector<Piece>& removed);
  // The same, only when a matching piece lies ahead of piece.
  Sequence* remove_run_ahead_if_three(const Ball& piece, std::vector<Piece>& removed);
  void remove_run_at(const Ball& piece, std::int32_t count, std::vector<Piece>& removed);
  // Unlinks count pieces from first into removed (empty pieces leave the
  // scene and are not listed); what remains ahead becomes a chain of its
  // own, and an emptied chain goes to Game::remove_chain.
  void cut(iterator first, std::int32_t count, std::vector<Piece>& removed, Sequence*& split_off);
  // Moves the pieces from it on to a new chain (the front part) and stops
  // one of the two parts. Null when it is the first node or the end.
  Sequence* split_at(iterator it);
  Sequence* split_between(const Ball& a, const Ball& b);
  // The chain's removal step: every piece leaves the scene, and the regions
  // go too or move to the neighbouring chain.
  void clear();

  const boost::shared_ptr<OstrelRegion>& head_region() const { return head_region_; }
  const boost::shared_ptr<OstrelRegion>& tail_region() const { return tail_region_; }
  void create_regions();
  boost::shared_ptr<OstrelRegion> take_head_region();
  boost::shared_ptr<OstrelRegion> take_tail_region();
  void set_head_region(boost::shared_ptr<OstrelRegion> region);
  void set_tail_region(boost::shared_ptr<OstrelRegion> region);

  // Called for this chain and the chain ahead of it on the same way:
  // destroys a meeting head and tail and merges touching chains.
  void join(Sequence& ahead);
  void merge(Sequence& ahead);

 private:
  float diameter() const;

  Game* game_ = nullptr;
  boost::shared_ptr<Way> way_;
  SpeedTriple speed_;
  Pieces pieces_;
  boost::shared_ptr<OstrelRegion> head_region_;
  boost::shared_ptr<OstrelRegion> tail_region_;
  std::int32_t combo_count_ = 0;
  // Changes whenever pieces join or leave the list, so that a walk over the
  // pieces notices when placing one of them changed the chain.
  std::uint32_t generation_ = 0;
};

}  // namespace nurax::ob::logic
