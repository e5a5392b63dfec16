#include "search/picture_text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Text gathered a piece at a time and added to out, which is offered to the
// spill once it has grown by about kHandOnBytes.
class PieceWriter {
 public:
  PieceWriter(std::string& out, const TextSpill* spill) : out_(out), spill_(spill) {}
  ~PieceWriter() { Flush(); }
  void Put(char c) {
    if (used_ == sizeof piece_) Flush();
    piece_[used_++] = c;
  }
  void Put(const char* text, size_t n) {
    while (n > 0) {
      if (used_ == sizeof piece_) Flush();
      const size_t room = sizeof piece_ - used_;
      const size_t k = n < room ? n : room;
      std::memcpy(piece_ + used_, text, k);
      used_ += k;
      text += k;
      n -= k;
    }
  }
  void PutNumber(int32_t value) {
    char digits[12];
    size_t n = 0;
    uint32_t v = static_cast<uint32_t>(value);
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    while (n > 0) Put(digits[--n]);
  }

 private:
  static constexpr size_t kHandOnBytes = size_t{1} << 16;
  void Flush() {
    out_.append(piece_, used_);
    used_ = 0;
    if (spill_ != nullptr && *spill_ && out_.size() - offered_ >= kHandOnBytes) {
      (*spill_)(out_);
      offered_ = out_.size();
    }
  }
  std::string& out_;
  const TextSpill* spill_;
  size_t offered_ = 0;  // out's size when last offered
  size_t used_ = 0;
  char piece_[4096];
};

}  // namespace

void AppendPictureRows(std::string& out, const LevelPicture& picture, const TurnedSquares& turn,
                       const TextSpill* spill) {
  PieceWriter w(out, spill);
  w.Put('\n');  // the parser drops one line feed after <pre>, so a first blank row stays
  for (int32_t r = 0; r < turn.Rows(); ++r) {
    if (r > 0) w.Put('\n');
    int32_t end = turn.Columns();
    while (end > 0 && picture.At(turn.SourceOf(r, end - 1)) == ' ') --end;
    if (turn.Columns() > 1 && turn.SourceOf(r, 1) == turn.SourceOf(r, 0) + 1) {
      // The row as it lies in the picture: read in order.
      picture.ForEachPiece(turn.SourceOf(r, 0), size_t(end),
                           [&w](size_t, const char* squares, size_t n) { w.Put(squares, n); });
    } else {
      for (int32_t c = 0; c < end; ++c) w.Put(picture.At(turn.SourceOf(r, c)));
    }
  }
}

void AppendFadedSquares(std::string& out, const LevelPicture& picture, const TurnedSquares& turn,
                        const TextSpill* spill) {
  if (!picture.AnyFaded()) return;
  PieceWriter w(out, spill);
  bool first = true;
  for (int32_t r = 0; r < turn.Rows(); ++r) {
    for (int32_t c = 0; c < turn.Columns(); ++c) {
      if (!picture.Faded(turn.SourceOf(r, c))) continue;
      if (!first) w.Put(' ');
      first = false;
      w.PutNumber(r);
      w.Put('.');
      w.PutNumber(c);
    }
  }
}
