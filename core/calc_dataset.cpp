#include "core/calc_dataset.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "core/operation_id_mapping.h"

namespace core {
namespace {

// Smallest stored sizes, by which counts are checked against the bytes left.
constexpr size_t kMinFavoriteBytes = 8;  // name length and step count
constexpr size_t kMinStepBytes = 8;      // operation id and parameter length

// A favorite or step count: below 1 means none (unlike the generic lists, where a negative count
// is damage); damaged (and 0) when the bytes left cannot hold that many elements.
int32_t ReadFavoritesCount(SerializeCursor& cursor, size_t minElementBytes) {
  int32_t count = 0;
  SerializeRead(cursor, count);  // the caller has made sure it is there where it must be
  if (count < 1) return 0;
  if (static_cast<size_t>(count) > cursor.GetBytesLeft() / minElementBytes) {
    cursor.MarkDamaged();
    return 0;
  }
  return count;
}

// Within the favorites every element must be there whole: bytes that end before the count of
// favorites or steps they promised are damaged, and must not yield favorites of empty names. (The
// count itself may be missing: a record of an empty payload holds no favorites.)
void ReadWhole(SerializeCursor& cursor, int32_t& value) {
  if (cursor.GetBytesLeft() < 4) cursor.MarkDamaged();
  SerializeRead(cursor, value);
}
void ReadWhole(SerializeCursor& cursor, std::wstring& text) {
  if (cursor.GetBytesLeft() < 4) cursor.MarkDamaged();
  SerializeRead(cursor, text);
}

// One favorite: its name, its step count and its steps; the cursor is damaged when it is not whole.
Favorite ReadFavorite(SerializeCursor& cursor) {
  Favorite favorite;
  ReadWhole(cursor, favorite.name);
  if (cursor.GetBytesLeft() < 4) cursor.MarkDamaged();
  const int32_t stepCount = ReadFavoritesCount(cursor, kMinStepBytes);
  for (int32_t s = 0; s < stepCount && !cursor.IsDamaged(); ++s) {
    int32_t id = 0;
    CalcStep step;
    ReadWhole(cursor, id);
    ReadWhole(cursor, step.parameters);
    step.operation = OperationIndexFromId(id);
    if (step.operation >= 0) favorite.steps.push_back(std::move(step));
  }
  return favorite;
}

// Merges favorites by name into a list: an equal name (exact comparison) takes the new steps in
// its place, any other name is appended. The name index keeps a file of many favorites linear;
// where the list already holds a name twice, the first one is meant, as a search would find it.
class FavoriteMerger {
 public:
  explicit FavoriteMerger(std::vector<Favorite>& list) : list_(list) {
    index_.reserve(list_.size());
    for (size_t i = 0; i < list_.size(); ++i) index_.emplace(list_[i].name, i);
  }

  // Room for n more favorites. The count comes from the file: each favorite takes 8 bytes there
  // and far more in memory, so a damaged count is not taken at its word beyond a million.
  void Reserve(size_t n) {
    n = std::min<size_t>(n, size_t{1} << 20);
    list_.reserve(list_.size() + n);
    index_.reserve(list_.size() + n);
  }

  void Merge(Favorite favorite) {
    const auto [at, added] = index_.emplace(favorite.name, list_.size());
    if (added) {
      list_.push_back(std::move(favorite));
    } else {
      list_[at->second].steps = std::move(favorite.steps);
    }
  }

 private:
  std::vector<Favorite>& list_;
  std::unordered_map<std::wstring, size_t> index_;
};

}  // namespace

bool SeriographCalcDataset::Load(const std::wstring& path) {
  const bool read = SerializeDataset::Load(path);
  EnsureMacroSlots();
  MarkSaved();
  return read;
}

void SeriographCalcDataset::MarkSaved() {
  savedFavorites_ = favorites_;
  savedMacroSlots_ = macroSlots_;
}

void SeriographCalcDataset::EnsureMacroSlots() {
  if (macroSlots_.size() != kMacroSlotCount) macroSlots_.resize(kMacroSlotCount);
}

SerializePayload SeriographCalcDataset::WriteFavorites() const {
  SerializePayload p;
  SerializeWrite(p, static_cast<int32_t>(favorites_.size()));
  for (const Favorite& favorite : favorites_) {
    SerializeWrite(p, favorite.name);
    SerializeWrite(p, static_cast<int32_t>(favorite.steps.size()));
    for (const CalcStep& step : favorite.steps) {
      SerializeWrite(p, static_cast<int32_t>(OperationIdFromIndex(step.operation)));
      SerializeWrite(p, step.parameters);
    }
  }
  return p;
}

bool SeriographCalcDataset::ReadFavorites(SerializeCursor& cursor, FavoritesReadMode mode) {
  // Built on a copy, so that damaged bytes leave the list as it was.
  std::vector<Favorite> list;
  if (mode != kFavoritesReplace) list = favorites_;
  FavoriteMerger merger(list);
  const int32_t favoriteCount = ReadFavoritesCount(cursor, kMinFavoriteBytes);
  if (favoriteCount > 0) merger.Reserve(static_cast<size_t>(favoriteCount));
  for (int32_t f = 0; f < favoriteCount && !cursor.IsDamaged(); ++f) merger.Merge(ReadFavorite(cursor));
  if (cursor.IsDamaged()) return false;
  favorites_ = std::move(list);
  return true;
}

size_t SeriographCalcDataset::TakeOverReadableFavorites(std::span<const uint8_t> bytes) {
  SerializeCursor cursor(bytes);
  int32_t favoriteCount = 0;
  SerializeRead(cursor, favoriteCount);
  std::vector<Favorite> list = favorites_;
  FavoriteMerger merger(list);
  size_t taken = 0;
  // The count may be part of the damage: reading ends at the first favorite that is not whole.
  for (int32_t f = 0; f < favoriteCount; ++f, ++taken) {
    Favorite favorite = ReadFavorite(cursor);
    if (cursor.IsDamaged()) break;
    merger.Merge(std::move(favorite));
  }
  favorites_ = std::move(list);
  return taken;
}

SerializePayload SeriographCalcDataset::Serialize() const {
  SerializePayload p = WriteFavorites();
  for (int slot = 0; slot < kMacroSlotCount; ++slot) {
    static const std::vector<SGProcedureStep> kEmpty;
    SerializeWrite(p, static_cast<size_t>(slot) < macroSlots_.size() ? macroSlots_[slot] : kEmpty);
  }
  return p;
}

bool SeriographCalcDataset::Deserialize(std::span<const uint8_t> payload) {
  SerializeCursor cursor(payload);
  std::vector<Favorite> previous = favorites_;
  if (!ReadFavorites(cursor, kFavoritesReplace)) return false;
  std::vector<std::vector<SGProcedureStep>> slots(kMacroSlotCount);
  for (auto& slot : slots) SerializeRead(cursor, slot);
  if (cursor.IsDamaged()) {
    favorites_ = std::move(previous);
    return false;
  }
  macroSlots_ = std::move(slots);
  return true;
}

void SeriographCalcDataset::SetMacroSteps(int slot, std::vector<SGProcedureStep>& steps) {
  if (slot < 0 || slot >= kMacroSlotCount) return;
  EnsureMacroSlots();
  macroSlots_[static_cast<size_t>(slot)] = std::move(steps);
  steps.clear();
}

SeriographCalcDataset& GetCalcDataset() {
  static SeriographCalcDataset record;
  return record;
}

}  // namespace core
