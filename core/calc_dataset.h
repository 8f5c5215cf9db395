#pragma once
// The process-wide calculation settings: the favorites (named chains of calculation steps) and
// ten macro slots. Files hold each step's persistent operation id, memory its catalogue index; the
// catalogue installs the mapping (core/operation_id_mapping.h) before anything is read or written.
// Used on the user-interface thread, or by batch mode instead of the window.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/calc_step.h"
#include "core/serialize_dataset.h"

namespace core {

inline constexpr wchar_t kCalcSettingsFileName[] = L"SeriographCalc.dat";
inline constexpr int kMacroSlotCount = 10;

// One macro step, stored as its 16 bytes lie in memory. Series and tab numbers count from 0.
struct SGProcedureStep {
  int32_t stepType = 0;          // 0 show or hide, 1 create, 2 export, 3 edit with a favorite, 4 zoom, 5 delete
  int32_t parameter1Choice = -1; // -1 for none
  double parameter2 = 0.0;

  bool operator==(const SGProcedureStep&) const = default;
};
static_assert(sizeof(SGProcedureStep) == 16);
static_assert(offsetof(SGProcedureStep, parameter1Choice) == 4);
static_assert(offsetof(SGProcedureStep, parameter2) == 8);

enum FavoritesReadMode : int {
  kFavoritesReplace = 0,
  kFavoritesAdd = 1,
};

class SeriographCalcDataset : public SerializeDataset {
 public:
  SeriographCalcDataset() = default;
  SeriographCalcDataset(const SeriographCalcDataset&) = delete;
  SeriographCalcDataset& operator=(const SeriographCalcDataset&) = delete;

  // True when the file was read. Either way the record holds 10 macro slots afterwards; a failed
  // load keeps what the record held. What the record then holds counts as saved (MarkSaved).
  bool Load(const std::wstring& path) override;
  // The favorites bytes, then per slot the int32 step count and the 16-byte steps.
  SerializePayload Serialize() const override;
  bool Deserialize(std::span<const uint8_t> payload) override;

  // The favorites bytes of the whole list: int32 count; per favorite its name, int32 step count and
  // per step the int32 persistent operation id and the parameter text. Output texts are not stored.
  SerializePayload WriteFavorites() const;
  // Reads favorites bytes from the cursor. Replace empties the list first; each favorite read
  // takes the steps of a listed favorite with the exactly equal name, in place, or is appended.
  // A step whose id the catalogue does not know is left out. False when the bytes are damaged;
  // the list is then as it was.
  bool ReadFavorites(SerializeCursor& cursor, FavoritesReadMode mode);

  // For a record file found damaged: takes over, by the merge rule of ReadFavorites' add mode, the
  // favorites at the front of its favorites bytes that are whole, up to the first that is not.
  // The number taken over; what is taken over counts as changed, so the next save writes it.
  size_t TakeOverReadableFavorites(std::span<const uint8_t> bytes);

  // Read and changed directly by the calculation dialog and the favorites manager.
  std::vector<Favorite>& GetFavorites() { return favorites_; }
  const std::vector<Favorite>& GetFavorites() const { return favorites_; }

  // Empty until the first Load; kMacroSlotCount lists afterwards.
  const std::vector<std::vector<SGProcedureStep>>& GetMacroSlots() const { return macroSlots_; }
  // steps becomes the slot's content and is left empty; a slot outside 0..9 changes nothing.
  // Not saved.
  void SetMacroSteps(int slot, std::vector<SGProcedureStep>& steps);

  // The favorites and slots as this instance last read or wrote them, against which a save finds
  // what this instance changed (core/calc_record_store.h).
  const std::vector<Favorite>& SavedFavorites() const { return savedFavorites_; }
  const std::vector<std::vector<SGProcedureStep>>& SavedMacroSlots() const { return savedMacroSlots_; }
  void MarkSaved();

 private:
  void EnsureMacroSlots();

  std::vector<Favorite> favorites_;
  std::vector<std::vector<SGProcedureStep>> macroSlots_;
  std::vector<Favorite> savedFavorites_;
  std::vector<std::vector<SGProcedureStep>> savedMacroSlots_;
};

// The process-wide record, alive from first use to exit.
SeriographCalcDataset& GetCalcDataset();

}  // namespace core
